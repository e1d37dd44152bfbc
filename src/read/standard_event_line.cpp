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
#include "read/file_look.h"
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
    ScannedTokens(const char* line, const TokenizedLine& tokens) : line_(line), tokens_(&tokens) {}
    bool Next(Token* token) {
        if (next_ >= tokens_->count) return false;
        const LineToken& scanned = tokens_->tokens[next_++];
        token->begin = line_ + scanned.begin;
        token->end = token->begin + scanned.length;
        token->scanned = &scanned;
        return true;
    }

  private:
    const char* line_;
    const TokenizedLine* tokens_;
    uint32_t next_ = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits only, of any count: a value past limit is cut to it and *tooLarge is set, so
// that a long number reads as a number and the rest of its line as written.
bool ReadDigits(const char* begin, const char* end, uint32_t limit, uint32_t* value,
                bool* tooLarge) {
    if (begin == end) return false;
    uint64_t number = 0;
    const char* p = begin;
    for (; p < end && number <= limit; ++p) {
        if (!IsDigit(*p)) return false;
        number = number * 10 + static_cast<uint64_t>(*p - '0');
    }
    for (const char* rest = p; rest < end; ++rest)
        if (!IsDigit(*rest)) return false;
    if (number > limit) {
        *value = limit;
        *tooLarge = true;
        return true;
    }
    *value = static_cast<uint32_t>(number);
    return true;
}

// The fields of the record that take the line's numbers: the event number, and the wipe code
// and duration, which are signed.
constexpr uint32_t EVENT_NUMBER_LIMIT = UINT32_MAX;
constexpr uint32_t EDIT_NUMBER_LIMIT = INT32_MAX;

// Tokens this long or longer are no times.
constexpr size_t SHORT_TOKEN_SIZE = 24;

// The numbering of the list's "A" fields, decided from all of them when the first field of
// several digits is read. Where the file cannot be looked over, the field decides alone.
ChannelNumbering NumberingFor(EdlHandle* handle, const AudioDigitField& field) {
    if (handle->channelNumbering == ChannelNumbering::Undecided) {
        FileLook look;
        if (LookOverFile(handle, handle->lineStart, LOOK_CHANNELS, &look))
            handle->channelNumbering =
                look.trackNumbers ? ChannelNumbering::TrackNumbers : ChannelNumbering::DigitSets;
        else
            handle->channelNumbering = NamesTrackNumber(field) ? ChannelNumbering::TrackNumbers
                                                               : ChannelNumbering::DigitSets;
        handle->fileLook.looked |= EDL_LOOK_CHANNELS;
        if (handle->channelNumbering == ChannelNumbering::TrackNumbers)
            handle->fileLook.looked |= EDL_LOOK_TRACK_NUMBERS;
    }
    return handle->channelNumbering;
}

