# The editor's round trip through Qt: needs the editor's Qt library.
if(TARGET grum_doceditor_qt)
  grum_fuzz_target(rtfbridge ${CMAKE_CURRENT_SOURCE_DIR}/rtfbridge_fuzz.cpp LIBS grum_doceditor_qt)
endif()
