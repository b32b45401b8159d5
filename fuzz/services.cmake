grum_fuzz_target(services ${CMAKE_CURRENT_LIST_DIR}/services_fuzz.cpp LIBS grum_docbase)
