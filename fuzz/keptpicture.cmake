# The editor's decoding of a pre-text's pictures through Qt's image readers.
if(TARGET grum_doceditor_qt)
  grum_fuzz_target(keptpicture ${CMAKE_CURRENT_SOURCE_DIR}/keptpicture_fuzz.cpp LIBS grum_doceditor_qt)
endif()
