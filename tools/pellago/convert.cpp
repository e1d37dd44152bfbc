// pellago convert: every event of one list written into another format.
//
// The new list is written to a temporary file and takes the output's name only once it is
// complete, so that a failed conversion leaves no partial file and keeps an existing one.
#include <cerrno>
#include <cstring>
#include <string>

#include "catalogue.h"
#include "commands.h"
#include "list_file.h"
#include "output.h"
#include "platform.h"

namespace {

// Copies the finished list to a stream output.
void CopyTo(const std::string& from, const std::string& output) {
    FILE* source = OpenFile(from, "rb");
    if (!source) throw ToolError(EXIT_OUTPUT, output + ": write failed");
    FILE* target = output == "-" ? stdout : OpenFile(output, "wb");
    if (!target) {
        fclose(source);
        throw ToolError(EXIT_OUTPUT, output + ": cannot create");
    }
    char buffer[1 << 16];
    bool failed = false;
    size_t count;
    while (!failed && !StopRequested() && (count = fread(buffer, 1, sizeof buffer, source)) > 0)
        failed = fwrite(buffer, 1, count, target) != count;
    failed = failed || ferror(source);
    fclose(source);
    if (target == stdout)
        failed = fflush(stdout) != 0 || failed;
    else
        failed = fclose(target) != 0 || failed;
    if (StopRequested()) throw ToolError(EXIT_OUTPUT, output + ": interrupted");
    if (failed) throw ToolError(EXIT_OUTPUT, output + ": write failed");
}

// The output list: the input's header with the new format, title and mode.
EdlListStruct OutputList(const EdlListStruct& input, const ConvertOptions& options) {
    EdlListStruct list;
    memset(&list, 0, sizeof list);
    edlInitEdlListStruct(&list);
    list.format = options.format;
    list.flags = ToolListFlags();
    list.tcMode = options.tcMode ? *options.tcMode : input.tcMode;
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

} // namespace

int RunConvert(const ConvertOptions& options) {
    const std::string& output = options.output;
    ListReader reader(options.input, options.tcMode.value_or(EDL_TC_DF));
    if (output != "-" && SameFile(options.input, output))
        throw ToolError(EXIT_USAGE, output + ": is the input; not overwriting it");
    const bool streamOutput = IsStreamOutput(output);
    EdlListStruct list = OutputList(reader.List(), options);

    const std::string folder = streamOutput ? TemporaryFolder() : ParentFolder(output);
    TemporaryFile temporary(folder, output);
    EdlHandle* handle = edlOpen(temporary.Path().c_str(), nullptr, 1, &list);
    if (!handle) throw ToolError(EXIT_OUTPUT, output + ": cannot create");

    uint64_t written = 0;
    EventBuffers event;
    try {
        while (reader.Next(event)) {
            if (StopRequested()) throw ToolError(EXIT_OUTPUT, output + ": interrupted");
            // A clip log holds clip entries only; every event of the input becomes one.
            if (options.format == EDL_FORMAT_KVX_CLIP)
                event.Line().eventFlags |= EDL_EVENT_CLIP_ENTRY;
            const uint32_t result = edlWriteLine(handle, &event.Line());
            if (result != EDL_OK) throw ToolError(EXIT_OUTPUT, output + ": write failed");
            ++written;
        }
    } catch (...) {
        edlClose(handle);
        throw;
    }
    if (edlClose(handle) != 0) throw ToolError(EXIT_OUTPUT, output + ": write failed");

    if (streamOutput) {
        CopyTo(temporary.Path(), output);
    } else if (!temporary.MoveTo(output)) {
        throw ToolError(EXIT_OUTPUT, output + ": cannot write (" + strerror(errno) + ")");
    }
    const std::string report = std::to_string(written) + (written == 1 ? " event" : " events") +
                               " written to " + (output == "-" ? "standard output" : output) +
                               " (format " + std::to_string(options.format) + ", " +
                               FormatName(options.format) + ")\n";
    // With the list itself on standard output, the report goes beside it.
    if (output == "-")
        fputs(report.c_str(), stderr);
    else
        WriteOut(report);
    return EXIT_OK;
}
