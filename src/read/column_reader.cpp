// edlReadColumnLine: one tab-separated data line of a log whose columns a title row names.
#include <cstring>

#include "core/handle.h"
#include "read/event_place.h"
#include "read/event_readers.h"
#include "read/line_reader.h"
#include "read/line_tests.h"
#include "read/log_reader.h"
#include "text/text.h"

namespace {

constexpr size_t FIELD_LENGTH = 259;
constexpr uint32_t NAME_COLUMN_BITS =
    EDL_COL_FRAMEGRAB | EDL_COL_NAME | EDL_COL_CLIP | EDL_COL_CLIP_ENTRY;

enum class Column {
    Name,
    Start,
    End,
    MarkIn,
    MarkOut,
    AudioOffset,
    AuxiliaryTc,
    Description,
    Tracks,
    ReelName,
    Comment,
    SoundFile,
    Ignored,
};

struct ColumnTitle {
    const char* title;
    bool prefix; // compared for the title's length only
    Column column;
};

// Titles compared without regard to case.
constexpr ColumnTitle columnTitles[] = {
    {"Name", false, Column::Name},
    {"Start", false, Column::Start},
    {"End", false, Column::End},
    {"Mark In", false, Column::MarkIn},
    {"Mark Out", false, Column::MarkOut},
    {"Audio Offset", false, Column::AudioOffset},
    {"TAPE", false, Column::Ignored},
    {"Log#", false, Column::Ignored},
    {"Auxiliary TC1", false, Column::AuxiliaryTc},
    {"TC1", false, Column::AuxiliaryTc},
    {"Descript", true, Column::Description},
    {"Tracks", false, Column::Tracks},
    {"ReelName", false, Column::ReelName},
    {"Comments", false, Column::Comment},
    {"Commentaires", false, Column::Comment},
    {"comment", true, Column::Comment},
    {"Note", false, Column::Comment},
    {"SoundFile", false, Column::SoundFile},
};

struct TrackValue {
    const char* text;
    uint32_t video;
    uint32_t audio;
};

constexpr TrackValue trackValues[] = {
    {"VA1A2", 1, 3}, {"VA2", 1, 2}, {"VA1", 1, 1}, {"A1A2", 0, 3},
    {"V", 1, 0},     {"A1", 0, 1},  {"A2", 0, 2},
};

bool EqualsNoCase(const char* text, size_t length, const char* word) {
    return strlen(word) == length && StartsWithNoCase(text, word);
}

Column ColumnOfTitle(const char* title, size_t length) {
    for (const ColumnTitle& row : columnTitles) {
        const bool match = row.prefix
                               ? length >= strlen(row.title) && StartsWithNoCase(title, row.title)
                               : EqualsNoCase(title, length, row.title);
        if (match) return row.column;
    }
    return Column::Ignored;
}

// The next title of the row. A title runs from its first character to the next tab behind it,
// so a second tab in a row stays at the front of the title that follows, and no title is
// empty.
bool NextTitle(const char*& cursor, const char* end, const char*& title, size_t& length) {
    if (cursor < end) {
        const char* begin = cursor;
        const char* tab = static_cast<const char*>(memchr(begin + 1, '\t', end - begin - 1));
        const char* stop = tab ? tab : end;
        cursor = tab ? tab + 1 : end;
        title = begin;
        length = static_cast<size_t>(stop - begin);
        return true;
    }
    return false;
}

// The next field of the data line: every tab ends one, so two tabs in a row give an empty
// field. A line without more fields gives empty ones.
void NextField(const char*& cursor, const char* end, char* field) {
    const char* tab = static_cast<const char*>(memchr(cursor, '\t', end - cursor));
    const char* stop = tab ? tab : end;
    size_t length = static_cast<size_t>(stop - cursor);
    if (length > FIELD_LENGTH) length = FIELD_LENGTH;
    memcpy(field, cursor, length);
    field[length] = 0;
    cursor = tab ? tab + 1 : end;
}

struct ColumnReading {
    EdlHandle* handle;
    EdlLineStruct* event;
    uint32_t workingMode = 0; // left by the last timecode column of the line
    uint32_t problems = 0;    // EDL_PLACE_* bits
};

// A timecode column: the frames are stored whether or not the parser accepts the text. placeBit
// tells of a label accepted that does not exist.
bool ReadTimecode(ColumnReading& reading, const char* field, uint32_t* frames,
                  uint32_t placeBit = 0) {
    reading.workingMode = reading.handle->modeWord;
    bool labelExists = true;
    const bool accepted =
        ParseTimecodeToken(reading.handle, field, frames, &reading.workingMode, &labelExists) != 0;
    if (accepted)
        reading.problems = labelExists ? reading.problems & ~placeBit : reading.problems | placeBit;
    return accepted;
}

void TakeTracks(EdlLineStruct* event, const char* field) {
    event->fieldMask |= EDL_COL_TRACKS;
    for (const TrackValue& value : trackValues) {
        if (EqualsNoCase(field, strlen(field), value.text)) {
            event->videoTracks = value.video;
            event->audioTracks = value.audio;
            return;
        }
    }
}

void TakeField(ColumnReading& reading, Column column, const char* field) {
    EdlLineStruct* event = reading.event;
    switch (column) {
    case Column::Name: {
        CopyBounded(event->name, field, EDL_NAME_SIZE);
        event->fieldMask |= NAME_COLUMN_BITS;
        break;
    }
    case Column::Start:
        if (ReadTimecode(reading, field, &event->srcIn, EDL_PLACE_BAD_SRC_IN))
            event->fieldMask |= EDL_COL_SRC_IN;
        break;
    case Column::End:
        if (ReadTimecode(reading, field, &event->srcOut, EDL_PLACE_BAD_SRC_OUT))
            event->fieldMask |= EDL_COL_SRC_OUT;
        break;
    case Column::MarkIn:
        ReadTimecode(reading, field, &event->markIn);
        break;
    case Column::MarkOut:
        ReadTimecode(reading, field, &event->markOut);
        break;
    case Column::AudioOffset: {
        if (event->fieldMask & EDL_COL_AUX_TC1) break;
        const bool negative = field[0] == '-';
        const char* time = field + (negative ? 1 : 0);
        uint32_t frames = static_cast<uint32_t>(event->auxTime);
        const bool accepted = ReadTimecode(reading, time, &frames);
        // A separator before any digit leaves the text unconverted: the time stays as it was
        // rather than taking its own negation.
        const bool converted = !IsTimecodeSeparator(*time);
        if (converted) event->auxTime = static_cast<int32_t>(negative ? 0u - frames : frames);
        if (accepted) event->fieldMask |= EDL_COL_AUX_TC1;
        break;
    }
    case Column::AuxiliaryTc: {
        uint32_t frames = static_cast<uint32_t>(event->auxTime);
        const bool accepted =
            ParseTimecodeToken(reading.handle, field, &frames, &reading.workingMode) != 0;
        event->auxTime = static_cast<int32_t>(frames);
        if (accepted) event->fieldMask |= EDL_COL_AUX_TC1;
        break;
    }
    case Column::Description:
        if (!(event->fieldMask & EDL_COL_COMMENT))
            CopyBounded(event->comment, field, EDL_COMMENT_SIZE);
        break;
    case Column::Tracks:
        TakeTracks(event, field);
        break;
    case Column::ReelName:
        CopyBounded(event->reelName, field, EDL_REEL_NAME_SIZE);
        event->fieldMask |= EDL_COL_TAPE;
        break;
    case Column::Comment:
        CopyBounded(event->comment, field, EDL_COMMENT_SIZE);
        event->fieldMask |= EDL_COL_COMMENT;
        break;
    case Column::SoundFile:
        CopyBounded(event->clipName, field, EDL_CLIP_NAME_SIZE);
        event->fieldMask |= EDL_COL_FRAMEGRAB;
        break;
    case Column::Ignored:
        break;
    }
}

} // namespace

