// The "Heading" block of tab logs and the title row of comma-separated logs under
// EDL_LIST_STANDARD_CMX: the rate of the log and the kind of every column.
#include <cctype>
#include <cstring>

#include "core/handle.h"
#include "read/csv_row.h"
#include "read/line_reader.h"
#include "read/line_tests.h"
#include "read/log_columns.h"
#include "read/log_reader.h"
#include "text/text.h"

namespace {

bool ReadLine(EdlHandle* handle) { return ReadNextLine(handle, handle->line, LINE_READ_SIZE) == 1; }

bool EqualsNoCase(const char* text, size_t length, const char* word) {
    return strlen(word) == length && StartsWithNoCase(text, word);
}

bool ContainsNoCase(const char* text, size_t length, const char* word) {
    const size_t wordLength = strlen(word);
    for (size_t i = 0; i + wordLength <= length; ++i)
        if (StartsWithNoCase(text + i, word)) return true;
    return false;
}

// ---- Rates -------------------------------------------------------------------------------

struct Rate {
    uint32_t thousandths; // frames a second times 1000, as logs write it
    uint32_t mode;        // the non-drop mode of the rate
    uint32_t frameRate;   // the list's frames a second times 100
};

constexpr Rate rates[] = {
    {23976, EDL_TC_NTSC_FILM, 2398}, {24000, EDL_TC_FILM, 2400}, {25000, EDL_TC_PAL, 2500},
    {29970, EDL_TC_NDF, 2997},       {30000, EDL_TC_NDF, 3000},  {50000, EDL_TC_50, 5000},
    {59940, EDL_TC_60, 5994},        {60000, EDL_TC_60, 6000},   {100000, EDL_TC_100THS, 10000},
};
// "23.98" and "23.976" name the same rate; 23.976 and 24 stay apart.
constexpr uint32_t RATE_TOLERANCE = 15;

// The rate of a text such as "23.976", "25" or "29.97", or null.
const Rate* RateOfText(const char* text, size_t length) {
    const char* p = text;
    const char* end = text + length;
    TrimBlanks(p, end);
    uint32_t whole = 0;
    int digits = 0;
    for (; p < end && isdigit(static_cast<unsigned char>(*p)) && digits < 6; ++p, ++digits)
        whole = whole * 10 + static_cast<uint32_t>(*p - '0');
    if (digits == 0) return nullptr;
    uint32_t fraction = 0;
    if (p < end && (*p == '.' || *p == ',')) {
        ++p;
        uint32_t scale = 100;
        for (; p < end && isdigit(static_cast<unsigned char>(*p)); ++p, scale /= 10)
            fraction += static_cast<uint32_t>(*p - '0') * scale;
    }
    const uint32_t thousandths = whole * 1000 + fraction;
    for (const Rate& rate : rates) {
        const uint32_t gap = thousandths > rate.thousandths ? thousandths - rate.thousandths
                                                            : rate.thousandths - thousandths;
        if (gap <= RATE_TOLERANCE) return &rate;
    }
    return nullptr;
}

// The drop-frame or non-drop twin of a mode within its rate; rates without drop frame stay.
uint32_t DropTwin(uint32_t mode, bool drop) {
    switch (mode & 0xFFu) {
    case EDL_TC_NDF:
    case EDL_TC_DF:
        return drop ? EDL_TC_DF : EDL_TC_NDF;
    case EDL_TC_5994:
    case EDL_TC_60:
        return drop ? EDL_TC_5994 : EDL_TC_60;
    case EDL_TC_NTSC_FILM:
    case EDL_TC_2398DF:
        return drop ? EDL_TC_2398DF : EDL_TC_NTSC_FILM;
    default:
        return mode;
    }
}

bool IsTimeColumn(LogColumn kind) {
    switch (kind) {
    case LogColumn::Start:
    case LogColumn::End:
    case LogColumn::Duration:
    case LogColumn::MarkIn:
    case LogColumn::MarkOut:
    case LogColumn::AuxiliaryTc:
    case LogColumn::AudioOffset:
        return true;
    default:
        return false;
    }
}

// What the data rows say about the rate: the ";" of drop-frame times in the first row that has
// times, and the first FPS value of a comma-separated log up to that row.
struct FirstRow {
    bool timeSeen = false;
    bool drop = false;
    const Rate* rate = nullptr;

