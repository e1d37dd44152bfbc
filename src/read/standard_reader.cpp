// edlReadLine in the standard CMX 3600 dialect: an event is its event line and the lines behind
// it up to the next event line; AUD, M2 and other note lines, frame-code-mode lines and blank
// lines do not end it. A transition pair (an event line followed by one with the same number
// and a D, W or K edit type) gives two records, and the comment lines behind the pair are
// shared out between them.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/cmx_dialect.h"
#include "core/handle.h"
#include "host/timecode.h"
#include "read/event_place.h"
#include "read/event_readers.h"
#include "read/line_reader.h"
#include "read/line_scan.h"
#include "read/line_tests.h"
#include "read/note_lines.h"
#include "read/standard_event_line.h"
#include "text/text.h"

namespace {

constexpr size_t COMMENT_LENGTH = EDL_COMMENT_SIZE - 1;
constexpr size_t CLIP_NAME_LENGTH = EDL_CLIP_NAME_SIZE - 1;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const char* text) {
    while (IsBlank(*text)) ++text;
    return text;
}

// Text bytes as the records keep them: control characters but the tab read as "!". A table,
// since every character of every comment line goes through it.
struct RecordChars {
    char of[256];
};

constexpr RecordChars MakeRecordChars() {
    RecordChars chars{};
    for (int u = 0; u < 256; ++u)
        chars.of[u] = (u < 32 && u != '\t') || u == 255 ? '!' : static_cast<char>(u);
    return chars;
}

constexpr RecordChars RECORD_CHARS = MakeRecordChars();

char RecordChar(char c) { return RECORD_CHARS.of[static_cast<unsigned char>(c)]; }

#if defined(__SSE2__)
// RecordChar for sixteen bytes.
__m128i RecordBytes(__m128i bytes) {
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(31)), bytes);
    const __m128i tab = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'));
    const __m128i top = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(255)));
    const __m128i other = _mm_or_si128(_mm_andnot_si128(tab, control), top);
    return _mm_or_si128(_mm_andnot_si128(other, bytes), _mm_and_si128(other, _mm_set1_epi8('!')));
}
#endif

// The length characters of text into the record as it keeps them. Sixteen at a time, the last
// sixteen again where fewer are left; nothing behind the text is read or written.
void CopyRecordChars(char* to, const char* text, size_t length) {
#if defined(__SSE2__)
    if (length >= 16) {
        for (size_t at = 0;;) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), RecordBytes(bytes));
            if (at + 16 >= length) return;
            at = length - (at + 16) >= 16 ? at + 16 : length - 16;
        }
    }
    if (length >= 8) {
        const size_t last = length - 8;
        const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text));
        const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + last));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), RecordBytes(head));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + last), RecordBytes(tail));
        return;
    }
#endif
    for (size_t i = 0; i < length; ++i) to[i] = RecordChar(text[i]);
}

// One record being gathered from its lines.
struct Gathering {
    EdlLineStruct* event = nullptr;
    EventNotes* notes = nullptr;
    EventTexts* texts = nullptr; // its whole texts
    uint32_t modeWord = 0;       // the mode word its event line was read in
    size_t commentLength = 0;
    // Where the comment's run of plain lines (no notes, no clip names) begins: Resolve writes
    // a marker's note on the lines in front of its marker line.
    size_t plainFrom = 0;
    bool named = false;        // the clip name was taken from its line
    bool channelField = false; // the event line named its channels
    uint32_t problems = 0;     // EDL_PLACE_* bits of its times
};

struct StandardReading {
    EdlHandle* handle;
    Gathering outgoing; // the caller's record
    Gathering incoming; // the handle's held record, once the line is a pair
    bool haveEvent = false;
    bool pair = false;
    bool done = false;
    EventLines lines = {};     // of the whole event, a pair's two event lines and all
    uint64_t incomingLine = 0; // the event line of a pair's incoming record

