grum_fuzz_target(rtfmodel ${CMAKE_CURRENT_SOURCE_DIR}/rtfmodel_fuzz.cpp LIBS grum_doceditor)