bool ReadChannels(EdlHandle* handle, const Token& token, uint32_t* video, uint32_t* audio) {
    ChannelNumbering numbering = handle->channelNumbering;
    AudioDigitField field;
    if (numbering == ChannelNumbering::Undecided &&
        ReadAudioDigitField(token.begin, token.end, &field) && field.count > 1 &&
        !FindChannelCode(token.begin, token.end, video, audio))
        numbering = NumberingFor(handle, field);
    return ReadChannelField(token.begin, token.end, numbering, video, audio);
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
    bool codeTooLarge = false; // a glued wipe code past its field ("W99999999999")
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
    } else if (letter == 'W' && ReadDigits(token.begin + 1, token.end, EDIT_NUMBER_LIMIT,
                                           &edit->code, &edit->codeTooLarge)) {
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
    uint32_t times[MOST_TIMES];        // the first timeCount of them
    const char* timeBegin[MOST_TIMES]; // where each time's token stands in the line
    uint32_t timeLength[MOST_TIMES];
    bool badLabels[MOST_TIMES]; // the label of the time does not exist in its mode
    size_t timeCount = 0;
    bool sourceFrames = false; // both source times were frame numbers
    bool numberTooLarge = false;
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
    if (line->timeCount == 0 &&
        ReadDigits(token.begin, token.end, EDIT_NUMBER_LIMIT, &value, &line->numberTooLarge)) {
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

// Source times written as frame numbers, as VFX pulls write them: the last four tokens of the
// line are two numbers and the two record timecodes.
bool SourceFramesAt(const TokenizedLine& scanned, uint32_t first) {
    const uint32_t count = scanned.count;
    if (count < first + 4) return false;
    const LineToken* last = scanned.tokens + count - 4;
    return last[0].kind == TokenKind::Number && last[1].kind == TokenKind::Number &&
           last[2].kind == TokenKind::Timecode && last[3].kind == TokenKind::Timecode &&
           last[0].length < SHORT_TOKEN_SIZE && last[1].length < SHORT_TOKEN_SIZE;
}

// A frame number in the place of a source time.
void TakeSourceFrames(const Token& token, StandardLine* line) {
    const size_t at = line->timeCount++;
    line->timeBegin[at] = token.begin;
    line->timeLength[at] = static_cast<uint32_t>(token.Length());
    ReadDigits(token.begin, token.end, UINT32_MAX, &line->times[at], &line->numberTooLarge);
    line->badLabels[at] = false;
}

bool ParseLine(EdlHandle* handle, const char* text, const TokenizedLine& scanned,
               StandardLine* line) {
    ScannedTokens tokens(text, scanned);
    Token token;
    if (!tokens.Next(&token) || !ReadDigits(token.begin, token.end, EVENT_NUMBER_LIMIT,
                                            &line->number, &line->numberTooLarge))
        return false;
    if (!tokens.Next(&line->reel)) return false;

    // The channel field is the first channel code behind the reel's first token that an edit
    // type follows; everything in front of it is the reel. A line without one may have no reel:
    // its channel field stands behind the number.
    Token candidate;
    const char* reelEnd = line->reel.end;
    bool found = false;
    uint32_t taken = 2; // tokens of the line taken: the number and the reel's first
    while (!found && tokens.Next(&token)) {
        ++taken;
        // Read in place: a copy of the field just written would wait for its bytes.
        EditField& edit = line->edit;
        edit = EditField{};
        if (candidate.begin && ReadEditType(token, &edit) &&
            ReadChannels(handle, candidate, &line->video, &line->audio)) {
            found = true;
            break;
        }
        if (candidate.begin) reelEnd = candidate.end;
        candidate = token;
    }
    if (found) {
        line->reel.end = reelEnd;
    } else {
        ScannedTokens again(text, scanned);
        again.Next(&token);
        again.Next(&candidate);
        EditField& edit = line->edit;
        edit = EditField{};
        if (!again.Next(&token) || !ReadEditType(token, &edit) ||
            !ReadChannels(handle, candidate, &line->video, &line->audio))
            return false;
        line->reel.end = line->reel.begin;
        tokens = again;
        taken = 3;
    }

    if (line->edit.codeTooLarge) line->numberTooLarge = true;
    const bool sourceFrames = SourceFramesAt(scanned, taken);
    const uint32_t framesFrom = scanned.count - 4;
    for (uint32_t at = taken; tokens.Next(&token); ++at) {
        if (sourceFrames && at >= framesFrom && at < framesFrom + 2) {
            if (line->timeCount != 0 && at == framesFrom) return false;
            TakeSourceFrames(token, line);
        } else if (!TakeEditOrTime(token, line)) {
            return false;
        }
    }
    line->sourceFrames = sourceFrames;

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

// Times as written, also a record out in front of its in; the running record position fills
// only a record time the line lacks. Returns the EDL_PLACE_* bits of the times stored.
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
    if (!hasRecOut) {
        const uint32_t length = event->srcOut > event->srcIn ? event->srcOut - event->srcIn
                                                             : event->srcIn - event->srcOut;
        event->recOut = event->recIn + length;
    }
    handle->recordPosition = event->recOut;
    return problems;
}

} // namespace

bool ReadChannelField(const char* begin, const char* end, ChannelNumbering numbering,
                      uint32_t* video, uint32_t* audio) {
    if (FindChannelCode(begin, end, video, audio)) return true;
    AudioDigitField field;
    if (ReadAudioDigitField(begin, end, &field))
        return AudioDigitFieldTracks(field, numbering, video, audio);
    const auto length = static_cast<size_t>(end - begin);
    return length < CHANNEL_FIELD_SIZE && ParseTrackText(begin, length, video, audio) != 0;
}

bool ReadStandardEventLine(EdlHandle* handle, EdlLineStruct* event, uint32_t* problems,
                           EventTexts* texts) {
    const char* text = handle->line;
    StandardLine line;
    const TokenizedLine& tokens = TokensOfLine(handle);
    if (!ParseLine(handle, text, tokens, &line)) return false;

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
    if (line.sourceFrames)
        event->eventFlags |= EDL_EVENT_SOURCE_FRAMES;
    else
        event->eventFlags &= ~EDL_EVENT_SOURCE_FRAMES;
    *problems = StoreTimes(handle, text, line, event, texts);
    if (line.numberTooLarge) *problems |= EDL_PLACE_NUMBER_TOO_LARGE;
    return true;
}

bool LeadingEventNumber(const char* line, uint32_t* number) {
    TokenWalk tokens(line);
    Token token;
    bool tooLarge = false;
    return tokens.Next(&token) &&
           ReadDigits(token.begin, token.end, EVENT_NUMBER_LIMIT, number, &tooLarge);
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

namespace {

// A channel field as ParseLine takes one, without deciding the numbering of its digits.
bool IsChannelShape(const Token& token) {
    uint32_t video = 0, audio = 0;
    AudioDigitField field;
    return FindChannelCode(token.begin, token.end, &video, &audio) ||
           ReadAudioDigitField(token.begin, token.end, &field) ||
           (token.Length() < CHANNEL_FIELD_SIZE &&
            ParseTrackText(token.begin, token.Length(), &video, &audio) != 0);
}

bool FieldNamesTrackNumber(const Token& token) {
    AudioDigitField field;
    return ReadAudioDigitField(token.begin, token.end, &field) && ::NamesTrackNumber(field);
}

} // namespace

bool ChannelFieldNamesTrackNumber(const char* line) {
    // The channel field stands among the first tokens; those behind are the edit and the times.
    constexpr size_t FRONT = 48;
    Token tokens[FRONT];
    size_t count = 0;
    size_t timecodes = 0;
    TokenWalk walk(line);
    for (Token token; walk.Next(&token);) {
        if (count < FRONT) tokens[count++] = token;
        if (IsTimecodeShaped(token.begin, token.end)) ++timecodes;
    }
    uint32_t number = 0;
    bool tooLarge = false;
    if (timecodes < 2 || count < 3 ||
        !ReadDigits(tokens[0].begin, tokens[0].end, EVENT_NUMBER_LIMIT, &number, &tooLarge))
        return false;
    for (size_t at = 3; at < count; ++at) {
        EditField edit;
        if (ReadEditType(tokens[at], &edit) && IsChannelShape(tokens[at - 1]))
            return FieldNamesTrackNumber(tokens[at - 1]);
    }
    EditField edit;
    return ReadEditType(tokens[2], &edit) && FieldNamesTrackNumber(tokens[1]);
}