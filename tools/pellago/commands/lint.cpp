// pellago lint: what a conform would trip over in a list, each finding with its line.
//
// The list is read once, as it streams. Each event is checked on its own as it comes; the track
// checks keep something of every event (its record times per track, its line and number), since
// they follow the events of a track in record order, which need not be the list's order. Their
// findings are known only at the end, so every finding is kept, in a few words, to be sorted by
// line; its text is made as it is printed.
#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "catalogue.h"
#include "commands.h"
#include "event_text.h"
#include "list_file.h"
#include "notes_text.h"
#include "output.h"
#include "track_check.h"

namespace {

// In the order that findings of one line are printed in.
enum class Kind : uint8_t {
    NO_FCM,
    NOT_UNDERSTOOD,
    OPEN_QUOTE,
    TIMECODE,
    NUMBER_TOO_LARGE,
    OUT_BEFORE_IN,
    DURATION,
    NUMBER_USED,
    BAD_CDL,
    SPEED_REEL,
    SPEED_ENTRY,
    MARKER_OUTSIDE,
    GAP,
    OVERLAP,
};

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::NO_FCM:
        return "no-fcm";
    case Kind::NOT_UNDERSTOOD:
        return "not-understood";
    case Kind::OPEN_QUOTE:
        return "open-quote";
    case Kind::TIMECODE:
        return "bad-timecode";
    case Kind::NUMBER_TOO_LARGE:
        return "number-too-large";
    case Kind::OUT_BEFORE_IN:
        return "out-before-in";
    case Kind::DURATION:
        return "duration-mismatch";
    case Kind::NUMBER_USED:
        return "duplicate-event";
    case Kind::BAD_CDL:
        return "bad-cdl";
    case Kind::SPEED_REEL:
    case Kind::SPEED_ENTRY:
        return "speed-mismatch";
    case Kind::MARKER_OUTSIDE:
        return "marker-outside";
    case Kind::GAP:
        return "gap";
    case Kind::OVERLAP:
        return "overlap";
    }
    return "";
}

constexpr uint32_t NO_EVENT = UINT32_MAX;

// What a finding says, by its kind.
struct Finding {
    uint64_t line;
    // NOT_UNDERSTOOD: how many lines and the last line of their record (0: the end of the list);
    // NUMBER_USED: the line of the number's first event; OPEN_QUOTE: the last line of the row.
    uint64_t lines[2] = {};
    uint32_t event = NO_EVENT; // index into the events
    // TIMECODE: the frames read; OUT_BEFORE_IN: source out and in (none for the record);
    // DURATION: source and record frames; GAP, OVERLAP: frames, tracks (bit 0 V1 ... bit 8 A1),
    // the event before; SPEED_REEL: the M2 line's reel (an index into the texts); SPEED_ENTRY:
    // the entry, the source in; MARKER_OUTSIDE: the marker's time, record in and out, and its
    // name in the texts at lines[0].
    uint32_t values[3] = {};
    uint32_t mode = 0; // the timecode mode of the times
    Kind kind;
    uint8_t field = 0; // TIMECODE: 0 source in ... 3 record out; OUT_BEFORE_IN: 1 the record
};

std::string_view TrackOf(unsigned track) {
    return track < 8 ? TrackName('V', track) : TrackName('A', track - 8);
}

const char* const TIME_NAMES[] = {"source in", "source out", "record in", "record out"};

// An event as the findings name it.
struct EventRef {
    uint64_t line;
    uint32_t number;
    bool numbered; // clip entries of logs have no number

    std::string Name() const {
        return numbered ? "event " + std::to_string(number) + " (line " + std::to_string(line) + ")"
                        : "the event at line " + std::to_string(line);
    }
};

std::string RateText(uint32_t mode) {
    const uint32_t word = DisplayModeWord(mode);
    return std::to_string(edlGetTimecodeRate(word)) + " frames a second, " +
           (edlIsDropFrame(word) ? "drop frame" : "non-drop frame");
}

// The event has a motion line: the standard dialect keeps M2 lines in the comment as they stood.
bool HasMotionLine(const char* comment) {
    for (const char* line = comment; line;) {
        if ((line[0] == 'M' || line[0] == 'm') && line[1] == '2' &&
            (line[2] == 0 || line[2] == ' ' || line[2] == '\t' || line[2] == '\n'))
            return true;
        line = strchr(line, '\n');
        if (line) ++line;
    }
    return false;
}

// A list text in a message, its control characters as escapes.
std::string Printable(const std::string& text) {
    std::string shown;
    AppendPrintable(shown, text);
    return shown;
}

bool IsTransition(char editType) { return editType == 'D' || editType == 'W' || editType == 'K'; }

