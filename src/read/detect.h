// Format detection of a file opened for reading.
#pragma once

#include <cstdint>

struct EdlHandle;

// The format code of the file, or EDL_FORMAT_UNKNOWN when the library cannot read it. Leaves
// the stream where event reading begins.
uint32_t DetectFormat(EdlHandle* handle);
