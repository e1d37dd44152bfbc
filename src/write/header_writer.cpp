// Header blocks written at a write-open and the closing blocks of formats 44 and 45.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>

#include "core/cmx_dialect.h"
#include "core/handle.h"
#include "text/text.h"
#include "write/writers.h"

namespace {

// Writes the text in front of an event list at a write-open and the closing text of two formats at
// close. WriteHeader blanks line ends in the list's names, then lets the log writer and the
// standard dialect go first, and only then picks a block from headerStyles by format code. The
// blocks share helpers that choose a display name, look up lines by timecode mode and filter
// column titles by the list's mask. Formatted lines are built in handle->line, one scratch buffer,
// so each must be written out before the next is formed. WriteTrailer belongs after the last
// event, because format 45 lists sources gathered from the event lines.
constexpr const char* CRLF = "\r\n";
constexpr const char* COLUMN_GAP = "    ";
// Column-title bit of a title that every mask admits.
constexpr uint32_t ALWAYS = 0xFFFFFFFFu;

// The mode is the low byte of modeWord. The higher bits must be masked off, since FindMode
// compares for equality and would otherwise fall back to the unknown-mode row.
uint32_t TimecodeMode(const EdlHandle* handle) { return handle->modeWord & 0xFFu; }

void WriteLine(EdlHandle* handle, const char* text) {
    WriteText(handle, text);
    WriteText(handle, CRLF);
}

// A bounded caller text followed by the line end, for fields that may lack their zero.
void WriteFieldLine(EdlHandle* handle, const char* prefix, const char* text, size_t size,
                    const char* suffix) {
    // The precision given to %.*s stops the read at the first zero or after size - 1 characters,
    // so an array filled to its end is not overrun. size must be at least 1, or size - 1 wraps
    // around. text must not point into handle->line, which is being written here.
    snprintf(handle->line, LINE_BUFFER_SIZE, "%s%.*s%s\r\n", prefix,
             static_cast<int>(BoundedLength(text, size - 1)), text, suffix);
    WriteText(handle, handle->line);
}

// A text field of the list record and the size of its array.
struct ListText {
    // Bare pointer and array size, nothing copied: the list must outlive the entry. The size has
    // to come from sizeof on the array itself, as it limits how far the text is read.
    const char* text;
    size_t size;
};

// The first non-empty of the texts, or an empty text. With trim, each is cut of its trailing
// blanks (title to 286 characters, the others to 64) before it is judged.
void PickDisplayName(std::span<const ListText> texts, bool trim, char (&out)[EDL_TITLE_SIZE]) {
    for (const ListText& candidate : texts) {
        // The candidate's own size limits both the read and the write, so no candidate array may
        // be larger than EDL_TITLE_SIZE. Each attempt overwrites the one before it.
        CopyBounded(out, candidate.text, candidate.size);
        // TrimText puts its zero at an index of at most the size it is given, so size - 1 keeps
        // that zero within the bytes CopyBounded was allowed to fill.
        if (trim) TrimText(out, static_cast<uint32_t>(candidate.size - 1));
        if (out[0]) return;
    }
    // After a full pass out is already empty. This line matters for an empty span, where nothing
    // has been copied into out yet.
    out[0] = 0;
}

// Title, tape name, default reel and log name.
void DisplayName(const EdlListStruct& list, char (&out)[EDL_TITLE_SIZE]) {
    const ListText texts[] = {{list.title, sizeof list.title},
                              {list.tapeName, sizeof list.tapeName},
                              {list.defaultReel, sizeof list.defaultReel},
                              {list.logName, sizeof list.logName}};
    // Without trimming, a title of three blanks counts as a name and is kept, and OrNoname does
    // not replace it. TrimmedCmxName would pass over the same title and try the tape name.
    PickDisplayName(texts, false, out);
}

// The CMX title line trims its candidates and leaves the log name out.
void TrimmedCmxName(const EdlListStruct& list, char (&out)[EDL_TITLE_SIZE]) {
    const ListText texts[] = {{list.title, sizeof list.title},
                              {list.tapeName, sizeof list.tapeName},
                              {list.defaultReel, sizeof list.defaultReel}};
    PickDisplayName(texts, true, out);
}

// Returns either the pointer it was given or a literal, so the result is good only as long as the
// caller's name array. A null name is not allowed, since the first character is read at once.
const char* OrNoname(const char* name) { return name[0] ? name : "noname"; }

// Where a block lists column titles, a mask of 0 admits every title for the rest of the open.
uint32_t ColumnMask(EdlHandle* handle) {
    // The change is stored in the handle's list, not just returned. Callers ask TitlesSuppressed
    // first, so a list without title rows keeps its mask of 0.
    if (handle->list.columnMask == 0) handle->list.columnMask = ALWAYS;
    return handle->list.columnMask;
}

bool TitlesSuppressed(const EdlHandle* handle) {
    return (handle->list.flags & EDL_LIST_NO_COLUMN_TITLES) != 0;
}

// A title is admitted when its bit is in the mask. Rows may share a bit: headingTitles has
// EDL_COL_SRC_IN for both "Start" and "Mark IN", so that one bit brings in two titles. Row order
// is the printing order.
struct ColumnTitle {
    uint32_t bit;
    const char* title;
};

// Writes the admitted titles with the separator between them; true when the last title of the
// table was among them.
bool WriteTitleRow(EdlHandle* handle, uint32_t mask, std::span<const ColumnTitle> titles,
                   const char* separator) {
    bool first = true;
    bool lastWritten = false;
    for (const ColumnTitle& column : titles) {
        // Overwritten for each row, so after the loop it tells about the table's last row alone,
        // not whether anything was written.
        lastWritten = (mask & column.bit) != 0;
        if (!lastWritten) continue;
        // The separator goes in front of each title but the first one written. A skipped column
        // therefore leaves no doubled separator, and the row does not end with one. The line end
        // is left to the caller.
        if (!first) WriteText(handle, separator);
        WriteText(handle, column.title);
        first = false;
    }
    return lastWritten;
}

// ---- CMX title block -----------------------------------------------------------------------

struct FormatLine {
    uint32_t format;
    const char* line;
};

constexpr FormatLine cmxFormatLines[] = {
    {EDL_FORMAT_CMX3600, "REM  Format: CMX 3400A / 3600"},
    {EDL_FORMAT_CMX3400A, "REM  Format: CMX 3400A"},
    {EDL_FORMAT_CMX3400, "REM  Format: CMX 3400"},
    {EDL_FORMAT_CMX340, "REM  Format: CMX 340"},
    {EDL_FORMAT_CMX, "REM  Format: CMX"},
};
constexpr const char* GENERIC_FORMAT_LINE = "REM  Format: generic (CMX Like)";

// Up to three lines for one timecode mode, written in order. A null entry writes nothing, which is
// how the unknown mode gets by with two.
struct CmxModeLines {
    uint32_t mode;
    const char* lines[3];
};

constexpr CmxModeLines cmxModeLines[] = {
    {EDL_TC_FILM,
     {"FCM: FILM ", "REM  Record times are film ",
      "REM  system timecode flags must be set to film "}},
    {EDL_TC_NDF,
     {"FCM: NON-DROP FRAME ", "REM  Record times are non-drop ",
      "REM  system timecode flags must be set to non-drop "}},
    {EDL_TC_DF,
     {"FCM: DROP FRAME ", "REM  Record times are drop ",
      "REM  system timecode flags must be set to drop "}},
    {EDL_TC_PAL,
     {"FCM: PAL ", "REM  Record times are pal ", "REM  system timecode flags must be set to pal "}},
    {EDL_TC_50,
     {"FCM: PAL 50 ", "REM  Record times are 50fps ",
      "REM  system timecode flags must be set to 50fps "}},
    {EDL_TC_5994,
     {"FCM: NTSC 59.94 ", "REM  Record times are 59.94fps ",
      "REM  system timecode flags must be set to 59.94fps "}},
    {EDL_TC_60,
     {"FCM: NTSC 60 ", "REM  Record times are NTSC 60fps ",
      "REM  system timecode flags must be set to NTSC 60fps "}},
    {EDL_TC_100THS,
     {"FCM: 100ths ", "REM  Record times are 100ths of a second ",
      "REM  system timecode flags must be set to 100ths of a second "}},
    {EDL_TC_NTSC_FILM,
     {"FCM: NTSC FILM 23.98 ", "REM  Record times are 23.98fps ",
      "REM  system timecode flags must be set to 23.98fps "}},
    {EDL_TC_2398DF,
     {"FCM: 23.98DF ", "REM  Record times are film drop frame ",
      "REM  system timecode flags must be set to film drop frame "}},
};
// FindMode returns this row when no other matches, without looking at its mode, so the 0 is only a
// filler.
constexpr CmxModeLines unknownCmxModeLines = {
    0, {"FCM: NONE ", "REM  Unknown time code type (non-drop assumed) ", nullptr}};

// Works for any row type with a mode member. The result refers to a row of the table or to
// fallback itself, so fallback must outlive the use of the result; the callers pass constants of
// this namespace, and a temporary would dangle.
template <typename Row, size_t N>
const Row& FindMode(const Row (&table)[N], uint32_t mode, const Row& fallback) {
    for (const Row& row : table)
        if (row.mode == mode) return row;
    return fallback;
}

void WriteCmxTitleBlock(EdlHandle* handle) {
    char name[EDL_TITLE_SIZE];
    TrimmedCmxName(handle->list, name);
    // The block opens with a line end. Behind the type blocks of formats 1 and 2 this gives an
    // empty line between the two parts; where the block stands alone, the output starts with an
    // empty line.
    WriteText(handle, CRLF);
    WriteText(handle, "TITLE: ");
    WriteLine(handle, OrNoname(name));

    const char* formatLine = GENERIC_FORMAT_LINE;
    // Reads the format code from the handle at this moment, which is what lets WriteCmx340Header
    // steer the choice by changing it for the call. Codes without a row keep the generic line.
    for (const FormatLine& row : cmxFormatLines)
        if (row.format == handle->list.format) formatLine = row.line;
    WriteLine(handle, formatLine);

    const CmxModeLines& modeLines =
        FindMode(cmxModeLines, TimecodeMode(handle), unknownCmxModeLines);
    for (const char* line : modeLines.lines)
        if (line) WriteLine(handle, line);
    WriteText(handle, CRLF);
}

// ---- Maker's own list and clip types ---------------------------------------------------------

constexpr const char* kvxListTypeBlock[] = {
    "Type: VantrelKVXList",
    "; Example Line Pair(remove semicolon comments at start if copying)",
    "; 000 reel VAA C 00:00:00:00 00:00:30:00 00:01:01:00 01:01:30:00",
    "; This is a comment ; C:\\Share\\ClipNameFile.avi",
    ";",
    ";     Edit Number, Reel ID, Edit Presets, File/Edit In Point, File/Edit Out Point, "
    "Record/Run In Point, Record/Run Out Point",
    ";     Comment may be anything but must not contain semi colons, ClipFileName must point to "
    "a valid media file.",
};

constexpr const char* kvxClipTypeBlock[] = {
    "Type: VantrelKVXClip",
    "; Example Line (remove semicolon comments at start if copying)",
    "; * ClipName 00:00:00:00 00:00:30:00 ; This is a comment ; C:\\Share\\ClipNameFile.avi",
    ";",
    ";     ClipName must be 8 characters or less followed by in and out point.",
    ";     Comment may be anything but must not contain semi colons.",
    ";     ClipFileName must point to a valid media file.",
};

// Each entry gets its own line end from WriteLine, so the table texts carry none. Entries must not
// be null, unlike those of CmxModeLines.
void WriteLines(EdlHandle* handle, std::span<const char* const> lines) {
    for (const char* line : lines) WriteLine(handle, line);
}

void WriteKvxListHeader(EdlHandle* handle) {
    WriteLines(handle, kvxListTypeBlock);
    WriteCmxTitleBlock(handle);
}

void WriteKvxClipHeader(EdlHandle* handle) {
    WriteLines(handle, kvxClipTypeBlock);
    WriteCmxTitleBlock(handle);
}

// ---- Format 5: tab log "Heading" block -------------------------------------------------------

constexpr ColumnTitle headingTitles[] = {
    {EDL_COL_NAME, "NAME"},      {EDL_COL_TRACKS, "Tracks"},
    {EDL_COL_SRC_IN, "Start"},   {EDL_COL_SRC_OUT, "End"},
    {EDL_COL_SRC_IN, "Mark IN"}, {EDL_COL_SRC_OUT, "Mark OUT"},
    {EDL_COL_TAPE, "Tape"},      {EDL_COL_COMMENT, "Comments"},
    {EDL_COL_NAME, "Log#"},      {EDL_COL_AUX_TC1, "Auxiliary TC1"},
};

// Tests bits where FindMode compares whole values, so any mode sharing a bit with EDL_TC_PAL is
// named PAL. PAL is asked first and wins over FILM. DefaultFps uses the same order, which keeps
// the two header lines in agreement.
const char* VideoFormatName(uint32_t mode) {
    if (mode & EDL_TC_PAL) return "PAL";
    if (mode & EDL_TC_FILM) return "FILM";
    return "NTSC";
}

const char* DefaultFps(uint32_t mode) {
    if (mode & EDL_TC_PAL) return "25";
    if (mode & EDL_TC_FILM) return "24";
    return "30";
}

void WriteHeadingBlock(EdlHandle* handle) {
    const EdlListStruct& list = handle->list;
    const uint32_t mode = TimecodeMode(handle);
    WriteLine(handle, "Heading");
    WriteLine(handle, "FIELD_DELIM TABS");
    WriteText(handle, "VIDEO_FORMAT ");
    WriteLine(handle, VideoFormatName(mode));

    WriteText(handle, "AUDIO_FORMAT ");
    // A rate of 0 means none was given and is written as 44kHz. Other values are printed as they
    // stand, at least two characters wide: 48 gives "48kHz" and 8 gives " 8kHz".
    if (list.audioRate == 0) {
        WriteLine(handle, "44kHz");
    } else {
        snprintf(handle->line, LINE_BUFFER_SIZE, "%2ukHz\r\n",
                 static_cast<unsigned>(list.audioRate));
        WriteText(handle, handle->line);
    }

    // Only a tape name with no first character becomes "noname"; one made of blanks is written as
    // it is, since nothing is trimmed here.
    if (list.tapeName[0])
        WriteFieldLine(handle, "TAPE ", list.tapeName, sizeof list.tapeName, "");
    else
        WriteLine(handle, "TAPE noname");

    WriteText(handle, "FPS ");
    // The division by 100 drops the fraction: 5994 is written as 59 and 6000 as 60. Values up to
    // 3000 are not printed at all; for them the timecode mode decides, so 2997 with a mode that is
    // neither PAL nor FILM gives 30.
    if (list.frameRate >= 3001) {
        snprintf(handle->line, LINE_BUFFER_SIZE, "%2u\r\n",
                 static_cast<unsigned>(list.frameRate / 100));
        WriteText(handle, handle->line);
    } else {
        WriteLine(handle, DefaultFps(mode));
    }

    if (!TitlesSuppressed(handle)) {
        WriteText(handle, CRLF);
        WriteLine(handle, "Column");
        // The row gets its own line end here only if its last title, "Auxiliary TC1", was
        // admitted. With a mask of EDL_COL_NAME alone the row is "NAME    Log#" and the line end
        // written after this block closes it; with the last title admitted, that later one makes
        // an empty line in front of "Data".
        if (WriteTitleRow(handle, ColumnMask(handle), headingTitles, COLUMN_GAP))
            WriteText(handle, CRLF);
    }
    WriteText(handle, CRLF);
    WriteLine(handle, "Data");
}

// ---- Column-title rows of formats 6, 27 to 33, 40 and 41 ----------------------------------------

constexpr ColumnTitle frameGrabTitles[] = {
    {EDL_COL_FRAMEGRAB, "FrameGrab"},   {EDL_COL_SRC_IN, "TimecodeIN"},
    {EDL_COL_SRC_OUT, "TimecodeOUT"},   {ALWAYS, "Duration"},
    {EDL_COL_COMMENT, "Transcription"},
};

constexpr ColumnTitle edtTitles[] = {
    {EDL_COL_EVENT, "EDT"},       {EDL_COL_REEL, "REL"},          {EDL_COL_TRACKS, "MODE"},
    {EDL_COL_TYPE, "TYP"},        {EDL_COL_SRC_IN, "P-VTR IN"},   {EDL_COL_SRC_OUT, "P-VTR OUT"},
    {EDL_COL_REC_IN, "R-VTR IN"}, {EDL_COL_REC_OUT, "R-VTR OUT"},
};

constexpr ColumnTitle fieldNameTitles[] = {
    {EDL_COL_TAPE, "Tape"},   {EDL_COL_NAME, "Name"},     {EDL_COL_SRC_IN, "Start"},
    {EDL_COL_SRC_OUT, "End"}, {EDL_COL_TRACKS, "Tracks"}, {EDL_COL_COMMENT, "Comment"},
};

constexpr ColumnTitle reelClipTitles[] = {
    {EDL_COL_REEL, "Reel"},    {EDL_COL_CLIP, "Clip"},   {EDL_COL_TRACKS, "Track"},
    {EDL_COL_SRC_IN, "Start"}, {EDL_COL_SRC_OUT, "End"}, {EDL_COL_COMMENT, "Comments"},
};

void WriteFrameGrabRow(EdlHandle* handle) {
    if (TitlesSuppressed(handle)) return;
    // "Duration" has all bits set and ColumnMask never returns 0, so this title is in the row
    // whatever the mask admits.
    WriteTitleRow(handle, ColumnMask(handle), frameGrabTitles, COLUMN_GAP);
    WriteText(handle, CRLF);
}

void WriteEdtRow(EdlHandle* handle) {
    if (TitlesSuppressed(handle)) return;
    WriteTitleRow(handle, ColumnMask(handle), edtTitles, COLUMN_GAP);
    WriteText(handle, CRLF);
}

void WriteFieldNamesBlock(EdlHandle* handle) {
    if (!TitlesSuppressed(handle)) {
        const uint32_t mask = ColumnMask(handle);
        WriteLine(handle, "Field Names");
        // The same titles are written twice: first one to a line, by using the line end as
        // separator, then as a single row. Both passes use one mask, so the list of names and the
        // row agree.
        WriteTitleRow(handle, mask, fieldNameTitles, CRLF);
        WriteText(handle, CRLF);
        WriteTitleRow(handle, mask, fieldNameTitles, COLUMN_GAP);
        WriteText(handle, CRLF);
    }
    // Written even when the titles are suppressed; the block is then this line alone.
    WriteLine(handle, "Data");
}

void WriteReelClipRow(EdlHandle* handle) {
    if (TitlesSuppressed(handle)) return;
    WriteText(handle, CRLF);
    WriteTitleRow(handle, ColumnMask(handle), reelClipTitles, COLUMN_GAP);
    WriteText(handle, CRLF);
    WriteText(handle, CRLF);
}

// ---- Format 22: quoted OLEDB text ----------------------------------------------------------

struct OledbColumn {
    // One column with its three header cells. The quotes are part of the texts, because
    // WriteTitleRow adds only the commas.
    uint32_t bit;
    const char* rows[3]; // width, type, title
};

constexpr OledbColumn oledbColumns[] = {
    {EDL_COL_NAME, {"\"14\"", "\"TEXT\"", "\"Name\""}},
    {EDL_COL_TAPE, {"\"14\"", "\"TEXT\"", "\"Reel\""}},
    {EDL_COL_TRACKS, {"\"8\"", "\"TEXT\"", "\"Chans\""}},
    {EDL_COL_SRC_IN, {"\"12\"", "\"TIMECODE\"", "\"Start time\""}},
    {EDL_COL_SRC_OUT, {"\"12\"", "\"TIMECODE\"", "\"End time\""}},
    {EDL_COL_TAPE, {"\"14\"", "\"TEXT\"", "\"Tape\""}},
    {EDL_COL_COMMENT, {"\"40\"", "\"TEXT\"", "\"Description\""}},
};

void WriteOledbHeader(EdlHandle* handle) {
    WriteLine(handle, "\"OLEDB:Rev1\"");
    WriteLine(handle, "\"OLEDB\"");
    if (TitlesSuppressed(handle)) return;
    const uint32_t mask = ColumnMask(handle);
    // Turns the table on its side: each pass takes one cell of every column and writes them as a
    // row. The mask is the same for all three, so the cells stay under each other. With only
    // EDL_COL_NAME and EDL_COL_SRC_IN admitted the rows are "14","12", then "TEXT","TIMECODE",
    // then "Name","Start time".
    for (size_t row = 0; row < 3; ++row) {
        ColumnTitle titles[std::size(oledbColumns)];
        for (size_t i = 0; i < std::size(oledbColumns); ++i)
            titles[i] = {oledbColumns[i].bit, oledbColumns[i].rows[row]};
        WriteTitleRow(handle, mask, titles, ",");
        WriteText(handle, CRLF);
    }
}

// ---- Format 23 -------------------------------------------------------------------------------

void WriteMedia100Header(EdlHandle* handle) {
    const EdlListStruct& list = handle->list;
    const ListText labelled[] = {{list.title, sizeof list.title},
                                 {list.tapeName, sizeof list.tapeName},
                                 {list.defaultReel, sizeof list.defaultReel},
                                 {list.logName, sizeof list.logName}};
    constexpr const char* labels[] = {
        "Title: ", "TapeName: ", "DefaultReelName: ", "DefaultLogName "};
    constexpr const char* suffixes[] = {" ", "", "", ""};
    // labels and suffixes are read with the index of labelled, so the three arrays must keep the
    // same order and length. An empty text is skipped together with its label, and what remains
    // shares one line: title A and tape name B give "Title: A TapeName: B".
    for (size_t i = 0; i < std::size(labelled); ++i) {
        const int length = static_cast<int>(BoundedLength(labelled[i].text, labelled[i].size - 1));
        if (length == 0) continue;
        snprintf(handle->line, LINE_BUFFER_SIZE, "%s%.*s%s", labels[i], length, labelled[i].text,
                 suffixes[i]);
        WriteText(handle, handle->line);
    }
    WriteText(handle, CRLF);
    WriteLine(handle, "Created by KVX Pellago");
    WriteText(handle, CRLF);
    // Fixed text: neither the column mask nor EDL_LIST_NO_COLUMN_TITLES has an effect on this
    // format.
    WriteLine(handle, "Reel    Clip    Track    Start    End    Comments");
    WriteText(handle, CRLF);
}

// ---- Formats 20, 21 and 24 ---------------------------------------------------------------------

void WriteSmpteHeader(EdlHandle* handle) {
    char name[EDL_TITLE_SIZE];
    DisplayName(handle->list, name);
    WriteText(handle, CRLF);
    WriteLine(handle, OrNoname(name));
    WriteLine(handle, "SMPTE FRAME CODE ");
    WriteText(handle, CRLF);
}

void WriteTitledSmpteHeader(EdlHandle* handle) {
    // WriteSmpteHeader starts with a line end, so the name stands on the line below "TITLE: ". A
    // change to that first line end alters format 24 along with 20 and 21.
    WriteText(handle, "TITLE: ");
    WriteSmpteHeader(handle);
}

// ---- Formats 42 and 43: FLEx ---------------------------------------------------------------

void WriteFlexHeader(EdlHandle* handle, const char* equipmentLine) {
    const EdlListStruct& list = handle->list;
    WriteLine(handle, equipmentLine);
    // The title is taken directly, without the other names or "noname" as a substitute; an empty
    // title leaves the label alone on its line.
    WriteFieldLine(handle, "010 Title ", list.title, sizeof list.title, "");
    WriteText(handle, CRLF);
    WriteLine(handle, "012 Shoot    2000-00-00  Xfer Date   2005-07-01");
    WriteText(handle, CRLF);
}

void WriteVantrelFlexHeader(EdlHandle* handle) {
    WriteFlexHeader(handle, "000 Manufacturer Vantrel    No. 021 Equip KVX      Version 3.00     "
                            "Flex 1006");
}

void WriteAatonFlexHeader(EdlHandle* handle) {
    WriteFlexHeader(handle, "000 Manufacturer Aaton      No. 021 Equip Indaw    Version 7.60     "
                            "Flex 1006");
}

// ---- Format 44 ------------------------------------------------------------------------------

struct ModeLine {
    uint32_t mode;
    const char* line;
};

constexpr ModeLine compactModeLines[] = {
    {EDL_TC_FILM, "FCM: FILM "},
    {EDL_TC_NDF, "FCM: NON-DROP FRAME "},
    {EDL_TC_DF, "FCM: DROP FRAME "},
    {EDL_TC_PAL, "FCM: PAL "},
    {EDL_TC_50, "FCM: 50 "},
    {EDL_TC_5994, "FCM: 59.94 "},
    {EDL_TC_60, "FCM: 60 "},
    {EDL_TC_100THS, "FCM: 100ths "},
    {EDL_TC_NTSC_FILM, "FCM: NTSC FILM "},
    {EDL_TC_2398DF, "FCM: 23.98 "},
};
constexpr ModeLine unknownCompactModeLine = {0, "SMPTE FRAME CODE "};

void WriteCompactHeader(EdlHandle* handle) {
    char name[EDL_TITLE_SIZE];
    DisplayName(handle->list, name);
    WriteText(handle, "TITLE:   ");
    WriteText(handle, OrNoname(name));
    // Ends the title line, with a blank between the name and the line end.
    WriteLine(handle, " ");
    WriteLine(handle,
              FindMode(compactModeLines, TimecodeMode(handle), unknownCompactModeLine).line);
}

// ---- Format 45 ------------------------------------------------------------------------------

struct DsModeLines {
    uint32_t mode;
    const char* fcmLine;
    const char* rateLine;
};

constexpr DsModeLines dsModeLines[] = {
    {EDL_TC_FILM, "FCM: FILM", "*DS type=header frame-rate=24 fcm=non-drop-frame"},
    {EDL_TC_NDF, "FCM: NON-DROP FRAME", "*DS type=header frame-rate=30 fcm=non-drop-frame"},
    {EDL_TC_DF, "FCM: DROP FRAME", "*DS type=header frame-rate=30 fcm=drop-frame"},
    {EDL_TC_PAL, "FCM: PAL", "*DS type=header frame-rate=25 fcm=non-drop-frame"},
    {EDL_TC_50, "FCM: 50", "*DS type=header frame-rate=50 fcm=non-drop-frame"},
    {EDL_TC_5994, "FCM: 59.94", "*DS type=header frame-rate=60 fcm=drop-frame"},
    {EDL_TC_60, "FCM: 60", "*DS type=header frame-rate=60 fcm=non-drop-frame"},
    {EDL_TC_100THS, "FCM: 100ths", "*DS type=header frame-rate=100 fcm=non-drop-frame"},
    {EDL_TC_NTSC_FILM, "FCM: NTSC FILM", "*DS type=header frame-rate=24 fcm=drop-frame"},
    {EDL_TC_2398DF, "FCM: 23.98", "*DS type=header frame-rate=24 fcm=drop-frame"},
};
constexpr DsModeLines unknownDsModeLines = {0, "SMPTE FRAME CODE",
                                            "*DS type=header frame-rate=30 fcm=non-drop-frame"};

void WriteDsHeader(EdlHandle* handle) {
    char name[EDL_TITLE_SIZE];
    DisplayName(handle->list, name);
    WriteText(handle, "TITLE: ");
    WriteLine(handle, OrNoname(name));
    const DsModeLines& lines = FindMode(dsModeLines, TimecodeMode(handle), unknownDsModeLines);
    WriteLine(handle, lines.fcmLine);
    WriteLine(handle, "*DS type=header major=1 minor=0");
    WriteLine(handle, lines.rateLine);
    WriteLine(handle, "*DS type=header sort-order=none note-placement=below");
}

// ---- Choice of the block by format ----------------------------------------------------------

void WriteNothing(EdlHandle*) {}

// Written under format code 10; the events keep the caller's format.
void WriteCmx340Header(EdlHandle* handle) {
    const uint32_t format = handle->list.format;
    // WriteCmxTitleBlock picks its "Format:" line by this field. It has to be put back before
    // anything else runs, because the event lines and WriteTrailer also choose by it: a list of
    // format 0 gets the CMX 340 header but keeps code 0 afterwards.
    handle->list.format = EDL_FORMAT_CMX340;
    WriteCmxTitleBlock(handle);
    handle->list.format = format;
}

// One range of format codes, both ends included. A code whose header is empty needs a row with
// WriteNothing, since a code without a row is given the CMX 340 header. The ranges do not overlap,
// so the order of the rows does not matter.
struct HeaderStyle {
    uint32_t first;
    uint32_t last;
    void (*write)(EdlHandle*);
};

// Codes outside every range (0, 16, 25, 46 to 249, 252 and above) get the CMX 340 header.
constexpr HeaderStyle headerStyles[] = {
    {1, 1, WriteKvxListHeader},
    {2, 2, WriteKvxClipHeader},
    {3, 4, WriteNothing},
    {5, 5, WriteHeadingBlock},
    {6, 6, WriteFrameGrabRow},
    {7, 11, WriteCmxTitleBlock},
    {12, 12, WriteNothing},
    {13, 15, WriteCmxTitleBlock},
    {17, 18, WriteNothing},
    {19, 19, WriteCmxTitleBlock},
    {20, 21, WriteSmpteHeader},
    {22, 22, WriteOledbHeader},
    {23, 23, WriteMedia100Header},
    {24, 24, WriteTitledSmpteHeader},
    {26, 26, WriteNothing},
    {27, 33, WriteEdtRow},
    {34, 35, WriteCmxTitleBlock},
    {36, 39, WriteNothing},
    {40, 40, WriteFieldNamesBlock},
    {41, 41, WriteReelClipRow},
    {42, 42, WriteVantrelFlexHeader},
    {43, 43, WriteAatonFlexHeader},
    {44, 44, WriteCompactHeader},
    {45, 45, WriteDsHeader},
    {250, 251, WriteCmxTitleBlock},
};

// ---- Trailers ------------------------------------------------------------------------------

constexpr size_t END_OF_FILE_MARKS = 81;

void WriteCompactTrailer(EdlHandle* handle) {
    // The line buffer must hold at least 83 bytes here: 81 marks and the line end. No zero is put
    // behind them, so they go out through WriteBytes with an explicit count and not through
    // WriteText.
    memset(handle->line, 26, END_OF_FILE_MARKS);
    memcpy(handle->line + END_OF_FILE_MARKS, "\r\n", 2);
    WriteBytes(handle, handle->line, END_OF_FILE_MARKS + 2);
    WriteText(handle, CRLF);
    WriteText(handle, CRLF);
    WriteLine(handle, "; comments by Vantrel:");
    // The last line of the list is left without a line end.
    WriteText(handle, ";Event Tapename Track Cuttype Timecodes...");
}

// The entry added last comes first; the entries are freed once all are written.
void WriteSourceTrailer(EdlHandle* handle) {
    // Walks from the tail towards the head. The cast takes the link for the whole entry, which
    // requires the link to stay at the very start of SourceEntry.
    for (KxLink* link = kx_ListTail(&handle->sources); link; link = kx_ListPrev(link)) {
        const auto* entry = reinterpret_cast<const SourceEntry*>(link);
        snprintf(handle->line, LINE_BUFFER_SIZE, "*DS type=source %s=%s\r\n", entry->name,
                 entry->value);
        WriteText(handle, handle->line);
    }
    // Must follow the loop, which still reads each entry's name, value and link.
    ReleaseSources(handle);
    WriteText(handle, CRLF);
}

} // namespace

