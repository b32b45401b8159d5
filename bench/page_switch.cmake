# The main dialog in-process (Qt, offscreen); its own main makes the application.
if(TARGET grum_dialogs_qt)
  add_executable(bench_page_switch page_switch_bench.cpp)
  target_include_directories(bench_page_switch PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(bench_page_switch PRIVATE grum_dialogs_qt grum_dialogs_core grum_report grum_drawsystem
                        grum_doceditor grum_commonui_qt grum_beam benchmark::benchmark)
  add_dependencies(bench_page_switch grum grum_module grum_data)
  # The keystroke benchmark drives the window with QTest's input; the
  # two-span example is read from the sources.
  find_package(Qt6 REQUIRED COMPONENTS Test)
  target_link_libraries(bench_page_switch PRIVATE Qt6::Test)
  target_compile_definitions(bench_page_switch PRIVATE GRUM_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples")
endif()
