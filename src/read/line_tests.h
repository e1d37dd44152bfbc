// Line tests and field parsers shared by format detection and the event readers.
// Each takes a zero-terminated line or token and answers 1 or 0.
#pragma once

#include <cstddef>
#include <cstdint>

struct EdlHandle;

// Frame-code-mode lines ("FCM: ..."); *newMode receives the mode the line names, or
// currentMode.
int ReadFcmLine(EdlHandle* handle, const char* line, uint32_t currentMode, uint32_t* newMode);
// The mode a frame-code-mode line gives in the standard dialect: it says only drop or non-drop
// frame, so the rate stays the one of currentMode (0: EDL_TC_DF), and a rate that has no
// drop-frame counting keeps its mode.
uint32_t StandardFcmMode(const char* line, uint32_t currentMode);

int IsClipTypeLine(EdlHandle* handle, const char* line);
int IsListTypeLine(EdlHandle* handle, const char* line);
// Stores the title in the handle's list record when the line is a title line.
int ReadTitleLine(EdlHandle* handle, const char* line);
int IsEventLine(EdlHandle* handle, const char* line);
int IsClipLine(EdlHandle* handle, const char* line);

int IsAudLine(const char* line);
int IsGpiLine(const char* line);
int IsM2Line(const char* line);
int IsMsLine(const char* line);
int IsSwmLine(const char* line);
int IsCommentLine(EdlHandle* handle, const char* line);
int IsCommentToken(const char* token);

// One of ":;.-+,=", the separators a timecode may carry between its fields.
bool IsTimecodeSeparator(char c);
// Timecode-shaped text from begin to end: a digit first, then digits and separators, at least
// one separator. The shape ParseTimecodeToken accepts, without its conversion.
bool IsTimecodeShaped(const char* begin, const char* end);

int ParseNumberToken(const char* token, uint32_t* value);
// *mode is the mode word to convert with; a separator may replace it by a bare EDL_TC_* mode.
// labelExists, when not null, tells whether the label converted exists in that mode.
int ParseTimecodeToken(EdlHandle* handle, const char* token, uint32_t* frames, uint32_t* mode,
                       bool* labelExists = nullptr);
int ParseTrackToken(const char* token, uint32_t* video, uint32_t* audio);
// ParseTrackToken for the length characters at text, which need no terminating zero.
int ParseTrackText(const char* text, size_t length, uint32_t* video, uint32_t* audio);
// ParseTimecodeToken for a timecode-shaped token from begin to end (IsTimecodeShaped), which
// it always accepts: its frames, and whether its label exists in the mode it was read in.
void ConvertShapedTimecode(const EdlHandle* handle, const char* begin, const char* end,
                           uint32_t* frames, bool* labelExists);
// The number ParseEditType gives a one-letter edit type at token (its letter in either case).
uint32_t EditTypeNumber(const char* token, const char* lineEnd);
// lineEnd points behind the last character of the line that holds the token: the number of a
// "D" or "W" is read from the text behind the letter and one separator, never past lineEnd.
int ParseEditType(const char* token, const char* lineEnd, char* editType, uint32_t* number,
                  int* dissolveOrWipe, int* key);
