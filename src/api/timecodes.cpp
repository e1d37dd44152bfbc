// Timecode text to frame counts and back, for callers: the engine that the readers and the
// writer use.

#include "host/timecode.h"
#include "pellago/pellago.h"
#include "text/text.h"

static_assert(EDL_TIMECODE_TEXT_SIZE == TIMECODE_TEXT_SIZE);

uint32_t edlParseTimecode(const char* text, uint32_t modeWord, uint32_t* frames) {
    uint32_t count = 0;
    const uint32_t wellFormed = TimecodeFromText(text, modeWord, &count);
    if (frames) *frames = count;
    return wellFormed ? 1 : 0;
}

uint32_t edlFormatTimecode(uint32_t frames, uint32_t modeWord, char* text, uint32_t size) {
    char whole[TIMECODE_TEXT_SIZE] = {};
    const uint32_t length = TimecodeToText(frames, modeWord, whole);
    if (text && size > 0) CopyBounded(text, whole, size);
    return length;
}

uint32_t edlGetTimecodeRate(uint32_t mode) { return TimecodeFrameRate(mode); }

uint32_t edlIsDropFrame(uint32_t mode) { return TimecodeIsDropFrame(mode) ? 1 : 0; }
