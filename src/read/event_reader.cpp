// edlReadLine: one event of a line-structured list per call, with the comment, note and name
// lines that stand behind its event line.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/cmx_dialect.h"
#include "core/handle.h"
#include "host/clip_name.h"
#include "host/timecode.h"
#include "read/event_place.h"
#include "read/event_readers.h"
#include "read/line_reader.h"
#include "read/line_scan.h"
#include "read/line_tests.h"
#include "read/note_lines.h"
#include "text/text.h"

namespace {

// Characters the comment may hold; the buffer has one byte more for the terminating zero.
constexpr size_t COMMENT_LENGTH = EDL_COMMENT_SIZE - 1;
constexpr uint32_t CLIP_NAME_FROM_KEYWORD_SIZE = 260;

// Keywords searched inside a comment, each form exactly as written.
constexpr const char* fcpReelKeywords[] = {
    "FINAL CUT PRO REEL:", "Final Cut Pro Reel:", "final cut pro reel:"};
constexpr size_t FCP_REEL_KEYWORD_LENGTH = 19;
constexpr const char* shotKeywords[] = {"shot", "Shot", "SHOT"};
constexpr size_t SHOT_KEYWORD_LENGTH = 4;
constexpr const char* fromClipKeywords[] = {
    "FROM CLIP NAME:", "From Clip Name:", "from clip name:"};
constexpr size_t FROM_CLIP_KEYWORD_LENGTH = 15;
constexpr size_t FROM_CLIP_NAME_TAIL = 9;

template <size_t N> constexpr bool AllOfLength(const char* const (&keywords)[N], size_t length) {
    for (const char* keyword : keywords)
        if (std::char_traits<char>::length(keyword) != length) return false;
    return true;
}
static_assert(AllOfLength(fcpReelKeywords, FCP_REEL_KEYWORD_LENGTH));
static_assert(AllOfLength(shotKeywords, SHOT_KEYWORD_LENGTH));
static_assert(AllOfLength(fromClipKeywords, FROM_CLIP_KEYWORD_LENGTH));

// Where each timecode of an event line goes, by its place among the line's timecodes.
struct TimecodeSlot {
    uint32_t EdlLineStruct::*field;
    uint32_t fieldBit;
    uint32_t skipFlag; // list flag that keeps the timecode out of the record; 0: always stored
};

constexpr TimecodeSlot timecodeSlots[] = {
    {&EdlLineStruct::srcIn, EDL_COL_SRC_IN, EDL_LIST_SKIP_SRC_TIMES},
    {&EdlLineStruct::srcOut, EDL_COL_SRC_OUT, EDL_LIST_SKIP_SRC_TIMES},
    {&EdlLineStruct::recIn, EDL_COL_REC_IN, EDL_LIST_SKIP_REC_TIMES},
    {&EdlLineStruct::recOut, EDL_COL_REC_OUT, EDL_LIST_SKIP_REC_TIMES},
};

// Fewer timecodes than this on an event line leave none of them to a wipe duration: a
// dissolve «D 030» followed by its four times keeps all four as times.
constexpr size_t TIMECODES_WITH_WIPE_DURATION = 5;

bool IsTokenSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || !c; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const char* text) {
    while (IsBlank(*text)) ++text;
    return text;
}

// The first place from at on where text (length characters) holds letter in either case.
size_t FindLetter(const char* text, size_t at, size_t length, char letter) {
#if defined(__SSE2__)
    // Sixteen at a time, the last sixteen again where fewer are left: nothing behind the text
    // is read.
    const __m128i folded = _mm_set1_epi8(static_cast<char>(letter | 0x20));
    const __m128i caseBit = _mm_set1_epi8(0x20);
    while (length >= 16 && at < length) {
        const size_t from = length - at >= 16 ? at : length - 16;
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(chunk, caseBit), folded));
        hits &= static_cast<int>(~0u << (at - from)); // those in front of at were looked at
        if (hits) return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
        at = from + 16;
    }
#endif
    for (; at < length; ++at)
        if ((text[at] | 0x20) == (letter | 0x20)) return at;
    return length;
}

