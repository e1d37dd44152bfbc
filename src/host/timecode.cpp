// Timecode engine: labels HH:MM:SS:FF to frame counts and back, integer arithmetic only.
//
// Mode word: the low byte picks the counting (table below, 30 non-drop for any other value).
// EDL_TCW_SEPARATORS set writes "HH:MM:SS:FF"; clear writes the digits-only form
// "HHMMSSFF", whose hours are taken modulo 100 so that it is always exactly 8 digits and fits
// an event name. EDL_TCW_DROP_SEMICOLON makes the drop-frame modes write ";" before the
// frames. EDL_TCW_WRAP_24H makes the written hours wrap at 24; clear, they count on and take
// more than 2 digits when needed (at most 5 for a 32-bit count, so every text fits 15
// characters). Reading ignores the wrap: a text names the hours it shows.
//
// Both directions are called for every time of every event, so they stay table-driven and
// free of per-character searches.
#include "host/timecode.h"

#include <pellago/pellago.h>

#include <cstddef>

namespace {

struct TimecodeMode {
    uint32_t rate;          // frame labels per second
    uint32_t dropPerMinute; // labels skipped at the start of each minute not divisible by 10
    bool dropFrame;         // drop-frame by name: may write ";" before the frames
};

struct ModeEntry {
    uint32_t mode;
    TimecodeMode counting;
};

// 23.976 material (128) is labelled with 24 non-drop labels. SMPTE has no drop rule at 24
// labels a second, so "23.98 drop frame" (132) counts the same and differs only in its ";".
constexpr ModeEntry MODES[] = {
    {EDL_TC_FILM, {24, 0, false}},      {EDL_TC_NDF, {30, 0, false}},
    {EDL_TC_DF, {30, 2, true}},         {EDL_TC_PAL, {25, 0, false}},
    {EDL_TC_50, {50, 0, false}},        {EDL_TC_5994, {60, 4, true}},
    {EDL_TC_60, {60, 0, false}},        {EDL_TC_100THS, {100, 0, false}},
    {EDL_TC_NTSC_FILM, {24, 0, false}}, {EDL_TC_2398DF, {24, 0, true}},
};
constexpr TimecodeMode FALLBACK_MODE = {30, 0, false};

// Plain arrays indexed by a byte, built once by the compiler.
struct ModeTable {
    TimecodeMode byMode[256];
};

constexpr ModeTable MakeModeTable() {
    ModeTable table{};
    for (TimecodeMode& entry : table.byMode) entry = FALLBACK_MODE;
    for (const ModeEntry& entry : MODES) table.byMode[entry.mode] = entry.counting;
    return table;
}
constexpr ModeTable MODE_TABLE = MakeModeTable();

const TimecodeMode& FindMode(uint32_t modeWord) { return MODE_TABLE.byMode[modeWord & 0xFFu]; }

// The separators between fields all lie in "+" to "=", so one mask word tells them apart
// without a table look-up per character.
constexpr char SEPARATORS[] = ":;.-+,=";
constexpr unsigned char SEPARATOR_BASE = '+';
constexpr uint32_t MakeSeparatorMask() {
    uint32_t mask = 0;
    for (const char* s = SEPARATORS; *s; ++s) mask |= 1u << (*s - SEPARATOR_BASE);
    return mask;
}
constexpr uint32_t SEPARATOR_MASK = MakeSeparatorMask();

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Field values stop growing here; any larger field already makes the count overflow.
constexpr uint64_t FIELD_LIMIT = 0xFFFFFFFFu;

uint64_t AddDigit(uint64_t value, char digit) {
    value = value * 10 + static_cast<uint64_t>(digit - '0');
    return value > FIELD_LIMIT ? FIELD_LIMIT : value;
}

constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

char* WriteTwoDigits(char* out, uint32_t value) {
    out[0] = DIGIT_PAIRS[2 * value];
    out[1] = DIGIT_PAIRS[2 * value + 1];
    return out + 2;
}

char* WriteAllDigits(char* out, uint32_t value) {
    char digits[10];
    int count = 0;
    for (; value; value /= 10) digits[count++] = static_cast<char>('0' + value % 10);
    while (count) *out++ = digits[--count];
    return out;
}

// The common rates divide by a constant, which becomes a multiplication: a division by a
// variable costs more than the rest of a label.
uint32_t DivideByRate(uint32_t value, uint32_t rate) {
    switch (rate) {
    case 24: return value / 24;
    case 25: return value / 25;
    case 30: return value / 30;
    case 50: return value / 50;
    case 60: return value / 60;
    default: return value / rate;
    }
}

// At least two digits, more when the hours need them.
char* WriteHours(char* out, uint32_t hours) {
    return hours < 100 ? WriteTwoDigits(out, hours) : WriteAllDigits(out, hours);
}

// Fields read from the right: frames, seconds, minutes, hours.
struct Fields {
    uint64_t value[4];
    bool wellFormed;
};

// Digits only: pairs from the right, the hours take whatever is left.
void ReadDigitPairs(const char* begin, const char* end, Fields& fields) {
    for (int index = 0; index < 4 && end > begin; ++index) {
        const char* fieldBegin = index < 3 && end - begin > 2 ? end - 2 : begin;
        uint64_t value = 0;
        for (const char* p = fieldBegin; p < end; ++p) value = AddDigit(value, *p);
        fields.value[index] = value;
        end = fieldBegin;
    }
}

// One pass from the left over the digits and separators from begin on, up to stop (null: the
// first other character); each separator moves the fields read so far up one place (seconds
// to minutes to hours), so that the last field ends up as the frames and fields left of the
// fourth drop out. Characters are classed inline: this loop runs for every time read. *end
// receives where the pass stopped.
Fields ReadFieldRun(const unsigned char* begin, const unsigned char* stop,
                    const unsigned char** end) {
    Fields fields = {{0, 0, 0, 0}, true};
    const unsigned char* p = begin;
    const unsigned char* fieldBegin = p;
    uint64_t current = 0, seconds = 0, minutes = 0, hours = 0;
    uint32_t fieldCount = 1;
    for (; p != stop; ++p) {
        unsigned c = *p;
        if (c - '0' < 10u) {
            if (current <= FIELD_LIMIT) current = current * 10 + (c - '0');
            continue;
        }
        unsigned separator = c - SEPARATOR_BASE;
        if (separator >= 32u || !(SEPARATOR_MASK >> separator & 1u)) break;
        if (p == fieldBegin) fields.wellFormed = false;
        hours = minutes;
        minutes = seconds;
        seconds = current < FIELD_LIMIT ? current : FIELD_LIMIT;
        current = 0;
        fieldBegin = p + 1;
        if (fieldCount < 5) ++fieldCount;
    }
    *end = p;
    if (p == fieldBegin || fieldCount > 4) fields.wellFormed = false;

    if (fieldCount > 1) {
        fields.value[0] = current < FIELD_LIMIT ? current : FIELD_LIMIT;
        fields.value[1] = seconds;
        fields.value[2] = minutes;
        fields.value[3] = hours;
    } else {
        ReadDigitPairs(reinterpret_cast<const char*>(begin), reinterpret_cast<const char*>(p),
                       fields);
    }
    return fields;
}

bool IsDigit(char c) { return static_cast<unsigned>(c - '0') < 10u; }

bool IsSeparator(char c) {
    const unsigned index = static_cast<unsigned char>(c) - SEPARATOR_BASE;
    return index < 32u && (SEPARATOR_MASK >> index & 1u);
}

// "HH:MM:SS:FF" with any separators at text, looked at from the left so that nothing behind a
// shorter text is read.
bool IsPlainLabel(const char* text) {
    return IsDigit(text[0]) && IsDigit(text[1]) && IsSeparator(text[2]) && IsDigit(text[3]) &&
           IsDigit(text[4]) && IsSeparator(text[5]) && IsDigit(text[6]) && IsDigit(text[7]) &&
           IsSeparator(text[8]) && IsDigit(text[9]) && IsDigit(text[10]);
}

uint32_t PairAt(const char* text) {
    return static_cast<uint32_t>(text[0] - '0') * 10 + static_cast<uint32_t>(text[1] - '0');
}

// A text with blanks around it and nothing else.
Fields ReadFields(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (IsBlank(*p)) ++p;
    Fields fields = ReadFieldRun(p, nullptr, &p);
    while (IsBlank(*p)) ++p;
    if (*p) fields.wellFormed = false;
    return fields;
}

// The frame count of the fields in a mode, with the TC_* bits.
uint32_t CountOfFields(const Fields& fields, const TimecodeMode& mode, uint32_t* frames) {
    const uint64_t* field = fields.value;
    bool wellFormed = fields.wellFormed;
    bool labelExists = field[2] < 60 && field[1] < 60 && field[0] < mode.rate;
    if (!labelExists) wellFormed = false;

    uint64_t perMinute = 60u * uint64_t{mode.rate};
    uint64_t minutes = field[3] * 60 + field[2];
    uint64_t inMinute = field[1] * mode.rate + field[0];
    if (inMinute >= perMinute) {
        minutes += inMinute / perMinute;
        inMinute %= perMinute;
    }
    // A dropped label reads as the first label that exists after it.
    uint64_t drop = mode.dropPerMinute;
    if (inMinute < drop && minutes % 10 != 0) {
        inMinute = drop;
        labelExists = false;
    }
    uint64_t dropped = drop ? drop * (minutes - minutes / 10) : 0;
    uint64_t count = minutes * perMinute + inMinute - dropped;

    if (count > 0xFFFFFFFFu) {
        count = 0xFFFFFFFFu;
        wellFormed = false;
    }
    if (frames) *frames = static_cast<uint32_t>(count);
    return (wellFormed ? TC_WELL_FORMED : 0) | (labelExists ? TC_LABEL_EXISTS : 0);
}

} // namespace

