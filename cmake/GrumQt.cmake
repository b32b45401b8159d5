# Qt 6 Widgets for the user-interface libraries, found once here. The
# calculation and report libraries never link it; only libraries made with
# grum_ui_library (and the UI module/host libraries in app/) do.
option(GRUM_UI "Build the user interface (Qt 6 Widgets)" ON)
if(GRUM_UI)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Test PrintSupport Svg)
endif()

# moc runs again when a file joins the target: with globbed sources, CMake's
# moc step otherwise only watches the files it scanned the first time, and a
# new Q_OBJECT class would link without its meta-object code.
function(grum_moc_on_new_files target)
  set(list ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc_files.txt)
  string(REPLACE ";" "\n" content "${ARGN}")
  set(old "")
  if(EXISTS ${list})
    file(READ ${list} old)
  endif()
  if(NOT old STREQUAL "${content}\n")
    file(WRITE ${list} "${content}\n")
    # The moc step's stamp; without it the step runs on the next build.
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# grum_ui_library(NAME [SHARED] [DEPS target...] [NO_UNITY file...])
# Like grum_subsystem, for a Qt layer: a library grum_NAME from every .cpp
# below the calling folder, with moc run on its headers and Qt6::Widgets linked.
function(grum_ui_library name)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS;NO_UNITY" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  # Headers are listed too, so that moc sees every Q_OBJECT class.
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    set(anchor ${CMAKE_CURRENT_BINARY_DIR}/grum_${name}_anchor.cpp)
    file(WRITE ${anchor} "// empty\n")
    set(srcs ${anchor})
  endif()
  if(ARG_SHARED)
    add_library(grum_${name} SHARED ${srcs} ${hdrs})
  else()
    add_library(grum_${name} STATIC ${srcs} ${hdrs})
  endif()
  set_target_properties(grum_${name} PROPERTIES AUTOMOC ON)
  grum_moc_on_new_files(grum_${name} ${srcs} ${hdrs})
  target_include_directories(grum_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(grum_${name} PUBLIC ${ARG_DEPS} Qt6::Widgets)
  grum_precompile(grum_${name} qt)
  grum_unity(grum_${name} ${ARG_NO_UNITY})
endfunction()

# grum_ui_test_dir(NAME [LIBS target...] [NO_UNITY file...])
# A Qt test executable test_NAME from tests/NAME/*.cpp. Its main (the Qt test
# support library) runs on the offscreen platform unless QT_QPA_PLATFORM is
# set, and its cases carry the ctest labels "ui" and NAME.
function(grum_ui_test_dir name)
  cmake_parse_arguments(ARG "" "" "LIBS;NO_UNITY" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs OR NOT GRUM_UI)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  grum_unity(test_${name} ${ARG_NO_UNITY})
  target_compile_options(test_${name} PRIVATE ${GRUM_TEST_OPT})
  set_target_properties(test_${name} PROPERTIES AUTOMOC ON)
  grum_moc_on_new_files(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} grum_testsupport grum_testsupport_qt
                        Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    GRUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" GRUM_BINARY_DIR="${CMAKE_BINARY_DIR}")
  grum_precompile(test_${name} qttest)
  grum_register_tests(test_${name} ui ${name})
endfunction()
