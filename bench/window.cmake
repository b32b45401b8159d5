grum_bench(window window_bench.cpp LIBS grum_drawsystem grum_output)
target_include_directories(bench_window PRIVATE ${CMAKE_SOURCE_DIR})
