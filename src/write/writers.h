// Writing side: header and trailer blocks, track text.
#pragma once

#include <cstdint>

struct EdlHandle;

// The header block of the handle's format, straight after a write-open.
void WriteHeader(EdlHandle* handle);
// The closing block of formats 44 and 45 (and the release of the source list's entries).
void WriteTrailer(EdlHandle* handle);

// Track field of an event line in the style of the format; a library-wide buffer, valid until
// the next call. Never null.
const char* FormatTrackText(int32_t format, uint32_t video, uint32_t audio);