void WriteHeader(EdlHandle* handle) {
    // Without a handle, an output stream or a line buffer nothing is written and no error is
    // reported.
    if (!handle || !handle->stream || !handle->line) return;
    // The handle's copy of the list is the caller's again after the header, so its texts can be
    // made safe for a line in place.
    EdlListStruct& list = handle->list;
    // Done in front of all the branches, so the log and standard headers get the blanked names
    // too. Each line end is replaced by one blank and the length stays the same: a title of A,
    // line feed, B is written as "A B" on one line.
    BlankLineEnds(list.title, sizeof list.title);
    BlankLineEnds(list.tapeName, sizeof list.tapeName);
    BlankLineEnds(list.defaultReel, sizeof list.defaultReel);
    BlankLineEnds(list.logName, sizeof list.logName);
    // A true result ends the header here, so the log writer has precedence over both the standard
    // dialect and the table. WriteEvent asks in the same order for the event rows.
    if (WriteLogHeader(handle)) return;
    if (WritesStandardDialect(handle->list)) {
        WriteStandardHeader(handle);
        return;
    }
    const uint32_t format = handle->list.format;
    for (const HeaderStyle& style : headerStyles) {
        if (format >= style.first && format <= style.last) {
            style.write(handle);
            return;
        }
    }
    WriteCmx340Header(handle);
}

void WriteTrailer(EdlHandle* handle) {
    if (!handle || !handle->stream || !handle->line) return;
    // Has to stay in front of the dialect test: the return below ends the work for standard lists,
    // so a flush placed after it would never run for them.
    FlushStandardEvent(handle);
    // A list of the standard dialect ends with its last event, whatever its format code.
    if (WritesStandardDialect(handle->list)) return;
    if (handle->list.format == EDL_FORMAT_COMPACT_CMX)
        WriteCompactTrailer(handle);
    else if (handle->list.format == EDL_FORMAT_DS)
        WriteSourceTrailer(handle);
}
