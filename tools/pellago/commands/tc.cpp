// pellago tc: a timecode label to its frame count, or a frame count to its label. Lists are read
// as the library reads them; here a label that the mode does not have is refused, since the
// answer would be a frame the user did not mean.
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.h"
#include "commands.h"
#include "list_file.h"
#include "output.h"

namespace {

std::string ModeName(uint32_t mode) {
    const TimecodeModeInfo* info = FindTimecodeMode(mode);
    return info ? info->name : "mode " + std::to_string(mode & 0xFFu);
}

// Hours, minutes, seconds and frames of a label as edlParseTimecode takes it (fields from the
// right, any of ":;.-+,=" between them, blanks around); false for a text of another shape. A
// field too long to be meant stays above every range.
bool LabelFields(const std::string& text, uint64_t (&fields)[4]) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const size_t last = text.find_last_not_of(' ');
    std::vector<uint64_t> found(1, 0);
    bool digits = false;
    for (size_t i = first; i <= last; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            uint64_t& value = found.back();
            value = value < 1000000 ? value * 10 + static_cast<uint64_t>(c - '0') : value;
            digits = true;
        } else if (std::string_view(":;.-+,=").find(c) != std::string_view::npos && digits) {
            found.push_back(0);
            digits = false;
        } else {
            return false;
        }
    }
    if (!digits || found.size() > 4) return false;
    for (uint64_t& field : fields) field = 0;
    for (size_t i = 0; i < found.size(); ++i) fields[3 - i] = found[found.size() - 1 - i];
    return true;
}

std::string Label(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t frames,
                  uint32_t mode) {
    char text[32];
    snprintf(text, sizeof text, "%02u:%02u:%02u:%02u", hours, minutes, seconds, frames);
    // The usual form of the mode: ";" before the frames of drop frame.
    std::optional<uint32_t> count = TimecodeTextToFrames(text, mode);
    return count ? FramesToTimecodeText(*count, mode) : text;
}

// Refuses a label outside the ranges of its fields, or one that drop frame skips.
void CheckLabel(const std::string& value, uint32_t mode) {
    uint64_t fields[4];
    if (!LabelFields(value, fields)) return;
    const uint32_t rate = edlGetTimecodeRate(mode);
    static const char* const NAMES[] = {"hours", "minutes", "seconds", "frames"};
    const uint64_t largest[] = {23, 59, 59, rate - 1};
    for (int i = 0; i < 4; ++i)
        if (fields[i] > largest[i])
            throw ToolError(EXIT_USAGE, "'" + value + "': " + NAMES[i] + " " +
                                            std::to_string(fields[i]) + " out of range (0 to " +
                                            std::to_string(largest[i]) +
                                            (i == 3 ? " in " + ModeName(mode) : "") + ")");
    // Drop frame at 29.97 and 59.94 skips the first two or four labels of every minute but each
    // tenth.
    const uint32_t skipped = edlIsDropFrame(mode) && rate % 30 == 0 ? rate / 15 : 0;
    const auto hours = static_cast<uint32_t>(fields[0]);
    const auto minutes = static_cast<uint32_t>(fields[1]);
    if (fields[2] != 0 || fields[3] >= skipped || minutes % 10 == 0) return;
    throw ToolError(EXIT_USAGE, "'" + value + "': " + ModeName(mode) +
                                    " has no such label: drop frame skips frames " +
                                    (skipped == 2 ? "00 and 01" : "00 to 03") +
                                    " of every minute but each tenth; nearest: " +
                                    Label(hours, minutes - 1, 59, rate - 1, mode) + " and " +
                                    Label(hours, minutes, 0, skipped, mode));
}

} // namespace

int RunTc(const std::string& value, uint32_t mode) {
    const bool digitsOnly =
        !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    if (digitsOnly) {
        if (value.size() > 10 || std::stoull(value) > UINT32_MAX)
            throw ToolError(EXIT_USAGE, "'" + value + "': frame count too large");
        const auto frames = static_cast<uint32_t>(std::stoull(value));
        const uint32_t rate = edlGetTimecodeRate(mode);
        const std::string last = Label(23, 59, 59, rate - 1, mode);
        const uint32_t largest = TimecodeTextToFrames(last, mode).value_or(UINT32_MAX);
        if (frames > largest)
            throw ToolError(EXIT_USAGE, "'" + value + "': past the largest label of " +
                                            ModeName(mode) + ", " + last + " (" +
                                            std::to_string(largest) + ")");
        WriteOut(FramesToTimecodeText(frames, mode) + "\n");
        return EXIT_OK;
    }
    CheckLabel(value, mode);
    const std::optional<uint32_t> frames = TimecodeTextToFrames(value, mode);
    if (!frames) throw ToolError(EXIT_USAGE, "'" + value + "': not a timecode or a frame count");
    WriteOut(std::to_string(*frames) + "\n");
    return EXIT_OK;
}
