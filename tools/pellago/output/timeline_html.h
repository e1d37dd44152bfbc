// Timelines as one self-contained HTML page: a lane per track, time running left to right in
// record time, each event a box as long as its record duration.
//
// The page is written as it is given, in this order: Begin; for each set of timelines that
// scroll together BeginTimelines, then for each timeline BeginTimeline, its groups of boxes,
// markers and marks, EndTimeline; EndTimelines; on a page of changes the change list
// (BeginChangeList, its entries, EndChangeList); BeginSummary, the summary's parts, End. A box
// can be given before the range of its timeline or the tracks in use are known: each is placed
// by the browser from custom properties (its frames from the origin, the top of its lane), so a
// list is drawn while it is read, and the page's script lays the lanes in use one under the
// other.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "page_file.h"

namespace timeline {

// Records, and marks, drawn as one group: a browser lays out only the groups in view.
constexpr size_t GROUP_SIZE = 64;

// The frame after a stretch, at most the last frame a count holds.
uint32_t EndOf(uint32_t at, uint32_t length);

// The words of both pages: "3 events", "1 event".
std::string Count(uint64_t count, const char* one, const char* more);
// "1.5" rather than "1.500000".
std::string Decimal(double value);
// A list's title as the page heads it (taken as ToUtf8 takes it, without blanks at its end), or
// name where it has none.
std::string Title(std::string_view title, const std::string& name);
// "29.97 fps, drop frame".
std::string RateText(uint32_t mode, uint32_t frameRate);
// "01:00:00:00 – 01:00:04:00", or "frame 10 – 20" for source times written as frame numbers.
std::string SourceText(uint32_t in, uint32_t out, bool frameNumbers, uint32_t mode);
// "01:00:00:00 – 01:00:04:00 (96 frames)".
std::string RecordText(uint32_t in, uint32_t out, uint64_t frames, uint32_t mode);

// What a page shows: one list, or the changes between two versions of a cut (two timelines,
// boxes coloured by their changes, the change list beside them).
enum class PageKind : uint8_t { LIST, CHANGES };

struct Fact {
    std::string_view name;
    std::string_view value;
};

enum class PairHalf : uint8_t {
    NONE,
    OUTGOING, // the clip a transition leaves, drawn over the transition on top of its lane
    INCOMING, // the clip it brings, which carries the transition
};

// A change between two versions drawn on a box: a band of its colour, and a sign.
struct BoxChange {
    std::string_view kind; // a word of CSS: "moved", "trimmed-head", ...
    std::string_view sign; // "moved -30"
};

// One record of a list on its tracks: a box on each of them.
struct Box {
    uint32_t at = 0;     // record in, in frames of the timelines' mode
    uint32_t length = 0; // frames
    uint32_t video = 0;  // track masks: bit 0 V1 ... and A1 ...; none: the lane of no track
    uint32_t audio = 0;
    bool key = false; // on the key row of its video tracks
    PairHalf half = PairHalf::NONE;
    std::string_view label;      // shown where it fits
    std::string_view speedSign;  // "200%", "freeze": a sign on the box; empty for none
    bool graded = false;         // a sign for a colour decision on the box
    bool transitionSign = false; // the transition's text as a sign on the box
    // Changes between two versions, as bands from top to bottom (four at most are drawn) and
    // signs; the id of the record's first box, and the pair that every box of the shot in
    // either version carries, for the change list to lead to and to light.
    std::span<const BoxChange> changes;
    std::string_view id, pair;

    // What focusing or hovering a box shows. Empty texts are left out.
    uint64_t line = 0;
    uint32_t number = 0;
    bool numbered = true;
    std::string_view tracks; // "V1 A1 A2"
    std::string_view reel, clipName, transition, source, record, comment, speed, grade, sourceFile,
        effect, changeText;
    std::string_view match; // the event it was matched with in the other version
};

// What the record after a record says of the two: the clip a transition (editType D or W of
// transitionFrames) leaves runs on under it; a key of no length is as long as its background.
void JoinTransition(Box& before, Box& after, char editType, uint32_t transitionFrames);

// A marker of a list: a flag at its time on the markers row.
struct Marker {
    uint32_t at = 0;
    uint32_t length = 0;
    std::string_view color;     // as the list wrote it
    std::string_view colorName; // plain, lower case: the flag's colour; empty: grey
    std::string_view name;
    std::string_view time; // its timecode
    uint32_t event = 0;
    bool numbered = true;
    uint64_t line = 0;
};

// An entry of the change list: it leads to the box of id target (none: no box was drawn) and
// lights the boxes of pair.
struct ListedChange {
    std::string_view kind; // a word of CSS, as BoxChange's
    std::string_view name; // the kind as the change list names it: "trimmed head"
    std::string_view head; // "moved -30"
    std::string_view text; // the rest of its line
    std::string_view target, pair;
    uint64_t lineA = 0, lineB = 0; // the lines of its events; 0 for none
};

// A gap or an overlap on tracks: a marked stretch of each lane.
struct Mark {
    bool overlap = false;
    uint32_t at = 0;
    uint32_t length = 0;
    uint32_t tracks = 0; // bit 0 V1 ... bit 8 A1
    uint32_t event = 0;  // the event it is found at
    uint64_t line = 0;
    std::string_view text; // what it is, in a sentence
    std::string_view time; // where it starts, as a timecode
};

class TimelinePage {
  public:
    explicit TimelinePage(PageFile& file, PageKind kind = PageKind::LIST)
        : file_(file), kind_(kind) {}

    // The page's head, style and header: a title and facts such as the file and its rate.
    void Begin(std::string_view title, std::initializer_list<Fact> facts);
    // A group of timelines that scroll and zoom together. origin: the frame drawn at the left
    // edge until the whole range is known (the first record in, say); mode: the timecode mode
    // (EDL_TC_*) of every frame given, for the ruler.
    void BeginTimelines(uint32_t origin, uint32_t mode);
    void BeginTimeline(std::string_view label);
    // Boxes, markers and marks come in groups of a few hundred, each group with the frames that
    // its parts lie within (first to last): a browser lays out and draws only the groups in
    // view, which keeps a long list quick to open and to zoom.
    void BeginGroup(uint32_t first, uint32_t last) { BeginGroup(first, last, false); }
    void EndGroup();
    void AddBox(const Box& box);
    void AddMarker(const Marker& marker);
    // Marks are numbered from 1 in the order they are given, per page: a link in the summary
    // names mark N by MarkLink(N).
    void AddMark(const Mark& mark);
    // The range of the timeline: its lane names, lane backgrounds and ruler.
    void EndTimeline(uint32_t first, uint32_t last);
    void EndTimelines();

    // A page of changes: the change list beside the timelines, each entry focusable.
    void BeginChangeList(std::string_view heading);
    void AddChange(const ListedChange& change);
    void AddChangeListNote(std::string_view text);
    void EndChangeList();

    // The summary: a paragraph of counts that the page shows in its header, lines of findings
    // that lead to their marks, and the legend.
    void BeginSummary(std::string_view counts);
    void AddFinding(uint32_t mark, std::string_view text);
    void AddSummaryNote(std::string_view text);
    void End();

  private:
    void BeginGroup(uint32_t first, uint32_t last, bool ticks);
    void OpenFindings();
    void Lane(const char* row, std::string_view name);

    PageFile& file_;
    PageKind kind_;
    uint32_t modeWord_ = 0;
    uint32_t origin_ = 0;
    uint64_t rows_ = 0; // the rows the timeline uses, bit by Row()
    uint32_t marks_ = 0;
    bool findingsOpen_ = false;
};

} // namespace timeline
