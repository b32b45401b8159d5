# The pre-text editor's whole selection of a long text: needs the editor's Qt library.
if(TARGET grum_doceditor_qt)
  grum_fuzz_target(wholeselection ${CMAKE_CURRENT_LIST_DIR}/wholeselection_fuzz.cpp LIBS grum_doceditor_qt)
endif()
