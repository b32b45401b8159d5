grum_bench(draw_labels ${CMAKE_CURRENT_LIST_DIR}/draw_labels_bench.cpp LIBS grum_output)
