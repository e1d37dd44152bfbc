// One pass over the lines of a file before they are read as events.
#include "read/file_look.h"

#include <cstring>
#include <new>

#include "core/cmx_dialect.h"
#include "host/kx_util.h"
#include "host/timecode.h"
#include "read/line_reader.h"
#include "read/line_scan.h"
#include "read/standard_event_line.h"

namespace {

// What the line reader keeps of a line: the look sees the same characters.
constexpr size_t LINE_LIMIT = LINE_READ_SIZE - 1;
constexpr size_t PIECE_SIZE = 64 * 1024;

bool IsGap(char c) { return ClassOf(c) & BYTE_TOKEN_GAP; }
bool IsDigit(char c) { return ClassOf(c) & BYTE_DIGIT; }

// A token of a line that is not zero-terminated, found from its end.
struct Span {
    const char* begin;
    const char* end;
};

// The token in front of end (past the gaps there); empty at the line's start.
Span TokenBefore(const char* line, const char* end) {
    while (end > line && IsGap(end[-1])) --end;
    const char* begin = end;
    while (begin > line && !IsGap(begin[-1])) --begin;
    return {begin, end};
}

// A digit first, then digits and separators, at least one separator; *frames receives the
// digits behind the last separator.
bool TimecodeFrames(const Span& token, uint32_t* frames) {
    if (token.begin == token.end || !IsDigit(*token.begin)) return false;
    const char* last = nullptr;
    for (const char* p = token.begin; p < token.end; ++p) {
        const uint8_t c = ClassOf(*p);
        if (c & BYTE_TC_SEPARATOR)
            last = p;
        else if (!(c & BYTE_DIGIT))
            return false;
    }
    if (!last) return false;
    uint32_t value = 0;
    for (const char* p = last + 1; p < token.end && value < 1000000; ++p)
        value = value * 10 + static_cast<uint32_t>(*p - '0');
    *frames = value;
    return true;
}

bool IsTimeToken(const Span& token) {
    uint32_t frames = 0;
    if (TimecodeFrames(token, &frames)) return true;
    if (token.begin == token.end) return false;
    for (const char* p = token.begin; p < token.end; ++p)
        if (!IsDigit(*p)) return false;
    return true; // a frame number
}

class Looker {
  public:
    Looker(unsigned parts, FileLook* look, bool fromStart)
        : rates_(parts & LOOK_RATES), channels_(parts & LOOK_CHANNELS), look_(look),
          atFileStart_(fromStart) {}

    // A piece of the file; false once nothing more can change the look.
    bool Take(const char* bytes, size_t count) {
        size_t at = 0;
        if (atFileStart_) {
            atFileStart_ = false;
            if (count >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) at = 3;
        }
        const auto size = static_cast<uint32_t>(count);
        while (at < count) {
            const uint32_t end = FindLineEnd(bytes, static_cast<uint32_t>(at), size);
            if (end == size) {
                Carry(bytes + at, count - at);
                break;
            }
            if (carried_ || carryCut_) {
                Carry(bytes + at, end - at);
                Line(carry_, carried_);
                carried_ = 0;
                carryCut_ = false;
            } else {
                const size_t length = end - at;
                Line(bytes + at, length < LINE_LIMIT ? length : LINE_LIMIT);
            }
            at = end + 1;
        }
        return rates_ || !look_->trackNumbers;
    }

    void Finish() {
        if (carried_) Line(carry_, carried_);
        carried_ = 0;
        if (look_->recordLabels == 0) look_->lowestFrames = 0;
    }

  private:
    void Carry(const char* bytes, size_t count) {
        const size_t room = LINE_LIMIT - carried_;
        if (count > room) {
            count = room;
            carryCut_ = true;
        }
        memcpy(carry_ + carried_, bytes, count);
        carried_ += count;
    }

    void Line(const char* line, size_t length) {
        const char* p = line;
        const char* const end = line + length;
        while (p < end && IsGap(*p)) ++p;
        if (p == end || !IsDigit(*p)) return;
        if (rates_) RecordLabels(p, end);
        if (channels_ && !look_->trackNumbers && HoldsLongAudioField(p, end)) {
            char text[LINE_LIMIT + 1];
            const auto count = static_cast<size_t>(end - p);
            memcpy(text, p, count);
            text[count] = 0;
            look_->trackNumbers = ChannelFieldNamesTrackNumber(text);
        }
    }

    // The last four tokens of an event line are its times: the record times are the last two.
    void RecordLabels(const char* line, const char* end) {
        const Span recordOut = TokenBefore(line, end);
        const Span recordIn = TokenBefore(line, recordOut.begin);
        uint32_t inFrames = 0, outFrames = 0;
        if (!TimecodeFrames(recordOut, &outFrames) || !TimecodeFrames(recordIn, &inFrames)) return;
        const Span sourceOut = TokenBefore(line, recordIn.begin);
        const Span sourceIn = TokenBefore(line, sourceOut.begin);
        // The event number stands in front of the source times.
        if (sourceIn.begin == line || !IsTimeToken(sourceOut) || !IsTimeToken(sourceIn)) return;
        Count(inFrames);
        Count(outFrames);
    }

    void Count(uint32_t frames) {
        if (look_->recordLabels++ == 0 || frames < look_->lowestFrames)
            look_->lowestFrames = frames;
        if (frames > look_->highestFrames) look_->highestFrames = frames;
    }

