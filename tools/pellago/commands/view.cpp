// pellago view: a list drawn as a timeline in one self-contained HTML page.
//
// The page is written as the list is read: each record's boxes as soon as the record after it
// tells whether a transition joins the two (the clip a dissolve leaves is drawn over the
// dissolve). Gaps and overlaps on the tracks are lint's, known once the list has been read;
// their marks come after the boxes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue.h"
#include "commands.h"
#include "event_text.h"
#include "list_file.h"
#include "notes_text.h"
#include "output.h"
#include "output/page_file.h"
#include "output/timeline_html.h"
#include "platform.h"
#include "track_check.h"

namespace {

using timeline::Count;
using timeline::Decimal;
using timeline::EndOf;
using timeline::GROUP_SIZE;

// Findings listed in the summary one by one; the rest are counted.
constexpr size_t LISTED_FINDINGS = 1000;

std::string Frames(uint64_t count) { return Count(count, "frame", "frames"); }

std::string Triple(const double (&values)[3]) {
    return Decimal(values[0]) + " " + Decimal(values[1]) + " " + Decimal(values[2]);
}

// Kept for each record read, at the index that record was given, because a track finding names its
// events by index long after their strings have been reused. Without a number of its own a record
// is named by its line.
struct EventRef {
    uint64_t line;
    uint32_t number;
    bool numbered;

    // Worded for the middle of a sentence; End builds the capitalised form itself where the event
    // opens the text.
    std::string Name() const {
        return numbered ? "event " + std::to_string(number) + " (line " + std::to_string(line) + ")"
                        : "the event at line " + std::to_string(line);
    }
};

// at and length count in the mode of the timeline, while time is the label in the mode of the
// marker's own record, so the two may differ once the list has switched modes.
struct MarkerData {
    uint32_t at, length;
    std::string color, colorName, name, time;
};

// A record read, with what its boxes show; kept until the next record has been read.
struct Record {
    uint32_t index = 0; // among the records read
    uint32_t mode = 0;
    char editType = 'C';
    bool pairsWithPrevious = false;
    uint32_t transitionFrames = 0;
    std::string reel, clipName, comment, transition, source, record, tracks, speed, speedSign,
        grade, sourceFile, effect;
    std::vector<MarkerData> markers;
    timeline::Box box; // its texts are set from the strings above as it is written
};

// Turns records into groups of boxes on the page while it gathers what End needs for the marks and
// the summary. Begin comes first, then Event once for each record in list order, then End once;
// the reader must still stand on the record that Event is given, since place, mode, texts and
// notes are asked of it.
class View {
  public:
    View(ListReader& reader, PageFile& file) : reader_(reader), page_(file) {}

    void Begin() {
        const EdlListStruct& list = reader_.List();
        const std::string title =
            timeline::Title(BufferText(list.title, sizeof list.title), reader_.Name());
        const std::string rate = timeline::RateText(list.tcMode, list.frameRate);
        const std::string format = FormatName(list.format);
        page_.Begin(title, {{"File", reader_.Name()}, {"Format", format}, {"Rate", rate}});
    }

