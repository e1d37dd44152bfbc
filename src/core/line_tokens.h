// The tokens of a line as the event readers see them: blank-separated, each with its kind and
// value, found in one pass over the line (read/line_scan.h). The handle keeps those of its
// line, so that a line read again after a step back is not taken apart twice.
#pragma once

#include <cstddef>
#include <cstdint>

enum class TokenKind : uint8_t {
    Number,   // digits only
    Timecode, // a digit, then digits and ":;.-+,=", at least one of those
    Other,
};

struct LineToken {
    uint16_t begin;  // offset in the line
    uint16_t length; // never 0
    TokenKind kind;
    bool opensComment; // a ";", "*" or "'" that opens a comment (no "clip:" behind it)
    bool labelExists;  // a timecode's label exists in the mode it was read in
    uint32_t value;    // a number's value (32 bits, wrapping); a timecode's frames
};

// Lines hold at most 4195 characters, so at most 2098 tokens.
constexpr size_t MOST_LINE_TOKENS = 2100;

struct LineCounts {
    uint32_t length;                 // characters of the line
    uint32_t count;                  // tokens
    uint32_t numbers;                // tokens of each kind in the whole line
    uint32_t timecodes;              //
    uint32_t timecodesBeforeComment; // up to the first token that opens a comment
    bool black;                      // a "bl" token that is no track token (only looked for
                                     // under EDL_LIST_REFUSE_BLACK)
};

struct TokenizedLine : LineCounts {
    LineToken tokens[MOST_LINE_TOKENS];
};

// The handle's tokens belong to one reading of one line, in one mode word and under one set
// of list flags.
struct TokenCache {
    bool valid;
    uint64_t lineSerial; // the line reader's serial of the line (EdlHandle::lineSerial)
    uint32_t modeWord;   // the timecodes were converted in
    uint32_t flags;      // the list's
    TokenizedLine line;
};
