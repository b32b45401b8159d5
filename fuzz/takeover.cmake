grum_fuzz_target(takeover ${CMAKE_CURRENT_LIST_DIR}/takeover_fuzz.cpp LIBS grum_beam)
# The example position the destination is made from.
target_compile_definitions(fuzz_takeover PRIVATE GRUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
