// The tool's commands. Each returns an exit code or throws ToolError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class EventsForm { TABLE, JSON, CSV };

struct ConvertOptions {
    std::string input;
    std::string output; // "-": standard output
    uint32_t format = 0;
    std::optional<std::string> title;
    std::optional<uint32_t> tcMode;
};

int RunFormats(bool json);
// assumedMode: the timecode mode of a list that names none.
int RunInfo(const std::string& path, uint32_t assumedMode, bool json);
int RunEvents(const std::string& path, uint32_t assumedMode, EventsForm form);
int RunConvert(const ConvertOptions& options);
int RunTc(const std::string& value, uint32_t mode);
