// pellago pull: the pull list of a cut for VFX vendors or the lab, as CSV, JSON or a list.
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

#include "catalogue.h"
#include "commands.h"
#include "cut.h"
#include "exit_codes.h"
#include "list_file.h"
#include "output.h"
#include "output/list_output.h"
#include "pulls.h"

namespace {

// Timecode of the source; frame numbers where the list wrote them so.
std::string SourceTime(const Pull& pull, uint32_t frames, uint32_t mode) {
    // Only the source times follow this flag; record times are written as timecode in either case.
    // Frame 86400 at 24 frames a second is "86400" with the flag and "01:00:00:00" without it.
    return pull.sourceFrames ? std::to_string(frames) : FramesToTimecodeText(frames, mode);
}

// Separated by spaces, not commas, so that the numbers share one CSV cell: events 3, 7 and 12 give
// "3 7 12".
std::string EventsText(const Pull& pull) {
    std::string text;
    for (uint32_t number : pull.events) {
        if (!text.empty()) text += ' ';
        text += std::to_string(number);
    }
    return text;
}

void AppendCsv(OutBuffer& out, std::string_view text) {
    out.Commit(PutCsvUtf8(out.Room(CsvRoom(text.size())), text));
}

// The cells must stay in the order of the heading line, as nothing else ties the two together. The
// speed is "mixed" when the events of a pull do not share one, since no single number would then
// be true.
void WriteCsv(const Pulls& pulls, uint32_t mode) {
    OutBuffer& out = Out();
    out += "shot,reel,clipName,sourceIn,sourceOut,first,last,length,recordIn,recordOut,speed,"
           "handles,events\r\n";
    for (const Pull& pull : pulls.rows) {
        const std::string cells[] = {pull.shot,
                                     pull.reel,
                                     pull.clipName,
                                     SourceTime(pull, pull.srcIn, mode),
                                     SourceTime(pull, pull.srcOut, mode),
                                     std::to_string(pull.first),
                                     std::to_string(pull.last),
                                     std::to_string(pull.length),
                                     FramesToTimecodeText(pull.recIn, mode),
                                     FramesToTimecodeText(pull.recOut, mode),
                                     pull.oneSpeed ? SpeedText(pull.speed) : "mixed",
                                     std::to_string(pull.handles),
                                     EventsText(pull)};
        // Empty in front of the first cell and a comma from then on, so a row never begins or ends
        // with a separator.
        const char* separator = "";
        for (const std::string& cell : cells) {
            out += separator;
            AppendCsv(out, cell);
            separator = ",";
        }
        out += "\r\n";
        EndOfRecord();
    }
}

// One pull a line.
void WriteJson(const Pulls& pulls, uint32_t mode) {
    // The JSON is put together by hand and goes out pull by pull, so no document of the whole list
    // is built in memory. Punctuation is therefore this function's own task: each piece of a row
    // opens with its comma, and the row's end closes the array of events too.
    OutBuffer& out = Out();
    // With no pulls this is the whole output, closing bracket included, because the loop that
    // would write the bracket does not run.
    out += pulls.rows.empty() ? "[]\n" : "[\n";
    for (size_t i = 0; i < pulls.rows.size(); ++i) {
        const Pull& pull = pulls.rows[i];
        // The key comes with its quotes, colon and leading punctuation ready made; only the value
        // is escaped. Times go through here and so are strings, even source times that are plain
        // frame numbers, while first, last, length, handles and events are written as numbers.
        const auto text = [&](const char* key, const std::string& value) {
            out += std::string(key);
            AppendJsonString(out, value);
        };
        text("  {\"shot\": ", pull.shot);
        text(", \"reel\": ", pull.reel);
        text(", \"clipName\": ", pull.clipName);
        text(", \"sourceIn\": ", SourceTime(pull, pull.srcIn, mode));
        text(", \"sourceOut\": ", SourceTime(pull, pull.srcOut, mode));
        out += ", \"first\": " + std::to_string(pull.first) +
               ", \"last\": " + std::to_string(pull.last) +
               ", \"length\": " + std::to_string(pull.length);
        text(", \"recordIn\": ", FramesToTimecodeText(pull.recIn, mode));
        text(", \"recordOut\": ", FramesToTimecodeText(pull.recOut, mode));
        // Mixed speeds give null here, where the CSV says "mixed". The null has to be a
        // std::string so that both branches have one type.
        out += ", \"speed\": " + (pull.oneSpeed ? SpeedText(pull.speed) : std::string("null")) +
               ", \"handles\": " + std::to_string(pull.handles) + ", \"events\": [";
        for (size_t e = 0; e < pull.events.size(); ++e) {
            if (e) out += ", ";
            out += std::to_string(pull.events[e]);
        }
        // Closes the events array and the object; the last pull also closes the outer array and
        // takes no comma, which JSON would reject.
        out += i + 1 < pulls.rows.size() ? "]},\n" : "]}\n]\n";
        EndOfRecord();
    }
}

// Each pull as an event of the list: its source range with the handles, at normal speed, laid
// end to end on the record from one hour; its shot in a comment line.
void WriteList(const Cut& cut, const Pulls& pulls, const PullOptions& options) {
    EdlListStruct list;
    // Cleared first and initialised by the library after that; the other order would wipe out what
    // edlInitEdlListStruct sets.
    memset(&list, 0, sizeof list);
    edlInitEdlListStruct(&list);
    list.format = options.format;
    list.flags = ToolListFlags();
    // The source times of the pulls were read in the cut's mode, so the new list keeps that mode
    // and the frame numbers mean the same in it.
    list.tcMode = cut.mode;
    list.frameRate = cut.frameRate;
    list.columnMask = 0; // every column title the format has
    edlFixString(list.title, cut.title.c_str(), sizeof list.title);

    Destination destination(options.output, options.force);
    // The hour is turned into frames at the cut's own rate: 86400 at 24 frames a second, 90000 at
    // 25. Should the text not convert, the record starts at 0.
    uint32_t record = TimecodeTextToFrames("01:00:00:00", cut.mode).value_or(0);
    {
        // The writer has a block of its own so that it is closed and destroyed before the
        // destination is committed below.
        WrittenList writer(destination, list);
        EventBuffers buffers;
        uint32_t number = 0;
        for (const Pull& pull : pulls.rows) {
            // The same buffer serves every pull, so each field is set anew, the empty ones too; a
            // field left out would carry over the value of the pull before.
            EdlLineStruct& event = buffers.Line();
            const std::string comment = "SHOT: " + pull.shot;
            edlFixString(event.reelName, pull.reel.c_str(), EDL_REEL_NAME_SIZE);
            edlFixString(event.clipName, pull.clipName.c_str(), EDL_CLIP_NAME_SIZE);
            edlFixString(event.comment, comment.c_str(), EDL_COMMENT_SIZE);
            event.name[0] = 0;
            event.fileName[0] = 0;
            // Numbered afresh from 1, as one pull can stand for several events of the cut and
            // their numbers would not fit one field.
            event.clipNumber = ++number;
            event.videoTracks = 1;
            event.audioTracks = 0;
            event.editType = 'C';
            event.wipeNumber = event.wipeDuration = 0;
            event.extraText[0] = 0;
            event.eventFlags = pull.sourceFrames ? EDL_EVENT_SOURCE_FRAMES : 0;
            event.fieldMask = 0;
            event.srcIn = pull.srcIn;
            event.srcOut = pull.srcOut;
            event.recIn = record;
            // Out points are exclusive, so the next pull starts on the frame this one ends on:
            // from 86400 a pull of 48 frames ends at 86448, and a second one of 24 runs from there
            // to 86472.
            event.recOut = record + pull.length;
            record = event.recOut;
            // Texts longer than the record holds go whole through the library.
            if (pull.reel.size() >= EDL_REEL_NAME_SIZE)
                edlSetEventText(writer.Handle(), EDL_TEXT_REEL, pull.reel.c_str());
            // At exactly the field's size the name already does not fit, since the terminating
            // zero needs a byte too. The full text is handed over before Write, while this pull is
            // the one being made.
            if (pull.clipName.size() >= EDL_CLIP_NAME_SIZE)
                edlSetEventText(writer.Handle(), EDL_TEXT_CLIP_NAME, pull.clipName.c_str());
            writer.Write(event);
        }
        // Closed explicitly on the normal path, before Commit. An exception in the loop skips
        // both.
        writer.Close();
    }
    destination.Commit();
    const std::string report = std::to_string(pulls.rows.size()) +
                               (pulls.rows.size() == 1 ? " pull" : " pulls") + " written to " +
                               destination.Shown() + " (format " + std::to_string(options.format) +
                               ", " + FormatName(options.format) + ")\n";
    // When the list itself goes to standard output, the report moves to standard error so that it
    // does not end up inside the list.
    if (destination.ToStandardOutput()) {
        fputs(report.c_str(), stderr);
    } else {
        WriteOut(report);
        EndOfRecord();
    }
}

// The option's word for the note on unnamed events. The default branch answers for any source
// other than the two above it.
const char* SourceName(ShotSource source) {
    switch (source) {
    case ShotSource::LOCATOR:
        return "locator";
    case ShotSource::CLIP:
        return "clip";
    default:
        return "pattern";
    }
}

} // namespace

