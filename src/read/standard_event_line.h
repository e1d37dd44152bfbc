// Event lines and AUD lines of the standard CMX 3600 dialect, read by position.
#pragma once

#include <cstdint>

#include "core/cmx_dialect.h"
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

// A channel field from begin to end: a channel code ("V", "AA/V", "NONE"), an "A" field with
// digits ("A3", "A12/V", "VA1234") read under numbering, or the writer's numbered form of every
// track ("V12A1A5", up to "V12345678A1A2...A16"); false for any other text.
bool ReadChannelField(const char* begin, const char* end, ChannelNumbering numbering,
                      uint32_t* video, uint32_t* audio);

// The event number a line starts with; false when it starts with no number.
bool LeadingEventNumber(const char* line, uint32_t* number);

// "AUD 3", "AUD 4", "AUD 3 4" with any blanks: the audio bits of A3 and A4 it adds. False for
// any other line.
bool ReadAudLine(const char* line, uint32_t* audio);

// For the look over a file: the zero-terminated line is an event line whose channel field is an
// "A" field of several digits that names a track number ("A10", "A21/V"; NamesTrackNumber).
bool ChannelFieldNamesTrackNumber(const char* line);
