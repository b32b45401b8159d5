grum_bench(window window_bench.cpp LIBS grum_drawsystem grum_output)
target_include_directories(bench_window PRIVATE ${CMAKE_SOURCE_DIR})
# The whole-process benchmark runs the program with its window.
add_dependencies(bench_window grum grum_module grum_data)
if(TARGET grum_module_ui)
  add_dependencies(bench_window grum_module_ui grum_hostui)
endif()
target_compile_definitions(bench_window PRIVATE GRUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
