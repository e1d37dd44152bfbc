// The open file behind an EdlHandle. Below the API: readers and writers take it, and api/
// creates and releases it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/cmx_dialect.h"
#include "core/event_notes.h"
#include "core/line_tokens.h"
#include "core/sources.h"
#include "core/whole_text.h"
#include "host/kx_util.h"
#include "pellago/pellago.h"

constexpr uint32_t LINE_BUFFER_SIZE = 4197;
// What every reader passes to ReadNextLine: lines of at most 4195 characters.
constexpr int32_t LINE_READ_SIZE = 4196;

// Columns of a log's title row that the standard-dialect readers keep (more than the list
// record's 259 title characters hold).
constexpr size_t LOG_COLUMN_LIMIT = 512;

// The title row of a tab log or comma-separated log read with EDL_LIST_STANDARD_CMX: the kind
// of each column (read/log_columns.h), found once when the file is opened.
struct LogColumns {
    bool active;    // set by the header parsers; the row readers then go by kinds
    bool commas;    // a comma-separated title row, else a tab log's
    uint16_t count; // columns of the row, at most LOG_COLUMN_LIMIT
    uint8_t kinds[LOG_COLUMN_LIMIT];
};

// What the line reader (read/line_reader.cpp) holds of a reading handle's stream: a block of
// the file, so that lines are found without a call to the stream per line. The stream itself
// stands behind the block, at offset + filled.
constexpr uint32_t READ_BLOCK_SIZE = 64 * 1024;

// Line ends in front of an offset, counted as a text editor counts them: a CR, an LF and a
// CR LF pair each end one line.
struct LineCount {
    uint64_t ends;
    bool afterCr; // the byte in front of the offset is a CR: an LF there ends no line
};

struct ReadBlock {
    int64_t offset;  // file offset of bytes[0]
    uint32_t next;   // index of the next byte a line takes
    uint32_t filled; // bytes of the block that hold file bytes
    bool atEnd;      // a read found the end of the file; a step back clears it
    bool failed;     // the stream reported an error; nothing more is read
    LineCount count; // at offset + next
    char bytes[READ_BLOCK_SIZE];
};

// What the readers noted of the lines they took (read/event_place.h). Each line is noted once,
// also when a reader steps back over it and takes it again.
struct PlaceTally {
    int64_t notedEnd;          // the lines in front of this offset are noted
    uint64_t skippedLines;     // not understood, since the last event returned
    uint64_t firstSkippedLine; // the first of them
    uint64_t fcmLines;         // frame-code-mode lines of the whole file
};

// A line stepped back over whose text stays in the caller's buffer: read again, it is taken
// from there. What the line reader held behind it, to be restored then.
struct KeptLine {
    bool valid;
    const char* buffer; // the caller's, and the size it was read with
    int32_t size;
    int64_t end;     // offset behind the line
    LineCount count; // there
    bool atEnd;      // the line ended the file
    uint64_t number;
};

struct EdlHandle {
    // Both directions.
    uint32_t reading; // 1 = opened for reading, 0 = for writing
    char path[EDL_MAX_PATH];
    FILE* stream;
    uint32_t modeWord; // timecode mode word of every conversion
    uint32_t eventCount;
    EdlListStruct list;
    char* line; // LINE_BUFFER_SIZE bytes from KxAlloc

