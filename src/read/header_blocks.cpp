// Header blocks that set up the reading of a whole file: the "Heading" block of tab logs, the
// "*DS type=" lines of source lists and the title row of comma-separated files.
#include "read/header_blocks.h"

#include <cstring>
#include <span>

#include "core/handle.h"
#include "read/line_reader.h"
#include "read/log_reader.h"
#include "text/text.h"

namespace {

bool ReadLine(EdlHandle* handle) { return ReadNextLine(handle, handle->line, LINE_READ_SIZE) == 1; }

// ---- "Heading" block ------------------------------------------------------------------------

struct ValueMark {
    const char* text;
    uint32_t value;
};

// Searched in this order: the first mark that the line contains wins.
constexpr ValueMark audioRateMarks[] = {{"48", 48}, {"44", 44}, {"32", 32}, {"22", 22}, {"11", 11}};
constexpr ValueMark frameRateMarks[] = {{"24", 2400}, {"25", 2500}, {"2997", 2997}, {"30", 3000}};

void TakeFirstMark(const char* line, std::span<const ValueMark> marks, uint32_t* value) {
    for (const ValueMark& mark : marks) {
        if (strstr(line, mark.text)) {
            *value = mark.value;
            return;
        }
    }
}

void TakeVideoFormat(EdlListStruct& list, const char* line) {
    if (strstr(line, "NTSC"))
        list.tcMode = strstr(line, "DROP") ? EDL_TC_DF : EDL_TC_NDF;
    else if (strstr(line, "FILM"))
        list.tcMode = EDL_TC_FILM;
    else if (strstr(line, "PAL"))
        list.tcMode = EDL_TC_PAL;
}

constexpr int EMPTY_LINES_BEFORE_TITLES = 5;

// The title row follows "Column", perhaps behind a few empty lines.
bool TakeColumnTitles(EdlHandle* handle) {
    if (!ReadLine(handle)) return false;
    for (int skipped = 0; handle->line[0] == 0 && skipped < EMPTY_LINES_BEFORE_TITLES; ++skipped)
        if (!ReadLine(handle)) return false;
    CopyBounded(handle->list.columnTitles, handle->line, EDL_COLUMN_TITLES_SIZE);
    handle->list.flags |= EDL_LIST_COLUMN_TITLES;
    return true;
}

// ---- "*DS type=" lines ----------------------------------------------------------------------

constexpr size_t DS_TYPE_LENGTH = 9; // "*DS type="
constexpr size_t DS_KIND_LENGTH = 7; // "source " or "header "

// Without memory for the entry the list reads on without this source.
void AddSource(EdlHandle* handle, const char* text) {
    const char* equals = strchr(text, '=');
    if (!equals) return;
    AppendSource(handle, text, static_cast<size_t>(equals - text), equals + 1, strlen(equals + 1));
}

uint32_t LeadingNumber(const char* text) {
    uint32_t value = 0;
    // Saturates instead of wrapping: every rate past the table's is as unknown as the next.
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value < 100000) value = value * 10 + static_cast<uint32_t>(*text - '0');
    return value;
}

struct RateMode {
    uint32_t frameRate;
    uint32_t mode;
};

constexpr RateMode rateModes[] = {{23, EDL_TC_NTSC_FILM}, {24, EDL_TC_FILM}, {25, EDL_TC_PAL},
                                  {50, EDL_TC_PAL},       {30, EDL_TC_NDF},  {60, EDL_TC_NDF}};

uint32_t ModeOfFrameRate(uint32_t frameRate) {
    for (const RateMode& row : rateModes)
        if (row.frameRate == frameRate) return row.mode;
    return EDL_TC_DF;
}

// "frame-rate=" names the rate, "fcm=" turns the mode into its drop or non-drop twin. False
// when the line names neither.
bool TakeHeaderMode(const char* text, uint32_t* mode) {
    static constexpr char rateKey[] = "frame-rate=";
    const char* rate = strstr(text, rateKey);
    if (rate) *mode = ModeOfFrameRate(LeadingNumber(rate + sizeof rateKey - 1));
    const char* fcm = strstr(text, "fcm=");
    if (!fcm) return rate != nullptr;
    if (strstr(fcm, "non-drop-frame")) {
        if (*mode == EDL_TC_NTSC_FILM)
            *mode = EDL_TC_FILM;
        else if (*mode == EDL_TC_DF)
            *mode = EDL_TC_NDF;
    } else {
        if (*mode == EDL_TC_FILM)
            *mode = EDL_TC_NTSC_FILM;
        else if (*mode == EDL_TC_NDF)
            *mode = EDL_TC_DF;
    }
    return true;
}