uint32_t TimecodeFrameRate(uint32_t modeWord) { return FindMode(modeWord).rate; }

// True for the modes named drop frame (4, 32 and 132), also the one that drops no labels.
bool TimecodeIsDropFrame(uint32_t modeWord) { return FindMode(modeWord).dropFrame; }

// Fields over their range add up: "00:00:75:00" is 75 seconds, "00:00:00:45" at 30 labels
// a second is 1 second 15 frames. Such a text still gives its count but is not well-formed;
// so does a count past 32 bits, which stops at the largest count.
uint32_t TimecodeFromText(const char* text, uint32_t modeWord, uint32_t* frames) {
    return TimecodeFromTextChecked(text, modeWord, frames) & TC_WELL_FORMED;
}

uint32_t TimecodeFromTextChecked(const char* text, uint32_t modeWord, uint32_t* frames) {
    if (!text) text = "";
    // A field that holds "HH:MM:SS:FF" and nothing else, as logs write their times.
    if (IsPlainLabel(text) && text[11] == 0)
        return TimecodeFromLabel(PairAt(text), PairAt(text + 3), PairAt(text + 6), PairAt(text + 9),
                                 modeWord, frames);
    return CountOfFields(ReadFields(text), FindMode(modeWord), frames);
}

uint32_t TimecodeFromLabel(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t frameField,
                           uint32_t modeWord, uint32_t* frames) {
    const TimecodeMode& mode = FindMode(modeWord);
    // A label of a mode without dropped labels, every field in its range and hours of two
    // digits: the count CountOfFields gives, in 32 bits.
    if (!mode.dropPerMinute && minutes < 60 && seconds < 60 && frameField < mode.rate &&
        hours < 100) {
        if (frames) *frames = ((hours * 60 + minutes) * 60 + seconds) * mode.rate + frameField;
        return TC_WELL_FORMED | TC_LABEL_EXISTS;
    }
    const Fields fields = {{frameField, seconds, minutes, hours}, true};
    return CountOfFields(fields, mode, frames);
}

