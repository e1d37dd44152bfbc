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

// The tool with these arguments, standard input empty.
ToolRun RunTool(const std::vector<std::string>& args);

} // namespace testing_support
