// Event lines and AUD lines of the standard CMX 3600 dialect, read by position.
#pragma once

#include <cstdint>

#include "pellago/pellago.h"

struct EdlHandle;
struct EventTexts;

// Reads the event line in the handle's line buffer as "number reel channels edit-type
// [numbers] times": the reel is all the text up to the first channel code behind its first
// token that an edit type follows. Returns false, with the record and the line untouched, for
// a line of any other shape; else *problems receives the EDL_PLACE_* bits of its times, and
// texts the reel and the time tokens as the line wrote them.
bool ReadStandardEventLine(EdlHandle* handle, EdlLineStruct* event, uint32_t* problems,
                           EventTexts* texts);

// The event number a line starts with; false when it starts with no number.
bool LeadingEventNumber(const char* line, uint32_t* number);

// "AUD 3", "AUD 4", "AUD 3 4" with any blanks: the audio bits of A3 and A4 it adds. False for
// any other line.
bool ReadAudLine(const char* line, uint32_t* audio);