// Only the CMX family has frame-code-mode lines.
bool IsCmxFormat(uint32_t format) {
    EdlFormatInfo info;
    return edlGetFormatInfoFlags(format, EDL_LIST_STANDARD_CMX, &info) &&
           info.trackStyle == EDL_TRACKS_STANDARD;
}

class Linter {
  public:
    explicit Linter(ListReader& reader) : reader_(reader) {}

    void Event(const EdlLineStruct& event, const EventNotesText& notes) {
        const EdlEventPlace place = reader_.Place();
        const uint32_t mode = reader_.CurrentMode();
        const uint64_t line = place.firstLine;
        const uint32_t number = event.clipNumber;
        // Clip entries of logs carry no event number.
        const bool numbered =
            (event.fieldMask & (EDL_COL_CLIP | EDL_COL_CLIP_ENTRY)) == EDL_COL_CLIP;
        const bool pair = numbered && !events_.empty() && events_.back().numbered &&
                          number == events_.back().number && IsTransition(event.editType);
        const uint32_t index = static_cast<uint32_t>(events_.size());
        events_.push_back({line, number, numbered});
        const auto add = [&](Kind kind) -> Finding& {
            Finding& finding = findings_.emplace_back();
            finding.line = line;
            finding.kind = kind;
            finding.event = index;
            finding.mode = mode;
            return finding;
        };

        if (place.skippedLines)
            NotUnderstood(place.firstSkippedLine, place.skippedLines, place.lastLine);
        if (place.problems & EDL_PLACE_OPEN_QUOTE) add(Kind::OPEN_QUOTE).lines[0] = place.lastLine;
        // A record out in front of its in is checked as long as the source.
        const uint32_t recordOut = RecordEnd(OutPointsAsWritten(reader_.List()), event);
        const uint32_t times[] = {event.srcIn, event.srcOut, event.recIn, recordOut};
        for (uint8_t field = 0; field < 4; ++field) {
            if (place.problems & (EDL_PLACE_BAD_SRC_IN << field)) {
                Finding& finding = add(Kind::TIMECODE);
                finding.field = field;
                finding.values[0] = times[field];
            }
        }

        if (place.problems & EDL_PLACE_NUMBER_TOO_LARGE) add(Kind::NUMBER_TOO_LARGE);

        const bool motion = HasMotionLine(event.comment);
        const bool sourceTimes = (event.fieldMask & (EDL_COL_SRC_IN | EDL_COL_SRC_OUT)) ==
                                 (EDL_COL_SRC_IN | EDL_COL_SRC_OUT);
        const bool recordTimes = (event.fieldMask & (EDL_COL_REC_IN | EDL_COL_REC_OUT)) ==
                                 (EDL_COL_REC_IN | EDL_COL_REC_OUT);
        // A reversed source is reverse motion when the event has its motion line.
        if (sourceTimes && event.srcOut < event.srcIn && !motion) {
            Finding& finding = add(Kind::OUT_BEFORE_IN);
            finding.values[0] = event.srcOut;
            finding.values[1] = event.srcIn;
        }
        if (place.problems & EDL_PLACE_REC_OUT_BEFORE_IN) add(Kind::OUT_BEFORE_IN).field = 1;

        if (sourceTimes && recordTimes && !motion) {
            const uint32_t source = event.srcOut > event.srcIn ? event.srcOut - event.srcIn
                                                               : event.srcIn - event.srcOut;
            const uint32_t record = recordOut - event.recIn;
            if (source != record) {
                Finding& finding = add(Kind::DURATION);
                finding.values[0] = source;
                finding.values[1] = record;
            }
        }
        if (numbered && !pair) {
            const auto [first, added] = numbers_.try_emplace(number, line);
            if (!added) add(Kind::NUMBER_USED).lines[0] = first->second;
        }
        if (!notes.Empty()) CheckNotes(event, notes, add);

        if (!recordTimes) return;
        // Record times run on by their labels when a frame-code-mode line switches between drop
        // and non-drop frame: the tracks are followed in the mode of the first event.
        if (!trackMode_) trackMode_ = mode;
        tracks_.Add(SameLabel(event.recIn, mode, *trackMode_),
                    SameLabel(recordOut, mode, *trackMode_), event.videoTracks, event.audioTracks,
                    index, pair);
    }