    void Event(const EdlLineStruct& event) {
        const EdlEventPlace place = reader_.Place();
        skippedLines_ += place.skippedLines;
        const uint32_t mode = reader_.CurrentMode();
        // The mask takes both bits but must equal the clip bit alone, so a record that also
        // carries the clip entry bit counts as unnumbered.
        const bool numbered =
            (event.fieldMask & (EDL_COL_CLIP | EDL_COL_CLIP_ENTRY)) == EDL_COL_CLIP;
        const bool transition =
            event.editType == 'D' || event.editType == 'W' || event.editType == 'K';
        // The second half of a transition repeats the number of the record read just before it: 5
        // as a cut and then 5 as a dissolve are two records and one event. A repeated number on a
        // cut is not a pair and counts again.
        const bool pair = numbered && !events_.empty() && events_.back().numbered &&
                          event.clipNumber == events_.back().number && transition;
        const uint32_t index = static_cast<uint32_t>(events_.size());
        // Comes after the pair test, which needs back() to be the previous record, and before
        // Fill, which needs it to be this one. Records without record times are entered too, so
        // that an index always means a position among the records read.
        events_.push_back({place.firstLine, event.clipNumber, numbered});
        if (!pair) ++eventCount_;

        const bool recordTimes = (event.fieldMask & (EDL_COL_REC_IN | EDL_COL_REC_OUT)) ==
                                 (EDL_COL_REC_IN | EDL_COL_REC_OUT);
        // One missing record time is enough to leave the record off the timeline. It has its index
        // and its place in the event count by now, but gets no box and is not given to the track
        // check.
        if (!recordTimes) {
            ++untimed_;
            return;
        }
        // Record times run on by their labels when a frame-code-mode line switches between
        // drop and non-drop frame: the timeline counts in the mode of the first event.
        const uint32_t recordOut = RecordEnd(OutPointsAsWritten(reader_.List()), event);
        // The first record with record times fixes the mode that later positions are converted to.
        // first_ and last_ start from its in point, since a start of 0 would hold the minimum at 0
        // for a list that begins at hour one.
        if (!timelines_) {
            trackMode_ = mode;
            timelines_ = true;
            page_.BeginTimelines(event.recIn, trackMode_);
            page_.BeginTimeline({});
            first_ = event.recIn;
            last_ = event.recIn;
        }
        const uint32_t at = SameLabel(event.recIn, mode, trackMode_);
        const uint32_t end = SameLabel(recordOut, mode, trackMode_);
        // The index handed over here comes back in the findings, where End uses it to look up
        // events_.
        tracks_.Add(at, end, event.videoTracks, event.audioTracks, index, pair);

        // current_ holds whatever the last swap left in it, an old record included, so each field
        // has to be set or cleared again before it is kept.
        Record& record = current_;
        record.index = index;
        record.mode = mode;
        record.editType = event.editType;
        record.pairsWithPrevious = pair;
        // A key passes 0 here: its length is not taken as that of a dissolve or a wipe.
        record.transitionFrames =
            event.editType == 'D' || event.editType == 'W' ? TransitionFrames(event) : 0;
        // An end at or before the start gives length 0. The subtraction is unsigned, so 100 to 90
        // would otherwise become a box of more than four thousand million frames.
        Fill(record, event, place, at, end > at ? end - at : 0);

        // Must run before the swap below, while records_[waiting_ - 1] is still the record before
        // this one and its box is unwritten.
        if (waiting_ > 0) Join(records_[waiting_ - 1], record);
        // The record waits with those before it; their strings keep their room for the next.
        std::swap(records_[waiting_++], current_);
        // records_ has room for GROUP_SIZE + 1, so a full array writes GROUP_SIZE records and
        // holds one back.
        if (waiting_ == records_.size()) {
            // The last one waits on: the record after it may join it.
            WriteGroup(waiting_ - 1);
            // A swap moves the held record to the front without copying, and leaves the written
            // record's strings in the last slot for reuse.
            std::swap(records_[0], records_[waiting_ - 1]);
            waiting_ = 1;
        }
    }

