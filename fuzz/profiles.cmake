grum_fuzz_target(profiles ${CMAKE_CURRENT_LIST_DIR}/profiles_fuzz.cpp LIBS grum_reinforcement)
