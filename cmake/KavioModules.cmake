# The libraries' files are compiled a few to a translation unit (CMake's unity
# build): most of a file's compile time is the Qt headers it parses, once a
# batch instead of once a file. The files of one library therefore share one
# anonymous namespace in a batch: two of them cannot both define a file-local
# function, constant or type of one name (scripts/check_unity_names.py, run
# as a test, finds the functions, whose overloads would otherwise mix
# silently). The files of cmake/KavioUnitySkip.txt are compiled on their own;
# KAVIO_UNITY=OFF compiles every file on its own.
option(KAVIO_UNITY "Compile the libraries' files a few to a translation unit" ON)
set(KAVIO_UNITY_BATCH 8 CACHE STRING "Library files compiled in one translation unit")
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/KavioUnitySkip.txt KAVIO_UNITY_SKIP REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/KavioUnitySkip.txt)
list(TRANSFORM KAVIO_UNITY_SKIP PREPEND ${PROJECT_SOURCE_DIR}/)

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
  # A folder's main.cpp is its program's (uninstall/), not the library's.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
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
  if(KAVIO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${KAVIO_UNITY_BATCH})
    # Each file is included by its batch's own file, and gcc takes a type in
    # a file's anonymous namespace for one in a header.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    foreach(f IN LISTS sources)
      if(f IN_LIST KAVIO_UNITY_SKIP)
        set_source_files_properties(${f} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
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
