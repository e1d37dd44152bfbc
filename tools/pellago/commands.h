// The tool's commands. Each returns an exit code or throws ToolError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue.h"

// What --json and --csv choose; neither: the command's own text (a table, lines).
enum class OutputForm { TEXT, JSON, CSV };

struct ConvertOptions {
    std::vector<std::string> inputs; // "-": standard input
    std::string output;              // "-": standard output; unused with outDir
    std::optional<std::string> outDir;
    uint32_t format = 0;
    std::string formatText; // --to as given: it may name the extension of batch outputs
    std::optional<std::string> title;
    Rate rate{}; // the timecode mode and frame rate of an input that names none
    std::optional<Rate> toRate;
    std::string toRateText;
    bool force = false; // replace a read-only output
};

int RunFormats(bool json);
int RunInfo(const std::string& path, Rate rate, bool json);
int RunEvents(const std::string& path, Rate rate, OutputForm form);
// One line of result per input; the exit code of the worst.
int RunConvert(const ConvertOptions& options);
int RunTc(const std::string& value, uint32_t mode);
// Every marker of a list in record order (commands/markers.cpp).
int RunMarkers(const std::string& path, Rate rate, OutputForm form);

// pellago cdl (commands/cdl.cpp): the ASC CDL grades of a list as ASC CDL XML files, or JSON.
struct CdlOptions {
    enum class As { CDL, CC, CCC };
    enum class Id { CLIP, REEL, EVENT, SOURCE };
    std::string path;
    Rate rate{};
    std::optional<std::string> outDir; // unset: JSON to standard output
    As as = As::CDL;
    Id id = Id::CLIP;
};
int RunCdl(const CdlOptions& options);

// lint and diff: the exit code when they found something (EXIT_TROUBLE when they failed).
constexpr int EXIT_FOUND = 1;
int RunLint(const std::string& path, Rate rate, bool json);

struct DiffOptions {
    std::string first, second;
    Rate rate{};
    OutputForm form = OutputForm::TEXT;
    bool summary = false; // counts of each kind of change, in the form (text or JSON)
    // The page of the changes: a path, or "-" for standard output, which then takes the page
    // alone.
    std::optional<std::string> html;
    bool force = false; // replace a read-only page
};
int RunDiff(const DiffOptions& options);

// How pull names its shots.
enum class ShotSource { EVENT, LOCATOR, CLIP, PATTERN };
enum class PullForm { CSV, JSON, LIST };
struct PullOptions {
    std::string path;
    Rate rate{};
    uint32_t handles = 8;
    uint32_t headIn = 1001;
    ShotSource shotFrom = ShotSource::EVENT;
    std::string pattern; // PATTERN: a regular expression (ECMAScript)
    PullForm form = PullForm::CSV;
    uint32_t format = 0; // LIST
    std::string output;  // LIST: "-" standard output
    bool force = false;  // LIST: replace a read-only output
};
int RunPull(const PullOptions& options);

struct ViewOptions {
    std::string path;                  // "-": standard input
    std::optional<std::string> output; // "-": standard output; none: beside the list, .html
    Rate rate{};
    bool force = false; // replace a read-only output
};
int RunView(const ViewOptions& options);
extern const char* const VIEW_FOOTER;

// The end of their --help: what they report, exit codes, an example.
extern const char* const LINT_FOOTER;
extern const char* const DIFF_FOOTER;
extern const char* const PULL_FOOTER;
