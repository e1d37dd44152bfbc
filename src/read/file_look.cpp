// One pass over the lines of a file before they are read as events.
#include "read/file_look.h"

#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

uint32_t PairAt(const char* p) { return static_cast<uint32_t>(p[0] - '0') * 10 + (p[1] - '0'); }

// The 48 bytes in front of end are " HH:MM:SS:FF" four times, all three at once.
bool EndsInFourLabels(const char* end) {
    const char* p = end - 48;
#if defined(__SSE2__)
    // Bit i for byte i: the digits, the colons and the blanks of the four labels.
    constexpr uint64_t LABEL_DIGITS = 0b11011011011ull << 1;
    constexpr uint64_t DIGITS =
        LABEL_DIGITS | LABEL_DIGITS << 12 | LABEL_DIGITS << 24 | LABEL_DIGITS << 36;
    constexpr uint64_t LABEL_COLONS = 0b00100100100ull << 1;
    constexpr uint64_t COLONS =
        LABEL_COLONS | LABEL_COLONS << 12 | LABEL_COLONS << 24 | LABEL_COLONS << 36;
    constexpr uint64_t BLANKS = 1ull | 1ull << 12 | 1ull << 24 | 1ull << 36;
    const __m128i colon = _mm_set1_epi8(':');
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    uint64_t digits = 0, colons = 0, blanks = 0;
    for (int i = 0; i < 3; ++i) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i fromZero = _mm_sub_epi8(chunk, zero);
        const auto shift = static_cast<unsigned>(16 * i);
        digits |= static_cast<uint64_t>(static_cast<unsigned>(
                      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(fromZero, nine), fromZero))))
                  << shift;
        colons |= static_cast<uint64_t>(
                      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, colon))))
                  << shift;
        blanks |= static_cast<uint64_t>(
                      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, blank))))
                  << shift;
    }
    if ((digits & DIGITS) == DIGITS && (colons & COLONS) == COLONS && (blanks & BLANKS) == BLANKS)
        return true;
#endif
    // Other separators and gaps, as a timecode may have them.
    return IsGap(p[0]) && IsGap(p[12]) && IsGap(p[24]) && IsGap(p[36]) && IsLabelAt(p + 1) &&
           IsLabelAt(p + 13) && IsLabelAt(p + 25) && IsLabelAt(p + 37);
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
        size_t lineStart = at;
        // A line of the piece before goes on in this one.
        bool continuing = carried_ || carryCut_;
        const auto endLine = [&](size_t end) {
            if (continuing) {
                Carry(bytes + lineStart, end - lineStart);
                Line(carry_, carried_);
                carried_ = 0;
                carryCut_ = false;
                continuing = false;
            } else {
                // A line behind a CR begins with the LF of the pair.
                size_t start = lineStart;
                if (start < end && bytes[start] == '\n') ++start;
                const size_t length = end - start;
                if (length && MayOpenEvent(bytes[start]))
                    Line(bytes + start, length < LINE_LIMIT ? length : LINE_LIMIT);
            }
            lineStart = end + 1;
        };
#if defined(__SSE2__)
        // Line ends sixteen bytes at a time, the LF of a CR LF pair left out: most lines are
        // short, and most are no event line.
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        for (; count - at >= 16; at += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
            const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr)));
            const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf)));
            unsigned ends = crs | (lfs & ~((crs << 1) | (afterCr_ ? 1u : 0u)));
            afterCr_ = crs >> 15;
            for (; ends; ends &= ends - 1)
                endLine(at + static_cast<size_t>(std::countr_zero(ends)));
        }
#endif
        for (; at < count; ++at) {
            const char c = bytes[at];
            if (c == '\r' || (c == '\n' && !afterCr_)) endLine(at);
            afterCr_ = c == '\r';
        }
        if (lineStart < count) Carry(bytes + lineStart, count - lineStart);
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

    // Event lines begin with their number: the other lines are passed over at once.
    static bool MayOpenEvent(char first) { return ClassOf(first) & (BYTE_DIGIT | BYTE_TOKEN_GAP); }

    void Line(const char* line, size_t length) {
        if (length == 0 || !MayOpenEvent(line[0])) return;
        const char* p = line;
        const char* const end = line + length;
        while (p < end && IsGap(*p)) ++p;
        if (p == end || !IsDigit(*p)) return;
        // The channel field stands in front of the times: four labels hold no "A".
        const char* front = end;
        while (front > p && IsGap(front[-1])) --front;
        const bool labels = front - p >= 48 && EndsInFourLabels(front);
        if (labels) front -= 48;
        if (rates_) RecordLabels(p, end, labels);
        if (channels_ && !look_->trackNumbers && HoldsLongAudioField(p, front)) {
            char text[LINE_LIMIT + 1];
            const auto count = static_cast<size_t>(end - p);
            memcpy(text, p, count);
            text[count] = 0;
            look_->trackNumbers = ChannelFieldNamesTrackNumber(text);
        }
    }

    // The last four tokens of an event line are its times: the record times are the last two.
    // Nearly every event line ends in four labels, one blank apart (fourLabels).
    void RecordLabels(const char* line, const char* end, bool fourLabels) {
        while (end > line && IsGap(end[-1])) --end;
        if (fourLabels) {
            Count(PairAt(end - 14));
            Count(PairAt(end - 2));
            return;
        }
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
#if defined(__SSE2__)
        // The letters sixteen at a time, the last sixteen overlapping those before them; the
        // few lines with an "A" are looked at closer.
        if (end - p >= 16) {
            const __m128i upper = _mm_set1_epi8('A');
            const __m128i lower = _mm_set1_epi8('a');
            for (const char* at = p;;) {
                const bool last = end - at <= 16;
                if (last) at = end - 16;
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
                auto letters = static_cast<unsigned>(_mm_movemask_epi8(
                    _mm_or_si128(_mm_cmpeq_epi8(chunk, upper), _mm_cmpeq_epi8(chunk, lower))));
                if (at < p) letters &= ~0u << (p - at);
                for (; letters; letters &= letters - 1) {
                    const char* a = at + std::countr_zero(letters);
                    if (end - a >= 3 && IsDigit(a[1]) && IsDigit(a[2])) return true;
                }
                if (last) return false;
                p = at += 16;
            }
        }
#endif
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
    bool afterCr_ = false;  // the byte before the piece's first one was a CR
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
    // Logs have no record times, and name their rate in their header.
    if (list.format == EDL_FORMAT_HEADING_LOG || list.format == EDL_FORMAT_CSV ||
        (list.columnMask & EDL_COL_CSV_FILE) || (list.flags & EDL_LIST_COLUMN_TITLES))
        return;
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
