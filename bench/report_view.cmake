# The report view and the preview's report tab in-process (Qt, offscreen); its
# own main makes the application.
if(TARGET grum_dialogs_qt)
  add_executable(bench_report_view report_view_bench.cpp)
  target_include_directories(bench_report_view PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(bench_report_view PRIVATE GRUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(bench_report_view PRIVATE grum_dialogs_qt grum_dialogs_core grum_report grum_drawsystem
                        grum_doceditor grum_commonui_qt grum_beam benchmark::benchmark)
  add_dependencies(bench_report_view grum grum_module grum_data)
endif()