    // The last record, the marks of lint's gaps and overlaps, and the summary.
    void End() {
        // Event adds the skipped lines reported with each record; this adds what the reader
        // reports once it has no more records.
        skippedLines_ += reader_.Place().skippedLines;
        // No record follows, so the last one has nothing left to wait for and goes out with the
        // rest.
        WriteGroup(waiting_);
        waiting_ = 0;
        // The closing calls below run in any case, so a list without a single timed record still
        // needs a timeline to close; it spans 0 to 0.
        if (!timelines_) {
            page_.BeginTimelines(0, reader_.List().tcMode);
            page_.BeginTimeline({});
        }
        const std::vector<TrackFinding> findings = tracks_.Finish();
        std::vector<std::string> texts;
        std::vector<timeline::Mark> marks;
        std::vector<std::string> markTexts, markTimes;
        size_t gaps = 0, overlaps = 0;
        for (const TrackFinding& finding : findings) {
            const bool overlap = finding.kind == TrackFindingKind::OVERLAP;
            (overlap ? overlaps : gaps) += 1;
            std::string on;
            // The low eight bits of the mask are video tracks and those from bit 8 on are audio:
            // bit 9 is passed on as index 1 of 'A'.
            for (unsigned track = 0; track < TRACK_COUNT; ++track) {
                if (!((finding.tracks >> track) & 1u)) continue;
                on += on.empty() ? "" : " ";
                on += track < 8 ? TrackName('V', track) : TrackName('A', track - 8);
            }
            const EventRef& event = events_[finding.event];
            const std::string who = event.numbered
                                        ? "Event " + std::to_string(event.number)
                                        : "The event at line " + std::to_string(event.line);
            const std::string text = overlap ? who + " overlaps " + events_[finding.before].Name() +
                                                   " by " + Frames(finding.frames) + " on " + on
                                             : who + ": gap of " + Frames(finding.frames) + " on " +
                                                   on + " after " + events_[finding.before].Name();
            // An overlap starts at the finding's position, whereas a gap ends there: a gap of 50
            // frames found at 250 is drawn from 200.
            const uint32_t start = overlap ? finding.at : finding.at - finding.frames;
            const std::string time = FramesToTimecodeText(start, trackMode_);
            timeline::Mark& shown = marks.emplace_back();
            shown.overlap = overlap;
            shown.at = start;
            shown.length = finding.frames;
            shown.tracks = finding.tracks;
            shown.event = event.number;
            shown.line = event.line;
            markTexts.push_back(text);
            markTimes.push_back(time);
            // The limit holds for the summary alone; the mark itself has been added above whatever
            // the number of findings.
            if (texts.size() < LISTED_FINDINGS) texts.push_back(time + ": " + text);
        }
        // Written a group at a time, once their texts stay where they are.
        for (size_t i = 0; i < marks.size(); ++i) {
            // Set in a second pass because the vectors of strings may move their contents as they
            // grow, which would leave a view taken earlier pointing at freed or moved text.
            marks[i].text = markTexts[i];
            marks[i].time = markTimes[i];
        }
        for (size_t start = 0; start < marks.size(); start += GROUP_SIZE) {
            const size_t end = std::min(marks.size(), start + GROUP_SIZE);
            // Start values that the first mark replaces; a group here has at least one mark, so
            // they do not reach the page.
            uint32_t low = UINT32_MAX, high = 0;
            for (size_t i = start; i < end; ++i) {
                low = std::min(low, marks[i].at);
                high = std::max(high, EndOf(marks[i].at, marks[i].length));
            }
            page_.BeginGroup(low, high);
            for (size_t i = start; i < end; ++i) page_.AddMark(marks[i]);
            page_.EndGroup();
        }
        page_.EndTimeline(first_, last_);
        page_.EndTimelines();

        std::string counts = Count(eventCount_, "event", "events");
        counts += ", " + Count(gaps, "gap", "gaps") + ", " + Count(overlaps, "overlap", "overlaps");
        if (markers_) counts += ", " + Count(markers_, "marker", "markers");
        if (skippedLines_)
            counts += ", " + Count(skippedLines_, "line", "lines") + " not understood";
        page_.BeginSummary(counts);
        for (size_t i = 0; i < texts.size(); ++i)
            page_.AddFinding(static_cast<uint32_t>(i + 1), texts[i]);
        // With 1200 findings the summary lists 1000 and says that 200 more are marked on their
        // tracks.
        if (findings.size() > texts.size())
            page_.AddSummaryNote("And " + std::to_string(findings.size() - texts.size()) +
                                 " more, marked on their tracks.");
        if (untimed_)
            page_.AddSummaryNote(Count(untimed_, "record has", "records have") +
                                 " no record times and no place on the timeline.");
        page_.AddSummaryNote("Every finding of the list: pellago lint " + reader_.Name());
        page_.End();
        gaps_ = gaps;
        overlaps_ = overlaps;
    }

    uint64_t EventCount() const { return eventCount_; }
    // This and Overlaps are 0 until End has set them.
    size_t Gaps() const { return gaps_; }
    size_t Overlaps() const { return overlaps_; }

