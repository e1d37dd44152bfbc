// Line classifiers and field parsers of the event reader.
#include <cstring>

#include "core/handle.h"
#include "host/timecode.h"
#include "read/line_scan.h"
#include "read/line_tests.h"
#include "text/text.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits up to a zero or a blank; the blank only after a number other than 0. end, when not
// null, bounds the text like a zero would.
bool ReadNumber(const char* text, const char* end, uint32_t* value) {
    const auto atEnd = [end](const char* p) { return (end && p >= end) || *p == 0; };
    uint32_t number = 0;
    const char* p = text;
    for (; !atEnd(p) && IsDigit(*p); ++p) number = number * 10u + static_cast<uint32_t>(*p - '0');
    if (!atEnd(p) && !(*p == ' ' && number != 0)) return false;
    *value = number;
    return true;
}

struct SeparatorRow {
    char separator;
    uint32_t mode; // 0: names no mode
};

constexpr SeparatorRow separatorRows[] = {
    {':', 0},           {';', EDL_TC_DF},        {'.', EDL_TC_PAL},
    {'-', EDL_TC_FILM}, {'+', EDL_TC_NTSC_FILM}, {',', EDL_TC_5994},
    {'=', EDL_TC_60},
};

const SeparatorRow* FindSeparator(char c) {
    for (const SeparatorRow& row : separatorRows) {
        if (row.separator == c) return &row;
    }
    return nullptr;
}

// Lines that open with a comment marker but carry names or sources for the event reader.
constexpr const char* annotationPrefixes[] = {
    "*DS ",
    "* from Clip Name:",
    "FINAL CUT PRO REEL:",
    "* TO CLIP NAME:",
};

} // namespace

int IsAudLine(const char* line) { return StartsWithKeyword(line, "aud"); }
int IsGpiLine(const char* line) { return StartsWithKeyword(line, "gpi"); }
int IsM2Line(const char* line) { return StartsWithKeyword(line, "m2"); }
int IsMsLine(const char* line) { return StartsWithKeyword(line, "m/s"); }
int IsSwmLine(const char* line) { return StartsWithKeyword(line, "swm"); }

int IsCommentLine(EdlHandle* handle, const char* line) {
    if (!line || !line[0]) return 0;
    for (const char* prefix : annotationPrefixes) {
        if (StartsWithNoCase(line, prefix)) return 0;
    }
    if (line[0] == ';' || line[0] == '*' || StartsWithKeyword(line, "rem") ||
        StartsWithKeyword(line, "note"))
        return 1;
    uint32_t unusedMode = 0;
    if (IsAudLine(line) || ReadFcmLine(handle, line, 0, &unusedMode) || IsGpiLine(line) ||
        IsM2Line(line) || IsMsLine(line) || IsSwmLine(line) || ReadTitleLine(handle, line))
        return 0;
    if (handle && (handle->list.flags & EDL_LIST_REFUSE_BLACK)) return 0;
    return IsEventLine(handle, line) ? 0 : 1;
}

int IsCommentToken(const char* token) {
    if (!token || (token[0] != ';' && token[0] != '*' && token[0] != '\'')) return 0;
    if (StartsWithNoCase(token + 1, "clip:")) return 0;
    if (token[1] && StartsWithNoCase(token + 2, "clip:")) return 0;
    return 1;
}

bool IsTimecodeSeparator(char c) { return ClassOf(c) & BYTE_TC_SEPARATOR; }

bool IsTimecodeShaped(const char* begin, const char* end) {
    if (begin == end || !IsDigit(*begin)) return false;
    uint8_t some = 0;
    for (const char* p = begin; p < end; ++p) {
        const uint8_t c = ClassOf(*p);
        if (!(c & (BYTE_DIGIT | BYTE_TC_SEPARATOR))) return false;
        some |= c;
    }
    return some & BYTE_TC_SEPARATOR;
}

int ParseNumberToken(const char* token, uint32_t* value) {
    return ReadNumber(token ? token : "", nullptr, value) ? 1 : 0;
}

int ParseTimecodeToken(EdlHandle* handle, const char* token, uint32_t* frames, uint32_t* mode,
                       bool* labelExists) {
    if (labelExists) *labelExists = true;
    const uint32_t flags = handle ? handle->list.flags : 0;
    const char* text = token ? token : "";
    // A list in PAL or film timecode keeps its mode whatever separators its tokens use.
    const bool separatorNamesMode =
        !(flags & EDL_LIST_NO_TC_SEPARATOR_MODE) && *mode != EDL_TC_PAL && *mode != EDL_TC_FILM;
    bool seenDigit = false;
    bool seenSeparator = false;
    bool foreign = false;
    uint32_t candidate = 0;
    for (const char* p = text; *p; ++p) {
        if (IsDigit(*p)) {
            seenDigit = true;
            continue;
        }
        const SeparatorRow* row = FindSeparator(*p);
        if (!row) {
            foreign = true;
            break;
        }
        if (!seenDigit) return 0;
        seenSeparator = true;
        if (separatorNamesMode && row->mode) candidate = row->mode;
    }
    if (!(flags & (EDL_LIST_NO_TC_SEPARATOR_MODE | EDL_LIST_NO_TC_SEPARATORS)) && candidate)
        *mode = candidate;
    if (*mode == 0) *mode = EDL_TC_NDF;
    // Converted also when it is no timecode: callers may use the frames of a digits-only token.
    const uint32_t read = TimecodeFromTextChecked(text, *mode, frames);
    if (labelExists) *labelExists = (read & TC_LABEL_EXISTS) != 0;
    return !foreign && seenDigit && seenSeparator ? 1 : 0;
}

