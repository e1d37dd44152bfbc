// Commands that look at things: formats, info, events, tc.
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "catalogue.h"
#include "commands.h"
#include "list_file.h"
#include "output.h"

using json = nlohmann::ordered_json;

namespace {

std::string Text(const char* text, size_t capacity) {
    // A null pointer gives an empty string, and strnlen stops at the capacity when a field is
    // filled to its end without a terminator.
    if (!text) return {};
    return std::string(text, strnlen(text, capacity));
}

std::string Joined(const std::vector<std::string>& words, const char* separator = " ") {
    std::string text;
    // The separator goes in only once there is text before it, so the result neither starts nor
    // ends with one: "V" and "A" give "V A", and no words give an empty string.
    for (const std::string& word : words) text += (text.empty() ? "" : separator) + word;
    return text;
}

// Control characters shown as escapes, so that a table keeps its lines.
std::string Printable(const std::string& text) {
    std::string shown;
    for (char c : text) {
        // Bytes from 0x80 up pass through unchanged. The cast to unsigned char in the next test
        // matters for this: where char is signed they would be negative, count as less than 32 and
        // break UTF-8 text into escapes.
        if (c == '\t') {
            shown += "\\t";
        } else if (static_cast<unsigned char>(c) < 32 || c == 127) {
            char escape[8];
            // Two hex digits are enough for every byte that gets here, so an escape takes four
            // characters and its terminator: byte 27 becomes \x1B.
            snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string Dump(const json& document) {
    // The replace handler puts U+FFFD in place of bytes that are not valid UTF-8; the library's
    // default would throw and the command would end without its output.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string ModeName(uint32_t mode) {
    // A mode without a catalogue entry is still named, by its low byte: 0x1FE gives "mode 254".
    if (const TimecodeModeInfo* info = FindTimecodeMode(mode)) return info->name;
    return "mode " + std::to_string(mode & 0xFFu);
}

std::string ReadBackText(const FormatInfo& format) {
    // A readsAs of 0 marks a format that is not read back, and its note then gives the reason.
    // Otherwise the code is shown, with the note in brackets only if there is one.
    if (format.readsAs == 0) return std::string("no (") + format.readNote + ")";
    std::string text = std::to_string(format.readsAs);
    if (format.readNote[0]) text += std::string(" (") + format.readNote + ")";
    return text;
}

std::string FrameRateText(uint32_t hundredths) {
    char text[32];
    // The rate is held in hundredths, and %02u keeps the zero of a small remainder: 2997 gives
    // "29.97", 2405 gives "24.05" and 2500 gives "25.00".
    snprintf(text, sizeof text, "%u.%02u", hundredths / 100, hundredths % 100);
    return text;
}

// Entries of the column order up to the last one in use.
std::vector<std::string> ColumnOrder(const EdlListStruct& list) {
    std::vector<std::string> names;
    // An order not marked valid counts as none, whatever its entries hold; RunInfo then shows
    // "(none)" and the JSON an empty array.
    if (!list.columnOrderValid) return names;
    size_t used = EDL_COLUMN_ORDER_COUNT;
    while (used > 0 && list.columnOrder[used - 1] == 0) --used;
    // Only zeros at the end are dropped. A zero between two used entries is named like the others,
    // so each name keeps its position: 3, 0, 5, 0, 0 gives three names.
    for (size_t i = 0; i < used; ++i) names.push_back(ColumnName(list.columnOrder[i]));
    return names;
}

json ModeJson(uint32_t mode) {
    // The rate and the drop-frame flag are asked with the word from DisplayModeWord, while the
    // name and description come from the catalogue by the mode itself. The code printed is the low
    // byte alone.
    const uint32_t word = DisplayModeWord(mode);
    const TimecodeModeInfo* info = FindTimecodeMode(mode);
    return {{"code", mode & 0xFFu},
            {"name", ModeName(mode)},
            {"description", info ? info->description : "unknown"},
            {"framesPerSecond", edlGetTimecodeRate(word)},
            {"dropFrame", edlIsDropFrame(word) != 0}};
}

// The count is handed in because it is known only after the reader has gone through the whole
// list, so callers read the events first. The frame rate is turned from hundredths into a number,
// 2997 into 29.97.
json ListJson(const EdlListStruct& list, uint64_t eventCount) {
    return {
        {"format", {{"code", list.format}, {"name", FormatName(list.format)}}},
        {"title", ToUtf8(Text(list.title, sizeof list.title))},
        {"timecodeMode", ModeJson(list.tcMode)},
        {"frameRate", list.frameRate / 100.0},
        {"audioRateKhz", list.audioRate},
        {"flags", ListFlagNames(list.flags)},
        {"columnTitles", ToUtf8(Text(list.columnTitles, sizeof list.columnTitles))},
        {"columnOrder", ColumnOrder(list)},
        {"eventCount", eventCount},
    };
}

// One event as the outputs show it.
struct EventView {
    uint32_t number;
    std::string reel;
    std::vector<std::string> tracks;
    // Never 0: ViewOf turns an unset type into 'C', so the outputs can print it as a character.
    char editType;
    int32_t wipeNumber;
    int32_t wipeDuration;
    std::string extraText;
    uint32_t frames[4]; // source in, source out, record in, record out
    // Uses the same index as frames: timecodes[2] is the text of frames[2], the record in.
    std::string timecodes[4];
    std::string name, clipName, comment, fileName;
    std::vector<std::string> fields;
};

// Copies the texts of the record into strings of its own, so a view outlives the buffers, which
// ReadEvents fills again for the next event. The mode has to be the one this event was read in.
EventView ViewOf(const EdlLineStruct& event, uint32_t mode) {
    EventView view;
    view.number = event.clipNumber;
    view.reel = Text(event.reelName, EDL_REEL_NAME_SIZE);
    view.tracks = TrackNames(event.videoTracks, event.audioTracks);
    view.editType = event.editType ? event.editType : 'C';
    view.wipeNumber = event.wipeNumber;
    view.wipeDuration = event.wipeDuration;
    view.extraText = Text(event.extraText, sizeof event.extraText);
    // An out point smaller than its in point is a duration, as the writer reads it.
    const auto outPoint = [](uint32_t in, uint32_t out) { return out < in ? in + out : out; };
    // A source in of 100 with an out of 25 becomes 100 to 125. Frame counts and timecodes are both
    // made from these adjusted values and so agree.
    const uint32_t frames[4] = {event.srcIn, outPoint(event.srcIn, event.srcOut), event.recIn,
                                outPoint(event.recIn, event.recOut)};
    for (int i = 0; i < 4; ++i) {
        view.frames[i] = frames[i];
        view.timecodes[i] = FramesToTimecodeText(frames[i], mode);
    }
    view.name = Text(event.name, EDL_NAME_SIZE);
    view.clipName = Text(event.clipName, EDL_CLIP_NAME_SIZE);
    view.comment = Text(event.comment, EDL_COMMENT_SIZE);
    view.fileName = Text(event.fileName, EDL_FILE_NAME_SIZE);
    view.fields = FieldNames(event.fieldMask);
    return view;
}

// "C", "D 30", "W 1 25", "K text".
std::string EditText(const EventView& view) {
    // Number and duration are shown as the record holds them, without padding or one standing in
    // for the other, unlike TransitionText: a dissolve with number 0 and duration 30 reads "D 0
    // 30". A duration of 0 is left out.
    std::string text(1, view.editType);
    if (view.editType == 'D' || view.editType == 'W') {
        text += " " + std::to_string(view.wipeNumber);
        if (view.wipeDuration != 0) text += " " + std::to_string(view.wipeDuration);
    } else if (view.editType == 'K' && !view.extraText.empty()) {
        text += " " + view.extraText;
    }
    return text;
}

std::vector<EventView> ReadEvents(ListReader& reader) {
    std::vector<EventView> views;
    // One set of buffers serves the whole list. The mode is asked again after each Next, since a
    // frame-code-mode line can change it between two events.
    EventBuffers event;
    while (reader.Next(event)) views.push_back(ViewOf(event.Line(), reader.CurrentMode()));
    return views;
}

std::string EventsTable(const std::vector<EventView>& views) {
    Table table({"NUM", "REEL", "TRACKS", "EDIT", "SOURCE IN", "SOURCE OUT", "RECORD IN",
                 "RECORD OUT", "NAME", "CLIP NAME"},
                {Table::RIGHT});
    // The timecodes with their frame counts below them; the long texts on lines of their own.
    for (const EventView& view : views) {
        table.AddRow({std::to_string(view.number), Printable(view.reel), Joined(view.tracks),
                      EditText(view), view.timecodes[0], view.timecodes[1], view.timecodes[2],
                      view.timecodes[3], Printable(view.name), Printable(view.clipName)});
        // Four empty cells move the counts under the four timecode columns. The row ends there,
        // leaving the two name columns blank.
        table.AddRow({"", "", "", "", std::to_string(view.frames[0]),
                      std::to_string(view.frames[1]), std::to_string(view.frames[2]),
                      std::to_string(view.frames[3])});
        // Comment and file lines appear only when they hold text, but the line of fields is
        // written for every event.
        if (!view.comment.empty()) table.AddNote("     comment: " + Printable(view.comment));
        if (!view.fileName.empty()) table.AddNote("     file: " + Printable(view.fileName));
        table.AddNote("     fields: " + Joined(view.fields));
    }
    return table.Render();
}

std::string EventsCsv(const std::vector<EventView>& views) {
    // Titles and cells are matched by position only, so a column added, removed or moved here
    // needs the same change in the row below.
    std::string text = CsvRow({"number",
                               "reel",
                               "tracks",
                               "edit_type",
                               "wipe_number",
                               "wipe_duration",
                               "extra_text",
                               "source_in",
                               "source_out",
                               "record_in",
                               "record_out",
                               "source_in_frames",
                               "source_out_frames",
                               "record_in_frames",
                               "record_out_frames",
                               "name",
                               "clip_name",
                               "comment",
                               "file_name",
                               "fields"});
    for (const EventView& view : views) {
        // Texts go to CsvRow as they were read, without the escapes that Printable makes for the
        // table. Tracks and fields are lists, each joined with spaces into a single cell.
        text += CsvRow({std::to_string(view.number),
                        view.reel,
                        Joined(view.tracks),
                        std::string(1, view.editType),
                        std::to_string(view.wipeNumber),
                        std::to_string(view.wipeDuration),
                        view.extraText,
                        view.timecodes[0],
                        view.timecodes[1],
                        view.timecodes[2],
                        view.timecodes[3],
                        std::to_string(view.frames[0]),
                        std::to_string(view.frames[1]),
                        std::to_string(view.frames[2]),
                        std::to_string(view.frames[3]),
                        view.name,
                        view.clipName,
                        view.comment,
                        view.fileName,
                        Joined(view.fields)});
    }
    return text;
}

json EventJson(const EventView& view) {
    // Texts from the list pass through ToUtf8, since JSON strings have to be UTF-8. Tracks and
    // fields stay arrays here, and the ordered JSON type writes the keys in the order given.
    return {
        {"number", view.number},
        {"reel", ToUtf8(view.reel)},
        {"tracks", view.tracks},
        {"editType", std::string(1, view.editType)},
        {"wipeNumber", view.wipeNumber},
        {"wipeDuration", view.wipeDuration},
        {"extraText", ToUtf8(view.extraText)},
        {"sourceIn", view.timecodes[0]},
        {"sourceOut", view.timecodes[1]},
        {"recordIn", view.timecodes[2]},
        {"recordOut", view.timecodes[3]},
        {"sourceInFrames", view.frames[0]},
        {"sourceOutFrames", view.frames[1]},
        {"recordInFrames", view.frames[2]},
        {"recordOutFrames", view.frames[3]},
        {"name", ToUtf8(view.name)},
        {"clipName", ToUtf8(view.clipName)},
        {"comment", ToUtf8(view.comment)},
        {"fileName", ToUtf8(view.fileName)},
        {"fields", view.fields},
    };
}

} // namespace

int RunFormats(bool asJson) {
    if (asJson) {
        // Made an array explicitly: a default JSON value that nothing is appended to would print
        // as null instead of [].
        json formats = json::array();
        for (const FormatInfo& format : Formats()) {
            const auto [extension, second] = FormatExtensions(format.code);
            // An array even for a single extension, so that a consumer meets one type; an empty
            // second extension means there is none.
            json extensions = json::array({extension});
            if (!second.empty()) extensions.push_back(second);
            formats.push_back({{"code", format.code},
                               {"name", std::string(format.name)},
                               {"extensions", extensions},
                               {"readBack", format.readsAs != 0},
                               {"readsAs", format.readsAs},
                               {"readNote", std::string(format.readNote)},
                               {"trackStyle", TrackStyle(format.code)}});
        }
        WriteOut(Dump(formats));
        return EXIT_OK;
    }
    Table table({"CODE", "NAME", "EXTENSIONS", "TRACKS", "READ BACK AS"}, {Table::RIGHT});
    for (const FormatInfo& format : Formats()) {
        const auto [extension, second] = FormatExtensions(format.code);
        table.AddRow({std::to_string(format.code), format.name,
                      second.empty() ? extension : extension + ", " + second,
                      TrackStyle(format.code), ReadBackText(format)});
    }
    WriteOut(table.Render() + "Codes 47 to 249 are written like 46.\n");
    return EXIT_OK;
}

int RunInfo(const std::string& path, uint32_t assumedMode, bool asJson) {
    ListReader reader(path, assumedMode);
    // The total comes from reading the list to its end; the events themselves are not kept.
    uint64_t count = 0;
    EventBuffers event;
    while (reader.Next(event)) ++count;
    const EdlListStruct& list = reader.List();
    if (asJson) {
        json document = ListJson(list, count);
        // Added after the other keys, so it stands last in the document, whereas RunEvents puts
        // the file first.
        document["file"] = ToUtf8(path);
        WriteOut(Dump(document));
        return EXIT_OK;
    }
    const uint32_t word = DisplayModeWord(list.tcMode);
    // Null for a mode the catalogue does not have; the row below then says "unknown" but still
    // shows name and rate.
    const TimecodeModeInfo* mode = FindTimecodeMode(list.tcMode);
    const std::vector<std::string> order = ColumnOrder(list);
    const std::string titles = Text(list.columnTitles, sizeof list.columnTitles);
    const std::string flags = Joined(ListFlagNames(list.flags));
    // The path is passed as the table's header, so "file:" forms the first line and the other rows
    // line up with it.
    Table table({"file:", Printable(path)});
    table.AddRow({"format:", std::to_string(list.format) + " " + FormatName(list.format)});
    table.AddRow({"title:", Printable(Text(list.title, sizeof list.title))});
    table.AddRow({"timecode mode:",
                  ModeName(list.tcMode) + " (" + (mode ? mode->description : "unknown") + ", " +
                      std::to_string(edlGetTimecodeRate(word)) + " frames a second)"});
    table.AddRow({"frame rate:", FrameRateText(list.frameRate) + " fps"});
    table.AddRow({"audio rate:", std::to_string(list.audioRate) + " kHz"});
    // Empty values are shown as "(none)", here and in the next two rows, so that a label never
    // stands alone.
    table.AddRow({"flags:", flags.empty() ? "(none)" : flags});
    table.AddRow({"column titles:", titles.empty() ? "(none)" : Printable(titles)});
    table.AddRow({"column order:", order.empty() ? "(none)" : Joined(order)});
    table.AddRow({"events:", std::to_string(count)});
    WriteOut(table.Render());
    return EXIT_OK;
}

int RunEvents(const std::string& path, uint32_t assumedMode, EventsForm form) {
    ListReader reader(path, assumedMode);
    // The whole list is read before anything is written, so a failure halfway through leaves no
    // partial output. It also provides the event count for the JSON form.
    const std::vector<EventView> views = ReadEvents(reader);
    switch (form) {
    case EventsForm::TABLE:
        WriteOut(EventsTable(views));
        break;
    case EventsForm::CSV:
        WriteOut(EventsCsv(views));
        break;
    case EventsForm::JSON: {
        // An explicit array, so a list without events gives "events": [] and not null.
        json events = json::array();
        for (const EventView& view : views) events.push_back(EventJson(view));
        json document = {{"file", ToUtf8(path)},
                         {"list", ListJson(reader.List(), views.size())},
                         {"events", events}};
        WriteOut(Dump(document));
        break;
    }
    }
    return EXIT_OK;
}

int RunTc(const std::string& value, uint32_t mode) {
    // The value decides the direction: digits alone are a frame count to be turned into a
    // timecode, and anything else is read as a timecode. An empty value takes the second path.
    const bool digitsOnly =
        !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    if (digitsOnly) {
        // The length is tested first because stoull throws on a number too long for its type. Ten
        // digits are as many as UINT32_MAX has, so 9999999999 passes that test and is refused by
        // the comparison. Leading zeros count towards the ten.
        if (value.size() > 10 || std::stoull(value) > UINT32_MAX)
            throw ToolError(EXIT_USAGE, "'" + value + "': frame count too large");
        WriteOut(FramesToTimecodeText(static_cast<uint32_t>(std::stoull(value)), mode) + "\n");
        return EXIT_OK;
    }
    const std::optional<uint32_t> frames = TimecodeTextToFrames(value, mode);
    // No result means the text is not a timecode of this mode, which ends the command with the
    // usage code. Otherwise the bare count is printed: at 25 frames a second, 00:00:01:00 gives
    // 25.
    if (!frames) throw ToolError(EXIT_USAGE, "'" + value + "': not a timecode or a frame count");
    WriteOut(std::to_string(*frames) + "\n");
    return EXIT_OK;
}