    Gathering& Current() { return pair ? incoming : outgoing; }
};

// A comment line as it was kept: its length, and where it stands in the whole comment (-1:
// the whole comment had no room for it).
struct KeptLine {
    size_t length = 0;
    int64_t at = -1;
};

// The mode word of the record's times; lines before its event line go by the handle's.
uint32_t ModeWordOf(const EdlHandle* handle, const Gathering& gathering) {
    return gathering.modeWord ? gathering.modeWord : handle->modeWord;
}

// A Resolve marker's note: the plain lines in front of it, then the text in front of its
// "|C:", joined by line feeds into joined.
TextRange ResolveNote(const Gathering& gathering, TextRange front,
                      char (&joined)[EDL_NOTE_TEXT_SIZE]) {
    uint32_t whole = 0;
    const char* comment = EventTextBytes(*gathering.texts, EDL_TEXT_COMMENT, &whole);
    if (gathering.plainFrom >= whole) return front;
    const char* lines = comment + gathering.plainFrom;
    size_t length = whole - gathering.plainFrom;
    if (length && *lines == '\n') {
        ++lines;
        --length;
    }
    if (!length) return front;
    size_t size = 0;
    const auto add = [&](const char* text, size_t count) {
        const size_t room = sizeof joined - 1 - size;
        if (count > room) count = room;
        memcpy(joined + size, text, count);
        size += count;
    };
    add(lines, length);
    if (front.length) {
        add("\n", 1);
        add(front.text, front.length);
    }
    return {joined, size};
}

// What the comment line says as data, into the record's notes. True for a note line.
bool TakeNotes(const EdlHandle* handle, Gathering& gathering, const char* text) {
    if (!MayBeNoteLine(text)) return false;
    ParsedNote note;
    const uint32_t modeWord = ModeWordOf(handle, gathering);
    if (ReadNoteLine(text, modeWord, &note) == NoteKind::None) return false;
    note.line = handle->lineNumber;
    char joined[EDL_NOTE_TEXT_SIZE];
    if (note.markerFlags & EDL_MARKER_RESOLVE)
        note.comment = ResolveNote(gathering, note.comment, joined);
    AddNote(*gathering.notes, note, modeWord);
    return true;
}

bool SameText(const char* text, const TextRange& range) {
    return range.length == strlen(text) && memcmp(text, range.text, range.length) == 0;
}

// A pair has an M2 line for each half it retimes, each naming the half's reel; where both halves
// or neither have that reel, the entry time names the half by its source in.
Gathering& SpeedHalf(StandardReading& reading, const ParsedNote& speed) {
    const bool outgoing = SameText(reading.outgoing.event->reelName, speed.reel);
    const bool incoming = SameText(reading.incoming.event->reelName, speed.reel);
    if (outgoing != incoming) return outgoing ? reading.outgoing : reading.incoming;
    if (!speed.signedEntry && speed.entry == reading.outgoing.event->srcIn &&
        speed.entry != reading.incoming.event->srcIn)
        return reading.outgoing;
    return reading.incoming;
}

// A note line without a comment marker (M2, EFFECTS NAME IS ...).
void TakeNoteLineOf(StandardReading& reading, const char* line) {
    const EdlHandle* handle = reading.handle;
    Gathering& current = reading.Current();
    ParsedNote note;
    if (ReadNoteLine(line, ModeWordOf(handle, current), &note) == NoteKind::None) return;
    note.line = handle->lineNumber;
    Gathering& half =
        note.kind == NoteKind::Speed && reading.pair ? SpeedHalf(reading, note) : current;
    AddNote(*half.notes, note, ModeWordOf(handle, half));
}

