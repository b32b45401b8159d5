# The pre-text editor's page in-process (Qt, offscreen); its own main makes the application.
if(TARGET grum_doceditor_qt)
  add_executable(bench_vesk_editor ${CMAKE_CURRENT_SOURCE_DIR}/vesk_editor_bench.cpp)
  target_include_directories(bench_vesk_editor PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(bench_vesk_editor PRIVATE GRUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(bench_vesk_editor PRIVATE grum_doceditor_qt Qt6::Test benchmark::benchmark)
endif()
