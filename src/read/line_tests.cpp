// Line tests shared by format detection and the event readers.
#include "read/line_tests.h"

#include <cstring>
#include <span>

#include "core/handle.h"
#include "read/line_scan.h"
#include "text/text.h"

namespace {

// The search for a mark is case-sensitive, so each one is listed in three spellings and any other
// mix of capitals is not found. Only the "type:" in front matches in either case.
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

// The mark may stand anywhere in the line. A null line answers 0 before either search touches it.
int IsTypeLine(const char* line, std::span<const char* const> marks) {
    return line && StartsWithNoCase(line, "type:") && ContainsAny(line, marks) ? 1 : 0;
}

} // namespace

int IsClipTypeLine(EdlHandle*, const char* line) { return IsTypeLine(line, clipTypeMarks); }

int IsListTypeLine(EdlHandle*, const char* line) { return IsTypeLine(line, listTypeMarks); }

int ReadTitleLine(EdlHandle* handle, const char* line) {
    if (!handle || !line || !StartsWithNoCase(line, "title")) return 0;
    const char* text = line + 5;
    // The colon is optional: "TITLE: My Cut" and "title My Cut" both store "My Cut".
    if (*text == ':') ++text;
    while (*text == ' ' || *text == '\t') ++text;
    char* title = handle->list.title;
    size_t length = 0;
    // A longer text is cut, not refused, so the zero lands at index 285 at the latest.
    for (; text[length] && length < TITLE_TEXT_MAX; ++length) {
        const unsigned char c = static_cast<unsigned char>(text[length]);
        // A tab within the title is below 32 and becomes '!' too; bytes 128 to 254 pass because c
        // is unsigned.
        title[length] = (c < 32 || c == 255) ? '!' : static_cast<char>(c);
    }
    title[length] = 0;
    return 1;
}

int IsEventLine(EdlHandle* handle, const char* line) {
    // The empty line must be turned away before line[1] is read.
    if (!line || !line[0] || line[0] == ';' || line[1] == ';') return 0;
    LineCounts counts;
    CountLineTokens(handle, line, &counts);
    return IsEventLineOf(handle, line, counts) ? 1 : 0;
}

int IsClipLine(EdlHandle* handle, const char* line) {
    if (!line) return 0;
    // These starts count in every format, even with a null handle; only the name test below needs
    // the handle.
    for (const char* start : clipLineStarts)
        if (StartsWithNoCase(line, start)) return 1;
    // Tab logs of format 5 open a clip entry with any line that starts like a name.
    const unsigned char first = static_cast<unsigned char>(line[0]);
    if (first == ' ' || (first >= 'A' && first <= 'y'))
        return handle && handle->list.format == EDL_FORMAT_HEADING_LOG ? 1 : 0;
    return 0;
}
