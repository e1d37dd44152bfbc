// The standard dialect's event line, read by position in one pass over its tokens: event
// number, reel (any text, also one that looks like a number or a timecode), channels, edit type
// with its numbers, then the times.
#include "read/standard_event_line.h"

#include <climits>
#include <cstring>
#include <utility>

#include "core/cmx_dialect.h"
#include "core/handle.h"
#include "read/event_place.h"
#include "read/line_scan.h"
#include "read/line_tests.h"
#include "text/text.h"

namespace {

struct Token {
    const char* begin = nullptr;
    const char* end = nullptr;
    const LineToken* scanned = nullptr; // its kind and value, for a token of the line scanned

    size_t Length() const { return static_cast<size_t>(end - begin); }
    char Upper(size_t at) const { return UpperAscii(begin[at]); }
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Tokens of a line where they stand: the line itself is not changed.
class TokenWalk {
  public:
    explicit TokenWalk(const char* line) : cursor_(line) {}
    bool Next(Token* token) {
        while (IsBlank(*cursor_)) ++cursor_;
        if (!*cursor_) return false;
        token->begin = cursor_;
        while (*cursor_ && !IsBlank(*cursor_)) ++cursor_;
        token->end = cursor_;
        return true;
    }

  private:
    const char* cursor_;
};

// The same tokens, of the line the handle scanned.
class ScannedTokens {
  public:
    ScannedTokens(const char* line, const TokenizedLine& tokens) : line_(line), tokens_(tokens) {}
    bool Next(Token* token) {
        if (next_ >= tokens_.count) return false;
        const LineToken& scanned = tokens_.tokens[next_++];
        token->begin = line_ + scanned.begin;
        token->end = token->begin + scanned.length;
        token->scanned = &scanned;
        return true;
    }