const char* const PULL_FOOTER =
    "One row a shot (by default an event; --shot-from names shots so that events of one name "
    "and reel are one pull): shot, reel, clip name, source in and out with the handles, plate "
    "frames first, last and length from the head-in, record in and out, speed, handles, events. "
    "Video events only; black is not pulled. A dissolve out of a shot widens it by the frames "
    "it shows of it; an M2 speed scales the source it runs through (backwards when negative, one "
    "frame for a freeze).\n"
    "Exit codes: 0 success, 1 usage, 2 the input cannot be read, 3 the output cannot be written, "
    "4 an unexpected failure.\n"
    "Examples:\n"
    "  $ pellago pull examples/vfx_cut.edl --rate 24 --shot-from 'HBR_[0-9]+_[0-9]+'\n"
    "  $ pellago pull cut.edl --shot-from locator --handles 12 --json > pulls.json\n"
    "  $ pellago pull cut.edl --shot-from clip --to cmx3600 pulls.edl\n";

int RunPull(const PullOptions& options) {
    std::regex pattern;
    if (options.shotFrom == ShotSource::PATTERN) {
        // The expression is compiled before the list is opened, so a mistake in it is reported as
        // a usage error without reading the input. The library's own exception is turned into a
        // ToolError that carries the exit code and quotes the pattern.
        try {
            pattern = std::regex(options.pattern, std::regex::ECMAScript);
        } catch (const std::regex_error& error) {
            throw ToolError(EXIT_USAGE, "--shot-from '" + options.pattern +
                                            "': not a regular expression (" + error.what() + ")");
        }
    }
    // Markers are asked for only where shot names may come from them; with the other sources the
    // cut is read without them.
    const bool withMarkers =
        options.shotFrom == ShotSource::LOCATOR || options.shotFrom == ShotSource::PATTERN;
    const Cut cut = ReadCut(options.path, options.rate, withMarkers);
    // The pointer is never null, but the expression is compiled only for the pattern source; for
    // the others it is a default one.
    const Pulls pulls = MakePulls(cut, options, &pattern);
    // Events left out are told on standard error, which keeps CSV or JSON on standard output
    // readable by other programs. They do not change the exit code.
    if (pulls.unnamed > 0) {
        const std::string note = "pellago: " + cut.name + ": " + std::to_string(pulls.unnamed) +
                                 (pulls.unnamed == 1 ? " event" : " events") +
                                 " without a shot name from --shot-from " +
                                 SourceName(options.shotFrom) + ", not pulled\n";
        fputs(note.c_str(), stderr);
    }
    switch (options.form) {
    case PullForm::CSV:
        WriteCsv(pulls, cut.mode);
        break;
    case PullForm::JSON:
        WriteJson(pulls, cut.mode);
        break;
    case PullForm::LIST:
        WriteList(cut, pulls, options);
        break;
    }
    return EXIT_OK;
}
