grum_bench(draw3d ${CMAKE_CURRENT_LIST_DIR}/draw3d_bench.cpp LIBS grum_drawsystem grum_sketch grum_reinforcement)
target_include_directories(bench_draw3d PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(bench_draw3d PRIVATE GRUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
