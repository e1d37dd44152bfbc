// Formats, channel codes and note lines of the standard CMX 3600 dialect.
#include "core/cmx_dialect.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "text/text.h"

namespace {

// Clip logs and lists whose event lines are no CMX event lines keep their own reading.
constexpr uint32_t ownReadingFormats[] = {
    EDL_FORMAT_KVX_CLIP,   EDL_FORMAT_HEADING_LOG, EDL_FORMAT_FLEX,
    EDL_FORMAT_FLEX_AATON, EDL_FORMAT_DS,
};

// Both ends belong to the range, so {19, 19} is the single format 19.
struct FormatRange {
    uint32_t first;
    uint32_t last;
};

// The CMX 3600 family, the generic CMX codes and the compact CMX list.
constexpr FormatRange standardWritingFormats[] = {
    {7, 11}, {13, 15}, {19, 19}, {34, 35}, {44, 44}, {250, 251},
};

// Bit 0 of each mask is the first track: audio 1 is A1, 2 is A2 and 3 is both.
struct ChannelRow {
    const char* code;
    uint32_t video;
    uint32_t audio;
};

// The writer takes the first row of a pair of masks, so "B" comes before "A/V" and "A1/V" (the
// form the library's own CMX writer uses), which are only read.
constexpr ChannelRow channelRows[] = {
    {"V", 1, 0},    {"A", 0, 1},    {"A2", 0, 2},   {"AA", 0, 3},  {"B", 1, 1},
    {"AA/V", 1, 3}, {"A2/V", 1, 2}, {"NONE", 0, 0}, {"A/V", 1, 1}, {"A1/V", 1, 1},
};

// Compared as prefixes in any case, so whatever follows the keyword on the line doesn't matter.
constexpr const char* noteKeywords[] = {
    "M2", "SPLIT:", "GPI", "SWM", "M/S", "EFFECTS NAME IS", "FINAL CUT PRO REEL:",
};

constexpr uint32_t NAMED_VIDEO = 0x1u; // V
constexpr uint32_t NAMED_AUDIO = 0xFu; // A, A2 and the AUD line's A3 and A4
constexpr uint32_t AUD_TRACKS = 0xCu;  // A3, A4

// A3 and A4 don't rule out a code, because the AUD line names them. Audio 0x5 (A1 and A3) passes,
// while 0x10 (A5) or a second video track forces the numbered form.
bool HasCode(uint32_t video, uint32_t audio) {
    return !(video & ~NAMED_VIDEO) && !(audio & ~NAMED_AUDIO);
}

// The text ends at end, not at a terminator. Comparing lengths first keeps "A" from matching "AA"
// and the comparison within the range.
bool EqualsNoCase(const char* begin, const char* end, const char* code) {
    const size_t length = static_cast<size_t>(end - begin);
    return strlen(code) == length && StartsWithNoCase(begin, code);
}

} // namespace

bool ReadsStandardDialect(const EdlListStruct& list) {
    if (!(list.flags & EDL_LIST_STANDARD_CMX)) return false;
    for (uint32_t format : ownReadingFormats)
        if (list.format == format) return false;
    return true;
}

// Stricter than reading: reading excludes a few formats, writing admits only those listed. Format
// 12, for one, falls between two ranges and is refused.
bool WritesStandardDialect(const EdlListStruct& list) {
    if (!(list.flags & EDL_LIST_STANDARD_CMX)) return false;
    for (const FormatRange& range : standardWritingFormats)
        if (list.format >= range.first && list.format <= range.last) return true;
    return false;
}

bool FindChannelCode(const char* begin, const char* end, uint32_t* video, uint32_t* audio) {
    for (const ChannelRow& row : channelRows) {
        if (EqualsNoCase(begin, end, row.code)) {
            *video = row.video;
            *audio = row.audio;
            return true;
        }
    }
    return false;
}

// Higher tracks are masked off, so audio 0x7 gives "AA". All eight combinations of the remaining
// bits have a row.
const char* ChannelCodeFor(uint32_t video, uint32_t audio) {
    for (const ChannelRow& row : channelRows)
        if (row.video == (video & 1u) && row.audio == (audio & 3u)) return row.code;
    return "NONE";
}

bool IsStandardNoteLine(const char* text) {
    for (const char* keyword : noteKeywords)
        if (StartsWithNoCase(text, keyword)) return true;
    return false;
}

