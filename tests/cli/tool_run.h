// Runs the built pellago tool with its standard output and error caught in files.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

// The tool with these arguments; standard input from the file input (empty: none).
// shellPrefix runs first in the same POSIX shell; tests that need it skip on Windows.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& shellPrefix = "",
                const std::string& input = "");

// The tool with its standard output appended to the file at output, as "pellago ARGS >> output"
// (out stays empty).
ToolRun RunToolAppendingTo(const std::vector<std::string>& args, const std::string& output);

// The lines of text, each without its line feed; a last line without one is left out.
std::vector<std::string> LinesOf(const std::string& text);

// text as one word of a POSIX shell command line.
std::string ShellQuoted(const std::string& text);

} // namespace testing_support
