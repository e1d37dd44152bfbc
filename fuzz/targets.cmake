# The fuzz targets, and the sources each one is built from besides its own file.
set(PELLAGO_FUZZ_TARGETS fuzz_read fuzz_round_trip fuzz_write fuzz_timecode)
set(PELLAGO_FUZZ_SUPPORT ${CMAKE_CURRENT_LIST_DIR}/fuzz_support.cpp)
