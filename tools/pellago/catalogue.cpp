// The tool's names for the library's codes.
#include "catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "list_file.h"

namespace {

// AcceptedRates lists the modes in this order. The short names must stay lower case, because
// ParseRate lowers its input and then compares exactly.
const std::vector<TimecodeModeInfo> MODES = {
    {EDL_TC_DF, "df", "30 fps drop frame"},
    {EDL_TC_NDF, "ndf", "30 fps non-drop frame"},
    {EDL_TC_PAL, "pal", "25 fps"},
    {EDL_TC_FILM, "film", "24 fps film"},
    {EDL_TC_50, "50", "50 fps"},
    {EDL_TC_5994, "5994", "59.94 fps drop frame"},
    {EDL_TC_60, "60", "60 fps"},
    {EDL_TC_100THS, "100ths", "hundredths of a second"},
    {EDL_TC_NTSC_FILM, "2398", "23.98 fps"},
    {EDL_TC_2398DF, "2398df", "23.98 fps drop frame"},
};

// NameOfBit compares for equality and NamesOfBits hands it one bit at a time, so an entry holding
// two bits at once would not be found from there.
struct BitName {
    uint32_t bit;
    const char* name;
};

// The order here does not set the order of the output: NamesOfBits goes by bit value, lowest
// first.
const BitName LIST_FLAGS[] = {
    {EDL_LIST_NO_TC_SEPARATOR_MODE, "NO_TC_SEPARATOR_MODE"},
    {EDL_LIST_NO_TC_SEPARATORS, "NO_TC_SEPARATORS"},
    {EDL_LIST_NO_DROP_SEPARATOR, "NO_DROP_SEPARATOR"},
    {EDL_LIST_WRAP_24_HOURS, "WRAP_24_HOURS"},
    {EDL_LIST_STANDARD_CMX, "STANDARD_CMX"},
    {EDL_LIST_INFER_RATE, "INFER_RATE"},
    {EDL_LIST_RATE_INFERRED, "RATE_INFERRED"},
    {EDL_LIST_SKIP_REC_TIMES, "SKIP_REC_TIMES"},
    {EDL_LIST_SKIP_SRC_TIMES, "SKIP_SRC_TIMES"},
    {EDL_LIST_SWAP_SRC_REC, "SWAP_SRC_REC"},
    {EDL_LIST_NO_WRITE_MODE_BIT, "NO_WRITE_MODE_BIT"},
    {EDL_LIST_NO_COMMENT_NAMES, "NO_COMMENT_NAMES"},
    {EDL_LIST_REFUSE_BLACK, "REFUSE_BLACK"},
    {EDL_LIST_NO_COMMENT_LINES, "NO_COMMENT_LINES"},
    {EDL_LIST_NO_HEADER, "NO_HEADER"},
    {EDL_LIST_NO_COLUMN_TITLES, "NO_COLUMN_TITLES"},
    {EDL_LIST_COMMA_COLUMNS, "COMMA_COLUMNS"},
    {EDL_LIST_COLUMN_TITLES, "COLUMN_TITLES"},
    {EDL_LIST_TAB_FIELDS, "TAB_FIELDS"},
};

const BitName FIELDS[] = {
    {EDL_COL_SRC_IN, "SRC_IN"},
    {EDL_COL_SRC_OUT, "SRC_OUT"},
    {EDL_COL_REC_IN, "REC_IN"},
    {EDL_COL_REC_OUT, "REC_OUT"},
    {EDL_COL_AUX_TC1, "AUX_TC1"},
    {EDL_COL_DURATION, "DURATION"},
    {EDL_COL_CLIP_ENTRY, "CLIP_ENTRY"},
    {EDL_COL_TYPE, "TYPE"},
    {EDL_FIELD_TYPE_NUMBER, "TYPE_NUMBER"},
    {EDL_FIELD_WIPE_NUMBERS, "WIPE_NUMBERS"},
    {EDL_FIELD_KEY_TEXT, "KEY_TEXT"},
    {EDL_COL_TRACKS, "TRACKS"},
    {EDL_COL_REEL, "REEL"},
    {EDL_COL_TAPE, "TAPE"},
    {EDL_COL_CLIP, "CLIP"},
    {EDL_COL_NAME, "NAME"},
    {EDL_COL_FRAMEGRAB, "FRAMEGRAB"},
    {EDL_COL_METADATA_FILE, "METADATA_FILE"},
    {EDL_COL_CSV_FILE, "CSV_FILE"},
    {EDL_COL_COMMENT, "COMMENT"},
    {EDL_COL_EVENT, "EVENT"},
};

const BitName EVENT_FLAGS[] = {
    {EDL_EVENT_CLIP_ENTRY, "CLIP_ENTRY"}, {EDL_EVENT_SOURCE_FRAMES, "SOURCE_FRAMES"},
    {EDL_EVENT_COUNTING, "COUNTING"},     {EDL_EVENT_NAME_UNQUOTED, "NAME_UNQUOTED"},
    {EDL_EVENT_DROP_FRAME, "DROP_FRAME"},
};

template <size_t N>
std::string_view NameOfBit(uint32_t bit, const BitName (&names)[N], char (&hex)[16]) {
    // The result points either at a table literal or into the caller's hex buffer. In the second
    // case it holds only until that buffer is reused or goes away.
    for (const BitName& entry : names)
        if (entry.bit == bit) return entry.name;
    // An unnamed bit still shows up: 0x40 without an entry becomes "0x00000040", ten characters
    // and the terminating zero in a buffer of 16.
    snprintf(hex, sizeof hex, "0x%08X", bit);
    return hex;
}

template <size_t N> std::vector<std::string> NamesOfBits(uint32_t word, const BitName (&names)[N]) {
    std::vector<std::string> result;
    char hex[16];
    // The shift pushes the top bit out after 32 rounds and leaves zero, which ends the loop. One
    // hex buffer serves every round because emplace_back copies the view into a string before the
    // next bit can overwrite it.
    for (uint32_t bit = 1; bit != 0; bit <<= 1)
        if (word & bit) result.emplace_back(NameOfBit(bit, names, hex));
    return result;
}

// Letters and digits only, lower case: "CMX 3600", "cmx3600" and "Cmx-3600" are one name.
std::string NameKey(std::string_view text) {
    std::string key;
    // The casts matter for bytes above 127: where char is signed they are negative, and isalnum
    // and tolower are undefined for such values.
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::optional<uint32_t> ParseDecimal(std::string_view text) {
    // Nine digits reach 999999999 at most, which fits 32 bits, so the sum below needs no overflow
    // check. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value;
}

FormatInfo OtioFormat() {
    FormatInfo format;
    // Fields not set below, such as the second extension, must read as zero or empty, since the
    // lookups treat this entry like those from the library.
    memset(&format, 0, sizeof format);
    format.code = FORMAT_OTIO;
    format.readsAs = FORMAT_OTIO;
    snprintf(format.name, sizeof format.name, "OpenTimelineIO");
    snprintf(format.extension, sizeof format.extension, "otio");
    return format;
}

std::vector<FormatInfo> LoadFormats(uint32_t flags) {
    std::vector<FormatInfo> formats;
    FormatInfo format;
    for (uint32_t index = 0; edlGetFormatInfoAt(index, &format); ++index) {
        // 256 is what a new list record holds before a format is chosen; no list is read as it,
        // and --to does not take it.
        if (format.code == EDL_FORMAT_UNKNOWN) continue;
        // The index walk only supplies the code; the entry kept is the one filled in again under
        // the list flags in force.
        edlGetFormatInfoFlags(format.code, flags, &format);
        formats.push_back(format);
    }
    // Must stay last: FindFormat takes the back of the vector for FORMAT_OTIO.
    formats.push_back(OtioFormat());
    return formats;
}

// The single entry whose key passes the test, or nothing.
template <typename Test> std::optional<uint32_t> OnlyFormat(Test test) {
    std::optional<uint32_t> found;
    for (const FormatInfo& format : Formats()) {
        if (!test(format)) continue;
        // A second match makes the text ambiguous, so the answer is nothing rather than whichever
        // entry comes first.
        if (found) return std::nullopt;
        found = format.code;
    }
    return found;
}

} // namespace

// The table is kept between calls and rebuilt when the tool's list flags change. A rebuild
// replaces the elements, so pointers into it, including those from FindFormat, must not be held
// across a change of flags.
const std::vector<FormatInfo>& Formats() {
    static std::vector<FormatInfo> formats;
    static uint32_t loadedFlags = 0;
    // The test for empty covers the first call with flags of 0, which would otherwise look already
    // loaded.
    if (formats.empty() || loadedFlags != ToolListFlags()) {
        loadedFlags = ToolListFlags();
        formats = LoadFormats(loadedFlags);
    }
    return formats;
}

const FormatInfo* FindFormat(uint32_t code) {
    // This code is the tool's own entry and is answered before the library is asked.
    if (code == FORMAT_OTIO) return &Formats().back();
    FormatInfo entry;
    if (!edlGetFormatInfo(code, &entry)) return nullptr;
    // The search goes by the code the library put in the entry, not the one passed in. A code the
    // table leaves out, such as EDL_FORMAT_UNKNOWN, ends in nullptr even if the library describes
    // it. The pointer returned belongs to the table in Formats.
    for (const FormatInfo& format : Formats())
        if (format.code == entry.code) return &format;
    return nullptr;
}

std::string FormatName(uint32_t code) {
    // Comes before the lookup so that the codes strictly between these two show their number
    // instead of a table name.
    if (code > EDL_FORMAT_CSV && code < EDL_FORMAT_GENERIC_250)
        return "CSV (" + std::to_string(code) + ")";
    if (const FormatInfo* format = FindFormat(code)) return format->name;
    return "format " + std::to_string(code);
}

const char* TrackStyle(uint32_t code) {
    struct StyleName {
        uint32_t style;
        const char* name;
    };
    static const StyleName NAMES[] = {
        {EDL_TRACKS_STANDARD, "standard"},
        {EDL_TRACKS_LOG, "log"},
        {EDL_TRACKS_NUMBERED, "numbered"},
        {EDL_TRACKS_SLASH, "slash"},
        {EDL_TRACKS_LETTER, "letter"},
        {EDL_TRACKS_DIGIT, "digit"},
        {EDL_TRACKS_FIXED_WIDTH, "fixed-width"},
        {EDL_TRACKS_NONE, "none"},
        {EDL_TRACKS_SHORT_NUMBERED, "short numbered"},
        {EDL_TRACKS_NOT_USED, "not used"},
    };
    // Answered here because the library call below is for its own formats.
    if (code == FORMAT_OTIO) return "a track each";
    FormatInfo format;
    edlGetFormatInfoFlags(code, ToolListFlags(), &format);
    for (const StyleName& entry : NAMES)
        if (entry.style == format.trackStyle) return entry.name;
    // A style value missing from NAMES is reported as short numbered too.
    return "short numbered";
}

std::pair<std::string, std::string> FormatExtensions(uint32_t code) {
    if (code == FORMAT_OTIO) return {"otio", ""};
    FormatInfo format;
    edlGetFormatInfoFlags(code, ToolListFlags(), &format);
    // strnlen stops at the size of the array, so an extension that fills it without a terminating
    // zero is still read within bounds.
    return {std::string(format.extension, strnlen(format.extension, sizeof format.extension)),
            std::string(format.secondExtension,
                        strnlen(format.secondExtension, sizeof format.secondExtension))};
}

// Tries the narrowest reading first: a code, a full name, an extension, then the start of a name.
// The last two count only if a single format fits. "otio" is found by its extension, since the key
// of that name is "opentimelineio".
std::optional<uint32_t> ParseFormat(std::string_view text) {
    // One to nine digits are settled here as a code. When the code is out of range the answer is
    // nothing, and the text is not tried as the start of a name.
    if (std::optional<uint32_t> code = ParseDecimal(text)) {
        if ((*code >= 1 && *code <= EDL_FORMAT_TITLED) || *code == FORMAT_OTIO) return code;
        return std::nullopt;
    }
    const std::string key = NameKey(text);
    // Text such as "--" has an empty key. It would equal any empty extension and be the start of
    // every name, so it must stop here.
    if (key.empty()) return std::nullopt;
    for (const FormatInfo& format : Formats())
        if (NameKey(format.name) == key) return format.code;
    // An extension shared by several formats yields nothing here, and the key then gets its last
    // chance as the start of a name.
    if (std::optional<uint32_t> code = OnlyFormat([&](const FormatInfo& format) {
            return NameKey(format.extension) == key || NameKey(format.secondExtension) == key;
        }))
        return code;
    return OnlyFormat(
        [&](const FormatInfo& format) { return NameKey(format.name).starts_with(key); });
}

namespace {

// Letters that turn a into b: insertions, deletions and changes, each counting one.
size_t EditDistance(std::string_view a, std::string_view b) {
    // One row stands in for the whole table: after round i, row[j] is the distance from the first
    // i letters of a to the first j of b. The starting row is the cost of inserting j letters into
    // nothing.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Keeps the value up and to the left, which the writes to the row would otherwise destroy
        // before it is used.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            // The three choices are dropping a letter of a, inserting a letter of b, and changing
            // one, which is free when the letters are equal. "cmx3400" against "cmx3600" ends at
            // 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

// Returns up to limit names, best first, and sets more to the number of matches left out: five
// matches with a limit of three give three names and 2. Both rounds skip formats without a name,
// as there would be nothing to show.
std::vector<std::string> ClosestFormats(std::string_view text, size_t limit, size_t& more) {
    const std::string key = NameKey(text);
    std::vector<std::pair<size_t, const FormatInfo*>> ranked;
    const auto listed = [](const FormatInfo& format) { return format.name[0] != 0; };
    // What text could mean: a name it starts or is part of, an extension it is.
    if (!key.empty()) {
        for (const FormatInfo& format : Formats()) {
            if (!listed(format)) continue;
            const std::string name = NameKey(format.name);
            const bool extension =
                NameKey(format.extension) == key || NameKey(format.secondExtension) == key;
            if (extension || name.find(key) != std::string::npos)
                ranked.emplace_back(name.starts_with(key) ? 0 : 1, &format);
        }
    }
    // Else names a few letters away: a slip of the keys, a digit too many.
    if (ranked.empty() && !key.empty()) {
        // Longer text may be further off: a key of 7 letters allows 2 edits, one of 12 allows 4.
        // The floor of 2 keeps short keys from needing a near-exact match.
        const size_t allowed = std::max<size_t>(2, key.size() / 3);
        for (const FormatInfo& format : Formats()) {
            if (!listed(format)) continue;
            const size_t distance = EditDistance(key, NameKey(format.name));
            if (distance <= allowed) ranked.emplace_back(distance, &format);
        }
    }
    // A stable sort keeps formats of equal rank in table order, so the suggestions come out the
    // same each time.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (size_t i = 0; i < ranked.size() && i < limit; ++i)
        names.emplace_back(ranked[i].second->name);
    more = ranked.size() - names.size();
    return names;
}

// Only the low byte is compared, so a full mode word with text bits set finds its mode as well.
const TimecodeModeInfo* FindTimecodeMode(uint32_t mode) {
    for (const TimecodeModeInfo& entry : MODES)
        if (entry.code == (mode & 0xFFu)) return &entry;
    return nullptr;
}

namespace {

// The second number in rate is in hundredths of a frame per second: 2997 is 29.97.
struct RateEntry {
    const char* name;
    Rate rate;
};

// The rates by name, in the order that help shows them; then the names that mean the same.
const RateEntry RATES[] = {
    {"23.976", {EDL_TC_NTSC_FILM, 2398}},
    {"24", {EDL_TC_FILM, 2400}},
    {"25", {EDL_TC_PAL, 2500}},
    {"29.97", {EDL_TC_NDF, 2997}},
    {"29.97df", {EDL_TC_DF, 2997}},
    {"30", {EDL_TC_NDF, 3000}},
    {"50", {EDL_TC_50, 5000}},
    {"59.94", {EDL_TC_60, 5994}},
    {"59.94df", {EDL_TC_5994, 5994}},
    {"60", {EDL_TC_60, 6000}},
    {"100ths", {EDL_TC_100THS, 10000}},
    {"23.976df", {EDL_TC_2398DF, 2398}},
    {"23.98", {EDL_TC_NTSC_FILM, 2398}},
    {"23.98df", {EDL_TC_2398DF, 2398}},
};
// Counts the entries of RATES from "23.976" to "100ths", the ones AcceptedRates prints. It has to
// change when a rate is added or removed among them.
constexpr size_t SHOWN_RATES = 11;

// The frame rate of a list read in a mode named by its mode name or code.
uint32_t ModeFrameRate(uint32_t mode) {
    switch (mode) {
    case EDL_TC_FILM:
        return 2400;
    case EDL_TC_PAL:
        return 2500;
    case EDL_TC_50:
        return 5000;
    case EDL_TC_5994:
        return 5994;
    case EDL_TC_60:
        return 6000;
    case EDL_TC_100THS:
        return 10000;
    case EDL_TC_NTSC_FILM:
    case EDL_TC_2398DF:
        return 2398;
    // Takes in both 30 fps modes, drop and non-drop, and any code not listed above.
    default:
        return 2997;
    }
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

// The order settles texts with two meanings. "24", "25", "30", "50" and "60" are rates before they
// could be mode codes, and "30" gives 3000 while "ndf" gives the same mode at 2997. Case is
// ignored, but unlike format names, punctuation counts.
std::optional<Rate> ParseRate(std::string_view text) {
    const std::string lower = Lower(text);
    // The third member marks a rate that was not named outright; the mode and rate beside it are
    // non-drop 29.97.
    if (lower == "auto") return Rate{EDL_TC_NDF, 2997, true};
    for (const RateEntry& entry : RATES)
        if (lower == entry.name) return entry.rate;
    if (lower == "df") return Rate{EDL_TC_DF, 2997};
    for (const TimecodeModeInfo& entry : MODES)
        if (lower == entry.name) return Rate{entry.code, ModeFrameRate(entry.code)};
    // The limit is needed because FindTimecodeMode looks at the low byte alone and would accept a
    // larger number whose low byte happens to be a mode.
    if (std::optional<uint32_t> code = ParseDecimal(text))
        if (*code <= 0xFFu && FindTimecodeMode(*code)) return Rate{*code, ModeFrameRate(*code)};
    return std::nullopt;
}

// Turns hundredths of a frame per second into a fraction: 2500 gives 25/1, 2997 gives 30000/1001,
// 1250 gives 25/2.
ExactRate ExactFrameRate(uint32_t frameRate) {
    if (frameRate % 100 == 0) return {frameRate / 100, 1};
    // The NTSC rates run a thousandth slow: 29.97 is 30000/1001.
    const uint64_t whole = (uint64_t{frameRate} * 1001 + 50000) / 100000;
    // Turns the nearest whole rate back into hundredths to see if the input really is an NTSC
    // rate. For 2997, whole is 30 and this gives 2997 again; for 1250, whole is 13 and this gives
    // 1299, so it falls through to the plain fraction. One hundredth either way is accepted, so
    // 2397 also becomes 24000/1001.
    const uint64_t hundredths = (whole * 100000 + 500) / 1001;
    // Without the test for zero, an input of 1 would pass the tolerance with whole at 0 and come
    // back as 0/1001 instead of 1/100.
    if (whole > 0 &&
        (hundredths == frameRate || hundredths == frameRate + 1 || hundredths + 1 == frameRate))
        return {whole * 1000, 1001};
    const uint64_t common = std::gcd(uint64_t{frameRate}, uint64_t{100});
    return {frameRate / common, 100 / common};
}

std::string AcceptedRates() {
    std::string text;
    for (size_t i = 0; i < SHOWN_RATES; ++i) {
        if (i > 0) text += ", ";
        text += RATES[i].name;
        if (RATES[i].rate.mode == EDL_TC_DF) text += " (df)";
    }
    text += "; or a mode: ";
    std::string codes;
    for (const TimecodeModeInfo& entry : MODES) {
        // Runs before the skip below, so the closing bracket lists the code of every mode, even
        // those whose names are left out.
        codes += (codes.empty() ? "" : ", ") + std::to_string(entry.code);
        if (entry.code == EDL_TC_DF || entry.code == EDL_TC_50 || entry.code == EDL_TC_60 ||
            entry.code == EDL_TC_100THS)
            continue; // named above
        text += entry.name;
        text += ", ";
    }
    return text + "or a mode's code (" + codes + ")";
}

// The non-drop 30 and the 60 modes each serve two rates, so frameRate decides, and anything but
// exactly 3000 or 6000 counts as the NTSC one. The other modes fix their rate and ignore
// frameRate.
uint32_t NominalRate(uint32_t mode, uint32_t frameRate) {
    switch (mode & 0xFFu) {
    case EDL_TC_NDF:
        return frameRate == 3000 ? 3000 : 2997;
    case EDL_TC_60:
        return frameRate == 6000 ? 6000 : 5994;
    default:
        return ModeFrameRate(mode & 0xFFu);
    }
}

std::string NominalRateText(uint32_t nominal) {
    // 2398 would print as "23.98" below; the special case gives the name that heads RATES. Other
    // values follow their digits: 2997 becomes "29.97" and 2500 becomes "25".
    if (nominal == 2398) return "23.976";
    if (nominal == 10000) return "100ths";
    char text[16];
    if (nominal % 100)
        snprintf(text, sizeof text, "%u.%02u", nominal / 100, nominal % 100);
    else
        snprintf(text, sizeof text, "%u", nominal / 100);
    return text;
}

// Works in both directions, from non-drop to drop and back. Zero means the mode has no twin, so
// callers must test for it before using the result as a mode.
uint32_t DropTwin(uint32_t mode) {
    static const uint32_t TWINS[][2] = {
        {EDL_TC_NDF, EDL_TC_DF}, {EDL_TC_60, EDL_TC_5994}, {EDL_TC_NTSC_FILM, EDL_TC_2398DF}};
    for (const auto& twin : TWINS) {
        if ((mode & 0xFFu) == twin[0]) return twin[1];
        if ((mode & 0xFFu) == twin[1]) return twin[0];
    }
    return 0;
}

// Drops whatever text bits came with mode and sets a fixed choice, so reading and writing below
// use the same form whatever word the caller holds.
uint32_t DisplayModeWord(uint32_t mode) {
    return (mode & 0xFFu) | EDL_TCW_ALWAYS | EDL_TCW_SEPARATORS | EDL_TCW_DROP_SEMICOLON;
}

std::optional<uint32_t> TimecodeTextToFrames(const std::string& text, uint32_t mode) {
    uint32_t frames = 0;
    // A zero result means the text is no timecode; any count stored in frames is then discarded.
    if (edlParseTimecode(text.c_str(), DisplayModeWord(mode), &frames) == 0) return std::nullopt;
    return frames;
}

std::string FramesToTimecodeText(uint32_t frames, uint32_t mode) {
    // Starts as an empty string, so the return is well defined even if the call writes nothing.
    char text[EDL_TIMECODE_TEXT_SIZE] = "";
    edlFormatTimecode(frames, DisplayModeWord(mode), text, sizeof text);
    return text;
}

std::vector<std::string> ListFlagNames(uint32_t flags) { return NamesOfBits(flags, LIST_FLAGS); }

std::vector<std::string> FieldNames(uint32_t mask) { return NamesOfBits(mask, FIELDS); }

std::string_view FieldName(uint32_t bit, char (&hex)[16]) { return NameOfBit(bit, FIELDS, hex); }

std::string_view EventFlagName(uint32_t bit, char (&hex)[16]) {
    return NameOfBit(bit, EVENT_FLAGS, hex);
}

// Joins several bits with "|", lowest bit first, and shows "-" for no column at all.
std::string ColumnName(uint32_t bit) {
    if (bit == 0) return "-";
    std::vector<std::string> names = NamesOfBits(bit, FIELDS);
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : "|") + name;
    return text;
}

std::string_view TrackName(char kind, unsigned index) {
    static const char* const VIDEO[] = {"V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8"};
    static const char* const AUDIO[] = {"A1", "A2",  "A3",  "A4",  "A5",  "A6",  "A7",  "A8",
                                        "A9", "A10", "A11", "A12", "A13", "A14", "A15", "A16"};
    // The index counts from zero, so 'V' with 0 is "V1". The masks keep it inside the tables by
    // wrapping: 8 with 'V' is "V1" again. Any kind other than 'V' is taken as audio.
    return kind == 'V' ? VIDEO[index & 7u] : AUDIO[index & 15u];
}

// Video comes before audio, each from the lowest track up: video 0x5 with audio 0x2 gives V1, V3,
// A2. Video bits above the eighth and audio bits above the sixteenth are ignored.
std::vector<std::string> TrackNames(uint32_t video, uint32_t audio) {
    std::vector<std::string> names;
    for (unsigned track = 0; track < 8; ++track)
        if (video & (1u << track)) names.emplace_back(TrackName('V', track));
    for (unsigned track = 0; track < 16; ++track)
        if (audio & (1u << track)) names.emplace_back(TrackName('A', track));
    return names;
}