// Comment lines are kept one per line, behind a line feed; a line that does not fit is left
// out whole. The whole comment has room for far more lines than the record.
KeptLine AppendCommentLine(Gathering& gathering, const char* text) {
    KeptLine kept;
    kept.length = strlen(text);
    if (kept.length == 0) return kept;
    kept.at = AppendCommentText(gathering.texts, text, kept.length);
    const size_t length = kept.length < COMMENT_LENGTH + 1 ? kept.length : COMMENT_LENGTH + 1;
    const size_t separator = gathering.commentLength ? 1 : 0;
    if (gathering.commentLength + separator + length > COMMENT_LENGTH) return kept;
    char* at = gathering.event->comment + gathering.commentLength;
    if (separator) *at++ = '\n';
    CopyRecordChars(at, text, length);
    at[length] = 0;
    gathering.commentLength += separator + length;
    return kept;
}

// The plain lines of a Resolve marker's note begin behind the line just kept; behind one the
// whole comment had no room for, none are kept.
constexpr size_t NO_PLAIN_LINES = SIZE_MAX;
void EndPlainLines(Gathering& gathering, KeptLine kept) {
    gathering.plainFrom =
        kept.at >= 0 ? static_cast<size_t>(kept.at) + kept.length : NO_PLAIN_LINES;
}

// The clip name behind the "FROM CLIP NAME:" (or "TO CLIP NAME:") keyword of keywordLength
// characters that text begins with, whole.
void TakeClipName(EdlHandle* handle, Gathering& gathering, const char* text, KeptLine kept,
                  size_t keywordLength) {
    if (gathering.named || (handle->list.flags & EDL_LIST_NO_COMMENT_NAMES)) return;
    const char* name = SkipBlanks(text + keywordLength);
    const auto offset = static_cast<size_t>(name - text);
    size_t whole = kept.length - offset;
    while (whole > 0 && IsBlank(name[whole - 1])) --whole;
    // The name stands in the comment line just kept; a line the comment had no room for
    // gives it a copy of its own.
    if (kept.at >= 0)
        ViewEventText(gathering.texts, EDL_TEXT_CLIP_NAME, TextPlace::COMMENT,
                      static_cast<size_t>(kept.at) + offset, whole);
    else
        TakeEventText(gathering.texts, EDL_TEXT_CLIP_NAME, name, whole);
    size_t length = whole < CLIP_NAME_LENGTH ? whole : CLIP_NAME_LENGTH;
    char* clipName = gathering.event->clipName;
    CopyRecordChars(clipName, name, length);
    clipName[length] = 0;
    gathering.named = true;
}

// "FROM CLIP NAME:" lines behind a pair name its outgoing clip; every other line belongs to the
// incoming record, which takes its name from "TO CLIP NAME:". True when the line said something
// as data (a marker, a grade ...).
bool TakeCommentLine(StandardReading& reading, const char* line) {
    if (*line == '*' || *line == ';') ++line;
    const char* text = SkipBlanks(line);
    if (!*text) return false;
    EdlHandle* handle = reading.handle;
    // Nearly every event has a clip-name line, which says nothing as data.
    const bool from = StartsWithKeyword(text, FROM_CLIP_KEYWORD);
    const bool to = !from && StartsWithKeyword(text, TO_CLIP_KEYWORD);
    const bool incoming = reading.pair && !from;
    Gathering& gathering = incoming ? reading.incoming : reading.outgoing;
    const bool note = !from && !to && TakeNotes(handle, gathering, text);
    const KeptLine kept = AppendCommentLine(gathering, text);
    if (incoming ? to : from)
        TakeClipName(handle, gathering, text, kept,
                     incoming ? TO_CLIP_KEYWORD_LENGTH : FROM_CLIP_KEYWORD_LENGTH);
    if (note || from || to) EndPlainLines(gathering, kept);
    return note;
}

