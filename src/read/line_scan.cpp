// The line scanner: every token of a line classed, counted and (numbers and timecodes) valued
// in one pass, a table look-up per character.
#include "read/line_scan.h"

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
bool IsSeparator(char c) { return ClassOf(c) & BYTE_TC_SEPARATOR; }
bool EndsToken(char c) { return ClassOf(c) & (BYTE_TOKEN_GAP | BYTE_LINE_END); }

// "HH:MM:SS:FF" with any separators, a token of its own: nearly every time of a list. The
// characters are looked at in order, so none behind the end of a shorter token is read.
bool IsPlainTimecode(const char* p) {
    return IsDigit(p[0]) && IsDigit(p[1]) && IsSeparator(p[2]) && IsDigit(p[3]) && IsDigit(p[4]) &&
           IsSeparator(p[5]) && IsDigit(p[6]) && IsDigit(p[7]) && IsSeparator(p[8]) &&
           IsDigit(p[9]) && IsDigit(p[10]) && EndsToken(p[11]);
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
    uint32_t count = 0, numbers = 0, timecodes = 0, beforeComment = 0;
    bool black = false;
    bool inComment = false;
    const char* p = line;
    for (;;) {
        while (ClassOf(*p) & BYTE_TOKEN_GAP) ++p;
        if (!*p) break;
        const char* begin = p;
        TokenKind kind = TokenKind::Other;
        uint32_t number = 0;
        bool plainTimecode = false;
        if (IsPlainTimecode(p)) {
            kind = TokenKind::Timecode;
            plainTimecode = true;
            p += 11;
        } else if (!IsDigit(*p)) {
            // Neither a number nor a timecode: only its end matters.
            while (!EndsToken(*p)) ++p;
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
                    const uint32_t read = TimecodeFromLabel(
                        PairAt(begin), PairAt(begin + 3), PairAt(begin + 6), PairAt(begin + 9),
                        modeWord ? modeWord : EDL_TC_NDF, &token.value);
                    token.labelExists = read & TC_LABEL_EXISTS;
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
    // A number and two timecodes: three tokens that begin with a digit.
    int digitTokens = 0;
    for (const char* p = line;;) {
        while (ClassOf(*p) & BYTE_TOKEN_GAP) ++p;
        if (!*p) return false;
        if (IsDigit(*p) && ++digitTokens == 3) return true;
        while (!EndsToken(*p)) ++p;
    }
}

bool IsEventLineOf(const EdlHandle* handle, const char* line, const LineCounts& counts) {
    if (!line[0] || line[0] == ';' || line[1] == ';') return false;
    if (counts.black && handle && (handle->list.flags & EDL_LIST_REFUSE_BLACK)) return false;
    return counts.timecodes >= 2 && counts.numbers >= 1;
}
