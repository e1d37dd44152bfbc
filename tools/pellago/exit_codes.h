// The tool's exit codes, their text for --help, and the failure that ends a command.
#pragma once

#include <stdexcept>
#include <string>

enum ExitCode : int {
    EXIT_OK = 0,
    EXIT_USAGE = 1,
    EXIT_INPUT = 2,
    EXIT_OUTPUT = 3,
    EXIT_INTERNAL = 4,
    // lint and diff: every failure (their 1 says what they found, as grep's and diff's does).
    EXIT_TROUBLE = 2,
};

// The footer of every --help; the man page and the README say the same.
inline const char* const EXIT_CODES_HELP =
    "Exit codes:\n"
    "  0  success\n"
    "  1  usage: a bad command line, a bad option value, a refused --to-rate, a timecode that "
    "the mode does not have, OUT or standard output is IN\n"
    "  2  the input cannot be read: cannot open, format not recognised\n"
    "  3  the output cannot be written: cannot create, write failed, read-only\n"
    "  4  an unexpected failure: out of memory, an internal error\n"
    "A batch conversion exits with the highest code of its files. lint and diff exit as grep "
    "and diff do: 0 nothing found, 1 findings or differences, 2 any trouble (a usage error "
    "too).\n";

// A failure that ends the command: main prints "pellago: " and the message as one line.
class ToolError : public std::runtime_error {
  public:
    ToolError(int exitCode, const std::string& message)
        : std::runtime_error(message), exitCode_(exitCode) {}
    int ExitCode() const { return exitCode_; }

  private:
    int exitCode_;
};

// "name: what (the system's reason)" for a failed system call that set errno.
std::string SystemError(const std::string& name, const std::string& what, int error);
