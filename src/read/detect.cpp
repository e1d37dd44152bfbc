// Format detection: reads a file from its first line for the cues of the formats it can read.
#include "read/detect.h"

#include <bitset>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "core/handle.h"
#include "pellago/pellago.h"
#include "read/event_place.h"
#include "read/header_blocks.h"
#include "read/line_reader.h"
#include "read/line_tests.h"
#include "read/note_lines.h"
#include "text/text.h"

namespace {

using FormatSet = std::bitset<256>;

// The first of these that is still a candidate wins when no cue decided the format.
constexpr uint32_t candidateOrder[] = {
    1, 2, 7, 43, 42, 8,  9,  10, 11, 21, 20, 32, 31, 30, 29, 27, 28, 33, 39, 38, 37, 36,  3,
    4, 5, 6, 12, 13, 14, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26, 34, 35, 40, 41, 44, 250, 251};
constexpr uint32_t FALLBACK_FORMAT = EDL_FORMAT_CMX;

// Formats whose events are read by the default column order.
constexpr uint32_t columnOrderFormats[] = {7,  8,  9,  10, 11, 44, 13, 14, 15, 20,
                                           21, 24, 27, 28, 29, 30, 31, 32, 33};
constexpr uint32_t defaultColumnOrder[] = {
    EDL_COL_EVENT,   EDL_COL_TAPE,   EDL_COL_TRACKS,  EDL_COL_TYPE,    EDL_COL_SRC_IN,
    EDL_COL_SRC_OUT, EDL_COL_REC_IN, EDL_COL_REC_OUT, EDL_COL_COMMENT, 0};
static_assert(std::size(defaultColumnOrder) <= EDL_COLUMN_ORDER_COUNT);

FormatSet Only(std::initializer_list<uint32_t> formats) {
    FormatSet set;
    for (uint32_t format : formats) set.set(format);
    return set;
}

// Black source lines count as event lines while the format is being found; the caller's
// setting comes back on every way out.
class BlackLinesAllowed {
  public:
    explicit BlackLinesAllowed(EdlListStruct& list)
        : list_(list), wasRefused_(list.flags & EDL_LIST_REFUSE_BLACK) {
        list_.flags &= ~EDL_LIST_REFUSE_BLACK;
    }
    ~BlackLinesAllowed() {
        if (wasRefused_) list_.flags |= EDL_LIST_REFUSE_BLACK;
    }
    BlackLinesAllowed(const BlackLinesAllowed&) = delete;
    BlackLinesAllowed& operator=(const BlackLinesAllowed&) = delete;

  private:
    EdlListStruct& list_;
    bool wasRefused_;
};

bool IsPremiereMarker(const char* line) {
    return line[0] == '[' && strstr(line, "Adobe") && strstr(line, "Premiere");
}

// Quoted OLEDB text opens with its "OLEDB rows; the same letters inside a title, reel or comment
// of another list are no such row, and must not make that list unreadable.
bool IsOledbRow(const char* line) {
    while (*line == ' ' || *line == '\t') ++line;
    return strncmp(line, "\"OLEDB", 6) == 0;
}

// "Media 100 file: name": the title stands behind "file" and one more character, and like the
// text of a title line it begins with its first character that is no blank.
void TakeMedia100Title(EdlListStruct& list, const char* line) {
    const char* file = strstr(line, "file");
    if (!file) return;
    constexpr size_t skipped = 5;
    const char* text = BoundedLength(file, skipped) == skipped ? file + skipped : "";
    while (*text == ' ' || *text == '\t') ++text;
    edlFixString(list.title, text, EDL_TITLE_SIZE - 1);
}

void InstallColumnOrder(EdlListStruct& list, const FormatSet& candidates) {
    if (list.columnOrderValid) return;
    for (uint32_t format : columnOrderFormats) {
        if (candidates.test(format)) {
            memcpy(list.columnOrder, defaultColumnOrder, sizeof defaultColumnOrder);
            list.columnOrderValid = 1;
            return;
        }
    }
}

// A marker or another note line in front of the first event line: a list of markers ahead of
// the events, or markers with no event at all, which belong to no record. They are the notes
// shown before the first read.
bool TakeNoteLineAhead(EdlHandle* handle, const char* line) {
    if (*line == '*' || *line == ';') ++line;
    while (*line == ' ' || *line == '\t') ++line;
    const EdlListStruct& list = handle->list;
    return TakeNoteLine(handle->notes[NOTES_GATHERED], line,
                        ModeWordFor(list.tcMode, list.flags, false), handle->lineNumber);
}

uint32_t FirstCandidate(const FormatSet& candidates) {
    for (uint32_t format : candidateOrder)
        if (candidates.test(format)) return format;
    return FALLBACK_FORMAT;
}

} // namespace

