// A list's header as JSON.
#include "output/list_json.h"

#include "catalogue.h"
#include "list_file.h"
#include "output.h"

using json = nlohmann::ordered_json;

// An unlisted mode is shown by its low byte alone, so higher bits do not appear: an unknown 0x1FE
// reads "mode 254".
std::string ModeName(uint32_t mode) {
    if (const TimecodeModeInfo* info = FindTimecodeMode(mode)) return info->name;
    return "mode " + std::to_string(mode & 0xFFu);
}

std::vector<std::string> ColumnOrder(const EdlListStruct& list) {
    std::vector<std::string> names;
    if (!list.columnOrderValid) return names;
    // Zeros are cut from the end only. A zero between used columns stays and gets a name, so that
    // later entries keep their places: 3, 0, 5, 0, 0 gives three names.
    size_t used = EDL_COLUMN_ORDER_COUNT;
    while (used > 0 && list.columnOrder[used - 1] == 0) --used;
    for (size_t i = 0; i < used; ++i) names.push_back(ColumnName(list.columnOrder[i]));
    return names;
}

namespace {

json ModeJson(uint32_t mode) {
    // The rate and drop-frame queries take the display word, while the name and the description
    // are looked up by the mode as it is.
    const uint32_t word = DisplayModeWord(mode);
    const TimecodeModeInfo* info = FindTimecodeMode(mode);
    return {{"code", mode & 0xFFu},
            {"name", ModeName(mode)},
            {"description", info ? info->description : "unknown"},
            {"framesPerSecond", edlGetTimecodeRate(word)},
            {"dropFrame", edlIsDropFrame(word) != 0}};
}

// What the look over the record times found, when the rate was to be inferred.
json LookJson(const EdlFileLook& look) {
    // A null tells the reader that the record times were not looked at for a rate; an object with
    // "inferred" false says that they were, without that flag being set.
    if (!(look.looked & EDL_LOOK_RATES)) return nullptr;
    return {{"inferred", (look.looked & EDL_LOOK_RATE_INFERRED) != 0},
            {"openedMode", look.openedMode & 0xFFu},
            {"recordLabels", look.recordLabels},
            {"lowestFrames", look.lowestFrames},
            {"highestFrames", look.highestFrames}};
}

} // namespace

json ListJson(const EdlListStruct& list, uint64_t eventCount, const EdlFileLook& look) {
    // frameRate is in hundredths, so 2997 goes out as 29.97; the fraction beside it carries the
    // rate as two whole numbers.
    const ExactRate rate = ExactFrameRate(list.frameRate);
    return {
        {"format", {{"code", list.format}, {"name", FormatName(list.format)}}},
        {"title", ToUtf8(BufferText(list.title, sizeof list.title))},
        {"timecodeMode", ModeJson(list.tcMode)},
        {"frameRate", list.frameRate / 100.0},
        {"rate", {{"numerator", rate.numerator}, {"denominator", rate.denominator}}},
        {"rateFromRecordTimes", LookJson(look)},
        {"audioRateKhz", list.audioRate},
        {"flags", ListFlagNames(list.flags)},
        {"columnTitles", ToUtf8(BufferText(list.columnTitles, sizeof list.columnTitles))},
        {"columnOrder", ColumnOrder(list)},
        {"eventCount", eventCount},
    };
}

std::string JsonDocument(const json& document) {
    // By default dump throws on text that is not valid UTF-8; "replace" puts U+FFFD there instead.
    // The false leaves other characters unescaped.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}
