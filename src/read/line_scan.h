// One pass over a line into its tokens (core/line_tokens.h), with the byte classes that the
// scanners of lines, tokens and timecodes share.
#pragma once

#include <cstdint>

#include "core/handle.h"

enum ByteClass : uint8_t {
    BYTE_DIGIT = 0x1,
    BYTE_TC_SEPARATOR = 0x2, // one of ":;.-+,=", between the fields of a timecode
    BYTE_TOKEN_GAP = 0x4,    // blank, tab, CR, LF: tokens stand between them
    BYTE_LINE_END = 0x8,     // the terminating zero
};

struct ByteClasses {
    uint8_t of[256];
};

constexpr ByteClasses MakeByteClasses() {
    ByteClasses classes{};
    for (char c = '0'; c <= '9'; ++c) classes.of[static_cast<unsigned char>(c)] = BYTE_DIGIT;
    for (const char* c = ":;.-+,="; *c; ++c)
        classes.of[static_cast<unsigned char>(*c)] = BYTE_TC_SEPARATOR;
    for (const char* c = " \t\r\n"; *c; ++c)
        classes.of[static_cast<unsigned char>(*c)] = BYTE_TOKEN_GAP;
    classes.of[0] = BYTE_LINE_END;
    return classes;
}

inline constexpr ByteClasses BYTE_CLASSES = MakeByteClasses();

inline uint8_t ClassOf(char c) { return BYTE_CLASSES.of[static_cast<unsigned char>(c)]; }

// The tokens of line (at most 4195 characters), each timecode converted as ParseTimecodeToken
// converts it with the handle's mode word.
void ScanLine(const EdlHandle* handle, const char* line, TokenizedLine* tokens);
// The counts of ScanLine alone, for a line of any length: no token is kept and no timecode
// converted. handle may be null (no black tokens are looked for).
void CountLineTokens(const EdlHandle* handle, const char* line, LineCounts* counts);

// The tokens of the handle's line buffer, scanned once for each reading of a line.
const TokenizedLine& TokensOfLine(EdlHandle* handle);

// False for a line that cannot be an event line, which is found without scanning it whole:
// one with fewer than three tokens that begin with a digit.
bool MayBeEventLine(const char* line);

// IsEventLine's answer for the handle's line buffer, scanning it (TokensOfLine) only when it
// may be an event line.
bool IsEventLineInBuffer(EdlHandle* handle);

// IsEventLine's answer for line, from its counts.
bool IsEventLineOf(const EdlHandle* handle, const char* line, const LineCounts& counts);
