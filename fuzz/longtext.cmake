grum_fuzz_target(longtext ${CMAKE_CURRENT_SOURCE_DIR}/longtext_fuzz.cpp LIBS grum_doceditor)
