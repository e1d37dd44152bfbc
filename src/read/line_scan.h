// One pass over a line into its tokens (core/line_tokens.h), with the byte classes that the
// scanners of lines, tokens and timecodes share.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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

// "HH:MM:SS:FF" with any of the separators of a timecode at p, whose eleven characters (eight
// read at once) the caller has.
inline bool IsLabelAt(const char* p) {
    const auto digit = [](char c) { return (ClassOf(c) & BYTE_DIGIT) != 0; };
    const auto separator = [](char c) { return (ClassOf(c) & BYTE_TC_SEPARATOR) != 0; };
    if constexpr (std::endian::native == std::endian::little) {
        // The six digits of the first eight characters together: a digit less '0' is below 10,
        // so adding 0x76 leaves its top bit clear, and so does the digit itself.
        uint64_t head;
        memcpy(&head, p, sizeof head);
        const uint64_t x = head ^ 0x3030303030303030u;
        if ((((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | x) & 0x8080008080008080u)
            return false;
    } else if (!(digit(p[0]) && digit(p[1]) && digit(p[3]) && digit(p[4]) && digit(p[6]) &&
                 digit(p[7]))) {
        return false;
    }
    return separator(p[2]) && separator(p[5]) && separator(p[8]) && digit(p[9]) && digit(p[10]);
}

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