    void Look(LogColumn kind, const char* text, size_t length) {
        const char* begin = text;
        const char* end = text + length;
        TrimBlanks(begin, end);
        if (kind == LogColumn::Fps && !rate) rate = RateOfText(begin, end - begin);
        if (!IsTimeColumn(kind) || !IsTimecodeShaped(begin, end)) return;
        if (memchr(begin, ';', static_cast<size_t>(end - begin))) drop = true;
        timeSeen = true;
    }
};

// Reads ahead to the first row that has a time (rows without times, such as clips that were
// logged without them, say nothing of the rate) and steps back to where the stream stood.
FirstRow LookAtFirstRow(EdlHandle* handle) {
    FirstRow row;
    const ReadMark mark = MarkReading(handle);
    const LogColumns& columns = handle->logColumns;
    const auto look = [&](size_t column, const char* text, size_t length) {
        if (column < columns.count)
            row.Look(static_cast<LogColumn>(columns.kinds[column]), text, length);
    };
    bool goesOn = false;
    while (!row.timeSeen) {
        if (columns.commas) {
            if (!ReadLinePiece(handle, handle->line, LINE_READ_SIZE, LinePiece::NextLine, &goesOn))
                break;
            if (WalkCsvRow(handle, goesOn, nullptr, look).failed) break;
            continue;
        }
        if (!ReadLine(handle)) break;
        const char* field = handle->line;
        for (size_t column = 0; column < columns.count; ++column) {
            const char* tab = strchr(field, '\t');
            look(column, field, tab ? static_cast<size_t>(tab - field) : strlen(field));
            if (!tab) break;
            field = tab + 1;
        }
    }
    ReturnTo(handle, mark);
    return row;
}

bool HoldsData(const char* line) {
    for (const char* p = line; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != ',') return true;
    return false;
}

// ---- Title rows ----------------------------------------------------------------------------

void StartColumns(EdlHandle* handle, bool commas) {
    LogColumns& columns = handle->logColumns;
    columns.active = true;
    columns.commas = commas;
    columns.count = 0;
}

void AddColumn(EdlHandle* handle, const char* title, size_t length) {
    LogColumns& columns = handle->logColumns;
    if (columns.count >= LOG_COLUMN_LIMIT) return;
    columns.kinds[columns.count++] =
        static_cast<uint8_t>(LogColumnOfTitle(title, length, columns.commas));
}

void TakeCommaTitles(EdlHandle* handle, const char* row) {
    StartColumns(handle, true);
    char buffer[EDL_COLUMN_TITLES_SIZE];
    CsvField field(buffer, sizeof buffer);
    const char* cursor = row;
    CsvField::End end = CsvField::End::Comma;
    while (end == CsvField::End::Comma) {
        end = field.Take(cursor);
        AddColumn(handle, field.text(), field.length());
    }
}

// ---- Heading block -------------------------------------------------------------------------

constexpr int EMPTY_LINES_BEFORE_TITLES = 5;

struct Heading {
    const Rate* fps = nullptr;
    uint32_t videoMode = 0; // 0: VIDEO_FORMAT named no rate
    bool titles = false;
    bool data = false;     // the "Data" line was reached
    bool settings = false; // a FIELD_DELIM, VIDEO_FORMAT, AUDIO_FORMAT or FPS line was read
};

uint32_t VideoFormatMode(const char* value, size_t length) {
    if (ContainsNoCase(value, length, "NTSC"))
        return ContainsNoCase(value, length, "DROP") ? EDL_TC_DF : EDL_TC_NDF;
    if (ContainsNoCase(value, length, "FILM")) return EDL_TC_FILM;
    if (ContainsNoCase(value, length, "PAL")) return EDL_TC_PAL;
    return 0;
}

// "48kHz", "48khz", "48000".
void TakeAudioFormat(EdlListStruct& list, const char* value, size_t length) {
    uint32_t number = 0;
    size_t i = 0;
    for (; i < length && i < 7 && isdigit(static_cast<unsigned char>(value[i])); ++i)
        number = number * 10 + static_cast<uint32_t>(value[i] - '0');
    if (number >= 1000) number /= 1000;
    if (number > 0) list.audioRate = number;
}

// The title row follows "Column", perhaps behind a few empty lines. False at the end of the
// file.
bool TakeHeadingTitles(EdlHandle* handle, Heading& heading) {
    if (!ReadLine(handle)) return false;
    for (int skipped = 0; handle->line[0] == 0 && skipped < EMPTY_LINES_BEFORE_TITLES; ++skipped)
        if (!ReadLine(handle)) return false;
    CopyBounded(handle->list.columnTitles, handle->line, EDL_COLUMN_TITLES_SIZE);
    handle->list.flags |= EDL_LIST_COLUMN_TITLES;
    MapTabTitles(handle, handle->line);
    heading.titles = true;
    return true;
}

// One setting of a heading line.
void TakeSetting(EdlListStruct& list, Heading& heading, const char* key, size_t keyLength,
                 const char* value, size_t valueLength) {
    if (EqualsNoCase(key, keyLength, "FIELD_DELIM")) {
        if (ContainsNoCase(value, valueLength, "TABS"))
            list.flags |= EDL_LIST_TAB_FIELDS;
        else
            list.flags &= ~EDL_LIST_TAB_FIELDS;
    } else if (EqualsNoCase(key, keyLength, "VIDEO_FORMAT")) {
        if (const uint32_t mode = VideoFormatMode(value, valueLength)) heading.videoMode = mode;
    } else if (EqualsNoCase(key, keyLength, "AUDIO_FORMAT")) {
        TakeAudioFormat(list, value, valueLength);
    } else if (EqualsNoCase(key, keyLength, "FPS")) {
        if (const Rate* rate = RateOfText(value, valueLength)) heading.fps = rate;
    } else {
        return;
    }
    heading.settings = true;
}

// A heading line holds one or more settings: "KEY<tab>VALUE" pairs in a row, or "KEY VALUE".
// False when the block ends: its "Data" line, or the end of the file behind "Column".
bool TakeHeadingLine(EdlHandle* handle, Heading& heading) {
    const char* line = handle->line;
    const char* cursor = line;
    const char* end = line + strlen(line);
    while (cursor < end) {
        const char* tab = static_cast<const char*>(memchr(cursor, '\t', end - cursor));
        const char* key = cursor;
        const char* keyEnd = tab ? tab : end;
        cursor = tab ? tab + 1 : end;
        TrimBlanks(key, keyEnd);
        const char* value = keyEnd;
        const char* valueEnd = keyEnd;
        if (const char* blank = static_cast<const char*>(memchr(key, ' ', keyEnd - key))) {
            value = blank + 1;
            valueEnd = keyEnd;
            keyEnd = blank;
        } else if (tab) {
            const char* next = static_cast<const char*>(memchr(cursor, '\t', end - cursor));
            value = cursor;
            valueEnd = next ? next : end;
            cursor = next ? next + 1 : end;
        }
        TrimBlanks(value, valueEnd);
        const size_t keyLength = static_cast<size_t>(keyEnd - key);
        if (EqualsNoCase(key, keyLength, "Data")) {
            heading.data = true;
            return false;
        }
        // The title row takes the line buffer; the rest of this line is not looked at.
        if (EqualsNoCase(key, keyLength, "Column")) return TakeHeadingTitles(handle, heading);
        TakeSetting(handle->list, heading, key, keyLength, value,
                    static_cast<size_t>(valueEnd - value));
    }
    return true;
}

} // namespace

