# kavio_module(<target> <dir>... [NOREC] LIBS <libs>...)
# A static library of every .cpp below the given folders (NOREC: only the
# files directly in them). Headers are included from the project root.
function(kavio_module target)
  cmake_parse_arguments(KM "NOREC" "" "LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS KM_UNPARSED_ARGUMENTS)
    if(KM_NOREC)
      file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h
        ${PROJECT_SOURCE_DIR}/${dir}/*.qrc)
    else()
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h
        ${PROJECT_SOURCE_DIR}/${dir}/*.qrc)
    endif()
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources INCLUDE REGEX ".*")
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    file(WRITE ${CMAKE_BINARY_DIR}/empty/${target}_empty.cpp "// no sources yet\n")
    list(APPEND sources ${CMAKE_BINARY_DIR}/empty/${target}_empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_link_libraries(${target} PUBLIC ${KM_LIBS})
  kavio_qt_generators(${target} ${sources})
endfunction()

# kavio_qt_generators(<target> <sources>...)
# moc runs on a target only where one of its files declares a QObject, a
# gadget or a meta-object namespace, and rcc only where it has a resource
# file: each automatic step is a pass of its own in every build, which no
# compiler cache keeps. A file that declares its first QObject in a target
# without one needs CMake run again (a new file is seen by itself).
function(kavio_qt_generators target)
  set(moc OFF)
  set(rcc OFF)
  foreach(f IN LISTS ARGN)
    if(f MATCHES "\\.qrc$")
      set(rcc ON)
    elseif(NOT moc AND f MATCHES "\\.(h|cpp)$")
      file(STRINGS ${f} hits REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
      if(hits)
        set(moc ON)
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${moc} AUTORCC ${rcc})
endfunction()

# kavio_qt_generators_for(<target>...): the same for targets made with their
# own add_library / add_executable.
function(kavio_qt_generators_for)
  foreach(target IN LISTS ARGN)
    get_target_property(files ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    list(TRANSFORM files PREPEND ${dir}/ REGEX "^[^/]")
    kavio_qt_generators(${target} ${files})
  endforeach()
endfunction()