// Where text (length characters, no zero among them) holds the first of the keywords of
// KEYWORD_LENGTH characters, the earlier ones first: the first place of the first keyword found
// at all, as a search for each keyword in turn finds it, in one pass. The keywords are one word
// in several cases, so only the places of its first letter are looked at, and a keyword is
// compared as a whole where the text has room for it (where it has not, its zero differs).
template <size_t KEYWORD_LENGTH, size_t N>
const char* FindFirst(const char* text, size_t length, const char* const (&keywords)[N]) {
    const char letter = keywords[0][0];
    const char* found[N] = {};
    for (size_t at = 0; (at = FindLetter(text, at, length, letter)) < length; ++at) {
        if (length - at < KEYWORD_LENGTH) break;
        const char* p = text + at;
        for (size_t i = 0; i < N; ++i) {
            if (found[i] || memcmp(p, keywords[i], KEYWORD_LENGTH) != 0) continue;
            if (i == 0) return p;
            found[i] = p;
        }
    }
    for (const char* place : found)
        if (place) return place;
    return nullptr;
}

// The tokens of the line in the line buffer. Each call zeroes only the separator behind the
// token it returns, so the text behind the current token still stands as it was read: the
// number of a "D" or "W" edit type is read from there.
class LineTokens {
  public:
    LineTokens(char* line, char* end) : cursor_(line), end_(end) {}

    char* Next() {
        if (char* token = pending_) {
            pending_ = nullptr;
            return token;
        }
        while (cursor_ < end_ && IsTokenSeparator(*cursor_)) ++cursor_;
        if (cursor_ >= end_) return nullptr;
        char* token = cursor_;
        while (cursor_ < end_ && !IsTokenSeparator(*cursor_)) ++cursor_;
        if (cursor_ < end_) *cursor_++ = 0;
        return token;
    }

    // The next call of Next returns token again.
    void PutBack(char* token) { pending_ = token; }

  private:
    char* cursor_;
    char* end_;
    char* pending_ = nullptr;
};

// Comment lines are joined without a separator; where each one began is kept so that a name
// taken from one line ends with that line.
constexpr size_t MAX_COMMENT_LINE_STARTS = 32;

struct EventReading {
    EventReading(EdlHandle* handle, EdlLineStruct* event) : handle(handle), event(event) {}

    EdlHandle* handle;
    EdlLineStruct* event;
    bool haveEvent = false;
    bool done = false;
    size_t commentLength = 0;
    size_t lineStarts[MAX_COMMENT_LINE_STARTS]; // the first lineStartCount of them
    size_t lineStartCount = 0;
    // The event or clip line being taken apart, as it was before its tokens were cut out.
    const char* wholeLine = nullptr;
    EventLines lines = {};
    uint32_t problems = 0; // EDL_PLACE_* bits

    // The comment was replaced as a whole: its earlier line starts no longer hold.
    void CommentReplaced() {
        commentLength = strlen(event->comment);
        lineStartCount = 0;
    }
    // Where the comment line that holds offset ends; the comment may have been cut shorter
    // since its line starts were noted.
    size_t LineEndAfter(size_t offset, size_t length) const {
        for (size_t i = 0; i < lineStartCount; ++i)
            if (lineStarts[i] > offset) return lineStarts[i] < length ? lineStarts[i] : length;
        return length;
    }
};

// The text of the clip line from token on, with its blanks, as it stood before tokens were cut
// out. The copy in the file name holds only its first 772 characters, so a whole copy serves
// here.
const char* LineTextFrom(const EventReading& reading, const char* token) {
    return reading.wholeLine + (token - reading.handle->line);
}

// At most size - 1 characters of the token, as CopyBounded copies a token cut out of its line.
void CopyToken(char* field, size_t size, const char* line, const LineToken& token) {
    const size_t length = token.length < size - 1 ? token.length : size - 1;
    memcpy(field, line + token.begin, length);
    field[length] = 0;
}

// The token as edlFixString copies it when cut out of its line (no line end is inside it).
void FixToken(char* field, size_t size, const char* line, const LineToken& token) {
    const size_t length = token.length < size - 1 ? token.length : size - 1;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(line[token.begin + i]);
        field[i] = (c < 32 || c == 255) ? '!' : static_cast<char>(c);
    }
    field[length] = 0;
}

// Stores text at the comment length; the length grows by the text as it was, also when the
// copy was cut, so that a full comment takes nothing more.
void StoreComment(EventReading& reading, const char* text) {
    if (reading.commentLength >= COMMENT_LENGTH || !text[0]) return;
    if (reading.commentLength > 0 && reading.lineStartCount < MAX_COMMENT_LINE_STARTS)
        reading.lineStarts[reading.lineStartCount++] = reading.commentLength;
    const size_t at = reading.commentLength;
    const size_t length = strlen(text);
    FixReadableText(reading.event->comment + at, text, length, COMMENT_LENGTH - at);
    reading.commentLength += length;
}