// Edit types of a line read by the default rules, stored as the standard dialect stores them.
void NormaliseEditType(EdlLineStruct* event) {
    switch (event->editType) {
    case 'D': {
        const int32_t duration = event->wipeDuration ? event->wipeDuration : event->wipeNumber;
        event->wipeNumber = duration;
        event->wipeDuration = duration;
        break;
    }
    case 'W':
        break;
    case 'K': {
        event->wipeNumber = 0;
        const char kind = event->extraText[1] == 0 ? KeyKindOf(event->extraText[0]) : 0;
        event->extraText[0] = kind;
        event->extraText[1] = 0;
        break;
    }
    default:
        event->editType = 'C';
        event->wipeNumber = 0;
        event->wipeDuration = 0;
        break;
    }
}

void ReadEventLineInto(EdlHandle* handle, Gathering& gathering) {
    EdlLineStruct* event = gathering.event;
    gathering.modeWord = handle->modeWord;
    // The texts of a record are those of its own lines, none taken from the record.
    MarkAllEventTexts(gathering.texts);
    gathering.channelField =
        ReadStandardEventLine(handle, event, &gathering.problems, gathering.texts);
    if (!gathering.channelField) {
        // A line of another shape is read token by token: the record holds what it has.
        gathering.problems = ReadEventLineByKinds(handle, event);
        NormaliseEditType(event);
        TakeEventText(gathering.texts, EDL_TEXT_REEL, event->reelName,
                      BoundedLength(event->reelName, EDL_REEL_NAME_SIZE - 1));
    }
    gathering.commentLength = strlen(event->comment);
    if (gathering.commentLength)
        AppendCommentText(gathering.texts, event->comment, gathering.commentLength);
    // The whole comment begins with the line's own.
    gathering.plainFrom = gathering.commentLength;
    // The drop-frame flag tells the counting the line's times were read in; where an FCM line
    // made it another than the list's, the record says so, and the writer keeps it.
    const bool drop = IsDropFrameMode(handle->list.fileTcMode);
    if (drop)
        event->eventFlags |= EDL_EVENT_DROP_FRAME;
    else
        event->eventFlags &= ~EDL_EVENT_DROP_FRAME;
    const uint32_t listMode = handle->list.tcMode;
    if (drop != IsDropFrameMode(listMode) && WithCounting(listMode, drop) != listMode)
        event->eventFlags |= EDL_EVENT_COUNTING;
    else
        event->eventFlags &= ~EDL_EVENT_COUNTING;
    if (!gathering.channelField) event->eventFlags &= ~EDL_EVENT_SOURCE_FRAMES;
}

void PrepareHeldEvent(EdlHandle* handle) {
    EdlLineStructVB& held = handle->heldEvent;
    held.line.name = held.nameText;
    held.line.clipName = held.clipNameText;
    held.line.comment = held.commentText;
    held.line.reelName = held.reelNameText;
    held.line.fileName = held.fileNameText;
    ResetEventRecord(handle, &held.line);
    held.line.eventFlags = 0;
    held.line.extraText[0] = 0;
    ClearEventTexts(&handle->heldTexts);
}

// The line is the incoming half of the outgoing event's transition: same number, edit type D,
// W or K. It is then read into the handle's held record.
bool TakePairLine(StandardReading& reading) {
    EdlHandle* handle = reading.handle;
    uint32_t number = 0;
    if (!LeadingEventNumber(handle->line, TokensOfLine(handle), &number) ||
        number != reading.outgoing.event->clipNumber)
        return false;
    const uint32_t recordPosition = handle->recordPosition;
    PrepareHeldEvent(handle);
    ResetNotes(handle->notes[NOTES_HELD]);
    reading.incoming =
        Gathering{&handle->heldEvent.line, &handle->notes[NOTES_HELD], &handle->heldTexts};
    ReadEventLineInto(handle, reading.incoming);
    if (reading.incoming.event->clipNumber != number ||
        !IsTransitionType(reading.incoming.event->editType)) {
        handle->recordPosition = recordPosition;
        return false;
    }
    reading.pair = true;
    return true;
}

