// Logs as editing systems exchange them, written under EDL_LIST_STANDARD_CMX: the tab log of
// format 5 ("Heading" block, title row, tab-separated rows) and the comma-separated log of
// format 46 (title row, RFC 4180 rows).
#include <cstdio>
#include <cstring>

#include "core/handle.h"
#include "host/timecode.h"
#include "text/text.h"
#include "write/line_out.h"
#include "write/writers.h"

namespace {

// Column bit of the columns every log carries, whatever the column mask says.
constexpr uint32_t ALWAYS = 0xFFFFFFFFu;

enum class Field {
    Name,
    Tracks,
    Start,
    End,
    Tape,
    Comment,
    Fps,
    Duration,
    ClipName,
    LogName,
    AuxiliaryTc
};

struct LogField {
    Field field;
    uint32_t bit;
    const char* tabTitle;   // null: not a column of tab logs
    const char* commaTitle; // titles the comma-separated reader maps back to the same field
};

// In the order of the row. The tab log's rate stands in its Heading block; the comma-separated
// log carries it in a column. "Name" is the name editing systems show: the clip name, else the
// name. The clip name and the name of their own columns read back exactly, also when empty.
constexpr LogField logFields[] = {
    {Field::Name, ALWAYS, "Name", "Name"},
    {Field::Tracks, ALWAYS, "Tracks", "Tracks"},
    {Field::Start, ALWAYS, "Start", "Source In"},
    {Field::End, ALWAYS, "End", "Source Out"},
    {Field::Tape, ALWAYS, "Tape", "Reel"},
    {Field::Comment, ALWAYS, "Comments", "Comment"},
    {Field::Fps, ALWAYS, nullptr, "FPS"},
    {Field::Duration, EDL_COL_DURATION, "Duration", "Duration"},
    {Field::ClipName, EDL_COL_FRAMEGRAB, "Clip Name", "Clip Name"},
    {Field::LogName, EDL_COL_NAME, "Log#", "Log#"},
    {Field::AuxiliaryTc, EDL_COL_AUX_TC1, "Auxiliary TC1", "Auxiliary TC1"},
};

// Of the logs, every code but 5 is comma-separated.
bool Commas(const EdlHandle* handle) { return handle->list.format != EDL_FORMAT_HEADING_LOG; }

bool IsLog(const EdlHandle* handle) { return WritesLog(handle->list); }

const char* TitleOf(const LogField& field, bool commas) {
    return commas ? field.commaTitle : field.tabTitle;
}

// A column mask of 0 asks for every column, as for the other title rows. The mark of a list
// read from a comma-separated file asks for no column.
bool Written(const EdlHandle* handle, const LogField& field, bool commas) {
    const uint32_t asked = handle->list.columnMask & ~EDL_COL_CSV_FILE;
    const uint32_t mask = asked ? asked : ALWAYS;
    return TitleOf(field, commas) && (field.bit == ALWAYS || (mask & field.bit));
}

uint32_t Mode(const EdlHandle* handle) { return handle->modeWord & 0xFFu; }

// The rate as logs name it. 29.97 and 30, 59.94 and 60 count their frames alike; the list's
// frame rate tells which one the list is.
const char* FpsText(const EdlHandle* handle) {
    const uint32_t frameRate = handle->list.frameRate;
    switch (Mode(handle)) {
    case EDL_TC_FILM:
        return "24";
    case EDL_TC_DF:
        return "29.97";
    case EDL_TC_PAL:
        return "25";
    case EDL_TC_50:
        return "50";
    case EDL_TC_5994:
        return "59.94";
    case EDL_TC_60:
        return frameRate == 5994 ? "59.94" : "60";
    case EDL_TC_100THS:
        return "100";
    case EDL_TC_NTSC_FILM:
    case EDL_TC_2398DF:
        return "23.976";
    default: // non-drop 30 and the modes counted like it
        return frameRate == 2997 ? "29.97" : "30";
    }
}

const char* VideoFormat(const EdlHandle* handle) {
    switch (Mode(handle)) {
    case EDL_TC_PAL:
        return "PAL";
    case EDL_TC_FILM:
    case EDL_TC_NTSC_FILM:
    case EDL_TC_2398DF:
    case EDL_TC_50:
    case EDL_TC_5994:
    case EDL_TC_60:
    case EDL_TC_100THS:
        return "1080";
    default:
        return "NTSC";
    }
}

// Logs are read by editing systems: their times always carry separators, and drop-frame
// times the ";" that tells a reader so.
void TimeText(const EdlHandle* handle, uint32_t frames, char (&text)[TIMECODE_TEXT_SIZE]) {
    TimecodeToText(frames, handle->modeWord | EDL_TCW_SEPARATORS | EDL_TCW_DROP_SEMICOLON, text);
}

// "V" for the first video track alone, else numbered video tracks; then "A1" to "A16".
void TrackText(uint32_t video, uint32_t audio, char (&text)[64]) {
    size_t used = 0;
    auto add = [&](char letter, unsigned number) {
        text[used++] = letter;
        if (number >= 10) text[used++] = static_cast<char>('0' + number / 10);
        if (number) text[used++] = static_cast<char>('0' + number % 10);
    };
    video &= 0xFFu;
    if (video == 1) {
        add('V', 0);
    } else {
        for (unsigned track = 0; track < 8; ++track)
            if (video & (1u << track)) add('V', track + 1);
    }
    for (unsigned track = 0; track < 16; ++track)
        if (audio & (1u << track)) add('A', track + 1);
    text[used] = 0;
}

// One row, through the handle's line buffer; a row of whole texts longer than the buffer goes
// out a buffer at a time.
class Row {
  public:
    Row(EdlHandle* handle, bool commas) : line_(handle), commas_(commas) {}