    // The lines behind the last event, the list as a whole and the tracks.
    std::vector<Finding> End() {
        const EdlEventPlace place = reader_.Place();
        if (place.skippedLines) NotUnderstood(place.firstSkippedLine, place.skippedLines, 0);
        if (IsCmxFormat(reader_.List().format) && place.fcmLines == 0) {
            Finding& finding = findings_.emplace_back();
            finding.line = 1;
            finding.kind = Kind::NO_FCM;
            finding.mode = reader_.CurrentMode();
        }
        CheckTracks();
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding& a, const Finding& b) {
                             return a.line != b.line ? a.line < b.line : a.kind < b.kind;
                         });
        return std::move(findings_);
    }

    // The event a finding is about; null for none.
    const EventRef* EventOf(const Finding& finding) const {
        return finding.event == NO_EVENT ? nullptr : &events_[finding.event];
    }

    std::string Message(const Finding& f) const {
        const EventRef* event = EventOf(f);
        std::string text =
            event && event->numbered ? "event " + std::to_string(event->number) + ": " : "";
        const auto frames = [](uint32_t count) {
            return std::to_string(count) + (count == 1 ? " frame" : " frames");
        };
        switch (f.kind) {
        case Kind::NO_FCM:
            return "no FCM line; times read as " + RateText(f.mode);
        case Kind::NOT_UNDERSTOOD:
            text += "line not understood, skipped";
            if (f.lines[0] > 1)
                text += " (with " + std::to_string(f.lines[0] - 1) + " more up to " +
                        (f.lines[1] ? "line " + std::to_string(f.lines[1]) : "the end") + ")";
            return text;
        case Kind::OPEN_QUOTE:
            return text + "a quote that is never closed: lines " + std::to_string(f.line) + " to " +
                   std::to_string(f.lines[0]) + ", the rest of the file, were read into one field";
        case Kind::TIMECODE:
            return text + TIME_NAMES[f.field] + " is no timecode at " + RateText(f.mode) +
                   " (read as " + FramesToTimecodeText(f.values[0], f.mode) + ")";
        case Kind::NUMBER_TOO_LARGE:
            return text + "a number too long for its field, read as the largest it holds";
        case Kind::OUT_BEFORE_IN:
            if (f.field == 1)
                return text + "record out before record in; " +
                       (ToolListFlags() & EDL_LIST_STANDARD_CMX ? "checked" : "read") +
                       " as long as the source";
            return text + "source out " + FramesToTimecodeText(f.values[0], f.mode) +
                   " before source in " + FramesToTimecodeText(f.values[1], f.mode) +
                   " without an M2 line";
        case Kind::DURATION:
            return text + "source lasts " + frames(f.values[0]) + ", record " +
                   std::to_string(f.values[1]) + ", and no M2 line";
        case Kind::NUMBER_USED:
            return text + "number used before, at line " + std::to_string(f.lines[0]);
        case Kind::BAD_CDL:
            return text + "an ASC_SOP or ASC_SAT line does not read (a placeholder, a line cut "
                          "short); its numbers are left out";
        case Kind::SPEED_REEL:
            return text + "the M2 line names reel " + Printable(texts_[f.values[0]]) +
                   ", the event's reel is " + Printable(texts_[f.values[1]]);
        case Kind::SPEED_ENTRY:
            return text + "the M2 line's entry " + FramesToTimecodeText(f.values[0], f.mode) +
                   " is not the event's source in " + FramesToTimecodeText(f.values[1], f.mode);
        case Kind::MARKER_OUTSIDE: {
            const std::string& name = texts_[f.lines[0]];
            return text + "marker at " + FramesToTimecodeText(f.values[0], f.mode) +
                   (name.empty() ? "" : " (" + Printable(name) + ")") +
                   " lies outside the event's record time " +
                   FramesToTimecodeText(f.values[1], f.mode) + " to " +
                   FramesToTimecodeText(f.values[2], f.mode);
        }
        case Kind::GAP:
        case Kind::OVERLAP: {
            std::string tracks;
            for (unsigned track = 0; track < TRACK_COUNT; ++track) {
                if (!(f.values[1] & (1u << track))) continue;
                if (!tracks.empty()) tracks += ' ';
                tracks += TrackOf(track);
            }
            const std::string other = events_[f.values[2]].Name();
            if (f.kind == Kind::GAP)
                return text + "gap of " + frames(f.values[0]) + " on " + tracks + " after " + other;
            return text + "overlaps " + other + " by " + frames(f.values[0]) + " on " + tracks;
        }
        }
        return text;
    }

  private:
    // What the comment lines say against the event: a grade that does not read, an M2 line of
    // another reel or entry, a marker outside the event's record time.
    template <typename Add>
    void CheckNotes(const EdlLineStruct& event, const EventNotesText& notes, Add& add) {
        const EdlEventNotes& n = notes.Notes();
        // Each finding points at the line that says it, where the library knows it.
        const auto at = [&](Finding& finding, uint64_t line) -> Finding& {
            if (line) finding.line = line;
            return finding;
        };
        if (n.have & EDL_NOTES_BAD_CDL) at(add(Kind::BAD_CDL), n.badCdlLine);
        if (n.have & EDL_NOTES_SPEED) {
            if (strcmp(n.speedReel, event.reelName) != 0) {
                Finding& finding = at(add(Kind::SPEED_REEL), n.speedLine);
                finding.values[0] = Keep(n.speedReel);
                finding.values[1] = Keep(event.reelName);
            } else if (!(n.speedFlags & EDL_SPEED_ENTRY_SIGNED) && n.speedEntry != event.srcIn) {
                Finding& finding = at(add(Kind::SPEED_ENTRY), n.speedLine);
                finding.values[0] = n.speedEntry;
                finding.values[1] = event.srcIn;
            }
        }
        const uint32_t recordOut = OutPoint(event.recIn, event.recOut);
        for (uint32_t i = 0; i < notes.MarkerCount(); ++i) {
            const EdlMarker& marker = notes.Markers()[i];
            // An event of no length holds a marker at its record in.
            const bool inside = marker.frames == event.recIn ||
                                (marker.frames > event.recIn && marker.frames < recordOut);
            if (inside) continue;
            Finding& finding = at(add(Kind::MARKER_OUTSIDE), marker.line);
            finding.values[0] = marker.frames;
            finding.values[1] = event.recIn;
            finding.values[2] = recordOut;
            finding.lines[0] = Keep(marker.name);
        }
    }

    uint32_t Keep(const char* text) {
        texts_.emplace_back(text);
        return static_cast<uint32_t>(texts_.size() - 1);
    }

    // upTo: the last line of the record that counts them; 0 behind the last record.
    void NotUnderstood(uint64_t first, uint64_t count, uint64_t upTo) {
        Finding& finding = findings_.emplace_back();
        finding.line = first;
        finding.kind = Kind::NOT_UNDERSTOOD;
        finding.lines[0] = count;
        finding.lines[1] = upTo;
    }

    void CheckTracks() {
        for (const TrackFinding& track : tracks_.Finish()) {
            Finding& finding = findings_.emplace_back();
            finding.line = events_[track.event].line;
            finding.kind = track.kind == TrackFindingKind::GAP ? Kind::GAP : Kind::OVERLAP;
            finding.event = track.event;
            finding.values[0] = track.frames;
            finding.values[1] = track.tracks;
            finding.values[2] = track.before;
        }
    }

    ListReader& reader_;
    std::vector<Finding> findings_;
    std::vector<EventRef> events_;
    TrackCheck tracks_;
    // Event numbers seen, with the line of their first event: as many as the list has numbers.
    std::unordered_map<uint32_t, uint64_t> numbers_;
    std::optional<uint32_t> trackMode_;
    std::vector<std::string> texts_; // of the findings that name a text of the list
};

} // namespace