// Every line counts for the notes, also one the comment has no room for.
void AppendCommentLine(EventReading& reading, const char* line) {
    if (*line == ';' || *line == '*') ++line;
    const char* text = SkipBlanks(line);
    EdlHandle* handle = reading.handle;
    TakeNoteLine(handle->notes[NOTES_GATHERED], text, handle->modeWord, handle->lineNumber);
    if (reading.commentLength >= COMMENT_LENGTH) return;
    StoreComment(reading, text);
}

// A "FINAL CUT PRO REEL:" in the comment gathered so far names the reel and the clip.
void ReelFromComment(EventReading& reading) {
    EdlLineStruct* event = reading.event;
    const char* keyword =
        FindFirst<FCP_REEL_KEYWORD_LENGTH>(event->comment, strlen(event->comment), fcpReelKeywords);
    if (!keyword) return;
    const char* text = SkipBlanks(keyword + FCP_REEL_KEYWORD_LENGTH);
    edlFixString(event->clipName, text, CLIP_NAME_FROM_KEYWORD_SIZE);
    size_t reelLength = 0;
    while (text[reelLength] && text[reelLength] != ' ' && reelLength < EDL_REEL_NAME_SIZE - 1)
        ++reelLength;
    memcpy(event->reelName, text, reelLength);
    event->reelName[reelLength] = 0;
    event->fieldMask |= EDL_COL_TAPE;
    AppendBounded(event->clipName, EDL_CLIP_NAME_SIZE, event->name);
    event->fieldMask |= EDL_COL_FRAMEGRAB;
}

void RebuildModeWord(EdlHandle* handle) {
    EdlListStruct& list = handle->list;
    if ((list.fileTcMode & 0xFFu) == 0) list.fileTcMode = list.tcMode;
    handle->modeWord = ModeWordFor(list.fileTcMode, list.flags, false);
}

bool ParseTimecode(EdlHandle* handle, const char* token, uint32_t* frames,
                   bool* labelExists = nullptr) {
    uint32_t mode = handle->modeWord;
    return ParseTimecodeToken(handle, token, frames, &mode, labelExists) != 0;
}

// Numbers behind a "D" or "W": the wipe number, then the wipe duration; *next is the index of
// the token behind the edit type, and moves past the tokens taken; *mask is the record's field
// mask. Returns false when the line has no token left.
bool ReadWipeNumbers(EventReading& reading, const TokenizedLine& tokens, uint32_t* next,
                     uint32_t* mask) {
    EdlLineStruct* event = reading.event;
    if (*next >= tokens.count) {
        *mask |= EDL_FIELD_WIPE_NUMBERS;
        return false;
    }
    const LineToken& number = tokens.tokens[*next];
    if (number.kind != TokenKind::Number) return true;
    ++*next;
    event->wipeNumber = static_cast<int32_t>(number.value);
    *mask |= EDL_FIELD_WIPE_NUMBERS;
    if (*next >= tokens.count) return false;
    const LineToken& duration = tokens.tokens[*next];
    if (duration.kind == TokenKind::Number ||
        (tokens.timecodesBeforeComment >= TIMECODES_WITH_WIPE_DURATION &&
         duration.kind == TokenKind::Timecode)) {
        event->wipeDuration = static_cast<int32_t>(duration.value);
        ++*next;
    }
    return true;
}

void PlaceRecordTimes(EventReading& reading) {
    EdlHandle* handle = reading.handle;
    EdlLineStruct* event = reading.event;
    if (handle->list.flags & EDL_LIST_SWAP_SRC_REC) {
        std::swap(event->srcIn, event->recIn);
        std::swap(event->srcOut, event->recOut);
        reading.problems = SwapPlaceBits(reading.problems);
    }
    // A record time of 0 is one the line did not give.
    if (event->recIn != 0 && event->recOut != 0 && event->recOut < event->recIn &&
        !(reading.problems & (EDL_PLACE_BAD_REC_IN | EDL_PLACE_BAD_REC_OUT)))
        reading.problems |= EDL_PLACE_REC_OUT_BEFORE_IN;
    if (event->recIn == 0) event->recIn = handle->recordPosition;
    if (event->recOut != 0 && event->recOut > event->recIn) return;
    const uint32_t length =
        event->srcOut > event->srcIn ? event->srcOut - event->srcIn : event->srcIn - event->srcOut;
    event->recOut = event->recIn + length;
    handle->recordPosition = event->recOut;
}

