// Rows of tab logs and comma-separated logs under EDL_LIST_STANDARD_CMX, each field taken by the
// kind of its column.
#include <cstring>

#include "core/handle.h"
#include "host/timecode.h"
#include "read/csv_row.h"
#include "read/event_place.h"
#include "read/event_readers.h"
#include "read/line_reader.h"
#include "read/line_tests.h"
#include "read/log_columns.h"
#include "read/log_reader.h"
#include "read/note_lines.h"
#include "text/text.h"

namespace {

constexpr uint32_t NAME_COLUMN_BITS =
    EDL_COL_FRAMEGRAB | EDL_COL_NAME | EDL_COL_CLIP | EDL_COL_CLIP_ENTRY;
// Longer than any timecode a log writes; a longer field is no time.
constexpr size_t TIME_TEXT_SIZE = 32;

// Where two columns fill the same field, the one of the lower rank wins, and of two with the
// same rank the later one.
enum Rank : uint8_t { FIRST = 0, SECOND = 1, THIRD = 2, NOT_FILLED = 255 };

struct RowReading {
    EdlHandle* handle;
    EdlLineStruct* event;
    uint8_t clipNameRank = NOT_FILLED;
    uint8_t nameRank = NOT_FILLED;
    uint8_t reelRank = NOT_FILLED;
    uint8_t commentRank = NOT_FILLED;
    uint8_t auxRank = NOT_FILLED;
    bool endTaken = false;
    bool durationTaken = false;
    uint32_t duration = 0;
    bool taken = false;    // some field of the row was read
    uint32_t problems = 0; // EDL_PLACE_* bits