uint32_t ReadColumnLine(EdlHandle* handle, EdlLineStruct* event) {
    ForgetNotes(handle);
    if (AtEnd(handle)) return EndOfLines(handle, EDL_ERR_END_OF_FILE);
    if (handle->list.flags & EDL_LIST_STANDARD_CMX) return ReadLogRow(handle, event);
    ResetEventRecord(handle, event);
    if (!ReadNextLine(handle, handle->line, LINE_READ_SIZE))
        return EndOfLines(handle, EDL_ERR_NO_MORE_LINES);
    // Every line is a row, also an empty one.
    NoteLine(handle, LineSort::Understood);
    EventLines lines;
    lines.Own(handle);
    PlaceEvent(handle, lines, 0);

    const char* line = handle->line;
    CopyBounded(event->fileName, line, EDL_FILE_NAME_SIZE);
    const char* titles = handle->list.columnTitles;
    const char* titlesEnd = titles + BoundedLength(titles, EDL_COLUMN_TITLES_SIZE - 1);
    const char* lineEnd = line + strlen(line);

    char field[FIELD_LENGTH + 1];
    const char* fieldCursor = line;
    NextField(fieldCursor, lineEnd, field);
    if (titles == titlesEnd || !line[0]) return EDL_OK;
    if (EqualsNoCase(field, strlen(field), "Data")) return EDL_OK;

    ColumnReading reading{handle, event};
    const char* titleCursor = titles;
    const char* title = nullptr;
    size_t titleLength = 0;
    bool firstField = true;
    while (NextTitle(titleCursor, titlesEnd, title, titleLength)) {
        if (!firstField) NextField(fieldCursor, lineEnd, field);
        firstField = false;
        if (field[0]) TakeField(reading, ColumnOfTitle(title, titleLength), field);
    }

    if (event->clipName[0]) {
        AppendBounded(event->comment, EDL_COMMENT_SIZE, " ; ");
        AppendBounded(event->comment, EDL_COMMENT_SIZE, event->clipName);
    }
    handle->place.problems = reading.problems;
    return EDL_OK;
}
