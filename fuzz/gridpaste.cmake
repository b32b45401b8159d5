grum_fuzz_target(gridpaste ${CMAKE_CURRENT_LIST_DIR}/gridpaste_fuzz.cpp LIBS grum_dialogs_core grum_doceditor)
# The example position the pastes start from.
target_compile_definitions(fuzz_gridpaste PRIVATE GRUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