// Format 45: the reel names a source whose value is the media file.
void NameFromSourceList(EventReading& reading) {
    EdlHandle* handle = reading.handle;
    EdlLineStruct* event = reading.event;
    if (kx_ListCount(&handle->sources) == 0) return;
    if (!event->name[0] && !event->reelName[0]) return;
    if (!event->name[0]) {
        CopyBounded(event->name, event->reelName, EDL_NAME_SIZE);
        event->fieldMask |= EDL_COL_NAME;
        CopyBounded(event->reelName, "001", EDL_REEL_NAME_SIZE);
    }
    const SourceEntry* source = FindSource(handle, event->name);
    if (!source) return;
    CopyBounded(event->clipName, source->value, EDL_CLIP_NAME_SIZE);
    CopyBounded(event->comment, "FileName: ", EDL_COMMENT_SIZE);
    AppendBounded(event->comment, EDL_COMMENT_SIZE, event->clipName);
    reading.CommentReplaced();
}

bool IsEditTypeLetter(char c) {
    const char letter = UpperAscii(c);
    return letter == 'C' || letter == 'D' || letter == 'K' || letter == 'W';
}

// The event line in the handle's line buffer, from its tokens; the buffer stays as it is.
void ReadEventLine(EventReading& reading, const TokenizedLine& tokens) {
    EdlHandle* handle = reading.handle;
    EdlLineStruct* event = reading.event;
    const uint32_t flags = handle->list.flags;
    reading.haveEvent = true;

    const char* line = handle->line;
    const char* lineEnd = line + tokens.length;
    const size_t kept =
        tokens.length < EDL_FILE_NAME_SIZE - 1 ? tokens.length : EDL_FILE_NAME_SIZE - 1;
    CopyBytes(event->fileName, line, kept);
    event->fileName[kept] = 0;

    // The field mask stays in a register while the tokens are taken; the texts written in
    // between could be the record itself to the compiler.
    uint32_t mask = event->fieldMask;
    size_t timecodeIndex = 0;
    for (uint32_t next = 0; next < tokens.count;) {
        const LineToken& token = tokens.tokens[next++];
        const uint32_t value = token.value;
        if (token.opensComment) {
            // A marker alone opens the comment with the token behind it.
            const LineToken* text = &token;
            if (token.length == 1) {
                if (next >= tokens.count) break;
                text = &tokens.tokens[next];
            }
            StoreComment(reading, line + text->begin);
            break;
        }
        if (token.kind == TokenKind::Number) {
            if (!(mask & EDL_COL_CLIP)) {
                event->clipNumber = value;
                mask |= EDL_COL_CLIP;
            } else if (!(mask & EDL_COL_TAPE)) {
                CopyToken(event->reelName, EDL_REEL_NAME_SIZE, line, token);
                mask |= EDL_COL_TAPE;
            }
            continue;
        }
        if (token.kind == TokenKind::Timecode) {
            if (timecodeIndex < std::size(timecodeSlots)) {
                const TimecodeSlot& slot = timecodeSlots[timecodeIndex];
                if (!(flags & slot.skipFlag)) {
                    event->*slot.field = value;
                    mask |= slot.fieldBit;
                    if (!token.labelExists)
                        reading.problems |= PlaceBitOfSlot(static_cast<uint32_t>(timecodeIndex));
                    if (timecodeIndex == 0) event->markIn = value;
                    if (timecodeIndex == 1) event->markOut = value;
                }
            } else if (timecodeIndex == std::size(timecodeSlots)) {
                event->auxTime = static_cast<int32_t>(value);
                mask |= EDL_COL_AUX_TC1;
            }
            ++timecodeIndex;
            continue;
        }
        const char* text = line + token.begin;
        if ((mask & EDL_COL_TRACKS) && token.length == 1 && IsEditTypeLetter(*text)) {
            const char editType = UpperAscii(*text);
            event->editType = editType;
            event->wipeNumber = static_cast<int32_t>(EditTypeNumber(text, lineEnd));
            mask |= EDL_COL_TYPE;
            if (event->wipeNumber != 0) mask |= EDL_FIELD_TYPE_NUMBER;
            if ((editType == 'D' || editType == 'W') &&
                !ReadWipeNumbers(reading, tokens, &next, &mask))
                break;
            if (editType == 'K') {
                mask |= EDL_FIELD_KEY_TEXT;
                if (next < tokens.count)
                    FixToken(event->extraText, EDL_EXTRA_TEXT_SIZE, line, tokens.tokens[next++]);
            }
            continue;
        }
        uint32_t video = 0;
        uint32_t audio = 0;
        if (ParseTrackText(text, token.length, &video, &audio)) {
            event->videoTracks |= video;
            event->audioTracks |= audio;
            mask |= EDL_COL_TRACKS;
            continue;
        }
        if (!(mask & EDL_COL_TAPE)) {
            CopyToken(event->reelName, EDL_REEL_NAME_SIZE, line, token);
            mask |= EDL_COL_TAPE;
        }
    }

    event->fieldMask = mask;
    NameFromSourceList(reading);
    PlaceRecordTimes(reading);
}

