// pellago diff: the change list between two versions of a cut, shots matched as shot_match.h
// matches them, one change a line (or a JSON entry, a CSV row).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "catalogue.h"
#include "commands.h"
#include "cut.h"
#include "exit_codes.h"
#include "output.h"
#include "shot_match.h"

namespace {

std::string Time(const CutEvent& event, uint32_t frames) {
    return FramesToTimecodeText(frames, event.mode);
}

// A text as one word of a line: in quotes when it is empty or holds blanks or quotes.
std::string Word(const std::string& text) {
    std::string shown;
    const bool quoted = text.empty() || text.find_first_of(" \t\"") != std::string::npos;
    if (!quoted) {
        AppendPrintable(shown, text);
        return shown;
    }
    shown += '"';
    for (char c : text) {
        if (c == '"') shown += '\\';
        AppendPrintable(shown, std::string_view(&c, 1));
    }
    return shown + '"';
}

// text, then separator when text is not empty, then item. Lines are put together by appending
// (not by " " + text), which GCC 12 in optimised builds takes for an overlapping copy.
void Join(std::string& text, std::string_view separator, std::string_view item) {
    if (!text.empty()) text += separator;
    text += item;
}

std::string TracksText(const CutEvent& event) {
    std::string text;
    for (const std::string& name : TrackNames(event.video, event.audio)) Join(text, " ", name);
    return text.empty() ? "no tracks" : text;
}

std::string Signed(int64_t frames) {
    std::string text = frames > 0 ? "+" : "";
    return text += std::to_string(frames);
}

// The event as an event line shows it: reel, transition, source in and out, record out, clip
// name.
std::string Summary(const CutEvent& event) {
    std::string text = Word(event.reel) + " " + event.transition + " " +
                       Time(event, event.shownSrcIn) + " " + Time(event, event.shownSrcOut) + " " +
                       Time(event, event.shownRecOut);
    if (!event.clipName.empty()) Join(text, " ", Word(event.clipName));
    return text;
}

std::string FieldValue(const CutEvent& event, ShotField field) {
    switch (field) {
    case SHOT_REEL:
        return Word(event.reel);
    case SHOT_CLIP_NAME:
        return Word(event.clipName);
    case SHOT_TRANSITION:
        return Word(event.transition);
    case SHOT_SPEED:
        return SpeedText(event.speed);
    case SHOT_TRACKS:
        return Word(TracksText(event));
    }
    return "";
}

// What changed, from A's value to B's.
std::string Details(const ShotChange& change) {
    const CutEvent& a = *change.a;
    const CutEvent& b = *change.b;
    const auto from = [&](const char* name, uint32_t before, uint32_t after) {
        return std::string(name) + " " + Time(a, before) + " -> " + Time(b, after);
    };
    switch (change.kind) {
    case ShotChangeKind::MOVED:
        return from("record in", a.shownRecIn, b.shownRecIn);
    case ShotChangeKind::TRIMMED_HEAD:
        return from("source in", a.shownSrcIn, b.shownSrcIn);
    case ShotChangeKind::TRIMMED_TAIL:
        return from("source out", a.shownSrcOut, b.shownSrcOut);
    case ShotChangeKind::SLIPPED:
        return from("source in", a.shownSrcIn, b.shownSrcIn) + ", " +
               from("source out", a.shownSrcOut, b.shownSrcOut);
    default:
        break;
    }
    std::string text;
    for (ShotField field : SHOT_FIELDS) {
        if (!(change.fields & field)) continue;
        Join(text, ", ", ShotFieldName(field));
        Join(text, " ", FieldValue(a, field));
        text += " -> " + FieldValue(b, field);
    }
    return text;
}

bool HasFrames(ShotChangeKind kind) {
    return kind == ShotChangeKind::MOVED || kind == ShotChangeKind::TRIMMED_HEAD ||
           kind == ShotChangeKind::TRIMMED_TAIL || kind == ShotChangeKind::SLIPPED;
}

// "trimmed tail -10 00:00:04:00 V1: event 3 (line 8 of A, 8 of B): source out ... -> ..."
std::string ChangeLine(const ShotChange& change) {
    const CutEvent& event = change.b ? *change.b : *change.a;
    std::string line = ShotChangeName(change.kind);
    if (HasFrames(change.kind)) Join(line, " ", Signed(change.frames));
    Join(line, " ", Time(event, event.shownRecIn) + " " + TracksText(event) + ": event ");
    if (change.a && change.b && change.a->number != change.b->number)
        line += std::to_string(change.a->number) + " -> ";
    line += std::to_string(event.number) + " (line ";
    if (!change.b) return line + std::to_string(event.line) + " of A): " + Summary(event);
    if (!change.a) return line + std::to_string(event.line) + " of B): " + Summary(event);
    return line + std::to_string(change.a->line) + " of A, " + std::to_string(event.line) +
           " of B): " + Details(change);
}

void AppendEventJson(OutBuffer& out, const CutEvent* event) {
    if (!event) {
        out += "null";
        return;
    }
    out += "{\"number\": " + std::to_string(event->number) +
           ", \"line\": " + std::to_string(event->line) + ", \"reel\": ";
    AppendJsonString(out, event->reel);
    out += ", \"clipName\": ";
    AppendJsonString(out, event->clipName);
    out += ", \"tracks\": [";
    const char* separator = "";
    for (const std::string& track : TrackNames(event->video, event->audio)) {
        out += separator;
        AppendJsonString(out, track);
        separator = ", ";
    }
    out += "], \"transition\": ";
    AppendJsonString(out, event->transition);
    out += ", \"speed\": " + SpeedText(event->speed) + ", \"sourceIn\": \"" +
           Time(*event, event->shownSrcIn) + "\", \"sourceOut\": \"" +
           Time(*event, event->shownSrcOut) + "\", \"recordIn\": \"" +
           Time(*event, event->shownRecIn) + "\", \"recordOut\": \"" +
           Time(*event, event->shownRecOut) + "\"}";
}

// One entry a line, so that a long change list streams out as it is made.
void WriteJson(const std::vector<ShotChange>& changes) {
    OutBuffer& out = Out();
    out += changes.empty() ? "[]\n" : "[\n";
    for (size_t i = 0; i < changes.size(); ++i) {
        const ShotChange& change = changes[i];
        out += "  {\"change\": \"" + std::string(ShotChangeName(change.kind)) + "\", \"fields\": [";
        const char* separator = "";
        for (ShotField field : SHOT_FIELDS) {
            if (!(change.fields & field)) continue;
            out += separator;
            out += '"';
            out += ShotFieldKey(field);
            out += '"';
            separator = ", ";
        }
        out += "], \"frames\": ";
        out += HasFrames(change.kind) ? std::to_string(change.frames) : "null";
        out += ", \"a\": ";
        AppendEventJson(out, change.a);
        out += ", \"b\": ";
        AppendEventJson(out, change.b);
        out += i + 1 < changes.size() ? "},\n" : "}\n]\n";
        EndOfRecord();
    }
}

void AppendCsv(OutBuffer& out, std::string_view text) {
    out.Commit(PutCsvUtf8(out.Room(CsvRoom(text.size())), text));
}

const char* const EVENT_COLUMNS[] = {"Event",     "Line",       "Reel",     "ClipName",
                                     "Tracks",    "Transition", "Speed",    "SourceIn",
                                     "SourceOut", "RecordIn",   "RecordOut"};

void AppendEventCsv(OutBuffer& out, const CutEvent* event) {
    if (!event) {
        out.Append(std::size(EVENT_COLUMNS), ',');
        return;
    }
    std::string tracks;
    for (const std::string& track : TrackNames(event->video, event->audio))
        Join(tracks, " ", track);
    const std::string cells[] = {std::to_string(event->number),
                                 std::to_string(event->line),
                                 event->reel,
                                 event->clipName,
                                 tracks,
                                 event->transition,
                                 SpeedText(event->speed),
                                 Time(*event, event->shownSrcIn),
                                 Time(*event, event->shownSrcOut),
                                 Time(*event, event->shownRecIn),
                                 Time(*event, event->shownRecOut)};
    for (const std::string& cell : cells) {
        out += ',';
        AppendCsv(out, cell);
    }
}

// RFC 4180: a header row, lines ended by CR LF; an event that a change lacks has empty cells.
void WriteCsv(const std::vector<ShotChange>& changes) {
    OutBuffer& out = Out();
    out += "change,frames,fields";
    for (const char* side : {"a", "b"})
        for (const char* column : EVENT_COLUMNS) {
            out += ',';
            out += side;
            out += column;
        }
    out += "\r\n";
    for (const ShotChange& change : changes) {
        out += ShotChangeName(change.kind);
        out += ',';
        if (HasFrames(change.kind)) out += std::to_string(change.frames);
        out += ',';
        std::string fields;
        for (ShotField field : SHOT_FIELDS)
            if (change.fields & field) Join(fields, " ", ShotFieldKey(field));
        out += fields;
        AppendEventCsv(out, change.a);
        AppendEventCsv(out, change.b);
        out += "\r\n";
        EndOfRecord();
    }
}

void WriteSummary(const std::vector<ShotChange>& changes, bool asJson) {
    size_t counts[std::size(SHOT_CHANGE_KINDS)] = {};
    for (const ShotChange& change : changes) ++counts[static_cast<size_t>(change.kind)];
    std::string text = asJson ? "{" : "";
    for (ShotChangeKind kind : SHOT_CHANGE_KINDS) {
        const std::string count = std::to_string(counts[static_cast<size_t>(kind)]);
        if (asJson)
            text += std::string(text.size() > 1 ? ", " : "") + "\"" + ShotChangeName(kind) +
                    "\": " + count;
        else
            text += std::string(ShotChangeName(kind)) + ": " + count + "\n";
    }
    WriteOut(asJson ? text + "}\n" : text);
}

} // namespace

