// pellago: looks inside edit decision lists, dumps their events, converts them between formats
// and converts timecodes.
//
// Each command registers its options in a function of its own below and returns what runs it;
// Run() adds every command to the list and runs the one the command line names.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>

#include "catalogue.h"
#include "commands.h"
#include "exit_codes.h"
#include "help.h"
#include "list_file.h"
#include "otio/otio_input.h"
#include "output.h"
#include "platform.h"

namespace {

// A command: its parser and what runs it once the command line is parsed.
struct Command {
    // Owned by the tool's CLI::App, so the pointer is good as long as the app in Run() lives.
    // After parsing it tests true when the command was named on the command line.
    CLI::App* app;
    // Called once parsing has filled the command's settings. It shares ownership of those
    // settings, and its result is the exit code of the tool.
    std::function<int()> run;
};

// "Example:" lines and the exit codes, the footer of a command's help.
std::string Footer(std::initializer_list<const char*> examples) {
    // The heading follows the count: one example gives "Example:", and two, as for markers, give
    // "Examples:". Each example becomes one line indented by two spaces, and a blank line sets the
    // exit codes apart.
    std::string text = examples.size() == 1 ? "Example:\n" : "Examples:\n";
    for (const char* example : examples) text += std::string("  ") + example + "\n";
    return text + "\n" + EXIT_CODES_HELP;
}

std::string CommandNames(CLI::App& app) {
    std::string names;
    // The empty filter asks CLI11 for all registered commands, in the order they were added.
    // Called without an argument, get_subcommands would give just the ones already parsed, which
    // are none when CheckCommandName() builds its message.
    for (const CLI::App* command : app.get_subcommands({}))
        names += (names.empty() ? "" : ", ") + command->get_name();
    return names;
}

// Compares whole names, case included, and needs no parsing first, so it serves CheckCommandName()
// before the parse as well as the help command after it. Null when no command has the name.
CLI::App* FindCommand(CLI::App& app, const std::string& name) {
    for (CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == name) return command;
    return nullptr;
}

// Builds the error and leaves the throwing to the caller, so that a wrong first word and a wrong
// operand of help get the same message.
ToolError UnknownCommand(CLI::App& app, const std::string& name) {
    return ToolError(EXIT_USAGE, "unknown command '" + name + "'; commands: " + CommandNames(app) +
                                     " (see pellago --help)");
}

// The first word of the command line that is no option must name a command. The tool's own
// options take no value, so that word is easy to find. Empty when CLI11 answers on its own.
std::string CheckCommandName(CLI::App& app, int argc, char** argv) {
    // For "pellago --no-standard info cut.edl" the loop passes over --no-standard and returns
    // "info"; cut.edl is never looked at. If the tool gained an option with a separate value, that
    // value would be taken for the command's name here.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Matters in front of the command's name only: in "pellago info --help" the loop has
        // already returned "info", and CLI11 answers the option during the parse.
        if (argument == "-h" || argument == "--help" || argument == "-V" || argument == "--version")
            return ""; // CLI11 answers these
        // A lone "-" is an operand, not an option, so it is not passed over: it goes to the lookup
        // below and is refused as an unknown command.
        if (argument.size() > 1 && argument[0] == '-') continue;
        if (!FindCommand(app, argument)) throw UnknownCommand(app, argument);
        return argument;
    }
    // Reached when the command line is empty or holds nothing but options, as in "pellago
    // --no-standard".
    throw ToolError(EXIT_USAGE,
                    "no command given; commands: " + CommandNames(app) + " (see pellago --help)");
}

// lint and diff exit as grep(1) and diff(1) do: 1 says what they found, so every failure of
// theirs, a usage error too, is EXIT_TROUBLE.
bool troubleOnly = false;
// Both ways out on an error, the parse errors in Run() and the handlers in main(), pass their code
// through here. The switch has to live outside Run(), since main() asks for it after Run() has
// been unwound. The result that a command returns normally does not come through here, so lint and
// diff can still return 1 for what they found.
int Failure(int code) { return troubleOnly ? EXIT_TROUBLE : code; }

