// Timecode engine: frame counts to text and back for every EDL_TC_* mode, integer only.
#pragma once

#include <cstdint>

// Longest text TimecodeToText writes, terminating zero included. The digits-only form
// (EDL_TCW_SEPARATORS clear) always fits an event name (11 bytes).
constexpr unsigned TIMECODE_TEXT_SIZE = 16;

// Frames per second as counted by a mode word (low byte); 30 for unknown modes.
uint32_t TimecodeFrameRate(uint32_t modeWord);
bool TimecodeIsDropFrame(uint32_t modeWord);

// Reads text (fields from the right, any of ":;.-+,=" between them, or digit pairs) into
// *frames. Returns 1 when the text was a timecode, 0 otherwise (*frames is still written).
uint32_t TimecodeFromText(const char* text, uint32_t modeWord, uint32_t* frames);

// What TimecodeFromTextChecked tells beside the count.
constexpr uint32_t TC_WELL_FORMED = 0x1;  // TimecodeFromText's 1
constexpr uint32_t TC_LABEL_EXISTS = 0x2; // every field in its range and no label drop frame
                                          // skips, whatever else the text holds
uint32_t TimecodeFromTextChecked(const char* text, uint32_t modeWord, uint32_t* frames);
// The same for the characters from begin to end, a token inside a line: the count is that of
// the token's text alone.
uint32_t TimecodeFromRange(const char* begin, const char* end, uint32_t modeWord, uint32_t* frames);
// The same for the four fields of a label "HH:MM:SS:FF" read already.
uint32_t TimecodeFromLabel(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t frameField,
                           uint32_t modeWord, uint32_t* frames);
// The labels a second of a mode word that drops none, else 0: a label of it whose minutes and
// seconds are below 60, its frames below the rate and its hours below 100 counts
// ((hours * 60 + minutes) * 60 + seconds) * rate + frames, as TimecodeFromLabel counts it.
uint32_t PlainLabelRate(uint32_t modeWord);
// Writes the label of frames into out (TIMECODE_TEXT_SIZE bytes). Returns the length.
uint32_t TimecodeToText(uint32_t frames, uint32_t modeWord, char* out);