// The name token of a clip line: a quoted name keeps its blanks.
void ReadClipName(EventReading& reading, const char* token) {
    char* name = reading.event->name;
    const char* text = LineTextFrom(reading, token);
    if (*text == '\'' || *text == '"') {
        ClipNameCopy(name, text + 1);
        const size_t length = strlen(name);
        if (length && (name[length - 1] == '\'' || name[length - 1] == '"')) name[length - 1] = ' ';
    } else {
        ClipNameCopy(name, text);
    }
    for (size_t i = 0; i < 8 && name[i]; ++i) {
        if (name[i] == '\'') {
            name[i] = 0;
            break;
        }
    }
    reading.event->fieldMask |= EDL_COL_NAME;
}

void ReadClipLine(EventReading& reading) {
    EdlHandle* handle = reading.handle;
    EdlLineStruct* event = reading.event;
    event->fieldMask |= EDL_COL_CLIP_ENTRY;
    char* line = handle->line;
    char* lineEnd = line + strlen(line);
    CopyBounded(event->fileName, line, EDL_FILE_NAME_SIZE);
    char wholeLine[LINE_BUFFER_SIZE];
    memcpy(wholeLine, line, static_cast<size_t>(lineEnd - line) + 1);
    reading.wholeLine = wholeLine;

    LineTokens tokens(line, lineEnd);
    size_t timecodeIndex = 0;
    bool firstToken = true;
    while (char* token = tokens.Next()) {
        const bool first = firstToken;
        firstToken = false;
        if ((first && (token[0] == '*' || token[0] == ';')) || StartsWithKeyword(token, "clip:"))
            continue;
        uint32_t frames = 0;
        bool labelExists = true;
        if (ParseTimecode(handle, token, &frames, &labelExists)) {
            if (timecodeIndex == 0) {
                event->srcIn = frames;
                event->fieldMask |= EDL_COL_SRC_IN;
                if (!labelExists) reading.problems |= EDL_PLACE_BAD_SRC_IN;
            } else if (timecodeIndex == 1) {
                event->srcOut = frames;
                event->fieldMask |= EDL_COL_SRC_OUT;
                if (!labelExists) reading.problems |= EDL_PLACE_BAD_SRC_OUT;
            }
            ++timecodeIndex;
            continue;
        }
        if (!(event->fieldMask & EDL_COL_NAME)) {
            ReadClipName(reading, token);
            continue;
        }
        if (IsCommentToken(token) && !(event->fieldMask & EDL_COL_COMMENT) && token[0] != '\'') {
            event->fieldMask |= EDL_COL_COMMENT;
            CopyBounded(event->comment, LineTextFrom(reading, token), EDL_COMMENT_SIZE);
            TrimText(event->comment, COMMENT_LENGTH);
            reading.CommentReplaced();
            break;
        }
    }
    reading.haveEvent = true;
    reading.done = true;
}

// The ";" at index cut and the blanks, tabs and semicolons in front of it; the first character
// of the comment stays.
void CutCommentAt(char* comment, size_t index) {
    comment[index] = 0;
    for (size_t i = index; i > 1;) {
        --i;
        const char c = comment[i];
        if (c != ' ' && c != '\t' && c != ';') break;
        comment[i] = 0;
    }
}

