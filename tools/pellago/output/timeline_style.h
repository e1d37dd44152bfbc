// The style and the script of a timeline page, written into every page as they are.
#pragma once

namespace timeline {

// The grid rows of a timeline, top to bottom: the ruler, the markers, each video track under
// its key row from V8 down to V1, the audio tracks A1 to A16, and the lane of no track.
constexpr unsigned ROW_COUNT = 2 + 2 * 8 + 16 + 1;
const char* RowName(unsigned row);
unsigned VideoRow(unsigned track); // track from 0 (V1)
unsigned KeyRow(unsigned track);
unsigned AudioRow(unsigned track); // track from 0 (A1)
constexpr unsigned RULER_ROW = 0;
constexpr unsigned MARKER_ROW = 1;
constexpr unsigned NO_TRACK_ROW = ROW_COUNT - 1;

// The height in pixels of a row's lane.
unsigned RowHeight(unsigned row);

extern const char* const PAGE_STYLE;
extern const char* const PAGE_SCRIPT;
// A page of changes: after the style and the script of every page.
extern const char* const CHANGES_STYLE;
extern const char* const CHANGES_SCRIPT;

} // namespace timeline
