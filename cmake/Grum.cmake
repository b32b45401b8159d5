# Helpers that keep each subsystem's build file short and collision free:
# sources are picked up by glob, so adding a file never touches a shared list.

# grum_subsystem(NAME [SHARED] [DEPS target...] [NO_UNITY file...])
# A library grum_NAME (static unless SHARED) from every .cpp/.c below the
# calling folder, compiled in batches (see grum_unity); NO_UNITY lists files,
# relative to the folder, that compile alone.
function(grum_subsystem name)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS;NO_UNITY" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT srcs)
    # A subsystem without sources yet still gives a library to link against.
    set(anchor ${CMAKE_CURRENT_BINARY_DIR}/grum_${name}_anchor.cpp)
    file(WRITE ${anchor} "// empty\n")
    set(srcs ${anchor})
  endif()
  if(ARG_SHARED)
    add_library(grum_${name} SHARED ${srcs})
  else()
    add_library(grum_${name} STATIC ${srcs})
  endif()
  target_include_directories(grum_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(grum_${name} PUBLIC ${ARG_DEPS})
  grum_unity(grum_${name} ${ARG_NO_UNITY})
endfunction()

# Precompiled headers for what most files of a target include and nobody
# changes: GoogleTest in the test programs, Qt Widgets in the UI layers. Each
# kind is made once, by a small target of its kind that needs nothing else
# built first (grum_pch_test, grum_pch_qttest, grum_pch_qt), and every
# target of that kind reuses it. The maker has only the definitions all of
# them share; one a user adds (a Qt module's *_LIB, the test folder's paths)
# is fine, as the headers never read it, but one defined differently makes
# the compiler pass the shared header over (-Winvalid-pch says so) and read
# the headers as text, so nothing breaks but the time. GRUM_PCH=OFF turns
# them off.
option(GRUM_PCH "Precompile the GoogleTest and Qt headers" ON)
set(GRUM_PCH_STD <string> <vector> <map> <memory> <functional> <algorithm> <cmath> <cstdint>)
# Not gmock.h: no test uses it, and loading a header that large into every
# file costs more than parsing what the file needs.
set(GRUM_PCH_GTEST <gtest/gtest.h>)
set(GRUM_PCH_QT <QWidget> <QDialog> <QString> <QLabel> <QLineEdit> <QPushButton> <QComboBox> <QCheckBox>
    <QVBoxLayout> <QHBoxLayout> <QTabBar> <QPainter> <QApplication>)

function(grum_pch_headers out kind)
  set(headers ${GRUM_PCH_STD})
  if(kind STREQUAL "test" OR kind STREQUAL "qttest")
    list(APPEND headers ${GRUM_PCH_GTEST})
  endif()
  if(kind STREQUAL "qt" OR kind STREQUAL "qttest")
    list(APPEND headers ${GRUM_PCH_QT})
  endif()
  # C++ only: a C file of the target includes none of it.
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# Test code is compiled once and run once: in an optimised build it gets
# -Og (the code under test keeps the build's level), which compiles in about
# 80 % of -O1's time, runs the tests as fast and keeps the warnings that need
# optimisation; in the sanitizer build (Debug, -O1 elsewhere) it gets -O0
# (-Og compiles no faster there), and the code under test stays at -O1. The
# precompiled headers of the test kinds are made with it too.
set(GRUM_TEST_OPT $<$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>>:-Og>$<$<CONFIG:Debug>:-O0>)

# grum_precompile(TARGET KIND): KIND test (GoogleTest), qt (Qt Widgets) or
# qttest (both); one header per kind, shared by every target of the kind.
function(grum_precompile target kind)
  if(NOT GRUM_PCH)
    return()
  endif()
  set(owner grum_pch_${kind})
  if(NOT TARGET ${owner})
    grum_pch_headers(headers ${kind})
    set(src ${CMAKE_BINARY_DIR}/${owner}.cpp)
    if(kind STREQUAL "qt")
      # The flags of a UI layer (a static library).
      file(WRITE ${src} "int grum_pch_anchor() { return 0; }\n")
      add_library(${owner} STATIC ${src})
      target_link_libraries(${owner} PRIVATE grum_platform Qt6::Widgets)
    else()
      # The flags of a test program: the same libraries' definitions.
      file(WRITE ${src} "int main() { return 0; }\n")
      add_executable(${owner} ${src})
      target_compile_options(${owner} PRIVATE ${GRUM_TEST_OPT})
      target_link_libraries(${owner} PRIVATE grum_platform GTest::gtest GTest::gmock)
      target_compile_definitions(${owner} PRIVATE
        GRUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" GRUM_BINARY_DIR="${CMAKE_BINARY_DIR}")
      if(kind STREQUAL "qttest")
        # Not Qt6::Test: its definitions name each test folder, and a
        # definition that differs makes the compiler refuse the header.
        target_link_libraries(${owner} PRIVATE Qt6::Widgets)
      endif()
    endif()
    target_precompile_headers(${owner} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# Every target's files are compiled in batches (CMake's unity build): the
# headers a batch shares (the standard library, fmt, Qt, GoogleTest, the
# project's own) are parsed once per batch instead of once per file, and on
# a cold build parsing is most of the time. So the files of one library or
# test folder share a translation unit: helpers in anonymous namespaces and
# static functions must have names of their own within the target, and a
# `using namespace` or a macro at file level reaches the files after it. A
# clash shows as "redefinition of ..." or "ambiguous" in a file included from
# .../Unity/unity_N_cxx.cxx; give the helper a name of its own, or list the
# file after NO_UNITY in the folder's CMakeLists.txt with the reason (it then
# compiles alone). -DGRUM_UNITY=OFF compiles every file alone (the quickest
# for editing one file again and again), GRUM_UNITY_BATCH sets the files per
# batch.
option(GRUM_UNITY "Compile the files of libraries and test programs in batches" ON)
set(GRUM_UNITY_BATCH 8 CACHE STRING "Files per unity batch")

# grum_unity(TARGET NO_UNITY_FILES...): NO_UNITY_FILES relative to the
# calling folder.
function(grum_unity target)
  if(NOT GRUM_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                        UNITY_BUILD_BATCH_SIZE ${GRUM_UNITY_BATCH})
  # GCC takes an included file for a header and warns of every class built
  # on a type of an anonymous namespace (a test on its fixture); in a batch
  # that is meant.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  foreach(file IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
      message(FATAL_ERROR "NO_UNITY names ${file}, which is not in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# How ctest runs a test program. By default each test case is a ctest test
# of its own (found by running the program with --gtest_list_tests after it
# is built): a failure names its case, and ctest -R picks one. Starting a
# process costs far more than most cases under the sanitizers (a third of
# a second for the shadow memory and the libraries), so there the program
# is split into GRUM_TEST_SHARDS parts instead (GoogleTest's sharding: case
# i runs in part i mod N), each a ctest test test_NAME_part_I_of_N carrying
# the same labels; a failing part prints only its failing cases.
if(GRUM_SANITIZE)
  set(grum_default_shards 4)
else()
  set(grum_default_shards 0)
endif()
set(GRUM_TEST_SHARDS ${grum_default_shards} CACHE STRING
    "Parts each test program is run in by ctest (0: one ctest test per case)")

# grum_register_tests(TARGET LABEL...)
function(grum_register_tests target)
  if(GRUM_TEST_SHARDS GREATER 0)
    math(EXPR last "${GRUM_TEST_SHARDS} - 1")
    foreach(i RANGE ${last})
      set(test ${target}_part_${i}_of_${GRUM_TEST_SHARDS})
      add_test(NAME ${test} COMMAND ${target} --gtest_brief=1)
      set_tests_properties(${test} PROPERTIES LABELS "${ARGN}"
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${GRUM_TEST_SHARDS};GTEST_SHARD_INDEX=${i}")
    endforeach()
    return()
  endif()
  list(LENGTH ARGN n)
  if(n EQUAL 1)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${ARGN})
    return()
  endif()
  # More than one label: the discovery splits a list given as a property
  # value, so the labels are set by a script ctest reads after the
  # discovered tests.
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_LIST ${target}_TESTS)
  set(labels ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${labels}
       "foreach(t IN LISTS ${target}_TESTS)\n"
       "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${ARGN}\")\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
endfunction()

# grum_test_dir(NAME [LIBS target...] [NO_UNITY file...])
# One test executable test_NAME from tests/NAME/*.cpp, its cases registered with ctest.
function(grum_test_dir name)
  cmake_parse_arguments(ARG "" "" "LIBS;NO_UNITY" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  grum_unity(test_${name} ${ARG_NO_UNITY})
  target_compile_options(test_${name} PRIVATE ${GRUM_TEST_OPT})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} grum_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    GRUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" GRUM_BINARY_DIR="${CMAKE_BINARY_DIR}")
  grum_precompile(test_${name} test)
  grum_register_tests(test_${name} ${name})
endfunction()

# grum_fuzz_target(NAME SOURCE [LIBS target...])
# With libFuzzer: a fuzzer binary. Always: a replay binary that runs the stored corpus as a ctest.
function(grum_fuzz_target name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(fuzz_${name} ${source})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  if(GRUM_LIBFUZZER)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    # The replaying main, compiled once for all targets.
    if(NOT TARGET grum_fuzz_replay)
      add_library(grum_fuzz_replay OBJECT ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
      target_compile_options(grum_fuzz_replay PRIVATE ${GRUM_TEST_OPT})
    endif()
    target_link_libraries(fuzz_${name} PRIVATE grum_fuzz_replay)
    # Replaying is test code: compiled like the test programs' files (the
    # code it drives keeps the build's level).
    target_compile_options(fuzz_${name} PRIVATE ${GRUM_TEST_OPT})
    add_test(NAME fuzz_corpus_${name}
             COMMAND fuzz_${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz_corpus_${name} PROPERTIES LABELS fuzz)
  endif()
endfunction()

# grum_bench(NAME SOURCE [LIBS target...])
function(grum_bench name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(bench_${name} ${source})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