char TrackLetter(const EdlLineStruct* event) {
    if (event->videoTracks && !event->audioTracks) return 'v';
    if (!event->videoTracks && event->audioTracks) return 'a';
    return 's';
}

void NamesFromComment(const EventReading& reading) {
    EdlHandle* handle = reading.handle;
    EdlLineStruct* event = reading.event;
    char* comment = event->comment;
    size_t length = strlen(comment);
    if (length) {
        while (length > 1) {
            const unsigned char c = static_cast<unsigned char>(comment[length - 1]);
            if (c >= 32 && c <= 254) break;
            comment[--length] = 0;
        }
        if (char* semicolon = strrchr(comment, ';')) {
            const char* text = SkipBlanks(semicolon + 1);
            const bool pathMark = strpbrk(semicolon + 1, ":\\") != nullptr;
            const bool nameLike = !pathMark && !strchr(text, '.') && strlen(text) < 9;
            const size_t at = static_cast<size_t>(semicolon - comment);
            if (nameLike && !(event->fieldMask & EDL_COL_NAME)) {
                CopyBounded(event->name, text, EDL_NAME_SIZE);
                event->fieldMask |= EDL_COL_NAME;
                CutCommentAt(comment, at);
                length = strlen(comment);
            } else if (!nameLike) {
                CopyBounded(event->clipName, text, EDL_CLIP_NAME_SIZE);
                event->fieldMask |= EDL_COL_FRAMEGRAB;
                CutCommentAt(comment, at);
                length = strlen(comment);
            }
        }
    }

    if (!(event->fieldMask & EDL_COL_NAME)) {
        bool named = false;
        if (const char* shot = FindFirst<SHOT_KEYWORD_LENGTH>(comment, length, shotKeywords)) {
            CopyBounded(event->name, shot + SHOT_KEYWORD_LENGTH, EDL_NAME_SIZE);
            named = true;
        } else if (const char* from =
                       FindFirst<FROM_CLIP_KEYWORD_LENGTH>(comment, length, fromClipKeywords)) {
            // The name and the clip name end with the keyword's own comment line, not with a
            // «TO CLIP NAME:» or note line joined behind it.
            const size_t lineEnd =
                reading.LineEndAfter(static_cast<size_t>(from - comment), length);
            const char* name = SkipBlanks(from + FROM_CLIP_KEYWORD_LENGTH);
            const char* end = comment + lineEnd;
            const size_t nameLength = name < end ? static_cast<size_t>(end - name) : 0;
            const size_t most = CLIP_NAME_FROM_KEYWORD_SIZE - 1;
            FixReadableText(event->clipName, name, nameLength < most ? nameLength : most,
                            CLIP_NAME_FROM_KEYWORD_SIZE);
            // The clip name the keyword gave is the event's media name; keep it.
            event->fieldMask |= EDL_COL_FRAMEGRAB;
            const size_t length = static_cast<size_t>(end - from);
            const size_t tail = length > FROM_CLIP_NAME_TAIL ? length - FROM_CLIP_NAME_TAIL : 0;
            const size_t tailLength =
                length - tail < EDL_NAME_SIZE - 1 ? length - tail : EDL_NAME_SIZE - 1;
            memcpy(event->name, from + tail, tailLength);
            event->name[tailLength] = 0;
            named = true;
        }
        if (named) {
            if (!event->name[0]) event->name[1] = 0;
            event->name[0] = TrackLetter(event);
            event->fieldMask |= EDL_COL_NAME;
            if (!(event->fieldMask & EDL_COL_FRAMEGRAB)) {
                CopyBounded(event->clipName, handle->list.title, EDL_CLIP_NAME_SIZE);
                if (event->clipName[0]) AppendBounded(event->clipName, EDL_CLIP_NAME_SIZE, "\\");
                AppendBounded(event->clipName, EDL_CLIP_NAME_SIZE, event->name);
                event->fieldMask |= EDL_COL_FRAMEGRAB;
            }
        }
    }

    if (!(event->fieldMask & EDL_COL_NAME)) {
        char text[TIMECODE_TEXT_SIZE] = {};
        const uint32_t word = (handle->modeWord & ~EDL_TCW_SEPARATORS) | EDL_TCW_DROP_SEMICOLON;
        TimecodeToText(event->srcIn, word, text);
        CopyBounded(event->name, text, EDL_NAME_SIZE);
    }
}

