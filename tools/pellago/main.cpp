// pellago: looks inside edit decision lists, dumps their events, converts them between formats
// and converts timecodes.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <new>

#include "catalogue.h"
#include "commands.h"
#include "list_file.h"
#include "output.h"
#include "platform.h"

namespace {

const char* const EXIT_CODES =
    "Exit codes:\n"
    "  0  success\n"
    "  1  usage: a bad command line, a bad --to, --mode or --tc value, OUT is IN\n"
    "  2  the input cannot be read: cannot open, format not recognised\n"
    "  3  the output cannot be written\n";

uint32_t ModeOption(const std::string& option, const std::string& value) {
    if (std::optional<uint32_t> mode = ParseTimecodeMode(value)) return *mode;
    throw ToolError(EXIT_USAGE, option + " '" + value + "': unknown timecode mode; accepted: " +
                                    AcceptedTimecodeModes());
}

uint32_t FormatOption(const std::string& value) {
    if (std::optional<uint32_t> format = ParseFormat(value)) return *format;
    throw ToolError(EXIT_USAGE,
                    "--to '" + value + "': unknown format; accepted: " + AcceptedFormats());
}

int Run(int argc, char** argv) {
    CLI::App app{"Looks inside edit decision lists and clip logs, dumps their events, converts "
                 "them between formats and converts timecodes."};
    app.name("pellago");
    // Arguments mean the same on every system: "/x" is a path, not an option.
    app.allow_windows_style_options(false);
    app.footer(EXIT_CODES);
    app.require_subcommand(1);
    app.set_version_flag("--version", "pellago " + std::to_string(PELLAGO_VERSION_MAJOR) + "." +
                                          std::to_string(PELLAGO_VERSION_MINOR) + "." +
                                          std::to_string(PELLAGO_VERSION_PATCH));
    const std::string assumedHelp =
        "Timecode mode of the list (default df); its FCM line switches drop or non-drop frame "
        "(with --no-standard, an FCM line names the whole mode): " +
        AcceptedTimecodeModes();

    bool json = false;
    bool csv = false;
    std::string path;
    std::string mode = "df";
    std::optional<std::string> tcOption;

    CLI::App* formats = app.add_subcommand(
        "formats", "The format catalogue: code, name, extensions, track style, read back as");
    formats->add_flag("--json", json, "One JSON document");

    CLI::App* info = app.add_subcommand("info", "What opening FILE learnt about the list");
    info->add_option("FILE", path, "The list")->required();
    info->add_flag("--json", json, "One JSON document");
    info->add_option("--tc", mode, assumedHelp);

    CLI::App* events = app.add_subcommand("events", "Every event of FILE");
    events->add_option("FILE", path, "The list")->required();
    CLI::Option* jsonFlag = events->add_flag("--json", json, "One JSON document");
    CLI::Option* csvFlag = events->add_flag("--csv", csv, "CSV with a header row (RFC 4180)");
    jsonFlag->excludes(csvFlag);
    events->add_option("--tc", mode, assumedHelp);

    ConvertOptions convertOptions;
    std::string target;
    CLI::App* convert = app.add_subcommand(
        "convert", "Writes every event of IN to OUT in another format; OUT - is standard output");
    convert->add_option("IN", convertOptions.input, "The list to read")->required();
    convert->add_option("OUT", convertOptions.output, "The list to write")->required();
    convert->add_option("--to", target, "Format: a code or a name from 'pellago formats'")
        ->required();
    convert->add_option("--title", convertOptions.title, "Title of the new list (default: IN's)");
    convert->add_option("--tc", tcOption,
                        "Timecode mode of the new list (default: IN's); frame counts are kept. "
                        "Also the mode IN is read in, as for events --tc");

    std::string value;
    CLI::App* tc = app.add_subcommand("tc", "Timecode text to frames, or frames to text");
    tc->add_option("VALUE", value, "A timecode such as 01:00:00:00, or a frame count")->required();
    tc->add_option("--mode", mode, "Timecode mode (default df): " + AcceptedTimecodeModes());

    // One switch for every command, before or after its name.
    bool noStandard = false;
    const std::string noStandardHelp =
        "Read and write lists exactly as the library does by default, instead of in the "
        "standard CMX 3600 dialect of editing systems (with its tab and comma-separated logs)";
    app.add_flag("--no-standard", noStandard, noStandardHelp);
    for (CLI::App* command : {formats, info, events, convert, tc})
        command->add_flag("--no-standard", noStandard, noStandardHelp);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) return app.exit(error);
        fprintf(stderr, "pellago: %s (see pellago --help)\n", error.what());
        return EXIT_USAGE;
    }

    if (noStandard) UseLibraryDefault();
    int result = EXIT_OK;
    if (*formats) {
        result = RunFormats(json);
    } else if (*info) {
        result = RunInfo(path, ModeOption("--tc", mode), json);
    } else if (*events) {
        const EventsForm form = json ? EventsForm::JSON : csv ? EventsForm::CSV : EventsForm::TABLE;
        result = RunEvents(path, ModeOption("--tc", mode), form);
    } else if (*convert) {
        convertOptions.format = FormatOption(target);
        if (tcOption) convertOptions.tcMode = ModeOption("--tc", *tcOption);
        result = RunConvert(convertOptions);
    } else if (*tc) {
        result = RunTc(value, ModeOption("--mode", mode));
    }
    FinishOut();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    PrepareProcess(argc, argv);
    try {
        return Run(argc, argv);
    } catch (const ToolError& error) {
        fprintf(stderr, "pellago: %s\n", error.what());
        return error.ExitCode();
    } catch (const std::bad_alloc&) {
        fputs("pellago: out of memory\n", stderr);
    } catch (const std::exception& error) {
        fprintf(stderr, "pellago: %s\n", error.what());
    } catch (...) {
        fputs("pellago: unexpected failure\n", stderr);
    }
    return EXIT_INPUT;
}
