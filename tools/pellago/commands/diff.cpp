// pellago diff: the change list between two versions of a cut, shots matched as shot_match.h
// matches them, one change a line (or a JSON entry, a CSV row).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "catalogue.h"
#include "change_text.h"
#include "commands.h"
#include "cut.h"
#include "exit_codes.h"
#include "output.h"
#include "output/change_page.h"
#include "output/page_file.h"
#include "platform.h"
#include "shot_match.h"

namespace {

// Writes one side of a change as a one-line JSON object, or null where the change has no event on
// that side. Reel, clip name, track names and transition go through AppendJsonString, since text
// from a list may need escaping. The numbers and the four times are spliced in as they are, so
// ChangeTime must not return a quote or a backslash.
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
    // Empty for the first track and a comma after it, so an event without tracks gives a plain [].
    const char* separator = "";
    for (const std::string& track : TrackNames(event->video, event->audio)) {
        out += separator;
        AppendJsonString(out, track);
        separator = ", ";
    }
    out += "], \"transition\": ";
    AppendJsonString(out, event->transition);
    // The speed stands without quotes, so what SpeedText returns has to be a valid JSON value by
    // itself.
    out += ", \"speed\": " + SpeedText(event->speed) + ", \"sourceIn\": \"" +
           ChangeTime(*event, event->shownSrcIn) + "\", \"sourceOut\": \"" +
           ChangeTime(*event, event->shownSrcOut) + "\", \"recordIn\": \"" +
           ChangeTime(*event, event->shownRecIn) + "\", \"recordOut\": \"" +
           ChangeTime(*event, event->shownRecOut) + "\"}";
}

// One entry a line, so that a long change list streams out as it is made.
void WriteJson(const std::vector<ShotChange>& changes) {
    OutBuffer& out = Out();
    // With no changes the whole array is written here and the loop never runs; otherwise the last
    // pass of the loop closes the bracket opened here.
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
        // null keeps a kind that has no frame count apart from one whose count is 0.
        out += HasFrames(change.kind) ? std::to_string(change.frames) : "null";
        out += ", \"a\": ";
        AppendEventJson(out, change.a);
        out += ", \"b\": ";
        AppendEventJson(out, change.b);
        // With two changes, i = 0 gives 1 < 2 and a comma follows the entry; i = 1 gives 2 < 2, so
        // the entry ends without one and the array is closed.
        out += i + 1 < changes.size() ? "},\n" : "}\n]\n";
        EndOfRecord();
    }
}

// Reserves the room CsvRoom gives for the text's size, lets PutCsvUtf8 write straight into the
// buffer, and commits only up to the end it returns.
void AppendCsv(OutBuffer& out, std::string_view text) {
    out.Commit(PutCsvUtf8(out.Room(CsvRoom(text.size())), text));
}

// The order must match the cells in AppendEventCsv. The header repeats these 11 names for each
// side, so a row has 3 + 2 * 11 = 25 columns.
const char* const EVENT_COLUMNS[] = {"Event",     "Line",       "Reel",     "ClipName",
                                     "Tracks",    "Transition", "Speed",    "SourceIn",
                                     "SourceOut", "RecordIn",   "RecordOut"};

// Every cell brings its own comma in front, so the caller writes none between the fields column
// and side a, or between the two sides.
void AppendEventCsv(OutBuffer& out, const CutEvent* event) {
    if (!event) {
        // Eleven commas make eleven empty cells, which keeps side b under its own titles when side
        // a is lacking.
        out.Append(std::size(EVENT_COLUMNS), ',');
        return;
    }
    std::string tracks;
    for (const std::string& track : TrackNames(event->video, event->audio))
        JoinText(tracks, " ", track);
    // One cell for each entry of EVENT_COLUMNS, in the same order; a column added to one must be
    // added to the other, or rows and header drift apart.
    const std::string cells[] = {std::to_string(event->number),
                                 std::to_string(event->line),
                                 event->reel,
                                 event->clipName,
                                 tracks,
                                 event->transition,
                                 SpeedText(event->speed),
                                 ChangeTime(*event, event->shownSrcIn),
                                 ChangeTime(*event, event->shownSrcOut),
                                 ChangeTime(*event, event->shownRecIn),
                                 ChangeTime(*event, event->shownRecOut)};
    for (const std::string& cell : cells) {
        out += ',';
        AppendCsv(out, cell);
    }
}

// RFC 4180: a header row, lines ended by CR LF; an event that a change lacks has empty cells.
void WriteCsv(const std::vector<ShotChange>& changes) {
    OutBuffer& out = Out();
    out += "change,frames,fields";
    // The side is put directly before the column name, giving aEvent to aRecordOut and then bEvent
    // to bRecordOut.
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
        // The cell stays empty for a kind without a frame count, but its comma is still written so
        // that later columns keep their place.
        if (HasFrames(change.kind)) out += std::to_string(change.frames);
        out += ',';
        std::string fields;
        for (ShotField field : SHOT_FIELDS)
            if (change.fields & field) JoinText(fields, " ", ShotFieldKey(field));
        // Written without CSV quoting, which holds as long as no ShotFieldKey contains a comma, a
        // quote or a line break.
        out += fields;
        AppendEventCsv(out, change.a);
        AppendEventCsv(out, change.b);
        out += "\r\n";
        EndOfRecord();
    }
}