// Turns the text of a rate option into a Rate, or throws with the accepted spellings. The option's
// name serves the message alone. A rate that is to be inferred passes; callers that need a
// definite one use FixedRateOption().
Rate RateOption(const std::string& option, const std::string& value) {
    if (std::optional<Rate> rate = ParseRate(value)) return *rate;
    throw ToolError(EXIT_USAGE,
                    option + " '" + value + "': unknown rate; accepted: " + AcceptedRates());
}

// Turns a code or name into a format code for convert and pull, which both call their option --to,
// hence the fixed name in the message.
uint32_t FormatOption(const std::string& value) {
    if (std::optional<uint32_t> format = ParseFormat(value)) return *format;
    size_t more = 0;
    const std::vector<std::string> closest = ClosestFormats(value, 3, more);
    std::string names;
    // Quotes the suggestions and joins them with commas: two names and a rest of 4 read "ale",
    // "ds" and 4 more.
    for (const std::string& name : closest) names += (names.empty() ? "\"" : ", \"") + name + "\"";
    if (more > 0) names += " and " + std::to_string(more) + " more";
    throw ToolError(EXIT_USAGE, "--to '" + value + "': unknown format" +
                                    (names.empty() ? "" : "; closest: " + names) +
                                    " (see pellago formats)");
}

// A rate that names one: "auto" is the reading default only.
Rate FixedRateOption(const std::string& option, const std::string& value) {
    // An unknown rate is refused by RateOption() first, so the test below sees just rates that
    // parsed. It turns away those that leave the rate to be inferred from a list, as there is no
    // list to infer it from in tc, and --to-rate has to name its target.
    const Rate rate = RateOption(option, value);
    if (rate.infer)
        throw ToolError(EXIT_USAGE, option + " '" + value +
                                        "': names no rate here; accepted: " + AcceptedRates());
    return rate;
}

// The rate a list is read in, for the commands that read lists.
struct RateSetting {
    // The text as typed. It is parsed in Get(), not while CLI11 reads the command line, so the
    // default takes the same path as a value given by the user.
    std::string value = "auto";

    // CLI11 keeps a reference to value and writes to it during the parse. The setting must
    // therefore stay at one address from here until the command has run, which is why the commands
    // hold it in shared options on the heap.
    void AddTo(CLI::App* command) {
        command
            ->add_option("--rate,--tc", value,
                         "The rate the list is opened with. The default, auto, opens it at "
                         "29.97 non-drop frame and takes the rate that its record times show: "
                         "60 for frames up to 59, 24 or 25 for a long list whose frames stop at "
                         "23 or 24. Its FCM lines then switch only drop or non-drop frame within "
                         "that rate (with --no-standard an FCM line names the whole mode, but "
                         "not against an inferred rate): " +
                             AcceptedRates())
            ->type_name("RATE");
    }
    // Runs when the command does, so a wrong rate ends as a ToolError and not as a CLI11 parse
    // error. The message says --rate also when the user typed --tc.
    Rate Get() const { return RateOption("--rate", value); }
};

// --json and --csv, which exclude each other.
struct FormSetting {
    bool json = false;
    bool csv = false;

    void AddTo(CLI::App* command, const std::string& jsonHelp,
               const std::string& csvHelp = "CSV with a header row (RFC 4180, UTF-8)") {
        // Binds both flags to the members of this object, which must not move or be copied
        // afterwards: the parse would go on writing to the old place.
        CLI::Option* jsonFlag = command->add_flag("--json", json, jsonHelp);
        csvFlag = command->add_flag("--csv", csv, csvHelp);
        // CLI11 applies an exclusion in both directions, so one call is enough to refuse the pair
        // in either order.
        jsonFlag->excludes(csvFlag);
    }
    OutputForm Get() const {
        // After a successful parse at most one of the two is set, so the order of the tests
        // decides nothing. Neither flag means text.
        return json ? OutputForm::JSON : csv ? OutputForm::CSV : OutputForm::TEXT;
    }
    // Null until AddTo() has run, then the --csv option, owned by its command. diff needs it to
    // bar --csv together with --summary.
    CLI::Option* csvFlag = nullptr;
};

