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
endfunction()

# kavio_test(<target> <dir> LABEL <label> LIBS <libs>...)
# One GoogleTest binary of every .cpp below <dir>, registered with CTest.
function(kavio_test target dir)
  cmake_parse_arguments(KT "GUI" "LABEL" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PRIVATE KAVIO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(KT_GUI)
    target_compile_definitions(${target} PRIVATE KAVIO_TEST_GUI=1)
  endif()
  target_link_libraries(${target} PRIVATE ${KT_LIBS} GTest::gtest GTest::gmock Qt6::Widgets Qt6::Test)
  # The binaries that print on the one test queue of the private CUPS server
  # (KAVIO_CUPS_TEST_TARGETS) never run at the same time: they share its PDF.
  set(lock)
  if(target IN_LIST KAVIO_CUPS_TEST_TARGETS)
    set(lock RESOURCE_LOCK kavio_cups_queue)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${KT_LABEL} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${lock}
    TEST_PREFIX "${target}.")
endfunction()