void ConvertShapedTimecode(const EdlHandle* handle, const char* begin, const char* end,
                           uint32_t* frames, bool* labelExists) {
    const uint32_t flags = handle ? handle->list.flags : 0;
    uint32_t mode = handle ? handle->modeWord : 0;
    // As ParseTimecodeToken walks the token: the last separator that names a mode names it.
    if (!(flags & (EDL_LIST_NO_TC_SEPARATOR_MODE | EDL_LIST_NO_TC_SEPARATORS)) &&
        mode != EDL_TC_PAL && mode != EDL_TC_FILM) {
        uint32_t candidate = 0;
        for (const char* p = begin; p < end; ++p) {
            if (IsDigit(*p)) continue;
            if (const uint32_t named = FindSeparator(*p)->mode) candidate = named;
        }
        if (candidate) mode = candidate;
    }
    if (mode == 0) mode = EDL_TC_NDF;
    *labelExists = TimecodeFromRange(begin, end, mode, frames) & TC_LABEL_EXISTS;
}

int ParseTrackToken(const char* token, uint32_t* video, uint32_t* audio) {
    return token ? ParseTrackText(token, strlen(token), video, audio) : 0;
}

int ParseTrackText(const char* text, size_t length, uint32_t* video, uint32_t* audio) {
    // Event lines ask about many one-letter tokens (the "V" and the edit type of every line):
    // of those only "v" names a track, since a "V" wants its number and an "A" too.
    if (length == 1) {
        if (*text != 'v') return 0;
        *video = 1;
        *audio = 0;
        return 1;
    }
    const char* end = text + length;
    // Most tokens asked about, reels and edit types, have neither letter.
    const auto trackLetter = [](char c) {
        const char folded = static_cast<char>(c | 0x20);
        return folded == 'v' || folded == 'a';
    };
    const char* letter = text;
    while (letter < end && !trackLetter(*letter)) ++letter;
    if (letter == end) return 0;
    // The character at p, or the zero that would end the text.
    const auto at = [end](const char* p) { return p < end ? *p : '\0'; };
    // The first of each letter, in one pass: track tokens are short.
    const char* upperV = nullptr;
    bool lowerV = false;
    const char* upperA = nullptr;
    const char* lowerA = nullptr;
    for (const char* p = letter; p < end; ++p) {
        switch (*p) {
        case 'V':
            if (!upperV) upperV = p;
            break;
        case 'v':
            lowerV = true;
            break;
        case 'A':
            if (!upperA) upperA = p;
            break;
        case 'a':
            if (!lowerA) lowerA = p;
            break;
        default:
            break;
        }
    }
    size_t recognised = upperV || lowerV ? 1 : 0;
    uint32_t videoBits = 0;
    uint32_t audioBits = 0;

    if (upperV) {
        for (const char* p = upperV + 1; p < end; ++p) {
            if (*p >= '1' && *p <= '8') {
                videoBits |= 1u << (*p - '1');
                ++recognised;
            } else if (*p == 'A' || *p == 'a') {
                if (!videoBits) videoBits = 1;
                break;
            }
        }
        if (!videoBits) return 0; // a lone "V", a "V" at the end, or no track number behind it
    } else if (lowerV) {
        videoBits = 1;
    }

    const char* audioPart = upperA ? upperA : lowerA;
    if (!audioPart) {
        if (!videoBits || length >= recognised + 2) return 0;
        *video = videoBits;
        *audio = 0;
        return 1;
    }

    for (const char* p = audioPart; p < end;) {
        if (*p == 'V' || *p == 'v') {
            videoBits |= 1;
            ++recognised;
            ++p;
            continue;
        }
        // Every "A" must carry its number, so "AA" and "AA/V" are no track tokens.
        const char digit = at(p + 1);
        if ((*p != 'A' && *p != 'a') || !IsDigit(digit) || digit == '0') return 0;
        const char second = at(p + 2);
        if (digit == '1' && second >= '0' && second <= '6') {
            audioBits |= 1u << (9 + (second - '0')); // A10 to A16
            recognised += 3;
            p += 3;
        } else {
            audioBits |= 1u << (digit - '1'); // A1 to A9
            recognised += 2;
            p += 2;
        }
    }
    if (length >= recognised + 2) return 0;
    *video = videoBits;
    *audio = audioBits;
    return 1;
}

int ParseEditType(const char* token, const char* lineEnd, char* editType, uint32_t* number,
                  int* dissolveOrWipe, int* key) {
    if (!token || !token[0] || (token[1] != 0 && token[1] != ' ')) return 0;
    const char letter = UpperAscii(token[0]);
    uint32_t value = 0;
    switch (letter) {
    case 'C':
        value = 0xFFFFFFFFu;
        break;
    case 'K':
        ReadNumber(token + 1, lineEnd, &value); // stays 0 when there is none
        break;
    case 'D':
    case 'W':
        // The number stands behind the letter and one separator (a blank, or the tokenizer's
        // zero over it); behind the end of the line lie only stale bytes of earlier lines.
        if (lineEnd && lineEnd - token > 2) ReadNumber(token + 2, lineEnd, &value);
        break;
    default:
        return 0;
    }
    *editType = letter;
    *number = value;
    *dissolveOrWipe = letter == 'D' || letter == 'W';
    *key = letter == 'K';
    return 1;
}

uint32_t EditTypeNumber(const char* token, const char* lineEnd) {
    uint32_t value = 0;
    switch (UpperAscii(token[0])) {
    case 'C':
        return 0xFFFFFFFFu;
    case 'D':
    case 'W':
        // The number stands behind the letter and one separator.
        if (lineEnd - token > 2) ReadNumber(token + 2, lineEnd, &value);
        return value;
    default:
        return 0; // a "K" of one letter carries none
    }
}