uint32_t PlainLabelRate(uint32_t modeWord) {
    const TimecodeMode& mode = FindMode(modeWord);
    return mode.dropPerMinute ? 0 : mode.rate;
}

uint32_t TimecodeFromRange(const char* begin, const char* end, uint32_t modeWord,
                           uint32_t* frames) {
    // Nearly every time of a list is written "HH:MM:SS:FF": the same fields without the pass.
    if (end - begin == 11 && IsPlainLabel(begin))
        return TimecodeFromLabel(PairAt(begin), PairAt(begin + 3), PairAt(begin + 6),
                                 PairAt(begin + 9), modeWord, frames);
    const auto* stop = reinterpret_cast<const unsigned char*>(end);
    const unsigned char* p = nullptr;
    Fields fields = ReadFieldRun(reinterpret_cast<const unsigned char*>(begin), stop, &p);
    if (p != stop) fields.wellFormed = false;
    return CountOfFields(fields, FindMode(modeWord), frames);
}

uint32_t TimecodeToText(uint32_t frames, uint32_t modeWord, char* out) {
    if (!out) return 0;
    const TimecodeMode& mode = FindMode(modeWord);
    const uint32_t rate = mode.rate;
    const uint32_t drop = mode.dropPerMinute;

    // Put the skipped labels back in: a ten-minute block has 9 drops, and a drop counts only
    // once the count is past the block's first minute.
    uint64_t label = frames;
    if (drop) {
        uint32_t perTenMinutes = 600 * rate - 9 * drop;
        uint32_t perDropMinute = 60 * rate - drop;
        uint32_t blocks = frames / perTenMinutes;
        uint32_t inBlock = frames - blocks * perTenMinutes;
        label += uint64_t{9 * drop} * blocks;
        if (inBlock >= drop) label += drop * ((inBlock - drop) / perDropMinute);
    }

    // A day's labels stay in 32 bits; the wider division only serves the largest counts.
    uint32_t seconds;
    uint32_t frameField;
    if (label <= 0xFFFFFFFFu) {
        uint32_t narrow = static_cast<uint32_t>(label);
        seconds = DivideByRate(narrow, rate);
        frameField = narrow - seconds * rate;
    } else {
        seconds = static_cast<uint32_t>(label / rate);
        frameField = static_cast<uint32_t>(label - uint64_t{seconds} * rate);
    }
    uint32_t totalMinutes = seconds / 60;
    uint32_t secondField = seconds - totalMinutes * 60;
    uint32_t hours = totalMinutes / 60;
    uint32_t minuteField = totalMinutes - hours * 60;
    if (modeWord & EDL_TCW_WRAP_24H) hours %= 24;

    char* p = out;
    if (modeWord & EDL_TCW_SEPARATORS) {
        p = WriteHours(p, hours);
        *p++ = ':';
        p = WriteTwoDigits(p, minuteField);
        *p++ = ':';
        p = WriteTwoDigits(p, secondField);
        *p++ = mode.dropFrame && (modeWord & EDL_TCW_DROP_SEMICOLON) ? ';' : ':';
        p = WriteTwoDigits(p, frameField);
    } else {
        p = WriteTwoDigits(p, hours % 100);
        p = WriteTwoDigits(p, minuteField);
        p = WriteTwoDigits(p, secondField);
        p = WriteTwoDigits(p, frameField);
    }
    *p = 0;
    return static_cast<uint32_t>(p - out);
}