// ---- Comma-separated title row --------------------------------------------------------------

constexpr int XFILE3_MARK_LINES = 5;

bool HasXFile3Mark(const char* line) {
    return StartsWithNoCase(line, "Storyboard EVS XFile3") ||
           StartsWithNoCase(line, "XFile3 version");
}

enum class TitleMatch { Whole, Start };

struct ColumnTitle {
    const char* text;
    TitleMatch match;
    bool setsEntry; // false: the position is counted, its entry keeps what it held
    uint32_t entry;
};

constexpr ColumnTitle columnTitleTable[] = {
    {"Clip ID", TitleMatch::Whole, true, EDL_COL_CLIP},
    {"ClipID", TitleMatch::Whole, true, EDL_COL_CLIP},
    {"Clip Name", TitleMatch::Whole, true, EDL_COL_NAME},
    {"Name", TitleMatch::Whole, true, EDL_COL_NAME},
    {"TC In", TitleMatch::Whole, true, EDL_COL_SRC_IN},
    {"In", TitleMatch::Whole, true, EDL_COL_SRC_IN},
    {"Start", TitleMatch::Whole, true, EDL_COL_SRC_IN},
    {"Mark In", TitleMatch::Whole, true, EDL_COL_SRC_IN},
    {"TC Out", TitleMatch::Whole, true, EDL_COL_SRC_OUT},
    {"Out", TitleMatch::Whole, true, EDL_COL_SRC_OUT},
    {"End", TitleMatch::Whole, true, EDL_COL_SRC_OUT},
    {"Mark Out", TitleMatch::Whole, true, EDL_COL_SRC_OUT},
    {"Dur", TitleMatch::Start, true, EDL_COL_DURATION},
    {"TAPE", TitleMatch::Whole, true, 0},
    {"Log#", TitleMatch::Whole, true, 0},
    {"Auxiliary TC1", TitleMatch::Whole, false, 0},
    {"Descript", TitleMatch::Start, true, EDL_COL_COMMENT},
    {"Commment", TitleMatch::Start, true, EDL_COL_COMMENT},
    {"Note", TitleMatch::Start, true, EDL_COL_COMMENT},
    {"Keyword", TitleMatch::Start, true, EDL_COL_COMMENT},
    {"ReelName", TitleMatch::Whole, true, EDL_COL_TAPE},
    {"Reel Name", TitleMatch::Whole, true, EDL_COL_TAPE},
    {"Reel", TitleMatch::Whole, true, EDL_COL_TAPE},
    {"Creation Date Time", TitleMatch::Whole, true, 0},
    {"Backup Date Time", TitleMatch::Whole, true, 0},
    {"Metadata Filename", TitleMatch::Whole, true, EDL_COL_METADATA_FILE},
    {"File Size", TitleMatch::Whole, true, 0},
    {"filename", TitleMatch::Whole, true, EDL_COL_FRAMEGRAB},
    {"file", TitleMatch::Whole, true, EDL_COL_FRAMEGRAB},
};

bool TitleMatches(const char* title, const ColumnTitle& row) {
    if (!StartsWithNoCase(title, row.text)) return false;
    return row.match == TitleMatch::Start || title[strlen(row.text)] == 0;
}

void SetColumnEntry(uint32_t* entry, const char* title) {
    for (const ColumnTitle& row : columnTitleTable) {
        if (TitleMatches(title, row)) {
            if (row.setsEntry) *entry = row.entry;
            return;
        }
    }
    *entry = 0; // a column that is read and passed over
}

void TakeColumnOrder(EdlListStruct& list) {
    char titles[EDL_COLUMN_TITLES_SIZE];
    CopyBounded(titles, list.columnTitles, sizeof titles);
    size_t position = 0;
    for (char* p = titles; *p && position < EDL_COLUMN_ORDER_COUNT;) {
        if (*p == ',') {
            ++p;
            continue;
        }
        char* title = p;
        while (*p && *p != ',') ++p;
        if (*p) *p++ = 0;
        SetColumnEntry(&list.columnOrder[position++], title);
    }
}

} // namespace

