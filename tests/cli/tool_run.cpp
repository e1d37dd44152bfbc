// The tool as a child process: through CreateProcessW on Windows, a POSIX shell elsewhere.
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include "support.h"

namespace testing_support {
namespace {

#ifdef _WIN32
// Converts UTF-8 to UTF-16 in two calls: the first only measures, the second fills a string of
// that size. The length is passed explicitly, so no terminator is counted, and empty text gives an
// empty string.
std::wstring Wide(const std::string& text) {
    const int count =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
    return wide;
}

// One argument of a command line as the C runtime splits it again.
std::wstring Quoted(const std::wstring& text) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes in front of a quote, and the quote, are escaped.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// The TRUE in the security attributes lets the child process inherit the handle. The caller has to
// close it.
HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

} // namespace

// Nothing is special to a POSIX shell inside single quotes except the quote itself, which is
// written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

namespace {

// Numbers the capture files. Run advances it once per call, for appending runs too.
int counter = 0;

// The tool with standard output into the file out: emptied first, or appended to.
ToolRun Run(const std::vector<std::string>& args, const std::string& shellPrefix,
            const std::string& input, const std::string& out, bool append) {
    const std::string err = TempPath("run" + std::to_string(++counter) + ".err");
#ifdef _WIN32
    // A prefix is shell text and no shell runs here, so a non-empty one fails the test, though the
    // run goes on.
    EXPECT_EQ(shellPrefix, "");
    std::wstring command = Quoted(Wide(PELLAGO_TOOL));
    for (const std::string& arg : args) command += L" " + Quoted(Wide(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = Inheritable(input.empty() ? "NUL" : input, GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = append ? Inheritable(out, FILE_APPEND_DATA, OPEN_ALWAYS)
                                : Inheritable(out, GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = Inheritable(err, GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    // Stays 127 when the process cannot be started, the code a POSIX shell gives for a command not
    // found.
    DWORD code = 127;
    if (CreateProcessW(Wide(PELLAGO_TOOL).c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                       nullptr, nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        CloseHandle(handle);
    return {static_cast<int>(code), append ? "" : ReadFile(out), ReadFile(err)};
#else
    // With exec the tool replaces the shell, so the status below is the tool's own, death by a
    // signal included.
    std::string command = shellPrefix + "exec " + ShellQuoted(PELLAGO_TOOL);
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    command += (append ? " >>" : " >") + ShellQuoted(out) + " 2>" + ShellQuoted(err) + " <" +
               ShellQuoted(input.empty() ? "/dev/null" : input);
    const int status = std::system(command.c_str());
    // An exit with 3 gives 3; an end by signal 9 gives 137, as shells report it.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {code, append ? "" : ReadFile(out), ReadFile(err)};
#endif
}

} // namespace

ToolRun RunTool(const std::vector<std::string>& args, const std::string& shellPrefix,
                const std::string& input) {
    // Run increments the counter only after this argument is built, so counter + 1 gives the .out
    // file the same number as its .err file.
    return Run(args, shellPrefix, input, TempPath("run" + std::to_string(counter + 1) + ".out"),
               false);
}

// The result's out is left empty; what the tool wrote is to be read from the output file.
ToolRun RunToolAppendingTo(const std::vector<std::string>& args, const std::string& output) {
    return Run(args, "", "", output, true);
}

// Only text ended by a newline counts as a line: "a\n\nb" gives "a" and "", and the unfinished "b"
// is dropped.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

} // namespace testing_support