    // True when a column of this rank may fill the field, and then it is the field's rank.
    static bool Claim(uint8_t& field, Rank rank) {
        if (rank > field) return false;
        field = rank;
        return true;
    }
};

// The frames of a time field; false for a field that is no timecode. placeBit tells of a label
// that does not exist.
bool ReadTime(RowReading& reading, const char* begin, const char* end, uint32_t* frames,
              uint32_t placeBit = 0) {
    if (!IsTimecodeShaped(begin, end) || static_cast<size_t>(end - begin) >= TIME_TEXT_SIZE)
        return false;
    char text[TIME_TEXT_SIZE];
    memcpy(text, begin, static_cast<size_t>(end - begin));
    text[end - begin] = 0;
    const uint32_t read = TimecodeFromTextChecked(text, reading.handle->modeWord, frames);
    reading.problems =
        (read & TC_LABEL_EXISTS) ? reading.problems & ~placeBit : reading.problems | placeBit;
    return true;
}

// A text field of the record filled from a column: its whole text kept where it is longer
// than the record holds, else the record's own counts.
void FillText(RowReading& reading, uint32_t field, char* target, size_t capacity, const char* text,
              size_t length) {
    CopyBounded(target, text, capacity);
    EventTexts* texts = &reading.handle->texts;
    if (length < capacity)
        ForgetEventText(texts, field);
    else
        TakeEventText(texts, field, text, length);
}

// One field of the row, zero-terminated at text + length.
void TakeField(RowReading& reading, LogColumn kind, const char* text, size_t length) {
    EdlLineStruct* event = reading.event;
    const auto fill = [&](uint32_t field, char* target, size_t capacity) {
        FillText(reading, field, target, capacity, text, length);
    };
    const char* begin = text;
    const char* end = text + length;
    TrimBlanks(begin, end);
    const bool empty = begin == end;
    // A column of the clip name or of the name alone decides its field, also when it is empty.
    if (empty && kind == LogColumn::ClipName && RowReading::Claim(reading.clipNameRank, SECOND))
        fill(EDL_TEXT_CLIP_NAME, event->clipName, EDL_CLIP_NAME_SIZE);
    if (empty && kind == LogColumn::LogName && RowReading::Claim(reading.nameRank, FIRST))
        event->name[0] = 0;
    if (empty) return; // an empty field leaves its column alone
    uint32_t frames = 0;
    uint32_t bits = 0;
    switch (kind) {
    case LogColumn::Name:
        if (RowReading::Claim(reading.clipNameRank, THIRD))
            fill(EDL_TEXT_CLIP_NAME, event->clipName, EDL_CLIP_NAME_SIZE);
        if (RowReading::Claim(reading.nameRank, SECOND))
            CopyBounded(event->name, text, EDL_NAME_SIZE);
        bits = NAME_COLUMN_BITS;
        break;
    case LogColumn::ClipName:
        if (RowReading::Claim(reading.clipNameRank, SECOND))
            fill(EDL_TEXT_CLIP_NAME, event->clipName, EDL_CLIP_NAME_SIZE);
        if (RowReading::Claim(reading.nameRank, THIRD))
            CopyBounded(event->name, text, EDL_NAME_SIZE);
        bits = NAME_COLUMN_BITS;
        break;
    case LogColumn::LogName:
        if (RowReading::Claim(reading.nameRank, FIRST))
            CopyBounded(event->name, text, EDL_NAME_SIZE);
        bits = EDL_COL_NAME;
        break;
    case LogColumn::SoundFile:
        if (RowReading::Claim(reading.clipNameRank, FIRST))
            fill(EDL_TEXT_CLIP_NAME, event->clipName, EDL_CLIP_NAME_SIZE);
        bits = EDL_COL_FRAMEGRAB;
        break;
    case LogColumn::Tape:
    case LogColumn::Reel:
        if (RowReading::Claim(reading.reelRank, kind == LogColumn::Tape ? FIRST : SECOND))
            fill(EDL_TEXT_REEL, event->reelName, EDL_REEL_NAME_SIZE);
        bits = EDL_COL_TAPE;
        break;
    case LogColumn::Comment:
    case LogColumn::Description:
        if (RowReading::Claim(reading.commentRank, kind == LogColumn::Comment ? FIRST : SECOND))
            fill(EDL_TEXT_COMMENT, event->comment, EDL_COMMENT_SIZE);
        bits = EDL_COL_COMMENT;
        break;
    case LogColumn::Tracks:
        if (!ParseLogTracks(begin, static_cast<size_t>(end - begin), &event->videoTracks,
                            &event->audioTracks))
            return;
        bits = EDL_COL_TRACKS;
        break;
    case LogColumn::Start:
        if (!ReadTime(reading, begin, end, &event->srcIn, EDL_PLACE_BAD_SRC_IN)) return;
        bits = EDL_COL_SRC_IN;
        break;
    case LogColumn::End:
        if (!ReadTime(reading, begin, end, &event->srcOut, EDL_PLACE_BAD_SRC_OUT)) return;
        reading.endTaken = true;
        bits = EDL_COL_SRC_OUT;
        break;
    case LogColumn::Duration:
        if (!ReadTime(reading, begin, end, &reading.duration)) return;
        reading.durationTaken = true;
        bits = EDL_COL_DURATION;
        break;
    case LogColumn::MarkIn:
        if (!ReadTime(reading, begin, end, &event->markIn)) return;
        break;
    case LogColumn::MarkOut:
        if (!ReadTime(reading, begin, end, &event->markOut)) return;
        break;
    case LogColumn::AuxiliaryTc:
    case LogColumn::AudioOffset: {
        const bool offset = kind == LogColumn::AudioOffset;
        const bool negative = *begin == '-';
        if (!ReadTime(reading, begin + (negative ? 1 : 0), end, &frames)) return;
        if (!RowReading::Claim(reading.auxRank, offset ? SECOND : FIRST)) return;
        event->auxTime = static_cast<int32_t>(negative ? 0u - frames : frames);
        bits = EDL_COL_AUX_TC1;
        break;
    }
    case LogColumn::AscSop:
    case LogColumn::AscSat:
    case LogColumn::SourceFile: {
        // The grade and the media file that dailies logs carry beside each clip: the notes
        // that the same lines under an event of a list give. They fill no field of the record.
        const NoteKind note = kind == LogColumn::AscSop   ? NoteKind::Sop
                              : kind == LogColumn::AscSat ? NoteKind::Sat
                                                          : NoteKind::SourceFile;
        TakeNoteField(reading.handle->notes[NOTES_GATHERED], note, begin,
                      static_cast<size_t>(end - begin), reading.handle->lineNumber);
        return;
    }
    case LogColumn::Fps:
    case LogColumn::Ignored:
        return;
    }
    event->fieldMask |= bits;
    reading.taken = true;
}

// Rows have no record times: each is placed behind the one before it, from the record position,
// by the length of its source.
void PlaceBehind(EdlHandle* handle, EdlLineStruct* event) {
    const uint32_t length =
        event->srcOut > event->srcIn ? event->srcOut - event->srcIn : event->srcIn - event->srcOut;
    event->recIn = handle->recordPosition;
    event->recOut = event->recIn + length;
    handle->recordPosition += length;
    ++handle->eventCount;
}

// True when the row gave the event anything.
bool FinishRow(RowReading& reading) {
    EdlLineStruct* event = reading.event;
    if (reading.durationTaken && !reading.endTaken) event->srcOut = event->srcIn + reading.duration;
    return reading.taken;
}

bool HoldsText(const char* line, char separator) {
    for (const char* p = line; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != separator) return true;
    return false;
}

// A row passed over is understood when it holds nothing but blanks and separators: a row of
// text that gave no field was not.
void NotePassedRow(EdlHandle* handle, const char* line, char separator) {
    NoteLine(handle, HoldsText(line, separator) ? LineSort::NotUnderstood : LineSort::Understood);
}

bool TakeTabRow(EdlHandle* handle, EdlLineStruct* event, uint32_t* problems) {
    char* line = handle->line;
    CopyBounded(event->fileName, line, EDL_FILE_NAME_SIZE);
    const LogColumns& columns = handle->logColumns;
    RowReading reading{handle, event};
    char* field = line;
    for (size_t column = 0; column < columns.count; ++column) {
        char* tab = strchr(field, '\t');
        if (tab) *tab = 0;
        const size_t length = tab ? static_cast<size_t>(tab - field) : strlen(field);
        // The block's own "Data" line read again is no row.
        if (column == 0 && length == 4 && StartsWithNoCase(field, "Data")) {
            NoteLine(handle, LineSort::Understood);
            return false;
        }
        TakeField(reading, static_cast<LogColumn>(columns.kinds[column]), field, length);
        if (!tab) break;
        field = tab + 1;
    }
    *problems = reading.problems;
    const bool taken = FinishRow(reading);
    // The row is cut into its fields by now; a row that gave nothing has only empty fields left
    // in front of its first zero, so its text is looked at in the file name's copy.
    if (!taken) NotePassedRow(handle, event->fileName, '\t');
    return taken;
}

bool TakeCsvRow(EdlHandle* handle, EdlLineStruct* event, bool goesOn, EventLines* lines,
                uint32_t* problems) {
    const LogColumns& columns = handle->logColumns;
    RowReading reading{handle, event};
    lines->Own(handle);
    const CsvRow row =
        WalkCsvRow(handle, goesOn, lines, [&](size_t column, const char* text, size_t length) {
            if (column < columns.count)
                TakeField(reading, static_cast<LogColumn>(columns.kinds[column]), text, length);
        });
    *problems = reading.problems | (row.openQuote ? EDL_PLACE_OPEN_QUOTE : 0);
    if (!FinishRow(reading)) {
        NoteLine(handle, row.holdsText ? LineSort::NotUnderstood : LineSort::Understood);
        return false;
    }
    NoteLine(handle, LineSort::Understood);
    PlaceBehind(handle, event);
    return true;
}

} // namespace