  private:
    // Expects index, mode and editType to be set by Event. at and length are in the mode of the
    // timeline and go to the box; the times shown as text are made from the event in the record's
    // own mode.
    void Fill(Record& record, const EdlLineStruct& event, const EdlEventPlace& place, uint32_t at,
              uint32_t length) {
        const uint32_t mode = record.mode;
        record.reel =
            ToUtf8(reader_.WholeTextOr(EDL_TEXT_REEL, event.reelName, EDL_REEL_NAME_SIZE));
        record.clipName =
            ToUtf8(reader_.WholeTextOr(EDL_TEXT_CLIP_NAME, event.clipName, EDL_CLIP_NAME_SIZE));
        record.comment =
            ToUtf8(reader_.WholeTextOr(EDL_TEXT_COMMENT, event.comment, EDL_COMMENT_SIZE));
        char transition[48];
        record.transition = TransitionText(event, transition);

        const bool sourceTimes = (event.fieldMask & (EDL_COL_SRC_IN | EDL_COL_SRC_OUT)) ==
                                 (EDL_COL_SRC_IN | EDL_COL_SRC_OUT);
        record.source.clear();
        // Source times are shown as a pair or not at all; the clear above keeps those of an
        // earlier record from showing here.
        if (sourceTimes)
            record.source = timeline::SourceText(
                event.srcIn, event.srcOut, (event.eventFlags & EDL_EVENT_SOURCE_FRAMES) != 0, mode);
        const uint32_t recordOut = RecordEnd(OutPointsAsWritten(reader_.List()), event);
        record.record = timeline::RecordText(event.recIn, recordOut, recordOut - event.recIn, mode);
        record.tracks.clear();
        for (const std::string& name : TrackNames(event.videoTracks, event.audioTracks))
            record.tracks += (record.tracks.empty() ? "" : " ") + name;

        Notes(record);

        timeline::Box& box = record.box;
        // Drops the flags and the views of the record that used this box before, along with what
        // joining a transition did to it.
        box = {};
        box.at = at;
        box.length = length;
        box.video = event.videoTracks;
        box.audio = event.audioTracks;
        // "K B" is the background of a key, on its track; the key itself has a row of its own.
        box.key = event.editType == 'K' && event.extraText[0] != EDL_KEY_BACKGROUND;
        box.line = place.firstLine;
        box.number = event.clipNumber;
        box.numbered = events_.back().numbered;
    }

    // What the comment lines say as data: speed, grade, source file, effect, markers.
    void Notes(Record& record) {
        record.speed.clear();
        record.speedSign.clear();
        record.grade.clear();
        record.sourceFile.clear();
        record.effect.clear();
        record.markers.clear();
        notes_.Read(reader_);
        const EdlEventNotes& notes = notes_.Notes();
        if (notes.have & EDL_NOTES_SPEED) {
            // A speed of 0 fps counts as a freeze even without the flag. Freeze also goes before
            // reverse in the text below, since a held frame has no direction.
            const bool freeze = (notes.speedFlags & EDL_SPEED_FREEZE) || notes.speedFps == 0;
            // The ratio is a fraction: 0.5 is shown as 50 percent.
            const std::string percent = Decimal(notes.speedRatio * 100) + "%";
            record.speedSign = freeze ? "freeze" : percent;
            record.speed = Decimal(notes.speedFps) + " fps (" + percent + ")";
            if (freeze)
                record.speed += ", one frame held";
            else if (notes.speedFlags & EDL_SPEED_REVERSE)
                record.speed += ", reverse";
        }
        // One of the four is enough to show a grade; the parts present are listed in fixed order,
        // with "; " between them.
        const uint32_t grade =
            EDL_NOTES_SLOPE | EDL_NOTES_OFFSET | EDL_NOTES_POWER | EDL_NOTES_SATURATION;
        if (notes.have & grade) {
            const auto part = [&](const char* name, const std::string& values) {
                record.grade +=
                    (record.grade.empty() ? "" : "; ") + std::string(name) + " " + values;
            };
            if (notes.have & EDL_NOTES_SLOPE) part("slope", Triple(notes.slope));
            if (notes.have & EDL_NOTES_OFFSET) part("offset", Triple(notes.offset));
            if (notes.have & EDL_NOTES_POWER) part("power", Triple(notes.power));
            if (notes.have & EDL_NOTES_SATURATION) part("saturation", Decimal(notes.saturation));
        }
        // Added after the values that did read, or standing alone. Either way the text is not
        // empty, and so Write marks the box as graded.
        if (notes.have & EDL_NOTES_BAD_CDL)
            record.grade += (record.grade.empty() ? "" : "; ") +
                            std::string("a colour decision line that does not read");
        if (notes.have & EDL_NOTES_SOURCE_FILE)
            record.sourceFile = ToUtf8(BufferText(notes.sourceFile, sizeof notes.sourceFile));
        if (notes.have & EDL_NOTES_EFFECT)
            record.effect = ToUtf8(BufferText(notes.effectName, sizeof notes.effectName));
        // Leaves the method, so notes of another kind have to be handled above this line.
        if (!(notes.have & EDL_NOTES_MARKERS)) return;
        for (uint32_t i = 0; i < notes_.MarkerCount(); ++i) {
            const EdlMarker& marker = notes_.Markers()[i];
            MarkerData& data = record.markers.emplace_back();
            // Placed by the same conversion as the boxes, so that a marker keeps its position
            // against its clip after a switch of mode; its label below stays in the record's mode.
            data.at = SameLabel(marker.frames, record.mode, trackMode_);
            // Without the duration flag the length is 0, whatever the field holds.
            data.length = marker.flags & EDL_MARKER_DURATION ? marker.duration : 0;
            data.color = ToUtf8(BufferText(marker.color, sizeof marker.color));
            data.colorName = ToUtf8(BufferText(marker.colorName, sizeof marker.colorName));
            data.name = ToUtf8(BufferText(marker.name, sizeof marker.name));
            data.time = FramesToTimecodeText(marker.frames, record.mode);
        }
    }

