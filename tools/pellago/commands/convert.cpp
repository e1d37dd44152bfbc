// pellago convert: every event of a list written into another format, of one list or of several
// into a folder.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "catalogue.h"
#include "commands.h"
#include "list_file.h"
#include "otio/otio_write.h"
#include "output.h"
#include "output/list_output.h"
#include "platform.h"

namespace {

// The timecode mode of the new list: the input's, so that every label stays, or with --to-rate
// its drop-frame twin, which labels the same frames anew.
uint32_t OutputMode(const EdlListStruct& input, const ConvertOptions& options,
                    const std::string& name) {
    if (!options.toRate) return input.tcMode;
    const uint32_t from = NominalRate(input.tcMode, input.frameRate);
    if (from != options.toRate->frameRate)
        throw ToolError(EXIT_USAGE, "--to-rate " + options.toRateText + ": " + name + " is at " +
                                        NominalRateText(from) +
                                        " fps; only drop and non-drop frame of one rate can be "
                                        "exchanged (the same frames under new labels): another "
                                        "rate would need every event retimed");
    return options.toRate->mode;
}

// The output list: the input's header with the new format, title and mode.
EdlListStruct OutputList(const EdlListStruct& input, const ConvertOptions& options, uint32_t mode) {
    EdlListStruct list;
    memset(&list, 0, sizeof list);
    edlInitEdlListStruct(&list);
    list.format = options.format;
    list.flags = ToolListFlags();
    list.tcMode = mode;
    list.frameRate = input.frameRate;
    list.audioRate = input.audioRate;
    // A column mask of 0 writes every column title the format has.
    list.columnMask = 0;
    edlFixString(list.title, options.title ? options.title->c_str() : input.title,
                 sizeof list.title);
    memcpy(list.tapeName, input.tapeName, sizeof list.tapeName);
    memcpy(list.defaultReel, input.defaultReel, sizeof list.defaultReel);
    memcpy(list.logName, input.logName, sizeof list.logName);
    list.tapeName[sizeof list.tapeName - 1] = 0;
    list.defaultReel[sizeof list.defaultReel - 1] = 0;
    list.logName[sizeof list.logName - 1] = 0;
    return list;
}

// The frame count that the label of frames in mode from has in mode to.
uint32_t SameLabel(uint32_t frames, uint32_t from, uint32_t to) {
    char text[EDL_TIMECODE_TEXT_SIZE] = "";
    edlFormatTimecode(frames, DisplayModeWord(from), text, sizeof text);
    uint32_t relabelled = frames;
    edlParseTimecode(text, DisplayModeWord(to), &relabelled);
    return relabelled;
}

// An event read after an FCM line changed the mode keeps its labels in the list's mode. A record
// out point smaller than its in point is a duration, which has no label.
void KeepLabels(EdlLineStruct& event, uint32_t from, uint32_t to) {
    const bool recordDuration = event.recOut < event.recIn;
    event.srcIn = SameLabel(event.srcIn, from, to);
    event.srcOut = SameLabel(event.srcOut, from, to);
    event.recIn = SameLabel(event.recIn, from, to);
    if (!recordDuration) event.recOut = SameLabel(event.recOut, from, to);
}

// The tracks that the event lines of format show: V1 to V8 and A1 to A16 where the track field
// numbers them, V1, A1 and A2 (and A3, A4) where it has a letter or digit for each, none where
// there is no track field.
std::pair<uint32_t, uint32_t> ShownTracks(uint32_t format) {
    EdlFormatInfo info;
    edlGetFormatInfoFlags(format, ToolListFlags(), &info);
    switch (info.trackStyle) {
    case EDL_TRACKS_NUMBERED:
    case EDL_TRACKS_STANDARD:
    case EDL_TRACKS_LOG:
        return {0xFFu, 0xFFFFu};
    case EDL_TRACKS_SHORT_NUMBERED:
        return {0x1u, 0xFu};
    case EDL_TRACKS_DIGIT:
        return {0x1u, format == EDL_FORMAT_SMPTE_21 ? 0xFu : 0x3u};
    case EDL_TRACKS_SLASH:
    case EDL_TRACKS_LETTER:
    case EDL_TRACKS_FIXED_WIDTH:
        return {0x1u, 0x3u};
    default:
        return {0x1u, 0x0u};
    }
}

// A timeline's tracks become the tracks of its events; a format that cannot show one of them
// would put its clips on another.
void CheckTimelineTracks(const ListReader& reader, uint32_t format) {
    const auto [video, audio] = ShownTracks(format);
    for (unsigned channel = 0; channel < 24; ++channel) {
        const bool isVideo = channel < 8;
        const uint32_t bit = 1u << (isVideo ? channel : channel - 8);
        if (!((isVideo ? reader.UsedVideo() : reader.UsedAudio()) & bit)) continue;
        if ((isVideo ? video : audio) & bit) continue;
        const std::vector<std::string> names = TrackNames(isVideo ? bit : 0, isVideo ? 0 : bit);
        std::string shown;
        for (const std::string& name : TrackNames(video, audio))
            shown += (shown.empty() ? "" : ", ") + name;
        // Without the standard dialect a CMX 3600 event line shows V1, A1 and A2 alone; the KVX
        // list numbers every track in either dialect.
        const auto [video7, audio7] = ShownTracks(EDL_FORMAT_CMX3600);
        const uint32_t every =
            video7 == 0xFFu && audio7 == 0xFFFFu ? EDL_FORMAT_CMX3600 : EDL_FORMAT_KVX_LIST;
        throw ToolError(EXIT_USAGE, reader.Name() + ": track '" + reader.TrackName(channel) +
                                        "' (" + names.front() + ") cannot be written in format " +
                                        std::to_string(format) + " (" + FormatName(format) +
                                        "), whose event lines show " +
                                        (shown.empty() ? "no tracks" : "only " + shown) +
                                        "; format " + std::to_string(every) + " (" +
                                        FormatName(every) + ") shows every track");
    }
}

// The outgoing event of the list with what the library read of it beyond its record.
otio::SourceEvent SourceOf(ListReader& reader, const EventBuffers& buffers, uint32_t from,
                           uint32_t to, bool keepTokens) {
    const EdlLineStruct& line = buffers.Line();
    otio::SourceEvent event;
    event.line = line;
    const auto text = [&](uint32_t field, const char* record, size_t size) {
        const std::string_view whole = reader.WholeText(field);
        return whole.empty() ? std::string(record, strnlen(record, size)) : std::string(whole);
    };
    event.reel = text(EDL_TEXT_REEL, line.reelName, EDL_REEL_NAME_SIZE);
    event.clipName = text(EDL_TEXT_CLIP_NAME, line.clipName, EDL_CLIP_NAME_SIZE);
    event.comment = text(EDL_TEXT_COMMENT, line.comment, EDL_COMMENT_SIZE);
    static const uint32_t TIMES[] = {EDL_TEXT_SRC_IN, EDL_TEXT_SRC_OUT, EDL_TEXT_REC_IN,
                                     EDL_TEXT_REC_OUT};
    if (keepTokens)
        for (int i = 0; i < 4; ++i) event.tokens[i] = std::string(reader.WholeText(TIMES[i]));
    // The number as the event line wrote it ("000176"), where the line is at hand.
    const char* file = line.fileName;
    size_t digits = 0;
    while (digits < 16 && file[digits] >= '0' && file[digits] <= '9') ++digits;
    const std::string written(file, digits);
    char number[16];
    snprintf(number, sizeof number, "%03u", line.clipNumber);
    event.numberText =
        !written.empty() && std::strtoul(written.c_str(), nullptr, 10) == line.clipNumber ? written
                                                                                          : number;
    EdlEventNotes notes;
    reader.Notes(notes);
    {
        event.notes.have = notes.have;
        for (int i = 0; i < 3; ++i) {
            event.notes.slope[i] = notes.slope[i];
            event.notes.offset[i] = notes.offset[i];
            event.notes.power[i] = notes.power[i];
        }
        event.notes.saturation = notes.saturation;
        event.notes.speedRatio = notes.speedRatio;
        event.notes.sourceFile.assign(notes.sourceFile,
                                      strnlen(notes.sourceFile, sizeof notes.sourceFile));
        for (uint32_t i = 0; (notes.have & EDL_NOTES_MARKERS) && i < notes.markerCount; ++i) {
            EdlMarker marker;
            reader.Marker(i, marker);
            otio::EventMarker& kept = event.markers.emplace_back();
            kept.frames = SameLabel(marker.frames, from, to);
            kept.duration = marker.duration;
            kept.color.assign(marker.color, strnlen(marker.color, sizeof marker.color));
            kept.colorName.assign(marker.colorName,
                                  strnlen(marker.colorName, sizeof marker.colorName));
            kept.name.assign(marker.name, strnlen(marker.name, sizeof marker.name));
        }
    }
    return event;
}

// Every event of the input into an OTIO timeline, written once the last is read: the tracks
// are known only then.
uint64_t WriteTimeline(ListReader& reader, Destination& destination, const EdlListStruct& list,
                       const ConvertOptions& options) {
    otio::ListFacts facts;
    facts.title = std::string(list.title, strnlen(list.title, sizeof list.title));
    if (!options.title && reader.IsTimeline()) facts.title = reader.Title();
    facts.format = reader.List().format;
    facts.mode = list.tcMode;
    facts.frameRate = list.frameRate;
    if (const auto span = reader.TimelineSpan()) {
        facts.start = span->first;
        facts.end = span->second;
    }
    otio::TimelineWriter timeline(facts);
    uint64_t count = 0;
    EventBuffers event;
    while (reader.Next(event)) {
        if (StopRequested()) throw ToolError(EXIT_OUTPUT, destination.Shown() + ": interrupted");
        const uint32_t eventMode = reader.CurrentMode() & 0xFFu;
        if (!options.toRate && eventMode != (list.tcMode & 0xFFu))
            KeepLabels(event.Line(), eventMode, list.tcMode);
        otio::SourceEvent source = SourceOf(reader, event, eventMode, list.tcMode, !options.toRate);
        if (!options.toRate && (event.Line().eventFlags & EDL_EVENT_COUNTING))
            source.countingMode = eventMode;
        timeline.Add(std::move(source));
        ++count;
    }
    errno = 0;
    FILE* out = OpenFile(destination.Path(), "wb");
    if (!out)
        throw ToolError(EXIT_OUTPUT, SystemError(destination.Shown(), "cannot create", errno));
    errno = 0;
    bool written = timeline.Write(out);
    int error = errno;
    if (fclose(out) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written)
        throw ToolError(EXIT_OUTPUT, SystemError(destination.Shown(), "write failed", error));
    return count;
}

// The text the next event is written with in place of the record's field; the reader's texts
// end with a zero.
void SetText(WrittenList& writer, uint32_t field, std::string_view text) {
    edlSetEventText(writer.Handle(), field, text.empty() ? nullptr : text.data());
}

// Every text as the input had it: whole reels, clip names and comments (where the record does not
// hold them already), and each time as its token was written, unless the times are labelled
// anew.
void PassTexts(ListReader& reader, const EdlLineStruct& line, WrittenList& writer, bool times) {
    const struct {
        uint32_t field;
        const char* text;
        size_t capacity;
    } recordTexts[] = {{EDL_TEXT_REEL, line.reelName, EDL_REEL_NAME_SIZE},
                       {EDL_TEXT_CLIP_NAME, line.clipName, EDL_CLIP_NAME_SIZE},
                       {EDL_TEXT_COMMENT, line.comment, EDL_COMMENT_SIZE}};
    for (const auto& text : recordTexts)
        if (!reader.RecordHoldsWholeText(text.field, text.text, text.capacity))
            SetText(writer, text.field, reader.WholeText(text.field));
    if (times)
        for (uint32_t field = EDL_TEXT_SRC_IN; field <= EDL_TEXT_REC_OUT; ++field)
            SetText(writer, field, reader.WholeText(field));
}

std::filesystem::path NativePath(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// The folder of a batch: made when the first list is about to be written into it, so that a
// batch whose every input is refused leaves none behind.
class BatchFolder {
  public:
    explicit BatchFolder(std::string path) : path_(std::move(path)) {
        const FileStatus status = StatusOf(path_);
        made_ = status.directory;
        if (status.exists && !status.directory)
            throw ToolError(EXIT_OUTPUT, SystemError(path_, "cannot write", ENOTDIR));
    }
    const std::string& Path() const { return path_; }
    void Make() {
        if (made_) return;
        std::error_code error;
        std::filesystem::create_directories(NativePath(path_), error);
        if (error) throw ToolError(EXIT_OUTPUT, SystemError(path_, "cannot create", error.value()));
        made_ = true;
    }

  private:
    std::string path_;
    bool made_ = false;
};

// folder: the batch folder that output lies in, made once the input has passed every check.
void ConvertOne(const std::string& input, const std::string& output, const ConvertOptions& options,
                BatchFolder* folder = nullptr) {
    ListReader reader(input, options.rate);
    if (input != "-" && output != "-" && SameFile(input, output))
        throw ToolError(EXIT_USAGE, output + ": is the input; not overwriting it");
    const uint32_t mode = OutputMode(reader.List(), options, reader.Name());
    EdlListStruct list = OutputList(reader.List(), options, mode);
    if (reader.IsTimeline() && options.format != FORMAT_OTIO)
        CheckTimelineTracks(reader, options.format);

    if (folder) folder->Make();
    Destination destination(output, options.force);
    uint64_t written = 0;
    if (options.format == FORMAT_OTIO) {
        written = WriteTimeline(reader, destination, list, options);
    } else {
        WrittenList writer(destination, list);
        // In the standard dialect only a CMX writer puts an FCM line in front of an event of the
        // other counting, and a log writes each source time's token; any other format labels
        // every time in the list's counting, so an event of the other one is moved there first.
        EdlFormatInfo info;
        edlGetFormatInfoFlags(options.format, ToolListFlags(), &info);
        const bool keepsCounting =
            (ToolListFlags() & EDL_LIST_STANDARD_CMX) &&
            (info.trackStyle == EDL_TRACKS_STANDARD || info.trackStyle == EDL_TRACKS_LOG);
        EventBuffers event;
        while (reader.Next(event)) {
            if (StopRequested())
                throw ToolError(EXIT_OUTPUT, destination.Shown() + ": interrupted");
            if (destination.Failed()) break;
            // The standard writer writes an event in the counting it was read in, behind an FCM
            // line where that changes; --to-rate labels every event in its new counting.
            const uint32_t eventMode = reader.CurrentMode() & 0xFFu;
            if (options.toRate)
                event.Line().eventFlags &= ~EDL_EVENT_COUNTING;
            else if (!keepsCounting && eventMode != (mode & 0xFFu))
                KeepLabels(event.Line(), eventMode, mode);
            // A clip log holds clip entries only; every event of the input becomes one.
            if (options.format == EDL_FORMAT_KVX_CLIP)
                event.Line().eventFlags |= EDL_EVENT_CLIP_ENTRY;
            PassTexts(reader, event.Line(), writer, !options.toRate);
            writer.Write(event.Line());
            ++written;
        }
        writer.Close();
    }
    destination.Commit();

    const std::string report = std::to_string(written) + (written == 1 ? " event" : " events") +
                               " written to " + destination.Shown() + " (format " +
                               std::to_string(options.format) + ", " + FormatName(options.format) +
                               ")\n";
    // With the list itself on standard output, the report goes beside it.
    if (destination.ToStandardOutput()) {
        fputs(report.c_str(), stderr);
    } else {
        WriteOut(report);
        EndOfRecord();
    }
}

std::string Utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// The extension of the files a batch writes: the one --to named, when it named one of the
// format's, else the format's preferred one.
std::string BatchExtension(const ConvertOptions& options) {
    const auto [preferred, second] = FormatExtensions(options.format);
    const std::string named = Lower(options.formatText);
    if (!second.empty() && second != "*" && named == Lower(second)) return second;
    return preferred.empty() || preferred == "*" ? "edl" : preferred;
}

int ConvertBatch(const ConvertOptions& options) {
    // The report of every list goes to standard output: none may go into an input.
    for (const std::string& input : options.inputs) RefuseInputOnStandardOutput(input);
    std::string folder = *options.outDir;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    BatchFolder made(folder);
    const std::string extension = BatchExtension(options);
    std::vector<std::pair<std::string, std::string>> written; // output, input
    int worst = EXIT_OK;
    for (const std::string& input : options.inputs) {
        try {
            if (input == "-")
                throw ToolError(EXIT_USAGE,
                                "standard input: needs an OUT of its own, not --out-dir");
            const std::string stem = Utf8Text(NativePath(input).stem());
            const std::string output =
                (folder == "/" ? folder : folder + "/") + stem + "." + extension;
            for (const auto& [earlier, from] : written)
                if (earlier == output)
                    throw ToolError(EXIT_USAGE, input + ": would write " + output +
                                                    " again, which " + from + " was written to");
            for (const std::string& other : options.inputs)
                if (other != "-" && SameFile(other, output))
                    throw ToolError(EXIT_USAGE, output + ": is an input; not overwriting it");
            written.emplace_back(output, input);
            ConvertOne(input, output, options, &made);
        } catch (const ToolError& error) {
            fprintf(stderr, "pellago: %s\n", error.what());
            worst = std::max(worst, error.ExitCode());
        }
    }
    return worst;
}

} // namespace

int RunConvert(const ConvertOptions& options) {
    if (options.outDir) return ConvertBatch(options);
    ConvertOne(options.inputs.at(0), options.output, options);
    return EXIT_OK;
}
