# The pre-text editor's paste and drop: needs the editor's Qt library.
if(TARGET grum_doceditor_qt)
  grum_fuzz_target(pretextpaste ${CMAKE_CURRENT_LIST_DIR}/pretextpaste_fuzz.cpp LIBS grum_doceditor_qt)
  target_compile_definitions(fuzz_pretextpaste PRIVATE GRUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