const char* const DIFF_FOOTER =
    "Shots are matched by reel and overlapping source range, then by clip name, then by record "
    "place; each matched pair gives every change that applies: moved, trimmed head, trimmed "
    "tail, slipped (with signed frames, B minus A), changed (reel, clip name, transition, "
    "speed, tracks); what is left is added or removed. In B's record order.\n"
    "Exit codes: 0 the lists hold the same cut, 1 they differ, 2 trouble (a usage error, an "
    "input that cannot be read, any other failure).\n"
    "Example:\n"
    "  $ pellago diff examples/standard.edl examples/standard_v2.edl --summary\n"
    "  moved: 4\n"
    "  trimmed head: 0\n"
    "  trimmed tail: 1\n"
    "  slipped: 0\n"
    "  changed: 2\n"
    "  added: 0\n"
    "  removed: 1\n";

int RunDiff(const DiffOptions& options) {
    const Cut a = ReadCut(options.first, options.rate, false);
    const Cut b = ReadCut(options.second, options.rate, false, a.mode);
    const std::vector<ShotChange> changes = MatchShots(a, b);
    if (options.summary)
        WriteSummary(changes, options.form == DiffForm::JSON);
    else if (options.form == DiffForm::JSON)
        WriteJson(changes);
    else if (options.form == DiffForm::CSV)
        WriteCsv(changes);
    else
        for (const ShotChange& change : changes) {
            Out() += ChangeLine(change) + "\n";
            EndOfRecord();
        }
    return changes.empty() ? EXIT_OK : EXIT_FOUND;
}
