// Line tests shared by format detection and the event readers.
#include "read/line_tests.h"

#include <cstring>
#include <span>

#include "core/handle.h"
#include "text/text.h"

namespace {

constexpr const char* clipTypeMarks[] = {"VantrelKVXClip", "vantrelkvxclip", "VANTRELKVXCLIP"};
constexpr const char* listTypeMarks[] = {"VantrelKVXList", "vantrelkvxlist", "VANTRELKVXLIST"};
constexpr const char* clipLineStarts[] = {"* clip:", "clip:", "; clip:"};

// The title field keeps room for one character more than a title line may give.
constexpr size_t TITLE_TEXT_MAX = 285;

bool ContainsAny(const char* line, std::span<const char* const> marks) {
    for (const char* mark : marks)
        if (strstr(line, mark)) return true;
    return false;
}

int IsTypeLine(const char* line, std::span<const char* const> marks) {
    return line && StartsWithNoCase(line, "type:") && ContainsAny(line, marks) ? 1 : 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsTokenSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

enum class TokenKind { Number, Timecode, Other };

TokenKind ClassifyToken(const char* token, size_t length) {
    if (IsTimecodeShaped(token, token + length)) return TokenKind::Timecode;
    for (size_t i = 0; i < length; ++i)
        if (!IsDigit(token[i])) return TokenKind::Other;
    return TokenKind::Number;
}

// A "bl" (black) source token, unless it is a track designation. The one-character edit types
// that are also let through can never begin with "bl", so only the track parser matters here.
bool IsBlackToken(const char* token, size_t length) {
    if (length < 2 || !StartsWithNoCase(token, "bl")) return false;
    // The track parser needs the token on its own; the line itself is not ours to cut.
    char copy[LINE_BUFFER_SIZE];
    if (length >= sizeof copy) return true; // no working copy: the line is refused
    memcpy(copy, token, length);
    copy[length] = 0;
    uint32_t video = 0;
    uint32_t audio = 0;
    return !ParseTrackToken(copy, &video, &audio);
}

} // namespace

int IsClipTypeLine(EdlHandle*, const char* line) { return IsTypeLine(line, clipTypeMarks); }

int IsListTypeLine(EdlHandle*, const char* line) { return IsTypeLine(line, listTypeMarks); }

int ReadTitleLine(EdlHandle* handle, const char* line) {
    if (!handle || !line || !StartsWithNoCase(line, "title")) return 0;
    const char* text = line + 5;
    if (*text == ':') ++text;
    while (*text == ' ' || *text == '\t') ++text;
    char* title = handle->list.title;
    size_t length = 0;
    for (; text[length] && length < TITLE_TEXT_MAX; ++length) {
        const unsigned char c = static_cast<unsigned char>(text[length]);
        title[length] = (c < 32 || c == 255) ? '!' : static_cast<char>(c);
    }
    title[length] = 0;
    return 1;
}

int IsEventLine(EdlHandle* handle, const char* line) {
    if (!line || !line[0] || line[0] == ';' || line[1] == ';') return 0;
    const bool refuseBlack = handle && (handle->list.flags & EDL_LIST_REFUSE_BLACK);
    unsigned numbers = 0;
    unsigned timecodes = 0;
    // Tokens are looked at where they stand, so the line needs no copy.
    for (const char* p = line; *p;) {
        if (IsTokenSeparator(*p)) {
            ++p;
            continue;
        }
        const char* token = p;
        while (*p && !IsTokenSeparator(*p)) ++p;
        const size_t length = static_cast<size_t>(p - token);
        switch (ClassifyToken(token, length)) {
        case TokenKind::Number:
            ++numbers;
            break;
        case TokenKind::Timecode:
            ++timecodes;
            break;
        case TokenKind::Other:
            if (refuseBlack && IsBlackToken(token, length)) return 0;
            break;
        }
    }
    return timecodes >= 2 && numbers >= 1 ? 1 : 0;
}

int IsClipLine(EdlHandle* handle, const char* line) {
    if (!line) return 0;
    for (const char* start : clipLineStarts)
        if (StartsWithNoCase(line, start)) return 1;
    // Tab logs of format 5 open a clip entry with any line that starts like a name.
    const unsigned char first = static_cast<unsigned char>(line[0]);
    if (first == ' ' || (first >= 'A' && first <= 'y'))
        return handle && handle->list.format == EDL_FORMAT_HEADING_LOG ? 1 : 0;
    return 0;
}
