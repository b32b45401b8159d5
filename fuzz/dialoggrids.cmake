grum_fuzz_target(dialoggrids ${CMAKE_CURRENT_LIST_DIR}/dialoggrids_fuzz.cpp LIBS grum_dialogs_core grum_doceditor)
# The example positions the pastes start from.
target_compile_definitions(fuzz_dialoggrids PRIVATE GRUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