int ParseHeadingBlock(EdlHandle* handle) {
    if (handle->list.flags & EDL_LIST_STANDARD_CMX) return ParseLogHeading(handle);
    EdlListStruct& list = handle->list;
    list.tcMode = EDL_TC_NDF;
    list.audioRate = 44;
    list.frameRate = 2997;
    list.flags = (list.flags & ~EDL_LIST_COLUMN_TITLES) | EDL_LIST_TAB_FIELDS;
    if (AtEnd(handle)) return 0;

    int settingsRead = 0;
    do {
        const char* line = handle->line;
        if (StartsWithNoCase(line, "Data")) return settingsRead;
        if (StartsWithNoCase(line, "FIELD_DELIM")) {
            settingsRead = 1;
            if (strstr(line, "TABS"))
                list.flags |= EDL_LIST_TAB_FIELDS;
            else
                list.flags &= ~EDL_LIST_TAB_FIELDS;
        } else if (StartsWithNoCase(line, "VIDEO_FORMAT")) {
            settingsRead = 1;
            TakeVideoFormat(list, line);
        } else if (StartsWithNoCase(line, "AUDIO_FORMAT")) {
            settingsRead = 1;
            if (strstr(line, "khz") || strstr(line, "kHz"))
                TakeFirstMark(line, audioRateMarks, &list.audioRate);
        } else if (StartsWithNoCase(line, "FPS")) {
            settingsRead = 1;
            TakeFirstMark(line, frameRateMarks, &list.frameRate);
        } else if (StartsWithNoCase(line, "Column")) {
            if (!TakeColumnTitles(handle)) return settingsRead;
        }
        // The last line of a file without a line end is not looked at.
    } while (ReadLine(handle) && !AtEnd(handle));
    return settingsRead;
}

int ParseDsHeader(EdlHandle* handle) {
    Rewind(handle);
    uint32_t mode = EDL_TC_DF;
    bool modeNamed = false;
    while (ReadLine(handle)) {
        const char* line = handle->line;
        if (!StartsWithNoCase(line, "*DS type=")) continue;
        const char* kind = line + DS_TYPE_LENGTH;
        if (StartsWithNoCase(kind, "source ")) {
            AddSource(handle, kind + DS_KIND_LENGTH);
        } else if (StartsWithNoCase(kind, "header ")) {
            if (TakeHeaderMode(kind + DS_KIND_LENGTH, &mode)) modeNamed = true;
        }
    }
    // The header's mode is this parser's answer in the handle's word only. edlOpen derives the
    // word afresh from the list, whose mode the frame-code-mode line sets: the header's rate
    // words cannot tell 50 from 25 nor 59.94 from 29.97.
    if (modeNamed) handle->modeWord = (handle->modeWord & ~0xFFu) | mode;
    Rewind(handle);
    return 1;
}

uint32_t ParseCsvHeader(EdlHandle* handle) {
    if (!handle || !handle->line) return EDL_ERR_NO_HANDLE;
    if (!handle->reading) return EDL_ERR_WRONG_DIRECTION;
    if (AtEnd(handle)) return EndOfLines(handle, EDL_ERR_END_OF_FILE);

    Rewind(handle);
    if (!ReadLine(handle)) return EndOfLines(handle, EDL_ERR_NO_MORE_LINES);
    bool xfile3 = false;
    bool fileEnded = false;
    for (int i = 0; i < XFILE3_MARK_LINES && !fileEnded; ++i) {
        xfile3 = xfile3 || HasXFile3Mark(handle->line);
        fileEnded = !ReadLine(handle);
    }

    if (xfile3) {
        // The title row is the seventh line of an XFile3 export.
        if (fileEnded || !ReadLine(handle)) return EndOfLines(handle, EDL_ERR_NO_MORE_LINES);
        CopyBounded(handle->list.columnTitles, handle->line, EDL_COLUMN_TITLES_SIZE);
        handle->list.flags |= EDL_LIST_COLUMN_TITLES | EDL_LIST_COMMA_COLUMNS;
        handle->list.columnOrderValid = 1;
    } else if (handle->list.flags & EDL_LIST_STANDARD_CMX) {
        return ParseLogTitleRow(handle);
    } else {
        // A short file holds no XFile3 mark either; its data starts behind the first line.
        Rewind(handle);
        if (!ReadLine(handle)) return EndOfLines(handle, EDL_ERR_NO_MORE_LINES);
    }
    TakeColumnOrder(handle->list);
    return EDL_OK;
}