// The list a command reads.
void AddListFile(CLI::App* command, std::string& path) {
    // path is bound by reference and filled by the parse, so it has to outlive this call. Commands
    // pass a member of their shared options.
    command->add_option("FILE", path, "The list; - reads standard input")->required();
}

Command AddFormats(CLI::App& app) {
    // CLI11 writes to this bool after AddFormats() has returned, and the lambda reads it later
    // still. A local variable would be gone by then; the copy of the shared pointer in the lambda
    // keeps the bool alive. The other commands hold their options in the same way.
    auto json = std::make_shared<bool>(false);
    CLI::App* command = app.add_subcommand(
        "formats", "The format catalogue: code, name, extensions, track style, read back as");
    command->add_flag("--json", *json, "One JSON document");
    command->footer(Footer({"pellago formats --json"}));
    return {command, [json] { return RunFormats(*json); }};
}

Command AddInfo(CLI::App& app) {
    struct Options {
        std::string path;
        bool json = false;
        RateSetting rate;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand("info", "What opening FILE learnt about the list");
    AddListFile(command, options->path);
    command->add_flag("--json", options->json, "One JSON document");
    options->rate.AddTo(command);
    command->footer(Footer({"pellago info cut.edl --rate 25"}));
    // The options are read inside the lambda, when the command runs. Evaluated at registration,
    // they would still hold their defaults.
    return {command,
            [options] { return RunInfo(options->path, options->rate.Get(), options->json); }};
}

Command AddEvents(CLI::App& app) {
    struct Options {
        std::string path;
        FormSetting form;
        RateSetting rate;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand("events", "Every event of FILE");
    AddListFile(command, options->path);
    options->form.AddTo(command, "One JSON document");
    options->rate.AddTo(command);
    command->footer(Footer({"pellago events cut.edl --csv > cut.csv"}));
    return {command, [options] {
                return RunEvents(options->path, options->rate.Get(), options->form.Get());
            }};
}

Command AddConvert(CLI::App& app, HelpFormatter& help) {
    struct Options {
        // The operands in the order typed. Whether the last one is an output depends on --out-dir,
        // so they are sorted into inputs and output after the parse.
        std::vector<std::string> files;
        std::string target;
        // Optional, so that leaving --to-rate out, which keeps the counting, differs from giving
        // it an empty or unknown value, which is an error.
        std::optional<std::string> toRate;
        RateSetting rate;
        ConvertOptions convert;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "convert", "Writes every event of IN to OUT in another format, keeping every timecode "
                   "label; with --out-dir, every IN into that folder");
    // The two forms differ in what the operands mean, which a usage line generated from the
    // options could not show, so the text is given to the formatter by hand.
    help.SetUsage(command, "pellago convert IN OUT --to FORMAT [OPTIONS]\n"
                           "pellago convert IN... --out-dir DIR --to FORMAT [OPTIONS]");
    command
        ->add_option("FILES", options->files,
                     "IN and OUT; - as IN reads standard input, as OUT writes standard output. "
                     "With --out-dir, every file is an IN")
        ->required();
    command
        ->add_option("--to", options->target,
                     "Format: a code or a name from 'pellago formats'; an OUT that ends in .otio "
                     "needs none (OpenTimelineIO)")
        ->type_name("FORMAT");
    command
        ->add_option("--out-dir", options->convert.outDir,
                     "Write each IN to DIR, named as IN with the format's extension (DIR is made "
                     "when missing); one line of result per file")
        ->type_name("DIR");
    command->add_option("--title", options->convert.title, "Title of the new list (default: IN's)")
        ->type_name("TITLE");
    options->rate.AddTo(command);
    command
        ->add_option("--to-rate", options->toRate,
                     "Label the same frames in the other counting of IN's rate: drop or non-drop "
                     "frame of 29.97, 59.94 or 23.976 (another rate is refused: it would need "
                     "every event retimed)")
        ->type_name("RATE");
    command->add_flag("--force", options->convert.force, "Replace OUT even when it is read-only");
    command->footer(Footer({"pellago convert cut.edl cut.ale --to ale",
                            "pellago convert cut.edl cut.otio --rate 24",
                            "pellago convert cut.otio cut.edl --to 7",
                            "pellago convert reel1.edl reel2.edl --to ds --out-dir for_ds",
                            "pellago convert cut.edl - --to 7 --to-rate df | less"}));
    return {command, [options] {
                ConvertOptions& convert = options->convert;
                const size_t count = options->files.size();
                // --out-dir has to be tested before the count: "convert a.edl b.edl --to ds
                // --out-dir d" has two operands, and both are inputs. Without the folder exactly
                // two are needed, the first read and the second written; one or three end in the
                // error below.
                if (convert.outDir) {
                    convert.inputs = options->files;
                } else if (count == 2) {
                    convert.inputs = {options->files[0]};
                    convert.output = options->files[1];
                } else {
                    throw ToolError(EXIT_USAGE, "convert takes IN and OUT, or with --out-dir DIR "
                                                "any number of IN (see pellago convert --help)");
                }
                // OUT names OpenTimelineIO by its extension.
                std::string target = options->target;
                // The extension counts only when --to is absent, so "convert a.edl b.otio --to 7"
                // still writes format 7. With --out-dir there is no single output whose name could
                // decide.
                if (target.empty() && !convert.outDir && otio::HasOtioExtension(convert.output))
                    target = "otio";
                // Tested here and not with required() on the option, since whether --to is needed
                // depends on the name of OUT.
                if (target.empty())
                    throw ToolError(EXIT_USAGE, "--to is required (see pellago convert --help)");
                convert.format = FormatOption(target);
                // The format is kept as a code and also as the text it was chosen by, which is
                // "otio" when the extension chose it.
                convert.formatText = target;
                convert.rate = options->rate.Get();
                if (options->toRate) {
                    // Must name a rate: "auto" is refused here although --rate takes it. The text
                    // is kept beside the parsed rate.
                    convert.toRate = FixedRateOption("--to-rate", *options->toRate);
                    convert.toRateText = *options->toRate;
                }
                return RunConvert(convert);
            }};
}

Command AddTc(CLI::App& app) {
    struct Options {
        std::string value;
        // Goes through the same parsing as a value that was typed, so it has to be a spelling that
        // ParseRate() accepts.
        std::string mode = "df";
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "tc",
        "Timecode label to frames, or frames to label; refuses labels the mode does not have");
    command->add_option("VALUE", options->value, "A label such as 01:00:00:00, or a frame count")
        ->required();
    command
        ->add_option("--mode,--rate", options->mode,
                     "The rate and counting of the label (default df, 29.97 drop frame): " +
                         AcceptedRates())
        ->type_name("RATE");
    command->footer(Footer({"pellago tc 01:00:00:00 --mode 25", "pellago tc 107892 --mode df"}));
    return {command, [options] {
                // Converting a label needs the timecode mode alone, so the rest of the Rate is
                // dropped. "auto" is refused, and the message names --mode also when the user
                // typed --rate.
                return RunTc(options->value, FixedRateOption("--mode", options->mode).mode);
            }};
}

Command AddMarkers(CLI::App& app) {
    struct Options {
        std::string path;
        FormSetting form;
        RateSetting rate;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "markers", "Every marker of FILE (LOC lines, Resolve marker lines) in record order: "
                   "record timecode, frames, colour, name, duration, event, reel, clip name");
    AddListFile(command, options->path);
    options->form.AddTo(command, "One JSON document: file, markers");
    options->rate.AddTo(command);
    command->footer(Footer(
        {"pellago markers cut.edl --rate 24", "pellago markers cut.edl --csv > markers.csv"}));
    return {command, [options] {
                return RunMarkers(options->path, options->rate.Get(), options->form.Get());
            }};
}

Command AddCdl(CLI::App& app, HelpFormatter& help) {
    struct Options {
        // as and id hold the words of the command line, which are turned into the enums of
        // CdlOptions when the command runs. The defaults have to be among the words that the
        // IsMember checks below accept.
        std::string as = "cdl";
        std::string id = "clip";
        bool json = false;
        RateSetting rate;
        CdlOptions cdl;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "cdl", "The ASC CDL grade of each graded event of FILE (its ASC_SOP and ASC_SAT lines, "
               "or a log's columns of those names) "
               "as ASC CDL 1.2 XML files, or as JSON");
    help.SetUsage(command, "pellago cdl FILE --out-dir DIR [--as cdl|cc|ccc] "
                           "[--id clip|reel|event|source] [OPTIONS]\n"
                           "pellago cdl FILE --json [OPTIONS]");
    AddListFile(command, options->cdl.path);
    CLI::Option* outDir =
        command
            ->add_option("--out-dir", options->cdl.outDir,
                         "Write the files into DIR (made when missing); a file of the same "
                         "name is replaced")
            ->type_name("DIR");
    CLI::Option* json = command->add_flag(
        "--json", options->json,
        "One JSON document on standard output instead of files: file, corrections (id, event, "
        "line, reel, clipName, sourceFile, slope, offset, power, saturation)");
    // Together with the test at the start of the lambda, this leaves exactly one of the two: both
    // are refused by the parse, neither by the lambda.
    json->excludes(outDir);
    command
        ->add_option("--as", options->as,
                     "cdl: a ColorDecisionList file an event (default); cc: a ColorCorrection "
                     "file an event; ccc: one ColorCorrectionCollection for the list, named as "
                     "FILE")
        ->type_name("FORM")
        ->check(CLI::IsMember({"cdl", "cc", "ccc"}));
    command
        ->add_option("--id", options->id,
                     "The id of each correction, and the name of its file: clip (the clip "
                     "name, default), reel, event (its number), source (its SOURCE FILE); an "
                     "event without that text takes its clip name, then its reel, then its "
                     "number. A second grade under an id already given gets _2, _3 ...")
        ->type_name("FROM")
        ->check(CLI::IsMember({"clip", "reel", "event", "source"}));
    options->rate.AddTo(command);
    command->footer(Footer({"pellago cdl turnover.edl --out-dir grades",
                            "pellago cdl turnover.edl --out-dir grades --as ccc --id source",
                            "pellago cdl turnover.edl --json"}));
    return {command, [options] {
                CdlOptions& cdl = options->cdl;
                // Past this point a missing outDir means that --json was given. RunCdl() is handed
                // no flag for it, so the absence of the folder is all that CdlOptions says about
                // the JSON form.
                if (!options->json && !cdl.outDir)
                    throw ToolError(EXIT_USAGE, "cdl needs --out-dir DIR or --json (see pellago "
                                                "cdl --help)");
                // The last branch stands for "cdl" alone, because the parse has refused all words
                // outside the IsMember list. A new form needs its word in that list and a branch
                // here; without the branch it would silently be taken as CDL.
                cdl.as = options->as == "cc"    ? CdlOptions::As::CC
                         : options->as == "ccc" ? CdlOptions::As::CCC
                                                : CdlOptions::As::CDL;
                // Works as the form above: "clip" is what remains once the other three accepted
                // words are ruled out.
                cdl.id = options->id == "reel"     ? CdlOptions::Id::REEL
                         : options->id == "event"  ? CdlOptions::Id::EVENT
                         : options->id == "source" ? CdlOptions::Id::SOURCE
                                                   : CdlOptions::Id::CLIP;
                cdl.rate = options->rate.Get();
                return RunCdl(cdl);
            }};
}

// lint and diff end their help with their own exit codes: 1 means they found something.
Command AddLint(CLI::App& app) {
    struct Options {
        std::string path;
        bool json = false;
        RateSetting rate;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "lint", "What a conform would trip over in FILE, one finding a line: LINE: reason");
    AddListFile(command, options->path);
    command->add_flag("--json", options->json,
                      "A JSON array of findings: line, kind, message, event");
    options->rate.AddTo(command);
    command->footer(LINT_FOOTER);
    return {command,
            [options] { return RunLint(options->path, options->rate.Get(), options->json); }};
}

Command AddDiff(CLI::App& app) {
    struct Options {
        FormSetting form;
        // CLI11 writes the name here, and the lambda copies it to diff.html only if the option was
        // given.
        std::string html;
        RateSetting rate;
        DiffOptions diff;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "diff", "The change list from cut A to cut B: shots matched by reel and source, then clip "
                "name, then record place; moved, trimmed, slipped, changed, added, removed");
    command->add_option("A", options->diff.first, "The earlier list")->required();
    command->add_option("B", options->diff.second, "The later list")->required();
    // Has to come before --summary is added, because it sets the csvFlag that --summary excludes.
    options->form.AddTo(command, "A JSON array of changes: change, fields, frames, a, b",
                        "CSV with a header row (RFC 4180, UTF-8): one row a change");
    command
        ->add_flag("--summary", options->diff.summary,
                   "The count of each kind of change (with --json, one object)")
        ->excludes(options->form.csvFlag);
    CLI::Option* html =
        command
            ->add_option("--html", options->html,
                         "Draw the changes as a page too: both cuts one above the other in "
                         "record time, each change on its shots in its colour, the change list "
                         "beside them. The change list is printed as without it; - writes the "
                         "page to standard output instead, alone")
            ->type_name("OUT.html");
    command->add_flag("--force", options->diff.force,
                      "With --html: replace OUT even when it is read-only");
    options->rate.AddTo(command);
    command->footer(DIFF_FOOTER);
    return {command, [options, html] {
                DiffOptions& diff = options->diff;
                // The option itself tests true when it appeared on the command line. diff.html
                // stays untouched otherwise, which keeps "no page wanted" apart from any name the
                // user could give.
                if (*html) diff.html = options->html;
                diff.rate = options->rate.Get();
                diff.form = options->form.Get();
                return RunDiff(diff);
            }};
}

Command AddPull(CLI::App& app, HelpFormatter& help) {
    struct Options {
        std::string shotFrom = "event";
        // Empty without --to, otherwise exactly two entries, FORMAT and then OUT, as expected(2)
        // makes the parse refuse any other number. The lambda relies on that when it reads both by
        // index.
        std::vector<std::string> to;
        bool json = false;
        bool csv = false;
        RateSetting rate;
        PullOptions pull;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "pull", "The pull list of FILE: each shot's source range with handles, as plate frames "
                "from the head-in");
    help.SetUsage(command, "pellago pull FILE [--csv | --json | --to FORMAT OUT] [OPTIONS]");
    AddListFile(command, options->pull.path);
    command
        ->add_option("--handles", options->pull.handles,
                     "Frames added to each side of every source range (default 8)")
        ->type_name("N");
    command
        ->add_option("--head-in", options->pull.headIn,
                     "The plate frame number of each pull's first frame, handles included "
                     "(default 1001)")
        ->type_name("F");
    command
        ->add_option("--shot-from", options->shotFrom,
                     "What names the shots: event (the default: one pull an event, named by its "
                     "number), locator (the first word of the event's first marker with text), "
                     "clip (the clip name), or a regular expression whose first group (else the "
                     "whole match) is the name, looked for in the markers, then the clip name. "
                     "Events of one name and reel are one pull; events without a name are not "
                     "pulled")
        ->type_name("SOURCE");
    CLI::Option* csv =
        command->add_flag("--csv", options->csv, "CSV with a header row (the default; RFC 4180)");
    CLI::Option* json = command->add_flag("--json", options->json, "A JSON array of pulls");
    CLI::Option* to = command
                          ->add_option("--to", options->to,
                                       "Write the pulls as a list of FORMAT (a code or a name "
                                       "from 'pellago formats') to OUT (- standard output): "
                                       "each pull an event of its source range with handles")
                          ->expected(2)
                          ->type_name("FORMAT OUT");
    command->add_flag("--force", options->pull.force, "With --to: replace OUT even when read-only");
    // Three calls cover the three pairs of --csv, --json and --to, so at most one form of output
    // is left after the parse.
    json->excludes(csv);
    to->excludes(csv);
    to->excludes(json);
    options->rate.AddTo(command);
    command->footer(PULL_FOOTER);
    return {command, [options] {
                PullOptions& pull = options->pull;
                pull.rate = options->rate.Get();
                const std::string& from = options->shotFrom;
                // Three words are reserved and any other text is a regular expression, so the
                // option has no list of accepted values. "clip" means the clip name, while
                // "(clip)" is a pattern that looks for that word.
                pull.shotFrom = from == "event"     ? ShotSource::EVENT
                                : from == "locator" ? ShotSource::LOCATOR
                                : from == "clip"    ? ShotSource::CLIP
                                                    : ShotSource::PATTERN;
                if (pull.shotFrom == ShotSource::PATTERN) {
                    // An empty expression matches any text with an empty match and so could name
                    // no shot; it is refused before anything is read.
                    if (from.empty())
                        throw ToolError(EXIT_USAGE, "--shot-from: needs event, locator, clip or "
                                                    "a regular expression");
                    pull.pattern = from;
                }
                if (!options->to.empty()) {
                    pull.form = PullForm::LIST;
                    pull.format = FormatOption(options->to[0]);
                    pull.output = options->to[1];
                } else {
                    // --csv itself is not consulted: CSV is what remains without --to and --json.
                    // The flag lets the user say so and takes part in the exclusions.
                    pull.form = options->json ? PullForm::JSON : PullForm::CSV;
                }
                return RunPull(pull);
            }};
}

Command AddView(CLI::App& app) {
    struct Options {
        std::string output;
        RateSetting rate;
        ViewOptions view;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "view", "FILE drawn as a timeline in one HTML page: a lane per track, its gaps, "
                "overlaps, transitions, keys, markers, speed changes and grades");
    AddListFile(command, options->view.path);
    CLI::Option* output =
        command
            ->add_option("-o,--output", options->output,
                         "The page (default: FILE with the extension .html, beside it; - "
                         "writes standard output)")
            ->type_name("OUT.html");
    options->rate.AddTo(command);
    command->add_flag("--force", options->view.force, "Replace OUT even when it is read-only");
    command->footer(std::string(VIEW_FOOTER) + "\n" + EXIT_CODES_HELP);
    return {command, [options, output] {
                // view.output is set only when -o was given. Otherwise it keeps its initial state,
                // which leaves the default name to RunView().
                if (*output) options->view.output = options->output;
                options->view.rate = options->rate.Get();
                return RunView(options->view);
            }};
}

Command AddHelp(CLI::App& app) {
    // Stays empty for a plain "pellago help", which then shows the help of the tool itself.
    auto name = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand("help", "The help of the tool, or of COMMAND");
    command->add_option("COMMAND", *name, "A command");
    command->footer(Footer({"pellago help convert"}));
    // The app is captured by reference, which holds because the lambda runs inside Run(), where
    // the app is a local variable. Its list of commands is searched at that time, so commands
    // registered after help are found too.
    return {command, [&app, name] {
                const CLI::App* shown = &app;
                std::string title = "pellago";
                if (!name->empty()) {
                    shown = FindCommand(app, *name);
                    // CheckCommandName() has looked at the word "help" alone, so the command named
                    // behind it is checked here.
                    if (!shown) throw UnknownCommand(app, *name);
                    title += " " + *name;
                }
                // Goes through WriteOut() as the output of the other commands does, and so reaches
                // standard output at the latest with FinishOut() in Run(). The title becomes the
                // program's name in the usage line, such as "pellago convert".
                WriteOut(
                    shown->get_formatter()->make_help(shown, title, CLI::AppFormatMode::Normal));
                return EXIT_OK;
            }};
}

// Registers the commands, checks the command's name, parses, and runs the one command that was
// named. Parse errors are answered here; a ToolError, from the name check or from a command, goes
// up to main().
int Run(int argc, char** argv) {
    CLI::App app{"Looks inside edit decision lists and clip logs, dumps their events, converts "
                 "them between formats and converts timecodes."};
    app.name("pellago");
    // Every command inherits the formatter of the tool, so it comes first.
    auto help = std::make_shared<HelpFormatter>();
    help->label("SUBCOMMAND", "COMMAND");
    app.formatter(help);
    // Arguments mean the same on every system: "/x" is a path, not an option.
    app.allow_windows_style_options(false);
    app.footer(Footer({"pellago info cut.edl", "pellago help convert"}));
    // One is the maximum as well as the minimum. Once a command is found, CLI11 takes later words
    // as its operands even if they spell a command, which is what makes "pellago help convert"
    // work.
    app.require_subcommand(1);
    app.set_version_flag("-V,--version", "pellago " + std::to_string(PELLAGO_VERSION_MAJOR) + "." +
                                             std::to_string(PELLAGO_VERSION_MINOR) + "." +
                                             std::to_string(PELLAGO_VERSION_PATCH));

    // The elements of a braced list are evaluated from left to right, so this order is also the
    // order of the commands in CommandNames() and its messages.
    const std::vector<Command> commands = {
        AddFormats(app), AddInfo(app),    AddEvents(app),     AddConvert(app, *help),
        AddTc(app),      AddLint(app),    AddDiff(app),       AddPull(app, *help),
        AddView(app),    AddMarkers(app), AddCdl(app, *help), AddHelp(app),
    };

    // One switch for every command, before or after its name.
    bool noStandard = false;
    const std::string noStandardHelp =
        "Read and write lists exactly as the library does by default, instead of in the "
        "standard CMX 3600 dialect of editing systems (with its tab and comma-separated logs)";
    app.add_flag("--no-standard", noStandard, noStandardHelp);
    for (const Command& command : commands) {
        // All these flags write to the same bool as the tool's own. A flag that is not given
        // leaves its variable alone, so "pellago --no-standard info cut.edl" and "pellago info
        // cut.edl --no-standard" have the same effect.
        command.app->add_flag("--no-standard", noStandard, noStandardHelp);
        command.app->group("Commands");
    }

    // Comes before the parse for two reasons: a wrong command gets the tool's own message with the
    // list of names, and the exit code of a parse error already depends on which command it is.
    const std::string name = CheckCommandName(app, argc, argv);
    // An empty name, when help or the version was asked for, leaves the switch off, and so does
    // "pellago help lint", whose command is help.
    troubleOnly = name == "lint" || name == "diff";
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports a request for help or the version as a ParseError with exit code 0. exit()
        // prints the text and returns that code; real errors go on to the tool's own one-line
        // message.
        if (error.get_exit_code() == 0) return app.exit(error);
        fprintf(stderr, "pellago: %s (see pellago --help)\n", error.what());
        return Failure(EXIT_USAGE);
    }

    // Has to happen before a command runs, since ListReader takes the list flags at the moment it
    // opens its list.
    if (noStandard) UseLibraryDefault();
    int result = EXIT_OK;
    // require_subcommand(1) has made sure that just one command tests true, so result is set once.
    for (const Command& command : commands)
        if (*command.app) result = command.run();
    // Hands over what is still gathered in the tool's output buffer, before the exit code is
    // returned. A command that throws leaves Run() without passing here.
    FinishOut();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    PrepareProcess(argc, argv);
    // Everything for standard output is gathered in the tool's own buffer and handed over a
    // block at a time; stdio's buffer would only split each block into two writes.
    setvbuf(stdout, nullptr, _IONBF, 0);
    // The handlers go from the particular to the general. bad_alloc derives from std::exception,
    // so its handler would never be reached if it stood after that one.
    try {
        return Run(argc, argv);
    } catch (const ToolError& error) {
        fprintf(stderr, "pellago: %s\n", error.what());
        return Failure(error.ExitCode());
    } catch (const std::bad_alloc&) {
        fputs("pellago: out of memory\n", stderr);
    } catch (const std::exception& error) {
        fprintf(stderr, "pellago: internal error: %s\n", error.what());
    } catch (...) {
        fputs("pellago: unexpected failure\n", stderr);
    }
    // The handlers that do not return themselves, for exhausted memory and for unexpected
    // exceptions, end here: EXIT_INTERNAL, or EXIT_TROUBLE when lint or diff was running.
    return Failure(EXIT_INTERNAL);
}