void FinishEvent(const EventReading& reading) {
    EdlHandle* handle = reading.handle;
    EdlLineStruct* event = reading.event;
    if (!(handle->list.flags & EDL_LIST_NO_COMMENT_NAMES)) NamesFromComment(reading);
    if (handle->list.fileTcMode & EDL_TC_DF)
        event->eventFlags |= EDL_EVENT_DROP_FRAME;
    else
        event->eventFlags &= ~EDL_EVENT_DROP_FRAME;
    if (!event->videoTracks && !event->audioTracks) {
        event->audioTracks = 3;
        event->videoTracks = 1;
    }
    EventNotes& notes = handle->notes[NOTES_GATHERED];
    if (notes.markerCount) PlaceResolveMarkers(notes, event->recIn);
}

// What a line is to the event reader: the first of its tests that takes it, in their order.
enum class LineKind : uint8_t {
    Clip,    // IsClipLine
    Aud,     // IsAudLine
    Fcm,     // ReadFcmLine
    Note,    // GPI, M2, M/S, SWM
    Title,   // ReadTitleLine, which has stored the title
    Event,   // IsEventLine
    Comment, // IsCommentLine, or a clip-name line: "* FROM CLIP NAME:", "* TO CLIP NAME:"
    Other,
};

// The tests are made in the reader's order, but only those that can take a line that begins
// with its first character: a keyword test compares that character first, so a line of
// another one is none of its lines.
LineKind SortLine(EdlHandle* handle, const char* line, uint32_t* fcmMode) {
    const char first = line[0];
    const char folded = FoldAscii(first);
    if ((first == '*' && StartsWithKeyword(line, "* clip:")) ||
        (first == ';' && StartsWithKeyword(line, "; clip:")) ||
        (folded == 'c' && StartsWithKeyword(line, "clip:")))
        return LineKind::Clip;
    // Tab logs of format 5 open a clip entry with any line that starts like a name.
    const auto byte = static_cast<unsigned char>(first);
    if (handle->list.format == EDL_FORMAT_HEADING_LOG &&
        (byte == ' ' || (byte >= 'A' && byte <= 'y')))
        return LineKind::Clip;
    switch (folded) {
    case 'a':
        if (IsAudLine(line)) return LineKind::Aud;
        break;
    case 'f':
    case '*':
        // "fcm" or "*fcm"
        if (FoldAscii(line[first == '*' ? 1 : 0]) == 'f' &&
            ReadFcmLine(handle, line, handle->list.tcMode, fcmMode))
            return LineKind::Fcm;
        break;
    case 'g':
    case 'm':
    case 's':
        if (IsGpiLine(line) || IsM2Line(line) || IsMsLine(line) || IsSwmLine(line))
            return LineKind::Note;
        break;
    case 't':
        if (ReadTitleLine(handle, line)) return LineKind::Title;
        break;
    default:
        break;
    }
    if (IsEventLineInBuffer(handle)) return LineKind::Event;
    // What IsCommentLine answers of a line that none of the tests above took. Clip-name lines
    // are no comment lines to it, yet they carry the name that the event's comment is searched
    // for: like every other line of a "*" that is no "*DS" line, they join the comment.
    if (!first || (first == '*' && StartsWithKeyword(line, "*DS ")) ||
        (folded == 'f' && StartsWithKeyword(line, "FINAL CUT PRO REEL:")))
        return LineKind::Other;
    if (first == ';' || first == '*' || StartsWithKeyword(line, "rem") ||
        StartsWithKeyword(line, "note"))
        return LineKind::Comment;
    if (handle->list.flags & EDL_LIST_REFUSE_BLACK) return LineKind::Other;
    return LineKind::Comment;
}

