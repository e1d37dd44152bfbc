// Small helpers shared by the tests: temporary files and whole-file reads.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Paths are UTF-8 text on every system; these convert to and from the system's form.
std::string Utf8(const std::u8string& text);
std::filesystem::path Utf8Path(const std::string& path);

// The separator that the library's path helpers write on this system.
#ifdef _WIN32
constexpr char PLATFORM_SEPARATOR = '\\';
#else
constexpr char PLATFORM_SEPARATOR = '/';
#endif
// path with both separators turned into the platform's own, as the library turns them.
std::string PlatformSeparators(std::string path);

// A fresh empty folder for this test program; removed at exit.
const std::string& TempDir();
// A path inside TempDir().
std::string TempPath(const std::string& name);
// Writes bytes to path (binary) and returns path.
std::string WriteFile(const std::string& path, const std::string& bytes);
// Whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The real-world list corpus (the PELLAGO_CORPUS_DIR cache variable), or empty when it is not
// there. Tests that read it start with PELLAGO_NEED_CORPUS().
std::string CorpusDir();
// Every file of the corpus but its notes (LICENSE, SOURCE, README.md), by path, in order;
// none where the corpus is absent.
std::vector<std::string> CorpusFiles();

} // namespace testing_support

// Skips the calling test, with a message, where the corpus is absent.
#define PELLAGO_NEED_CORPUS()                                                                      \
    do {                                                                                           \
        if (testing_support::CorpusDir().empty())                                                  \
            GTEST_SKIP() << "corpus not found at " PELLAGO_CORPUS_DIR " (set PELLAGO_CORPUS_DIR)"; \
    } while (0)