// Counts the changes by kind and prints every kind in SHOT_CHANGE_KINDS order, those with a count
// of 0 included.
void WriteSummary(const std::vector<ShotChange>& changes, bool asJson) {
    // The kind's enum value is the index, so the values must run from 0 without gaps up to the
    // number of kinds listed.
    size_t counts[std::size(SHOT_CHANGE_KINDS)] = {};
    for (const ShotChange& change : changes) ++counts[static_cast<size_t>(change.kind)];
    std::string text = asJson ? "{" : "";
    for (ShotChangeKind kind : SHOT_CHANGE_KINDS) {
        const std::string count = std::to_string(counts[static_cast<size_t>(kind)]);
        // The text is just "{" (size 1) before the first member, so only later members get a comma
        // in front.
        if (asJson)
            text += std::string(text.size() > 1 ? ", " : "") + "\"" + ShotChangeName(kind) +
                    "\": " + count;
        else
            text += std::string(ShotChangeName(kind)) + ": " + count + "\n";
    }
    WriteOut(asJson ? text + "}\n" : text);
}

} // namespace

// The exit codes named here are part of the command's contract with scripts; keep them in step
// with what RunDiff returns.
const char* const DIFF_FOOTER =
    "Shots are matched by reel and overlapping source range, then by clip name, then by record "
    "place; each matched pair gives every change that applies: moved, trimmed head, trimmed "
    "tail, slipped (with signed frames, B minus A), changed (reel, clip name, transition, "
    "speed, tracks); what is left is added or removed. In B's record order.\n"
    "With --html OUT the change list (or the summary, the JSON, the CSV) is printed as without "
    "it, and OUT gets the page: one self-contained HTML file with no network, A's and B's cuts "
    "one above the other in record time, each change on its shots in its colour, the change "
    "list beside them, each entry leading to its shots. --html - writes the page alone to "
    "standard output.\n"
    "Exit codes: 0 the lists hold the same cut, 1 they differ, 2 trouble (a usage error, an "
    "input that cannot be read, a page that cannot be written, any other failure).\n"
    "Example:\n"
    "  $ pellago diff examples/standard.edl examples/standard_v2.edl --summary \\\n"
    "      --html changes.html\n"
    "  moved: 4\n"
    "  trimmed head: 0\n"
    "  trimmed tail: 1\n"
    "  slipped: 0\n"
    "  changed: 2\n"
    "  added: 0\n"
    "  removed: 1\n";

int RunDiff(const DiffOptions& options) {
    // The change list goes to standard output as it does without a page, unless the page does.
    const bool pageAlone = options.html && IsStandardOutput(*options.html);
    // A page on standard output leaves no place for a second output, so an explicit request for
    // one is refused before any list is read. The default text form is not refused; its list is
    // just not printed.
    if (pageAlone && (options.summary || options.form != OutputForm::TEXT))
        throw ToolError(EXIT_USAGE, "--html " + *options.html +
                                        ": the page takes standard output; --json, --csv and "
                                        "--summary need it too");
    // This check does not look at options.force, so forcing an overwrite does not lift it. An
    // input of "-" is standard input and has no path to compare.
    if (options.html && !pageAlone)
        for (const std::string* input : {&options.first, &options.second})
            if (*input != "-" && SameFile(*input, *options.html))
                throw ToolError(EXIT_USAGE, *options.html + ": is " +
                                                (input == &options.first ? "A" : "B") +
                                                "; not overwriting it");
    // A has to be read first, because its mode is handed to the reading of B.
    const Cut a = ReadCut(options.first, options.rate, false);
    const Cut b = ReadCut(options.second, options.rate, false, a.mode);
    // The changes carry their events as pointers, so both cuts must stay alive until the last
    // writer below is done.
    const std::vector<ShotChange> changes = MatchShots(a, b);
    if (options.html) {
        // Whole before the change list is printed: a page that fails is trouble, not changes.
        PageFile file(*options.html, options.force);
        WriteChangePage(a, b, changes, file);
        file.Commit();
    }
    if (pageAlone) {
        // Nothing else goes to standard output.
    } else if (options.summary) {
        // The summary is tested before the form, so with CSV chosen it comes out as the plain text
        // lines.
        WriteSummary(changes, options.form == OutputForm::JSON);
    } else if (options.form == OutputForm::JSON) {
        WriteJson(changes);
    } else if (options.form == OutputForm::CSV) {
        WriteCsv(changes);
    } else {
        for (const ShotChange& change : changes) {
            Out() += ChangeLine(change) + "\n";
            EndOfRecord();
        }
    }
    // The result depends on the changes alone, whichever output was chosen, so a script can test
    // it even when only the page was written.
    return changes.empty() ? EXIT_OK : EXIT_FOUND;
}
