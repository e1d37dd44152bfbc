// The line scanner: every token of a line classed, counted and (numbers and timecodes) valued
// in one pass, a table look-up per character.
#include "read/line_scan.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/timecode.h"
#include "read/line_tests.h"
#include "text/text.h"

namespace {

// The comment-token test of IsCommentToken on a token that is not zero-terminated.
bool OpensComment(const char* begin, size_t length) {
    if (*begin != ';' && *begin != '*' && *begin != '\'') return false;
    const auto clipAt = [&](size_t at) {
        return length >= at + 5 && StartsWithNoCase(begin + at, "clip:");
    };
    return !clipAt(1) && !(length >= 2 && clipAt(2));
}

// A "bl" (black) source token, unless it is a track designation. The one-character edit types
// that are also let through can never begin with "bl", so only the track parser matters here.
bool IsBlackToken(const char* begin, size_t length) {
    if (length < 2 || FoldAscii(begin[0]) != 'b' || FoldAscii(begin[1]) != 'l') return false;
    uint32_t video = 0;
    uint32_t audio = 0;
    return !ParseTrackText(begin, length, &video, &audio);
}

bool IsDigit(char c) { return ClassOf(c) & BYTE_DIGIT; }
bool EndsToken(char c) { return ClassOf(c) & (BYTE_TOKEN_GAP | BYTE_LINE_END); }

// "HH:MM:SS:FF" with any separators, a token of its own: nearly every time of a list. end is
// the line's terminating zero; the twelve characters looked at lie in front of it or on it.
bool IsPlainTimecode(const char* p, const char* end) {
    return end - p >= 11 && IsLabelAt(p) && EndsToken(p[11]);
}

#if defined(__SSE2__)
// Bit i: byte i of chunk is a blank, tab, CR or LF.
unsigned GapMask(__m128i chunk) {
    const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')),
                                        _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t')));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')),
                                      _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(blanks, ends)));
}

// Bit i: byte i of chunk is a digit.
unsigned DigitMask(__m128i chunk) {
    const __m128i fromZero = _mm_sub_epi8(chunk, _mm_set1_epi8('0'));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero)));
}
#endif

// The first character behind the gap character at p that is no gap; end is the line's
// terminating zero. Gaps are mostly blanks: eight are looked at together.
const char* SkipGap(const char* p, const char* end) {
    for (++p;; ++p) {
        if constexpr (std::endian::native == std::endian::little) {
            for (; end - p >= 8; p += 8) {
                uint64_t eight;
                memcpy(&eight, p, sizeof eight);
                if (const uint64_t other = eight ^ 0x2020202020202020u) {
                    p += std::countr_zero(other) / 8;
                    break;
                }
            }
        }
        if (!(ClassOf(*p) & BYTE_TOKEN_GAP)) return p;
    }
}

uint32_t PairAt(const char* p) { return static_cast<uint32_t>(p[0] - '0') * 10 + (p[1] - '0'); }