    void Separate() {
        if (!first_) Put(commas_ ? ',' : '\t');
        first_ = false;
    }
    // Text of a caller: a tab log's field holds no tab or line end (blanks stand in for them);
    // a comma-separated field is quoted when it holds a comma, a quote or a line end, or when
    // blanks at its ends would otherwise be cut on reading.
    void Field(const char* text, size_t length) {
        Separate();
        if (!commas_) {
            for (size_t i = 0; i < length; ++i)
                Put(text[i] == '\t' || text[i] == '\r' || text[i] == '\n' ? ' ' : text[i]);
            return;
        }
        if (!NeedsQuotes(text, length)) {
            for (size_t i = 0; i < length; ++i) Put(text[i]);
            return;
        }
        Put('"');
        for (size_t i = 0; i < length; ++i) {
            const char c = text[i];
            if (c == '"') {
                Put('"');
                Put('"');
            } else if (c == '\r' || c == '\n') {
                // Each line end inside the field is written as CRLF, the reader gives it back
                // as a line feed.
                if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
                Put('\r');
                Put('\n');
            } else {
                Put(c);
            }
        }
        Put('"');
    }
    void Field(const char* text) { Field(text, strlen(text)); }
    void End() {
        Put('\r');
        Put('\n');
        line_.Finish();
    }

  private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
    static bool NeedsQuotes(const char* text, size_t length) {
        if (length && (IsBlank(text[0]) || IsBlank(text[length - 1]))) return true;
        for (size_t i = 0; i < length; ++i)
            if (text[i] == ',' || text[i] == '"' || text[i] == '\r' || text[i] == '\n') return true;
        return false;
    }
    void Put(char c) { line_.Put(c); }

    LineOut line_;
    bool commas_;
    bool first_ = true;
};

// A caller's text, never read past its capacity; null reads as empty.
size_t TextLength(const char* text, size_t size) { return BoundedLength(text, size - 1); }
const char* OrEmpty(const char* text) { return text ? text : ""; }

void WriteTitleRow(EdlHandle* handle, bool commas) {
    Row row(handle, commas);
    for (const LogField& field : logFields)
        if (Written(handle, field, commas)) row.Field(TitleOf(field, commas));
    row.End();
}

void WriteHeadingBlock(EdlHandle* handle) {
    char* line = handle->line;
    const uint32_t audioRate = handle->list.audioRate ? handle->list.audioRate : 44;
    snprintf(line, LINE_BUFFER_SIZE,
             "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\t%s\r\nAUDIO_FORMAT\t%ukHz\r\n"
             "FPS\t%s\r\n",
             VideoFormat(handle), static_cast<unsigned>(audioRate), FpsText(handle));
    WriteText(handle, line);
    if (!(handle->list.flags & EDL_LIST_NO_COLUMN_TITLES)) {
        WriteText(handle, "\r\nColumn\r\n");
        WriteTitleRow(handle, false);
    }
    WriteText(handle, "\r\nData\r\n");
}

} // namespace

