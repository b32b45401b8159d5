# Typing into the load table of the big position (Qt, offscreen).
if(TARGET grum_dialogs_qt)
  add_executable(bench_load_grid load_grid_bench.cpp)
  target_include_directories(bench_load_grid PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(bench_load_grid PRIVATE grum_dialogs_qt grum_dialogs_core grum_report grum_drawsystem
                        grum_doceditor grum_commonui_qt grum_beam Qt6::Test benchmark::benchmark)
  add_dependencies(bench_load_grid grum grum_module grum_data)
endif()