template <bool KEEP>
void Scan(const EdlHandle* handle, const char* line, LineCounts* out, LineToken* tokens) {
    const uint32_t flags = handle ? handle->list.flags : 0;
    const bool refuseBlack = flags & EDL_LIST_REFUSE_BLACK;
    // Where no separator can name a mode (ConvertShapedTimecode), a plain label is converted
    // from its fields in the handle's mode.
    const uint32_t modeWord = handle ? handle->modeWord : 0;
    const bool fixedMode = (flags & (EDL_LIST_NO_TC_SEPARATOR_MODE | EDL_LIST_NO_TC_SEPARATORS)) ||
                           modeWord == EDL_TC_PAL || modeWord == EDL_TC_FILM;
    // Plain labels of a mode that drops none are counted here.
    const uint32_t labelMode = modeWord ? modeWord : EDL_TC_NDF;
    const uint32_t plainRate = KEEP && fixedMode ? PlainLabelRate(labelMode) : 0;
    uint32_t count = 0, numbers = 0, timecodes = 0, beforeComment = 0;
    bool black = false;
    bool inComment = false;
    const char* const end = line + strlen(line);
    const char* p = line;
    for (;;) {
        if (ClassOf(*p) & BYTE_TOKEN_GAP) p = SkipGap(p, end);
        if (p == end) break;
        const char* begin = p;
        TokenKind kind = TokenKind::Other;
        uint32_t number = 0;
        bool plainTimecode = false;
        if (!IsDigit(*p)) {
            // Neither a number nor a timecode: only its end matters.
            while (!EndsToken(*p)) ++p;
        } else if (IsPlainTimecode(p, end)) {
            kind = TokenKind::Timecode;
            plainTimecode = true;
            p += 11;
        } else {
            uint8_t every = BYTE_DIGIT; // all characters are digits
            uint8_t some = 0;           // some character is a timecode separator
            bool foreign = false;       // some character is neither
            for (uint8_t c; !((c = ClassOf(*p)) & (BYTE_TOKEN_GAP | BYTE_LINE_END)); ++p) {
                every &= c;
                some |= c;
                foreign |= c == 0;
            }
            if (every & BYTE_DIGIT) {
                kind = TokenKind::Number;
                // As ParseNumberToken reads it: 32 bits that wrap.
                for (const char* d = begin; d < p; ++d)
                    number = number * 10u + static_cast<uint32_t>(*d - '0');
            } else if (!foreign && (some & BYTE_TC_SEPARATOR)) {
                kind = TokenKind::Timecode;
            }
        }
        const auto length = static_cast<size_t>(p - begin);
        const bool opensComment = kind == TokenKind::Other &&
                                  (*begin == ';' || *begin == '*' || *begin == '\'') &&
                                  OpensComment(begin, length);
        if (opensComment) inComment = true;
        if (kind == TokenKind::Number) ++numbers;
        if (kind == TokenKind::Timecode) {
            ++timecodes;
            if (!inComment) ++beforeComment;
        }
        if (refuseBlack && kind == TokenKind::Other && !black) black = IsBlackToken(begin, length);
        if constexpr (KEEP) {
            if (count < MOST_LINE_TOKENS) {
                LineToken& token = tokens[count];
                token.begin = static_cast<uint16_t>(begin - line);
                token.length = static_cast<uint16_t>(length);
                token.kind = kind;
                token.opensComment = opensComment;
                token.labelExists = true;
                token.value = number;
                if (plainTimecode && fixedMode) {
                    const uint32_t hours = PairAt(begin), minutes = PairAt(begin + 3);
                    const uint32_t seconds = PairAt(begin + 6), frames = PairAt(begin + 9);
                    if (plainRate && minutes < 60 && seconds < 60 && frames < plainRate) {
                        token.value = ((hours * 60 + minutes) * 60 + seconds) * plainRate + frames;
                    } else {
                        const uint32_t read = TimecodeFromLabel(hours, minutes, seconds, frames,
                                                                labelMode, &token.value);
                        token.labelExists = read & TC_LABEL_EXISTS;
                    }
                } else if (kind == TokenKind::Timecode) {
                    ConvertShapedTimecode(handle, begin, p, &token.value, &token.labelExists);
                }
            }
        }
        ++count;
    }
    out->length = static_cast<uint32_t>(p - line);
    out->count = count < MOST_LINE_TOKENS ? count : static_cast<uint32_t>(MOST_LINE_TOKENS);
    out->numbers = numbers;
    out->timecodes = timecodes;
    out->timecodesBeforeComment = beforeComment;
    out->black = black;
}

} // namespace

void ScanLine(const EdlHandle* handle, const char* line, TokenizedLine* tokens) {
    Scan<true>(handle, line, tokens, tokens->tokens);
}

void CountLineTokens(const EdlHandle* handle, const char* line, LineCounts* counts) {
    Scan<false>(handle, line, counts, nullptr);
}

namespace {
bool HoldsTokensOfLine(const EdlHandle* handle) {
    const TokenCache& cache = handle->tokens;
    return cache.valid && cache.lineSerial == handle->lineSerial &&
           cache.modeWord == handle->modeWord && cache.flags == handle->list.flags;
}
} // namespace

const TokenizedLine& TokensOfLine(EdlHandle* handle) {
    TokenCache& cache = handle->tokens;
    if (!HoldsTokensOfLine(handle)) {
        ScanLine(handle, handle->line, &cache.line);
        cache.valid = true;
        cache.lineSerial = handle->lineSerial;
        cache.modeWord = handle->modeWord;
        cache.flags = handle->list.flags;
    }
    return cache.line;
}

bool IsEventLineInBuffer(EdlHandle* handle) {
    const char* line = handle->line;
    if (!line[0] || line[0] == ';' || line[1] == ';') return false;
    // A line whose first token is no number is seldom an event line: it is scanned whole only
    // when it may be one.
    const char* first = line;
    while (ClassOf(*first) & BYTE_TOKEN_GAP) ++first;
    if (!IsDigit(*first) && !HoldsTokensOfLine(handle) && !MayBeEventLine(first)) return false;
    return IsEventLineOf(handle, line, TokensOfLine(handle));
}

bool MayBeEventLine(const char* line) {
    // A number and two timecodes: three tokens that begin with a digit, a digit that begins
    // the line or stands behind a gap.
    const size_t length = strlen(line);
    uint32_t digitTokens = 0;
    bool afterGap = true;
    size_t at = 0;
#if defined(__SSE2__)
    for (; length - at >= 16; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
        const unsigned gaps = GapMask(chunk);
        for (unsigned starts = DigitMask(chunk) & (gaps << 1 | static_cast<unsigned>(afterGap));
             starts; starts &= starts - 1)
            if (++digitTokens == 3) return true;
        afterGap = gaps >> 15 & 1u;
    }
#endif
    for (; at < length; ++at) {
        const uint8_t c = ClassOf(line[at]);
        if ((c & BYTE_DIGIT) && afterGap && ++digitTokens == 3) return true;
        afterGap = c & BYTE_TOKEN_GAP;
    }
    return false;
}

bool IsEventLineOf(const EdlHandle* handle, const char* line, const LineCounts& counts) {
    if (!line[0] || line[0] == ';' || line[1] == ';') return false;
    if (counts.black && handle && (handle->list.flags & EDL_LIST_REFUSE_BLACK)) return false;
    return counts.timecodes >= 2 && counts.numbers >= 1;
}