// Codes 47 to 249 are written like 46.
bool WritesLog(const EdlListStruct& list) {
    const uint32_t format = list.format;
    return (list.flags & EDL_LIST_STANDARD_CMX) &&
           (format == EDL_FORMAT_HEADING_LOG ||
            (format >= EDL_FORMAT_CSV && format < EDL_FORMAT_GENERIC_250));
}

bool WriteLogHeader(EdlHandle* handle) {
    if (!IsLog(handle)) return false;
    if (!Commas(handle))
        WriteHeadingBlock(handle);
    else if (!(handle->list.flags & EDL_LIST_NO_COLUMN_TITLES))
        WriteTitleRow(handle, true);
    return true;
}

// A source time: the token the caller set for it, else its label. A log tells drop frame by
// the ";" in front of the frames, so a token of a drop-frame list gets one there.
void SourceTime(EdlHandle* handle, uint32_t field, uint32_t frames, Row& row) {
    if (!HasEventText(handle->nextTexts, field)) {
        char time[TIMECODE_TEXT_SIZE];
        TimeText(handle, frames, time);
        row.Field(time);
        return;
    }
    const StandardText token = StandardTextOf(handle, field, nullptr);
    char text[TIMECODE_TEXT_SIZE];
    const char* separator = nullptr;
    for (size_t i = 0; i < token.length; ++i)
        if (token.bytes[i] == ':' || token.bytes[i] == '.' || token.bytes[i] == ';')
            separator = token.bytes + i;
    if (!TimecodeIsDropFrame(handle->modeWord) || !separator || *separator == ';' ||
        token.length >= sizeof text) {
        row.Field(token.bytes, token.length);
        return;
    }
    memcpy(text, token.bytes, token.length);
    text[separator - token.bytes] = ';';
    row.Field(text, token.length);
}

bool WriteLogRow(EdlHandle* handle, const EdlLineStruct* event) {
    if (!IsLog(handle)) return false;
    const bool commas = Commas(handle);
    Row row(handle, commas);
    char time[TIMECODE_TEXT_SIZE];
    const StandardText clipName = StandardTextOf(handle, EDL_TEXT_CLIP_NAME, event->clipName);
    for (const LogField& field : logFields) {
        if (!Written(handle, field, commas)) continue;
        switch (field.field) {
        case Field::Name: {
            if (clipName.length) {
                row.Field(clipName.bytes, clipName.length);
                break;
            }
            const char* name = OrEmpty(event->name);
            row.Field(name, TextLength(name, EDL_NAME_SIZE));
            break;
        }
        case Field::Tracks: {
            char tracks[64];
            TrackText(event->videoTracks, event->audioTracks, tracks);
            row.Field(tracks);
            break;
        }
        case Field::Start:
            SourceTime(handle, EDL_TEXT_SRC_IN, event->srcIn, row);
            break;
        case Field::End:
            SourceTime(handle, EDL_TEXT_SRC_OUT, event->srcOut, row);
            break;
        case Field::Tape: {
            const StandardText reel = StandardTextOf(handle, EDL_TEXT_REEL, event->reelName);
            row.Field(reel.bytes, reel.length);
            break;
        }
        case Field::Comment: {
            const StandardText comment = StandardTextOf(handle, EDL_TEXT_COMMENT, event->comment);
            row.Field(comment.bytes, comment.length);
            break;
        }
        case Field::Fps:
            row.Field(FpsText(handle));
            break;
        case Field::Duration:
            TimeText(handle, event->srcOut >= event->srcIn ? event->srcOut - event->srcIn : 0,
                     time);
            row.Field(time);
            break;
        case Field::ClipName:
            row.Field(clipName.bytes, clipName.length);
            break;
        case Field::LogName:
            row.Field(OrEmpty(event->name), TextLength(event->name, EDL_NAME_SIZE));
            break;
        case Field::AuxiliaryTc: {
            // An offset in front of the source keeps its sign; no time leaves the field empty.
            const int32_t aux = event->auxTime;
            char text[TIMECODE_TEXT_SIZE + 1] = "";
            if (aux != 0 || (event->fieldMask & EDL_COL_AUX_TC1)) {
                const uint32_t frames =
                    aux < 0 ? 0u - static_cast<uint32_t>(aux) : static_cast<uint32_t>(aux);
                TimeText(handle, frames, time);
                snprintf(text, sizeof text, "%s%s", aux < 0 ? "-" : "", time);
            }
            row.Field(text);
            break;
        }
        }
    }
    row.End();
    return true;
}
