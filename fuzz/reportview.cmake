# The window's report view: needs the Qt widgets of the common UI.
if(TARGET grum_commonui_qt)
  grum_fuzz_target(reportview ${CMAKE_CURRENT_LIST_DIR}/reportview_fuzz.cpp LIBS grum_commonui_qt)
endif()