    // Reading.
    int64_t lineStart;        // offset of the line last read
    int64_t lineEnd;          // offset behind it
    LineCount lineStartCount; // at lineStart
    uint64_t lineNumber;      // 1-based, of the line last read; 0 before the first
    // Tells readings of lines apart: each line read gets a new serial, but a line read again
    // right after a step back over it keeps its own, so what was learnt of it still holds.
    uint64_t lineSerial;
    uint64_t lastSerial;     // the highest serial given
    bool unreadPending;      // a line was stepped back over and not read since
    int64_t unreadStart;     // its offset
    uint64_t unreadSerial;   // its serial
    KeptLine kept;           // its text, where the caller keeps it (UnreadKeptLine)
    TokenCache tokens;       // of the line of a serial (read/line_scan.h)
    uint32_t recordPosition; // running record time of readers without record times
    KxList sources;          // SourceEntry items of format 45, in the order they were added
    SourceIndex sourceIndex; // finds them by name
    // Standard dialect: the incoming record of a transition pair, returned by the call after
    // the one that returned its outgoing record.
    bool holdsEvent;
    EdlLineStructVB heldEvent;
    LogColumns logColumns; // standard-dialect logs only
    WholeText logField;    // a field of a comma-separated row, however long (read/csv_row.h)
    PlaceTally placeTally;
    EdlEventPlace place;     // of the record returned last (edlGetEventPlace)
    EdlEventPlace heldPlace; // of the held record of a transition pair
    ReadBlock input;
    // Standard dialect: the mode words that the record returned last and the held record were
    // read in, since an FCM line behind an event changes modeWord before its record is returned.
    // 0 until the first record: modeWord tells.
    uint32_t recordModeWord;
    uint32_t heldModeWord;
    // Standard dialect: how the list numbers its "A" channel fields of several digits.
    ChannelNumbering channelNumbering;
    // What the looks over the file found (edlGetFileLook); zero-filled until one was taken.
    EdlFileLook fileLook;
    // The whole texts of the record returned last (edlGetEventText), and of the held record.
    EventTexts texts;
    EventTexts heldTexts;
    // What the comment lines of the records say (edlGetEventNotes): those of the record being
    // gathered, or returned last, in NOTES_GATHERED; those of the held record in NOTES_HELD.
    // shownNotes names the one of the record returned last.
    // Before the first read NOTES_GATHERED holds those of the lines in front of the first event
    // line, which format detection read (a list of markers ahead of the events).
    EventNotes notes[2];
    uint32_t shownNotes;

    // Writing.
    bool writeFailed; // a write of this handle was refused by the stream
    // Standard dialect: the comment lines of the event line written last, held until the next
    // record shows whether it is the other half of a transition pair.
    bool holdsComment;
    uint32_t heldNumber;
    char heldComment[EDL_COMMENT_SIZE];
    char heldClipName[EDL_CLIP_NAME_SIZE];
    // Their whole texts, where the event was written with longer ones (edlSetEventText).
    EventTexts heldWriting;
    // Standard dialect: the timecode mode of the FCM line written last (the header's, or one in
    // front of an event whose counting differs).
    uint32_t writtenMode;
    // The texts edlSetEventText gave for the next event written; forgotten once it is.
    EventTexts nextTexts;
};

constexpr uint32_t NOTES_GATHERED = 0;
constexpr uint32_t NOTES_HELD = 1;

// The notes of the record returned last.
inline const EventNotes& ShownNotes(const EdlHandle* handle) {
    return handle->notes[handle->shownNotes];
}
// Before a reader gathers a record: no notes, and those of the record it returns are shown.
// The held notes are emptied when a pair begins to fill them.
inline void ForgetNotes(EdlHandle* handle) {
    ResetNotes(handle->notes[NOTES_GATHERED]);
    handle->shownNotes = NOTES_GATHERED;
}

// The timecode mode word of a timecode mode (its low byte) under the list flags.
uint32_t ModeWordFor(uint32_t mode, uint32_t flags, bool writing);

// The timecode mode word of list as edlOpen builds it; a mode whose low byte is 0 becomes
// EDL_TC_DF in list, and fileTcMode takes tcMode.
uint32_t BuildModeWord(EdlListStruct* list, bool writing);

// Writes bytes to the handle's stream; a refused or short write marks the handle failed.
bool WriteBytes(EdlHandle* handle, const char* bytes, size_t count);
bool WriteText(EdlHandle* handle, const char* text);
