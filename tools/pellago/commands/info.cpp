// pellago info: what opening a list learnt about it.
#include <nlohmann/json.hpp>

#include "catalogue.h"
#include "commands.h"
#include "list_file.h"
#include "output.h"
#include "output/list_json.h"

using json = nlohmann::ordered_json;

namespace {

// The separator goes in only once the text holds something, so no word gives an empty string and a
// leading empty word leaves no separator behind it: "", "a", "b" gives "a b".
std::string Joined(const std::vector<std::string>& words, const char* separator = " ") {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : separator) + word;
    return text;
}

// Control characters shown as escapes, so that a table keeps its lines.
std::string Printable(const std::string& text) {
    std::string shown;
    AppendPrintable(shown, text);
    return shown;
}

// Integer arithmetic keeps the two decimals exact, with no float rounding: 2997 gives "29.97",
// 2400 "24.00". The %02u keeps the leading zero, so 2405 reads "24.05" and not "24.5". The buffer
// holds the largest value, "42949672.95".
std::string FrameRateText(uint32_t hundredths) {
    char text[32];
    snprintf(text, sizeof text, "%u.%02u", hundredths / 100, hundredths % 100);
    return text;
}

// "inferred from the record times: frames 0 to 58 in 12 labels"
std::string InferenceText(const EdlFileLook& look) {
    return "inferred from the record times: frames " + std::to_string(look.lowestFrames) + " to " +
           std::to_string(look.highestFrames) + " in " + std::to_string(look.recordLabels) +
           (look.recordLabels == 1 ? " label" : " labels");
}

} // namespace

// Reads the list to its end before printing, since the event count is known only then; the events
// themselves are dropped as they pass.
int RunInfo(const std::string& path, Rate rate, bool asJson) {
    ListReader reader(path, rate);
    uint64_t count = 0;
    EventBuffers event;
    while (reader.Next(event)) ++count;
    const EdlListStruct& list = reader.List();
    const EdlFileLook look = reader.Look();
    if (asJson) {
        // The ordered JSON type keeps keys in the order they are added, so a new "file" key
        // follows those ListJson made. The path goes through ToUtf8 because JSON text has to be
        // UTF-8.
        json document = ListJson(list, count, look);
        document["file"] = ToUtf8(path);
        WriteOut(JsonDocument(document));
        return EXIT_OK;
    }
    const uint32_t word = DisplayModeWord(list.tcMode);
    // Null when the mode is not in the catalogue; the row below then says "unknown" in place of a
    // description.
    const TimecodeModeInfo* mode = FindTimecodeMode(list.tcMode);
    const std::vector<std::string> order = ColumnOrder(list);
    const std::string titles(BufferText(list.columnTitles, sizeof list.columnTitles));
    const std::string flags = Joined(ListFlagNames(list.flags));
    // The first pair goes in through the constructor, where other commands pass their column
    // headings; the rest follow as rows.
    Table table({"file:", Printable(reader.Name())});
    table.AddRow({"format:", std::to_string(list.format) + " " + FormatName(list.format)});
    table.AddRow({"title:", Printable(std::string(BufferText(list.title, sizeof list.title)))});
    // An inferred rate shows the evidence for it in place of the mode's description and rate, so
    // that the reader can judge the guess.
    if (look.looked & EDL_LOOK_RATE_INFERRED)
        table.AddRow({"timecode mode:", ModeName(list.tcMode) + " (" + InferenceText(look) + ")"});
    else
        table.AddRow({"timecode mode:",
                      ModeName(list.tcMode) + " (" + (mode ? mode->description : "unknown") + ", " +
                          std::to_string(edlGetTimecodeRate(word)) + " frames a second)"});
    table.AddRow({"frame rate:", FrameRateText(list.frameRate) + " fps"});
    table.AddRow({"audio rate:", std::to_string(list.audioRate) + " kHz"});
    table.AddRow({"flags:", flags.empty() ? "(none)" : flags});
    table.AddRow({"column titles:", titles.empty() ? "(none)" : Printable(titles)});
    table.AddRow({"column order:", order.empty() ? "(none)" : Joined(order)});
    table.AddRow({"events:", std::to_string(count)});
    WriteOut(table.Render());
    return EXIT_OK;
}