  private:
    const char* line_;
    const TokenizedLine& tokens_;
    uint32_t next_ = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits only, with a value that fits 31 bits.
bool ReadDigits(const char* begin, const char* end, uint32_t* value) {
    if (begin == end) return false;
    uint64_t number = 0;
    for (const char* p = begin; p < end; ++p) {
        if (!IsDigit(*p)) return false;
        number = number * 10 + static_cast<uint64_t>(*p - '0');
        if (number > INT32_MAX) return false;
    }
    *value = static_cast<uint32_t>(number);
    return true;
}

bool ReadDigits(const Token& token, uint32_t* value) {
    return ReadDigits(token.begin, token.end, value);
}

// Tokens this long or longer are no channels and no times.
constexpr size_t SHORT_TOKEN_SIZE = 24;

// "A1234V": the audio channels digit by digit, then the picture, as four-channel lists write.
bool ReadDigitChannels(const Token& token, uint32_t* video, uint32_t* audio) {
    const size_t length = token.Length();
    if (length < 3 || token.Upper(0) != 'A' || token.Upper(length - 1) != 'V') return false;
    uint32_t bits = 0;
    for (size_t i = 1; i + 1 < length; ++i) {
        const char c = token.begin[i];
        if (c < '1' || c > '9') return false;
        bits |= 1u << (c - '1');
    }
    *video = 1;
    *audio = bits;
    return true;
}

bool ReadChannels(const Token& token, uint32_t* video, uint32_t* audio) {
    if (FindChannelCode(token.begin, token.end, video, audio)) return true;
    if (ReadDigitChannels(token, video, audio)) return true;
    return token.Length() < SHORT_TOKEN_SIZE &&
           ParseTrackText(token.begin, token.Length(), video, audio) != 0;
}

// The edit type and the numbers that follow it.
struct EditField {
    char type = 'C';
    char keyKind = 0;
    uint32_t code = 0;
    uint32_t duration = 0;
    bool codeGlued = false;
    bool wantsKind = false; // a "K" that a "B" or "O" token may follow
    bool wantsCode = false; // a "W" whose code is the next token
    bool takesDuration = false;
    bool hasDuration = false;
};

bool ReadEditType(const Token& token, EditField* edit) {
    const size_t length = token.Length();
    const char letter = token.Upper(0);
    if (length == 1) {
        switch (letter) {
        case 'C':
            break;
        case 'D':
            edit->takesDuration = true;
            break;
        case 'W':
            edit->wantsCode = true;
            edit->takesDuration = true;
            break;
        case 'K':
            edit->wantsKind = true;
            edit->takesDuration = true;
            break;
        default:
            return false;
        }
    } else if (letter == 'K' && length == 2 && KeyKindOf(token.begin[1])) {
        edit->keyKind = KeyKindOf(token.begin[1]);
        edit->takesDuration = true;
    } else if (letter == 'W' && ReadDigits(token.begin + 1, token.end, &edit->code)) {
        edit->codeGlued = true;
        edit->takesDuration = true;
    } else {
        return false;
    }
    edit->type = letter;
    return true;
}

// The times behind the edit type: source in and out, then record in and out; a fifth stands
// for a duration written as a timecode in front of them.
constexpr size_t MOST_TIMES = 5;

struct StandardLine {
    uint32_t number = 0;
    Token reel;
    uint32_t video = 0;
    uint32_t audio = 0;
    EditField edit;
    uint32_t times[MOST_TIMES]; // the first timeCount of them
    const char* timeBegin[MOST_TIMES]; // where each time's token stands in the line
    uint32_t timeLength[MOST_TIMES];
    bool badLabels[MOST_TIMES]; // the label of the time does not exist in its mode
    size_t timeCount = 0;
};

// The scan converted every timecode-shaped token as ParseTimecodeToken converts it with the
// handle's mode word; a longer token than a time's is none.
bool ReadTime(const Token& token, uint32_t* frames, bool* badLabel) {
    if (token.scanned->kind != TokenKind::Timecode || token.Length() >= SHORT_TOKEN_SIZE)
        return false;
    *frames = token.scanned->value;
    *badLabel = !token.scanned->labelExists;
    return true;
}

// A token behind the edit type: a key kind, a wipe code, a duration or a time.
bool TakeEditOrTime(const Token& token, StandardLine* line) {
    EditField& edit = line->edit;
    if (edit.wantsKind) {
        edit.wantsKind = false;
        if (token.Length() == 1 && KeyKindOf(token.begin[0])) {
            edit.keyKind = KeyKindOf(token.begin[0]);
            return true;
        }
    }
    uint32_t value = 0;
    if (line->timeCount == 0 && ReadDigits(token, &value)) {
        if (edit.wantsCode) {
            edit.wantsCode = false;
            edit.code = value;
            return true;
        }
        if (!edit.takesDuration || edit.hasDuration) return false;
        edit.duration = value;
        edit.hasDuration = true;
        return true;
    }
    edit.wantsCode = false;
    if (line->timeCount == MOST_TIMES) return false;
    const size_t at = line->timeCount++;
    line->timeBegin[at] = token.begin;
    line->timeLength[at] = static_cast<uint32_t>(token.Length());
    return ReadTime(token, &line->times[at], &line->badLabels[at]);
}

bool ParseLine(const char* text, const TokenizedLine& scanned, StandardLine* line) {
    ScannedTokens tokens(text, scanned);
    Token token;
    if (!tokens.Next(&token) || !ReadDigits(token, &line->number)) return false;
    if (!tokens.Next(&line->reel)) return false;

    // The channel field is the first channel code behind the reel's first token that an edit
    // type follows; everything in front of it is the reel.
    Token candidate;
    const char* reelEnd = line->reel.end;
    bool found = false;
    while (!found && tokens.Next(&token)) {
        // Read in place: a copy of the field just written would wait for its bytes.
        EditField& edit = line->edit;
        edit = EditField{};
        if (candidate.begin && ReadEditType(token, &edit) &&
            ReadChannels(candidate, &line->video, &line->audio)) {
            found = true;
            break;
        }
        if (candidate.begin) reelEnd = candidate.end;
        candidate = token;
    }
    if (!found) return false;
    line->reel.end = reelEnd;

    while (tokens.Next(&token))
        if (!TakeEditOrTime(token, line)) return false;

    if (line->timeCount == MOST_TIMES) {
        EditField& edit = line->edit;
        if (!edit.takesDuration || edit.hasDuration) return false;
        edit.duration = line->times[0];
        edit.hasDuration = true;
        memmove(line->times, line->times + 1, (MOST_TIMES - 1) * sizeof line->times[0]);
        memmove(line->timeBegin, line->timeBegin + 1, (MOST_TIMES - 1) * sizeof line->timeBegin[0]);
        memmove(line->timeLength, line->timeLength + 1,
                (MOST_TIMES - 1) * sizeof line->timeLength[0]);
        memmove(line->badLabels, line->badLabels + 1, (MOST_TIMES - 1) * sizeof line->badLabels[0]);
        --line->timeCount;
    }
    return line->timeCount >= 2;
}

struct TimeSlot {
    uint32_t EdlLineStruct::*field;
    uint32_t fieldBit;
    uint32_t skipFlag;
    uint32_t text;        // its EDL_TEXT_* field
    uint32_t swappedText; // the field it lands in when source and record change places
};

constexpr TimeSlot timeSlots[] = {
    {&EdlLineStruct::srcIn, EDL_COL_SRC_IN, EDL_LIST_SKIP_SRC_TIMES, EDL_TEXT_SRC_IN,
     EDL_TEXT_REC_IN},
    {&EdlLineStruct::srcOut, EDL_COL_SRC_OUT, EDL_LIST_SKIP_SRC_TIMES, EDL_TEXT_SRC_OUT,
     EDL_TEXT_REC_OUT},
    {&EdlLineStruct::recIn, EDL_COL_REC_IN, EDL_LIST_SKIP_REC_TIMES, EDL_TEXT_REC_IN,
     EDL_TEXT_SRC_IN},
    {&EdlLineStruct::recOut, EDL_COL_REC_OUT, EDL_LIST_SKIP_REC_TIMES, EDL_TEXT_REC_OUT,
     EDL_TEXT_SRC_OUT},
};

void StoreEditType(const EditField& edit, EdlLineStruct* event) {
    event->editType = edit.type;
    event->fieldMask |= EDL_COL_TYPE;
    if (edit.codeGlued) event->fieldMask |= EDL_FIELD_TYPE_NUMBER;
    const int32_t duration = static_cast<int32_t>(edit.duration);
    switch (edit.type) {
    case 'D':
        // As the default reader stores a dissolve's number, the duration is its wipe number too.
        event->wipeNumber = duration;
        event->wipeDuration = duration;
        if (edit.hasDuration) event->fieldMask |= EDL_FIELD_WIPE_NUMBERS;
        break;
    case 'W':
        event->wipeNumber = static_cast<int32_t>(edit.code);
        event->wipeDuration = duration;
        event->fieldMask |= EDL_FIELD_WIPE_NUMBERS;
        break;
    case 'K':
        event->wipeNumber = 0;
        event->wipeDuration = duration;
        event->extraText[0] = edit.keyKind;
        event->extraText[1] = 0;
        if (edit.keyKind) event->fieldMask |= EDL_FIELD_KEY_TEXT;
        break;
    default:
        event->wipeNumber = 0;
        event->wipeDuration = 0;
        break;
    }
}

// Times as written; the running record position fills only a record time the line lacks, and
// an out point in front of its in point, which the record cannot hold. Returns the
// EDL_PLACE_* bits of the times stored.
uint32_t StoreTimes(EdlHandle* handle, const char* text, const StandardLine& line,
                    EdlLineStruct* event, EventTexts* texts) {
    const uint32_t flags = handle->list.flags;
    bool stored[4] = {};
    uint32_t problems = 0;
    for (size_t i = 0; i < line.timeCount; ++i) {
        const TimeSlot& slot = timeSlots[i];
        if (flags & slot.skipFlag) continue;
        ViewEventText(texts, (flags & EDL_LIST_SWAP_SRC_REC) ? slot.swappedText : slot.text,
                      TextPlace::EVENT_LINE, static_cast<size_t>(line.timeBegin[i] - text),
                      line.timeLength[i]);
        event->*slot.field = line.times[i];
        event->fieldMask |= slot.fieldBit;
        stored[i] = true;
        if (line.badLabels[i]) problems |= PlaceBitOfSlot(static_cast<uint32_t>(i));
    }
    event->markIn = event->srcIn;
    event->markOut = event->srcOut;
    bool hasRecIn = stored[2];
    bool hasRecOut = stored[3];
    if (flags & EDL_LIST_SWAP_SRC_REC) {
        std::swap(event->srcIn, event->recIn);
        std::swap(event->srcOut, event->recOut);
        hasRecIn = stored[0];
        hasRecOut = stored[1];
        problems = SwapPlaceBits(problems);
    }
    if (!hasRecIn) event->recIn = handle->recordPosition;
    if (hasRecIn && hasRecOut && event->recOut < event->recIn &&
        !(problems & (EDL_PLACE_BAD_REC_IN | EDL_PLACE_BAD_REC_OUT)))
        problems |= EDL_PLACE_REC_OUT_BEFORE_IN;
    if (!hasRecOut || event->recOut < event->recIn) {
        const uint32_t length = event->srcOut > event->srcIn ? event->srcOut - event->srcIn
                                                             : event->srcIn - event->srcOut;
        event->recOut = event->recIn + length;
    }
    handle->recordPosition = event->recOut;
    return problems;
}

} // namespace

bool ReadStandardEventLine(EdlHandle* handle, EdlLineStruct* event, uint32_t* problems,
                           EventTexts* texts) {
    const char* text = handle->line;
    StandardLine line;
    const TokenizedLine& tokens = TokensOfLine(handle);
    if (!ParseLine(text, tokens, &line)) return false;

    const size_t kept =
        tokens.length < EDL_FILE_NAME_SIZE - 1 ? tokens.length : EDL_FILE_NAME_SIZE - 1;
    CopyBytes(event->fileName, text, kept);
    event->fileName[kept] = 0;
    event->clipNumber = line.number;
    const size_t reelLength =
        line.reel.Length() < EDL_REEL_NAME_SIZE - 1 ? line.reel.Length() : EDL_REEL_NAME_SIZE - 1;
    memcpy(event->reelName, line.reel.begin, reelLength);
    event->reelName[reelLength] = 0;
    KeepEventLine(texts, text, tokens.length);
    ViewEventText(texts, EDL_TEXT_REEL, TextPlace::EVENT_LINE,
                  static_cast<size_t>(line.reel.begin - text), line.reel.Length());
    event->videoTracks = line.video;
    event->audioTracks = line.audio;
    event->fieldMask |= EDL_COL_CLIP | EDL_COL_TAPE | EDL_COL_TRACKS;
    StoreEditType(line.edit, event);
    *problems = StoreTimes(handle, text, line, event, texts);
    return true;
}

bool LeadingEventNumber(const char* line, uint32_t* number) {
    TokenWalk tokens(line);
    Token token;
    return tokens.Next(&token) && ReadDigits(token, number);
}

bool ReadAudLine(const char* line, uint32_t* audio) {
    if (!StartsWithKeyword(line, "aud") || (line[3] && !IsBlank(line[3]))) return false;
    TokenWalk tokens(line + 3);
    Token token;
    uint32_t bits = 0;
    while (tokens.Next(&token)) {
        if (token.Length() != 1 || (token.begin[0] != '3' && token.begin[0] != '4')) return false;
        bits |= token.begin[0] == '3' ? 0x4u : 0x8u;
    }
    *audio = bits;
    return true;
}