void TakeEventLine(StandardReading& reading) {
    EdlHandle* handle = reading.handle;
    if (!reading.haveEvent) {
        ReadEventLineInto(handle, reading.outgoing);
        reading.haveEvent = true;
        NoteLine(handle, LineSort::Understood);
        reading.lines.Own(handle);
        return;
    }
    if (!reading.pair && TakePairLine(reading)) {
        NoteLine(handle, LineSort::Understood);
        reading.incomingLine = handle->lineNumber;
        reading.lines.lastLine = handle->lineNumber;
        return;
    }
    // Reading a line leaves it as it stands, so the next call takes it from the line buffer.
    UnreadKeptLine(handle, handle->line);
    reading.done = true;
}

bool IsBlankLine(const char* line) { return !*SkipBlanks(line); }

// Digits, a blank and more: the start of an event line.
bool BeginsWithEventNumber(const char* line) {
    const char* at = SkipBlanks(line);
    const char* digits = at;
    while (*at >= '0' && *at <= '9') ++at;
    return at != digits && IsBlank(*at) && *SkipBlanks(at);
}

bool IsTitleWord(const char* line) {
    if (!StartsWithKeyword(line, "title")) return false;
    const char next = line[5];
    return !next || next == ':' || IsBlank(next);
}

void TakeLine(StandardReading& reading) {
    EdlHandle* handle = reading.handle;
    const char* line = handle->line;
    const auto took = [&](LineSort sort) {
        NoteLine(handle, sort);
        reading.lines.Add(handle, line);
    };
    if (line[0] == '*') {
        // "*DS" lines describe the list, not an event.
        if (!StartsWithKeyword(line, "*DS ")) TakeCommentLine(reading, line);
        took(LineSort::Understood);
        return;
    }
    if (IsBlankLine(line)) {
        NoteLine(handle, LineSort::Understood);
        return;
    }
    // Only the keyword tests of a line's first letter can take it.
    const char first = FoldAscii(line[0]);
    uint32_t audio = 0;
    if (first == 'a' && ReadAudLine(line, &audio)) {
        if (reading.haveEvent) reading.Current().event->audioTracks |= audio;
        took(LineSort::Understood);
        return;
    }
    uint32_t unusedMode = 0;
    if (first == 'f' && ReadFcmLine(handle, line, handle->list.tcMode, &unusedMode)) {
        EdlListStruct& list = handle->list;
        const uint32_t current = (list.fileTcMode & 0xFFu) ? list.fileTcMode : list.tcMode;
        list.fileTcMode = StandardFcmMode(line, current);
        if ((list.fileTcMode & 0xFFu) == 0) list.fileTcMode = list.tcMode;
        handle->modeWord = ModeWordFor(list.fileTcMode, list.flags, false);
        took(LineSort::FrameCodeMode);
        return;
    }
    if ((first == 'm' || first == 's' || first == 'g' || first == 'e' || first == 'f') &&
        IsStandardNoteLine(line)) {
        if (first == 'm' || first == 'e') TakeNoteLineOf(reading, line);
        Gathering& current = reading.Current();
        EndPlainLines(current, AppendCommentLine(current, line));
        took(LineSort::Understood);
        return;
    }
    // "TITLE" as a word: a comment line without a marker such as "titles missing" is no title.
    if (first == 't' && IsTitleWord(line) && ReadTitleLine(handle, line)) {
        took(LineSort::Understood);
        return;
    }
    if (IsEventLineInBuffer(handle)) {
        TakeEventLine(reading);
        return;
    }
    // Lines refused as black source lines are no comment. A line kept in the comment is
    // understood: it is there for whoever reads the comment, as it stood (and a marker line of
    // Resolve, without a comment marker, says something as data besides). One that begins with
    // an event number is an event line that could not be read, which a conform must hear of.
    if (line[0] == ';' || StartsWithKeyword(line, "rem") || StartsWithKeyword(line, "note") ||
        !(handle->list.flags & EDL_LIST_REFUSE_BLACK)) {
        TakeCommentLine(reading, line);
        took(BeginsWithEventNumber(line) ? LineSort::NotUnderstood : LineSort::Understood);
        return;
    }
    took(SortOfOtherLine(line));
}