uint32_t DetectFormat(EdlHandle* handle) {
    if (!handle || !handle->line) return EDL_FORMAT_UNKNOWN;
    EdlListStruct& list = handle->list;
    const BlackLinesAllowed blackLinesAllowed(list);
    FormatSet candidates;
    candidates.set();
    uint32_t decided = EDL_FORMAT_UNKNOWN;

    // The lines in front of the first event count toward its place, each as a cue or as any
    // other line the readers would meet.
    for (;;) {
        if (!ReadNextLine(handle, handle->line, LINE_READ_SIZE)) return decided;
        const char* line = handle->line;
        bool typeLine = false;
        if (IsClipTypeLine(handle, line)) {
            candidates = Only({EDL_FORMAT_KVX_CLIP});
            typeLine = true;
        }
        if (IsListTypeLine(handle, line)) {
            candidates = Only({EDL_FORMAT_KVX_LIST});
            typeLine = true;
        }
        if (StartsWithNoCase(line, "*ds type=")) {
            NoteLine(handle, LineSort::Understood);
            ParseDsHeader(handle);
            return EDL_FORMAT_DS;
        }
        if (ReadTitleLine(handle, line)) {
            NoteLine(handle, LineSort::Understood);
            decided = EDL_FORMAT_TITLED;
            continue;
        }
        uint32_t lineMode = 0;
        if (ReadFcmLine(handle, line, list.tcMode, &lineMode)) {
            // The standard dialect's frame-code-mode lines keep the rate the list was opened in.
            list.tcMode = (list.flags & EDL_LIST_STANDARD_CMX) ? StandardFcmMode(line, list.tcMode)
                                                               : lineMode;
            list.fileTcMode = list.tcMode;
            NoteLine(handle, LineSort::FrameCodeMode);
            decided = EDL_FORMAT_TITLED;
            continue;
        }
        if (strstr(line, "SMPTE FRAME CODE")) {
            candidates = Only({EDL_FORMAT_SMPTE_20, EDL_FORMAT_SMPTE_21, EDL_FORMAT_SMPTE_TITLE});
            NoteLine(handle, LineSort::Understood);
            continue;
        }
        if (IsPremiereMarker(line)) return EDL_FORMAT_UNKNOWN;
        if (StartsWithNoCase(line, "Heading")) {
            NoteLine(handle, LineSort::Understood);
            ParseHeadingBlock(handle);
            return EDL_FORMAT_HEADING_LOG;
        }
        if (IsOledbRow(line)) return EDL_FORMAT_UNKNOWN;
        if (strstr(line, "Media") && strstr(line, "100")) {
            TakeMedia100Title(list, line);
            NoteLine(handle, LineSort::Understood);
            decided = EDL_FORMAT_MEDIA100;
            break; // events begin on the next line
        }
        if (IsEventLine(handle, line) || IsClipLine(handle, line)) {
            UnreadLine(handle); // event reading begins on this line
            break;
        }
        if (!typeLine && TakeNoteLineAhead(handle, line)) {
            NoteLine(handle, (list.flags & EDL_LIST_STANDARD_CMX) ? LineSort::Understood
                                                                  : SortOfOtherLine(line));
            continue;
        }
        NoteLine(handle, typeLine ? LineSort::Understood : SortOfOtherLine(line));
    }

    InstallColumnOrder(list, candidates);
    // The standard dialect takes "*" lines for comments, so a clip log's type line must keep its
    // clip lines from it, also behind a title.
    if ((list.flags & EDL_LIST_STANDARD_CMX) && candidates == Only({EDL_FORMAT_KVX_CLIP}))
        return EDL_FORMAT_KVX_CLIP;
    if (decided != 0 && decided != EDL_FORMAT_UNKNOWN) return decided;
    return FirstCandidate(candidates);
}