int ParseLogHeading(EdlHandle* handle) {
    EdlListStruct& list = handle->list;
    list.tcMode = EDL_TC_NDF;
    list.audioRate = 44;
    list.frameRate = 2997;
    list.flags = (list.flags & ~EDL_LIST_COLUMN_TITLES) | EDL_LIST_TAB_FIELDS;
    handle->logColumns.active = false;
    handle->logColumns.count = 0;
    if (AtEnd(handle)) return 0;

    Heading heading;
    while (TakeHeadingLine(handle, heading) && ReadLine(handle)) {
    }

    uint32_t mode = EDL_TC_NDF;
    if (heading.fps) {
        mode = heading.fps->mode;
        list.frameRate = heading.fps->frameRate;
    } else if (heading.videoMode) {
        mode = heading.videoMode;
    }
    if (heading.data && heading.titles) {
        const FirstRow row = LookAtFirstRow(handle);
        if (row.timeSeen) mode = DropTwin(mode, row.drop);
    }
    list.tcMode = mode;
    return heading.settings ? 1 : 0;
}

uint32_t ParseLogTitleRow(EdlHandle* handle) {
    EdlListStruct& list = handle->list;
    StartColumns(handle, true);
    Rewind(handle);
    bool found = false;
    while (!found && ReadLine(handle)) found = HoldsData(handle->line);
    if (!found) return EDL_ERR_NO_MORE_LINES;

    CopyBounded(list.columnTitles, handle->line, EDL_COLUMN_TITLES_SIZE);
    list.flags |= EDL_LIST_COLUMN_TITLES | EDL_LIST_COMMA_COLUMNS;
    TakeCommaTitles(handle, handle->line);
    const LogColumns& columns = handle->logColumns;
    for (size_t i = 0; i < columns.count && i < EDL_COLUMN_ORDER_COUNT; ++i)
        list.columnOrder[i] = ColumnOrderBit(static_cast<LogColumn>(columns.kinds[i]));
    list.columnOrderValid = 1;

    const FirstRow row = LookAtFirstRow(handle);
    uint32_t mode = (list.tcMode & 0xFFu) ? list.tcMode : EDL_TC_DF;
    if (row.rate) {
        mode = row.rate->mode;
        list.frameRate = row.rate->frameRate;
    }
    if (row.timeSeen) mode = DropTwin(mode, row.drop);
    list.tcMode = mode;
    return EDL_OK;
}

// Every tab ends a column, so an empty title keeps the places of the titles behind it.
void MapTabTitles(EdlHandle* handle, const char* row) {
    StartColumns(handle, false);
    for (const char* title = row;;) {
        const char* tab = strchr(title, '\t');
        AddColumn(handle, title, tab ? static_cast<size_t>(tab - title) : strlen(title));
        if (!tab) return;
        title = tab + 1;
    }
}
