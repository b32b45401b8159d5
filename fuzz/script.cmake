grum_fuzz_target(script ${CMAKE_CURRENT_LIST_DIR}/script_fuzz.cpp LIBS grum_doceditor)