    // An "A" followed by two digits: the only lines whose channel field may need the numbering.
    static bool HoldsLongAudioField(const char* p, const char* end) {
        for (; end - p >= 3; ++p)
            if ((p[0] == 'A' || p[0] == 'a') && IsDigit(p[1]) && IsDigit(p[2])) return true;
        return false;
    }

    bool rates_;
    bool channels_;
    FileLook* look_;
    bool atFileStart_;
    char carry_[LINE_LIMIT];
    size_t carried_ = 0;
    bool carryCut_ = false; // the carried line is longer than the reader keeps
};

bool TakePiece(void* context, const char* bytes, size_t count) {
    return static_cast<Looker*>(context)->Take(bytes, count);
}

bool InNtscFamily(uint32_t mode) {
    switch (mode) {
    case EDL_TC_NDF:
    case EDL_TC_DF:
    case EDL_TC_5994:
    case EDL_TC_60:
    case EDL_TC_NTSC_FILM:
    case EDL_TC_2398DF:
        return true;
    default:
        return false;
    }
}

bool IsDropMode(uint32_t mode) {
    return mode == EDL_TC_DF || mode == EDL_TC_5994 || mode == EDL_TC_2398DF;
}

// Below this many record labels a list is too short for its frames fields to show a slower
// rate than the one it was opened in.
constexpr uint64_t LABELS_FOR_A_SLOWER_RATE = 400;

} // namespace

bool LookOverFile(EdlHandle* handle, int64_t offset, unsigned parts, FileLook* look) {
    *look = FileLook{};
    // Heap memory: the look runs inside a read, whose callers may be short of stack.
    auto* piece = static_cast<char*>(KxAlloc(PIECE_SIZE));
    if (!piece) return false;
    auto* looker = static_cast<Looker*>(KxAlloc(sizeof(Looker)));
    if (!looker) {
        KxFree(piece);
        return false;
    }
    new (looker) Looker(parts, look, offset == 0);
    const bool read = ReadFileFrom(handle, offset, piece, PIECE_SIZE, TakePiece, looker);
    looker->Finish();
    looker->~Looker();
    KxFree(looker);
    KxFree(piece);
    return read;
}

uint32_t InferredMode(uint32_t opened, uint32_t highest, uint64_t labels) {
    const uint32_t mode = opened & 0xFFu;
    const uint32_t rate = TimecodeFrameRate(mode);
    if (highest >= 60) return mode;
    if (highest >= rate) {
        switch (mode) {
        case EDL_TC_NDF:
            return EDL_TC_60;
        case EDL_TC_DF:
            return EDL_TC_5994;
        case EDL_TC_PAL:
            return highest < 50 ? EDL_TC_50 : EDL_TC_60;
        case EDL_TC_FILM:
        case EDL_TC_NTSC_FILM:
            return highest < 30 ? EDL_TC_NDF : EDL_TC_60;
        case EDL_TC_2398DF:
            return highest < 30 ? EDL_TC_DF : EDL_TC_5994;
        default:
            return mode;
        }
    }
    if (labels < LABELS_FOR_A_SLOWER_RATE) return mode;
    if (highest == 23) {
        if (!InNtscFamily(mode)) return EDL_TC_FILM;
        return IsDropMode(mode) ? EDL_TC_2398DF : EDL_TC_NTSC_FILM;
    }
    if (highest == 24) return EDL_TC_PAL;
    return mode;
}

uint32_t InferredFrameRate(uint32_t opened, uint32_t frameRate, uint32_t inferred) {
    const uint32_t rate = TimecodeFrameRate(inferred);
    // The NTSC rates run a thousandth slow: 23.98, 29.97, 59.94.
    const bool slow =
        InNtscFamily(opened & 0xFFu) && frameRate % 100 != 0 && rate != 25 && rate != 50;
    if (!slow) return rate * 100;
    return rate == 24 ? 2398 : rate == 30 ? 2997 : 5994;
}

void LookAtOpen(EdlHandle* handle) {
    EdlListStruct& list = handle->list;
    EdlFileLook& found = handle->fileLook;
    found.size = sizeof found;
    found.openedMode = found.inferredMode = list.tcMode;
    if (!(list.flags & EDL_LIST_INFER_RATE)) return;
    const bool standard = ReadsStandardDialect(list);
    FileLook look;
    const unsigned parts = standard ? LOOK_RATES | LOOK_CHANNELS : LOOK_RATES;
    if (!LookOverFile(handle, ReadPosition(handle), parts, &look)) return;
    found.looked |= EDL_LOOK_RATES;
    found.recordLabels = look.recordLabels;
    found.lowestFrames = look.lowestFrames;
    found.highestFrames = look.highestFrames;
    if (standard) {
        found.looked |= EDL_LOOK_CHANNELS;
        handle->channelNumbering =
            look.trackNumbers ? ChannelNumbering::TrackNumbers : ChannelNumbering::DigitSets;
        if (look.trackNumbers) found.looked |= EDL_LOOK_TRACK_NUMBERS;
    }
    const uint32_t mode = InferredMode(list.tcMode, look.highestFrames, look.recordLabels);
    if (mode == (list.tcMode & 0xFFu)) return;
    list.frameRate = InferredFrameRate(list.tcMode, list.frameRate, mode);
    list.tcMode = (list.tcMode & ~0xFFu) | mode;
    list.fileTcMode = list.tcMode;
    list.flags |= EDL_LIST_RATE_INFERRED;
    found.looked |= EDL_LOOK_RATE_INFERRED;
    found.inferredMode = list.tcMode;
}