    // What the record after a record tells of both: the two halves of a transition.
    static void Join(Record& before, Record& after) {
        // The index test keeps a transition from joining across a record without record times,
        // which takes an index but never waits. If 7 is timed, 8 is not and 9 pairs with 8, the
        // record waiting is 7, and 9 is not 7 + 1.
        if (!after.pairsWithPrevious || after.index != before.index + 1) return;
        timeline::JoinTransition(before.box, after.box, after.editType, after.transitionFrames);
    }

    // The first count records waiting, as one group.
    void WriteGroup(size_t count) {
        // An empty group would hand the page a low of UINT32_MAX.
        if (count == 0) return;
        uint32_t low = UINT32_MAX, high = 0;
        for (size_t i = 0; i < count; ++i) {
            const Record& record = records_[i];
            low = std::min(low, record.box.at);
            high = std::max(high, EndOf(record.box.at, record.box.length));
            // Markers may lie outside the box of their record, so the range of the group, and with
            // it that of the timeline, takes them in as well.
            for (const MarkerData& marker : record.markers) {
                low = std::min(low, marker.at);
                high = std::max(high, EndOf(marker.at, marker.length));
            }
        }
        first_ = std::min(first_, low);
        last_ = std::max(last_, high);
        page_.BeginGroup(low, high);
        for (size_t i = 0; i < count; ++i) Write(records_[i]);
        page_.EndGroup();
    }

    // Points the box at the record's strings and sends it out at once. The strings must not change
    // between here and AddBox, and the record must not be reused before its markers are written
    // too.
    void Write(Record& record) {
        timeline::Box& box = record.box;
        // A record without a clip name is labelled with its reel.
        box.label = !record.clipName.empty() ? std::string_view(record.clipName)
                                             : std::string_view(record.reel);
        box.speedSign = record.speedSign;
        box.graded = !record.grade.empty();
        box.tracks = record.tracks;
        box.reel = record.reel;
        box.clipName = record.clipName;
        // A plain cut is left empty rather than named on the box.
        box.transition = record.transition == "C" ? std::string_view() : record.transition;
        // A dissolve or a wipe shows on the clip it brings; a key has its row.
        box.transitionSign = record.editType == 'D' || record.editType == 'W';
        box.source = record.source;
        box.record = record.record;
        box.comment = record.comment;
        box.speed = record.speed;
        box.grade = record.grade;
        box.sourceFile = record.sourceFile;
        box.effect = record.effect;
        page_.AddBox(box);
        for (const MarkerData& data : record.markers) {
            timeline::Marker marker;
            marker.at = data.at;
            marker.length = data.length;
            marker.color = data.color;
            marker.colorName = data.colorName;
            marker.name = data.name;
            marker.time = data.time;
            // Markers carry the number and line of their record, which ties them to its box.
            marker.event = box.number;
            marker.numbered = box.numbered;
            marker.line = box.line;
            page_.AddMarker(marker);
            ++markers_;
        }
    }