const char* const LINT_FOOTER =
    "Findings: lines not understood, a quote that never closes, timecodes the rate does not "
    "have, numbers too long for their field, an out point before its in point, gaps and overlaps "
    "on a track, an event number used twice, source and record durations that differ without an "
    "M2 line, no FCM line, an ASC_SOP or ASC_SAT line that does not read, an M2 line whose reel "
    "or entry is not its event's, a marker outside its event's record time.\n"
    "Exit codes: 0 nothing found, 1 findings, 2 trouble (a usage error, an input that cannot be "
    "read, any other failure).\n"
    "Example:\n"
    "  $ pellago lint examples/standard.edl\n"
    "  18: event 4: gap of 90 frames on A1 after event 2 (line 8)\n"
    "  22: event 1000: gap of 210 frames on A2 after event 2 (line 8)\n";

int RunLint(const std::string& path, Rate rate, bool asJson) {
    ListReader reader(path, rate);
    Linter linter(reader);
    EventBuffers event;
    EventNotesText notes;
    while (reader.Next(event)) {
        notes.Read(reader);
        linter.Event(event.Line(), notes);
    }
    const std::vector<Finding> findings = linter.End();
    // Printed as they are made: the findings of a long list make a long text.
    OutBuffer& out = Out();
    if (asJson) {
        // Laid out as the JSON library lays out an array of objects.
        out += findings.empty() ? "[]\n" : "[\n";
        for (size_t i = 0; i < findings.size(); ++i) {
            const Finding& finding = findings[i];
            const EventRef* event = linter.EventOf(finding);
            out += "  {\n    \"line\": " + std::to_string(finding.line) + ",\n    \"kind\": \"" +
                   KindName(finding.kind) + "\",\n    \"message\": ";
            AppendJsonString(out, linter.Message(finding));
            out += ",\n    \"event\": ";
            out += event && event->numbered ? std::to_string(event->number) : "null";
            out += i + 1 < findings.size() ? "\n  },\n" : "\n  }\n]\n";
            EndOfRecord();
        }
    } else {
        for (const Finding& finding : findings) {
            out += std::to_string(finding.line) + ": " + linter.Message(finding) + "\n";
            EndOfRecord();
        }
    }
    return findings.empty() ? EXIT_OK : EXIT_FOUND;
}
