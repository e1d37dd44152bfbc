// The place of each record returned: line numbers from the line reader, the lines no reader
// understood, and the frame-code-mode lines of the file.
#include "read/event_place.h"

#include "text/text.h"

namespace {

// Keywords of lines that belong to a list without being events or comments, each compared
// without regard to case with the start of the line.
constexpr const char* knownKeywords[] = {
    "TITLE",
    "FCM",
    "AUD",
    "M2",
    "SPLIT",
    "GPI",
    "SWM",
    "M/S",
    "REM",
    "NOTE",
    "*DS ",
    ">>> SOURCE",
    "FROM CLIP NAME",
    "TO CLIP NAME",
    "FINAL CUT PRO REEL",
    "EFFECTS NAME IS",
};

bool IsFiller(char c) { return c == ' ' || c == '\t' || c == '\x1a'; }

const char* SkipFiller(const char* line) {
    while (IsFiller(*line)) ++line;
    return line;
}

// Field by field: the place is written for every event.
void SetPlace(EdlEventPlace& place, const EventLines& lines, uint32_t problems,
              const PlaceTally* skipped) {
    place.size = sizeof place;
    place.problems = problems;
    place.firstLine = lines.firstLine;
    place.lastLine = lines.lastLine;
    place.skippedLines = skipped ? skipped->skippedLines : 0;
    place.firstSkippedLine = skipped ? skipped->firstSkippedLine : 0;
    place.fcmLines = 0;
}

} // namespace

void NoteLine(EdlHandle* handle, LineSort sort) {
    PlaceTally& tally = handle->placeTally;
    if (handle->lineStart < tally.notedEnd) return;
    tally.notedEnd = handle->lineEnd;
    if (sort == LineSort::FrameCodeMode) {
        ++tally.fcmLines;
    } else if (sort == LineSort::NotUnderstood) {
        if (tally.skippedLines++ == 0) tally.firstSkippedLine = handle->lineNumber;
    }
}

bool IsKnownLine(const char* line) {
    line = SkipFiller(line);
    if (!*line || *line == ';' || *line == '*') return true;
    for (const char* keyword : knownKeywords)
        if (StartsWithNoCase(line, keyword)) return true;
    return false;
}

void PlaceEvent(EdlHandle* handle, const EventLines& lines, uint32_t problems) {
    PlaceTally& tally = handle->placeTally;
    SetPlace(handle->place, lines, problems, &tally);
    tally.skippedLines = 0;
    tally.firstSkippedLine = 0;
}

void KeepHeldPlace(EdlHandle* handle, const EventLines& lines, uint32_t problems) {
    SetPlace(handle->heldPlace, lines, problems, nullptr);
}

void PlaceHeldEvent(EdlHandle* handle) { handle->place = handle->heldPlace; }

void PlaceEnd(EdlHandle* handle) { SetPlace(handle->place, EventLines{}, 0, &handle->placeTally); }

bool EndsTheList(uint32_t result) {
    return result == EDL_ERR_END_OF_FILE || result == EDL_ERR_NO_MORE_LINES ||
           result == EDL_ERR_READ_FAILED;
}