// The result is either a constant code, with numbered left untouched, or numbered itself, so it
// must not outlive that buffer.
const char* ChannelField(uint32_t video, uint32_t audio, char (&numbered)[CHANNEL_FIELD_SIZE]) {
    video &= 0xFFu;
    audio &= 0xFFFFu;
    if (HasCode(video, audio)) return ChannelCodeFor(video, audio);
    // At most "V12345678" and "A1" to "A16": 48 characters.
    size_t length = 0;
    if (video) numbered[length++] = 'V';
    for (unsigned bit = 0; bit < 8; ++bit)
        if (video & (1u << bit)) numbered[length++] = static_cast<char>('1' + bit);
    // Tracks 12 to 14 alone would read as the digit sets "A12", "A13", "A14".
    const bool ambiguous = !video && (audio == 1u << 11 || audio == 1u << 12 || audio == 1u << 13);
    // The longest field takes 9 characters for video, 18 for A1 to A9 and 21 for A10 to A16. Audio
    // 0x800 without video gives "A12A12".
    for (unsigned bit = 0; bit < 16; ++bit)
        if (audio & (1u << bit))
            for (int times = ambiguous ? 2 : 1; times > 0; --times)
                length += static_cast<size_t>(
                    snprintf(numbered + length, CHANNEL_FIELD_SIZE - length, "A%u", bit + 1));
    numbered[length] = 0;
    return numbered;
}

// Takes "A12", "VA12", "A12V" and "A12/V", but not "VA1V", which names the picture twice. On
// false, field may be partly filled.
bool ReadAudioDigitField(const char* begin, const char* end, AudioDigitField* field) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    const char* p = begin;
    field->video = false;
    if (p < end && upper(*p) == 'V') {
        field->video = true;
        ++p;
    }
    if (p == end || upper(*p) != 'A') return false;
    const char* digits = ++p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    if (p == digits) return false;
    field->digits = digits;
    field->count = static_cast<size_t>(p - digits);
    if (p == end) return true;
    if (field->video) return false;
    field->video = true;
    if (*p == '/') ++p;
    // The position is tested before the character, so "A12/" fails without a read at end.
    return p + 1 == end && upper(*p) == 'V';
}

// "A13" rises within 1 to 4 and proves nothing; "A10", "A11" and "A15" each give true. Starting
// from '0' makes a leading zero count as well.
bool NamesTrackNumber(const AudioDigitField& field) {
    if (field.count < 2) return false;
    char before = '0';
    for (size_t i = 0; i < field.count; ++i) {
        const char digit = field.digits[i];
        if (digit <= before || digit > '4') return true;
        before = digit;
    }
    return false;
}

// "A12" gives 0x3 as a digit set and 0x800 as a track number. The outputs are written only on
// success.
bool AudioDigitFieldTracks(const AudioDigitField& field, ChannelNumbering numbering,
                           uint32_t* video, uint32_t* audio) {
    uint32_t bits = 0;
    if (field.count == 1 || numbering == ChannelNumbering::TrackNumbers) {
        uint32_t track = 0;
        // Stopping once the number passes 16 keeps a long run of digits from overflowing.
        for (size_t i = 0; i < field.count && track <= 16; ++i)
            track = track * 10 + static_cast<uint32_t>(field.digits[i] - '0');
        if (track < 1 || track > 16) return false;
        bits = 1u << (track - 1);
    } else {
        if (numbering != ChannelNumbering::DigitSets) return false;
        for (size_t i = 0; i < field.count; ++i) {
            const char digit = field.digits[i];
            if (digit < '1' || digit > '9') return false;
            bits |= 1u << (digit - '1');
        }
    }
    *video = field.video ? 1 : 0;
    *audio = bits;
    return true;
}

// Video 1 with audio 0xD returns 0xC: the event line says "B" for V1 and A1, and the AUD line adds
// A3 and A4.
uint32_t AudLineTracks(uint32_t video, uint32_t audio) {
    return HasCode(video & 0xFFu, audio & 0xFFFFu) ? audio & AUD_TRACKS : 0;
}

// Only the low byte is replaced, so the higher bits of a mode word survive. A mode already in the
// wanted counting comes back unchanged.
uint32_t WithCounting(uint32_t mode, bool drop) {
    struct Family {
        uint32_t nonDrop;
        uint32_t drop;
    };
    constexpr Family families[] = {
        {EDL_TC_NDF, EDL_TC_DF},
        {EDL_TC_60, EDL_TC_5994},
        {EDL_TC_NTSC_FILM, EDL_TC_2398DF},
    };
    const uint32_t low = mode & 0xFFu;
    for (const Family& family : families)
        if (low == family.nonDrop || low == family.drop)
            return (mode & ~0xFFu) | (drop ? family.drop : family.nonDrop);
    return mode;
}