// The name is the start of the clip name; an event without one has none, not one made up of
// its source in.
void FinishRecord(EdlHandle* handle, const Gathering& gathering) {
    EdlLineStruct* event = gathering.event;
    if (!(handle->list.flags & EDL_LIST_NO_COMMENT_NAMES) && event->clipName[0]) {
        CopyBounded(event->name, event->clipName, EDL_NAME_SIZE);
        event->fieldMask |= EDL_COL_NAME | EDL_COL_FRAMEGRAB;
    }
    // Only a line without any channel field gets the default tracks; "NONE" names none.
    if (!gathering.channelField && !event->videoTracks && !event->audioTracks) {
        event->videoTracks = 1;
        event->audioTracks = 3;
    }
    if (gathering.notes->markerCount) PlaceResolveMarkers(*gathering.notes, event->recIn);
}

// The held record into the caller's, whose text buffers stay its own.
void TakeHeldEvent(EdlHandle* handle, EdlLineStruct* event) {
    const EdlLineStruct& held = handle->heldEvent.line;
    char* name = event->name;
    char* clipName = event->clipName;
    char* comment = event->comment;
    char* reelName = event->reelName;
    char* fileName = event->fileName;
    const uint32_t eventFlags = event->eventFlags;
    memcpy(event, &held, sizeof held);
    event->name = name;
    event->clipName = clipName;
    event->comment = comment;
    event->reelName = reelName;
    event->fileName = fileName;
    constexpr uint32_t READ_FLAGS =
        EDL_EVENT_DROP_FRAME | EDL_EVENT_COUNTING | EDL_EVENT_SOURCE_FRAMES;
    event->eventFlags = (eventFlags & ~READ_FLAGS) | (held.eventFlags & READ_FLAGS);
    CopyBounded(name, held.name, EDL_NAME_SIZE);
    CopyBounded(clipName, held.clipName, EDL_CLIP_NAME_SIZE);
    CopyBounded(comment, held.comment, EDL_COMMENT_SIZE);
    CopyBounded(reelName, held.reelName, EDL_REEL_NAME_SIZE);
    CopyBounded(fileName, held.fileName, EDL_FILE_NAME_SIZE);
    std::swap(handle->texts, handle->heldTexts);
    handle->holdsEvent = false;
    handle->recordModeWord = handle->heldModeWord;
    handle->shownNotes = NOTES_HELD;
}

} // namespace

uint32_t ReadStandardEvent(EdlHandle* handle, EdlLineStruct* event) {
    if (handle->holdsEvent) {
        TakeHeldEvent(handle, event);
        PlaceHeldEvent(handle);
        return EDL_OK;
    }
    event->extraText[0] = 0;
    StandardReading reading{
        handle, Gathering{event, &handle->notes[NOTES_GATHERED], &handle->texts}, Gathering{}};
    while (!reading.done) {
        uint32_t result = EDL_OK;
        if (!NextEventLine(handle, reading.haveEvent, &result)) {
            if (result != EDL_OK) return result;
            break;
        }
        TakeLine(reading);
    }
    FinishRecord(handle, reading.outgoing);
    PlaceEvent(handle, reading.lines, reading.outgoing.problems);
    handle->recordModeWord = reading.outgoing.modeWord;
    if (reading.pair) {
        FinishRecord(handle, reading.incoming);
        handle->holdsEvent = true;
        handle->heldModeWord = reading.incoming.modeWord;
        EventLines lines = reading.lines;
        lines.firstLine = reading.incomingLine;
        KeepHeldPlace(handle, lines, reading.incoming.problems);
    }
    return EDL_OK;
}