    ListReader& reader_;
    EventNotesText notes_;
    timeline::TimelinePage page_;
    TrackCheck tracks_;
    std::vector<EventRef> events_;
    // Records wait to be written as a group; the last of them waits for the next group, since
    // the record after it tells whether a transition joins the two.
    std::vector<Record> records_ = std::vector<Record>(GROUP_SIZE + 1);
    // Slots below this hold records not yet written, in list order. Between calls of Event it is
    // at most GROUP_SIZE, so there is a free slot for the next record.
    size_t waiting_ = 0;
    Record current_;
    bool timelines_ = false; // the first record with record times opened the timeline
    uint32_t trackMode_ = 0;
    // Lowest start and highest end of the boxes and markers written so far, in the mode of the
    // timeline; final once End has written the last group.
    uint32_t first_ = 0, last_ = 0;
    // eventCount_ counts the two records of a transition once, so it can be lower than the size of
    // events_; untimed_ counts records.
    uint64_t eventCount_ = 0, untimed_ = 0, skippedLines_ = 0, markers_ = 0;
    size_t gaps_ = 0, overlaps_ = 0;
};

// The page of a list named path: beside it, with the extension .html.
std::string DefaultOutput(const std::string& path) {
    // A list from standard input has no name to build on, so its page goes to standard output.
    if (path == "-") return "-";
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // The last dot counts when it is in the file name and, after a slash, not its first character:
    // "cuts/day.1.edl" gives "cuts/day.1.html", "cuts.v2/list" gives "cuts.v2/list.html" and
    // "cuts/.edl" gives "cuts/.edl.html".
    const bool extension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (extension ? path.substr(0, dot) : path) + ".html";
}

} // namespace

const char* const VIEW_FOOTER =
    "The page needs no network: open it in any browser. Boxes carry data-event, data-line and "
    "data-track attributes for scripts.\n"
    "Example:\n"
    "  $ pellago view examples/standard.edl -o standard.html\n"
    "  6 events drawn to standard.html (2 gaps, 0 overlaps)\n";

int RunView(const ViewOptions& options) {
    ListReader reader(options.path, options.rate);
    const std::string output = options.output ? *options.output : DefaultOutput(options.path);
    // Comes before the page file is set up, so that an output naming the input is refused first.
    // "-" on either side is a stream and has no file to compare.
    if (options.path != "-" && output != "-" && SameFile(options.path, output))
        throw ToolError(EXIT_USAGE, output + ": is the input; not overwriting it");
    PageFile file(output, options.force);
    // Keeps references to the reader and the file, so it is declared after both and goes before
    // them.
    View view(reader, file);
    view.Begin();
    EventBuffers event;
    while (reader.Next(event)) {
        // Asked once for each record; the throw passes over End and Commit, as does a failure in
        // reading or drawing.
        if (StopRequested()) throw ToolError(EXIT_OUTPUT, file.Shown() + ": interrupted");
        view.Event(event.Line());
    }
    view.End();
    // Follows End, which writes the closing parts of the page; committed earlier, the page would
    // lack its summary.
    file.Commit();

    const uint64_t count = view.EventCount();
    const std::string report =
        std::to_string(count) + (count == 1 ? " event" : " events") + " drawn to " + file.Shown() +
        " (" + std::to_string(view.Gaps()) + (view.Gaps() == 1 ? " gap, " : " gaps, ") +
        std::to_string(view.Overlaps()) + (view.Overlaps() == 1 ? " overlap)\n" : " overlaps)\n");
    // With the page itself on standard output, the report goes to standard error so that it does
    // not end up in the HTML.
    if (file.ToStandardOutput()) {
        fputs(report.c_str(), stderr);
    } else {
        WriteOut(report);
        EndOfRecord();
    }
    return EXIT_OK;
}