// Sorts one line into the event, or leaves it for the next call.
void TakeLine(EventReading& reading) {
    EdlHandle* handle = reading.handle;
    const char* line = handle->line;
    // The line is left for the next call as it stands: sorting it changed nothing in it.
    const auto stepBack = [&] {
        UnreadKeptLine(handle, line);
        reading.done = true;
    };
    const auto took = [&](LineSort sort) {
        NoteLine(handle, sort);
        reading.lines.Add(handle, line);
    };
    const auto tookOwnLine = [&] {
        NoteLine(handle, LineSort::Understood);
        reading.lines.Own(handle);
    };

    uint32_t lineMode = 0;
    const LineKind kind = SortLine(handle, line, &lineMode);
    // Every line that begins an event, or tells of the events behind it, ends the one read.
    if (reading.haveEvent && kind <= LineKind::Event) {
        stepBack();
        return;
    }
    switch (kind) {
    case LineKind::Clip:
        ReadClipLine(reading);
        tookOwnLine();
        return;
    case LineKind::Aud:
    case LineKind::Note:
    case LineKind::Title:
        took(LineSort::Understood);
        return;
    case LineKind::Fcm:
        // Only a frame-code-mode line changes the file's mode, and only for the events behind
        // it: the drop-frame flag of an event tells the mode that its times were read in.
        // A rate found from the labels holds for the whole list: the line says only drop or
        // non-drop frame within it.
        if (handle->list.flags & EDL_LIST_RATE_INFERRED) {
            const uint32_t current =
                (handle->list.fileTcMode & 0xFFu) ? handle->list.fileTcMode : handle->list.tcMode;
            lineMode = StandardFcmMode(line, current);
        }
        handle->list.fileTcMode = lineMode;
        RebuildModeWord(handle);
        took(LineSort::FrameCodeMode);
        return;
    case LineKind::Event:
        ReadEventLine(reading, TokensOfLine(handle));
        tookOwnLine();
        return;
    case LineKind::Comment:
        // Any line the classifier knows no better use for is a comment line, also one without
        // a marker: that one is kept, but it is no line the reader understood.
        AppendCommentLine(reading, line);
        took(SortOfOtherLine(line));
        return;
    case LineKind::Other:
        ReelFromComment(reading);
        took(SortOfOtherLine(line));
        return;
    }
}

} // namespace

uint32_t ReadEventLineByKinds(EdlHandle* handle, EdlLineStruct* event) {
    EventReading reading{handle, event};
    reading.commentLength = strlen(event->comment);
    ReadEventLine(reading, TokensOfLine(handle));
    return reading.problems;
}

void ResetEventRecord(EdlHandle* handle, EdlLineStruct* event) {
    if (!event->name || !event->clipName || !event->comment || !event->reelName || !event->fileName)
        edlInitEdlLineStruct(event);
    event->srcIn = 0;
    event->srcOut = 0;
    event->markIn = 0;
    event->markOut = 0;
    event->auxTime = 0;
    event->clipNumber = 0;
    event->videoTracks = 0;
    event->audioTracks = 0;
    event->reserved = 0;
    event->recIn = 0;
    event->recOut = 0;
    event->wipeNumber = 0;
    event->wipeDuration = 0;
    event->fieldMask = 0;
    event->editType = 'C';
    event->readerWord = EDL_READER_WORD;
    event->listNumber = handle ? handle->list.listNumber : 0;
    event->name[0] = 0;
    event->clipName[0] = 0;
    event->comment[0] = 0;
    event->reelName[0] = 0;
    event->fileName[0] = 0;
}

uint32_t ReadEvent(EdlHandle* handle, EdlLineStruct* event) {
    ResetEventRecord(handle, event);
    // The held record of a pair comes with the notes gathered for it.
    if (!handle->holdsEvent) ForgetNotes(handle);

    if ((handle->list.columnMask & EDL_COL_CSV_FILE) || handle->list.format == EDL_FORMAT_CSV)
        return ReadCsvLine(handle, event);
    if (handle->list.flags & EDL_LIST_COLUMN_TITLES) return ReadColumnLine(handle, event);

    // The pair may have ended at the end of the file; its held record is still to come.
    if (handle->holdsEvent) return ReadStandardEvent(handle, event);
    if (AtEnd(handle)) return EndOfLines(handle, EDL_ERR_END_OF_FILE);

    if (handle->list.columnMask & EDL_COL_TAPE)
        CopyBounded(event->reelName, handle->list.defaultReel, EDL_REEL_NAME_SIZE);
    if (ReadsStandardDialect(handle->list)) return ReadStandardEvent(handle, event);

    EventReading reading{handle, event};
    while (!(reading.done && reading.haveEvent)) {
        uint32_t result = EDL_OK;
        if (!NextEventLine(handle, reading.haveEvent, &result)) {
            if (result != EDL_OK) return result;
            break;
        }
        TakeLine(reading);
    }

    FinishEvent(reading);
    PlaceEvent(handle, reading.lines, reading.problems);
    return EDL_OK;
}