uint32_t ReadLogRow(EdlHandle* handle, EdlLineStruct* event) {
    LogColumns& columns = handle->logColumns;
    if (!columns.active || columns.commas) {
        // Titles that the caller put in the list record.
        char titles[EDL_COLUMN_TITLES_SIZE];
        CopyBounded(titles, handle->list.columnTitles, sizeof titles);
        MapTabTitles(handle, titles);
    }
    for (;;) {
        ResetEventRecord(handle, event);
        // A row passed over leaves no texts or notes behind.
        ClearEventTexts(&handle->texts);
        ForgetNotes(handle);
        if (!ReadNextLine(handle, handle->line, LINE_READ_SIZE))
            return EndOfLines(handle, EDL_ERR_NO_MORE_LINES);
        uint32_t problems = 0;
        if (TakeTabRow(handle, event, &problems)) {
            NoteLine(handle, LineSort::Understood);
            PlaceBehind(handle, event);
            EventLines lines;
            lines.Own(handle);
            PlaceEvent(handle, lines, problems);
            return EDL_OK;
        }
    }
}

uint32_t ReadLogCsvRow(EdlHandle* handle, EdlLineStruct* event) {
    for (;;) {
        ResetEventRecord(handle, event);
        ClearEventTexts(&handle->texts);
        ForgetNotes(handle);
        bool goesOn = false;
        if (!ReadLinePiece(handle, handle->line, LINE_READ_SIZE, LinePiece::NextLine, &goesOn))
            return EndOfLines(handle, EDL_ERR_NO_MORE_LINES);
        EventLines lines;
        uint32_t problems = 0;
        const bool taken = TakeCsvRow(handle, event, goesOn, &lines, &problems);
        // A row that the stream broke off is no row.
        if (ReadFailed(handle)) return EDL_ERR_READ_FAILED;
        if (taken) {
            PlaceEvent(handle, lines, problems);
            return EDL_OK;
        }
    }
}
