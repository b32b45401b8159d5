# Translation files and the string table; the report's formatting among the callers.
grum_fuzz_target(loc ${CMAKE_CURRENT_LIST_DIR}/loc_fuzz.cpp LIBS grum_report grum_services grum_platform)
