# How the test programs are compiled. They are most of the build: each test
# file parses the Qt and GoogleTest headers and the program's own, and there
# are many of them. Three things make them cheaper without changing what runs:
#  - their own code (not the program's libraries) at -O1 with line tables
#    only (-g1): backtraces and a debugger's stepping still work;
#  - Qt's and GoogleTest's most used headers precompiled once for every test
#    program that links the same libraries (one header per set of libraries);
#  - the files listed in cmake/KavioUnityTests.txt compiled a few to a
#    translation unit (CMake's unity build). A file not listed is compiled on
#    its own, so a new test file builds whatever names it shares with others.
#    List it once it builds beside the others of its folder (two files whose
#    file-local helpers or fixtures have the same name cannot share a batch).

set(KAVIO_TEST_UNITY_BATCH 6 CACHE STRING "Test files compiled in one translation unit")
# In a unity build every test file is included by the batch's own file, and
# gcc takes a fixture in a file's anonymous namespace for one in a header.
set(KAVIO_TEST_OPTIONS -Wall -Wextra -Winvalid-pch $<$<CONFIG:RelWithDebInfo,Release>:-O1>
  $<$<CONFIG:RelWithDebInfo>:-g1> $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
set(KAVIO_TEST_PCH_HEADERS
  <gtest/gtest.h> <QApplication> <QTest> <QWidget> <QDialog> <QAbstractButton> <QPushButton>
  <QLineEdit> <QLabel> <QComboBox> <QCheckBox> <QAction> <QListWidget> <QTreeView> <QTreeWidget>
  <QStackedWidget> <QTimer> <QFile> <QFileInfo> <QDir> <QTemporaryDir> <QDateTime> <QString>
  <QStringList> <functional> <memory> <vector> <string>)

file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/KavioUnityTests.txt KAVIO_TEST_UNITY_FILES REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/KavioUnityTests.txt)
list(TRANSFORM KAVIO_TEST_UNITY_FILES PREPEND ${PROJECT_SOURCE_DIR}/tests/)

# The compile settings every test program and its precompiled header share.
function(kavio_test_settings target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE ${KAVIO_TEST_OPTIONS})
endfunction()

# kavio_test_pch(<target> <libs>...): the precompiled header of the test
# programs that link <libs>, made once by a small object library of its own.
function(kavio_test_pch target)
  string(MAKE_C_IDENTIFIER "${ARGN}" key)
  set(holder kavio_test_pch_${key})
  if(NOT TARGET ${holder})
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/test_pch/${key}.cpp CONTENT "// the precompiled header of the tests\n")
    add_library(${holder} OBJECT ${CMAKE_BINARY_DIR}/test_pch/${key}.cpp)
    kavio_test_settings(${holder})
    target_link_libraries(${holder} PRIVATE ${ARGN} GTest::gtest Qt6::Widgets Qt6::Test)
    target_precompile_headers(${holder} PRIVATE ${KAVIO_TEST_PCH_HEADERS})
    set_target_properties(${holder} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# kavio_test_program(<target> LABEL <label> LIBS <libs>... [GUI] SOURCES <files>...)
# One GoogleTest binary of the files, registered with CTest; each test is
# named <target>.<Suite>.<Name>.
function(kavio_test_program target)
  cmake_parse_arguments(KT "GUI" "LABEL" "LIBS;SOURCES" ${ARGN})
  set(main ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  add_executable(${target} ${KT_SOURCES} ${main})
  kavio_test_settings(${target})
  target_compile_definitions(${target} PRIVATE KAVIO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(KT_GUI)
    target_compile_definitions(${target} PRIVATE KAVIO_TEST_GUI=1)
  endif()
  target_link_libraries(${target} PRIVATE ${KT_LIBS} GTest::gtest GTest::gmock Qt6::Widgets Qt6::Test)
  kavio_qt_generators(${target} ${KT_SOURCES})
  kavio_test_pch(${target} ${KT_LIBS})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
    UNITY_BUILD_BATCH_SIZE ${KAVIO_TEST_UNITY_BATCH})
  foreach(f IN LISTS KT_SOURCES main)
    if(f MATCHES "\\.cpp$" AND NOT f IN_LIST KAVIO_TEST_UNITY_FILES)
      set_source_files_properties(${f} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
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

# kavio_test(<target> <dir> LABEL <label> LIBS <libs>... [GUI])
# The test program of every .cpp below <dir>.
function(kavio_test target dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(sources)
    kavio_test_program(${target} ${ARGN} SOURCES ${sources})
  endif()
endfunction()
