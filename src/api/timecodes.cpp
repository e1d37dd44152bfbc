// Timecode text to frame counts and back, for callers: the engine that the readers and the
// writer use.

#include <cstring>

#include "host/timecode.h"
#include "pellago/pellago.h"

static_assert(EDL_TIMECODE_TEXT_SIZE == TIMECODE_TEXT_SIZE);

uint32_t edlParseTimecode(const char* text, uint32_t modeWord, uint32_t* frames) {
    uint32_t count = 0;
    const uint32_t wellFormed = TimecodeFromText(text, modeWord, &count);
    if (frames) *frames = count;
    return wellFormed ? 1 : 0;
}

uint32_t edlFormatTimecode(uint32_t frames, uint32_t modeWord, char* text, uint32_t size) {
    // Written in place when the caller's room holds the longest label: the tool formats four
    // a record.
    if (text && size >= TIMECODE_TEXT_SIZE) return TimecodeToText(frames, modeWord, text);
    char whole[TIMECODE_TEXT_SIZE];
    const uint32_t length = TimecodeToText(frames, modeWord, whole);
    if (text && size > 0) {
        const uint32_t kept = length < size ? length : size - 1;
        memcpy(text, whole, kept);
        text[kept] = 0;
    }
    return length;
}

uint32_t edlGetTimecodeRate(uint32_t mode) { return TimecodeFrameRate(mode); }

uint32_t edlIsDropFrame(uint32_t mode) { return TimecodeIsDropFrame(mode) ? 1 : 0; }
