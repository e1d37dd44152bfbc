# The fuzz targets, and the sources each one is built from besides its own file.
set(PELLAGO_FUZZ_TARGETS fuzz_read fuzz_round_trip fuzz_write fuzz_timecode fuzz_otio)
set(PELLAGO_FUZZ_SUPPORT ${CMAKE_CURRENT_LIST_DIR}/fuzz_support.cpp)
# fuzz_otio reads timelines with the tool's own reader, which uses the tool's catalogue.
set(PELLAGO_TOOL_DIR ${CMAKE_CURRENT_LIST_DIR}/../tools/pellago)
set(PELLAGO_FUZZ_fuzz_otio_SOURCES ${PELLAGO_TOOL_DIR}/otio/json_scan.cpp
  ${PELLAGO_TOOL_DIR}/otio/otio_read.cpp ${PELLAGO_TOOL_DIR}/otio/otio_events.cpp
  ${PELLAGO_TOOL_DIR}/otio/otio_schema.cpp ${PELLAGO_TOOL_DIR}/catalogue.cpp)
set(PELLAGO_FUZZ_fuzz_otio_INCLUDES ${PELLAGO_TOOL_DIR})
