/*
 * Gives the tests a scratch folder of their own, byte-exact file reads and writes, and the list of
 * corpus files. The first request for a temporary path creates the folder, and it stays until the
 * program exits. Its path travels as UTF-8 text and is converted where the disk is touched.
 */
#include "support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {

namespace {
struct TempFolder {
    std::string path;
    TempFolder() {
        // A folder that did not exist before: creating it is the test that no one else has it.
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
            char name[32];
            snprintf(name, sizeof name, "pellago-test-%08x", static_cast<unsigned>(random()));
            std::error_code error;
            // Returns false for a name that already exists, so the loop draws another.
            if (std::filesystem::create_directory(base / name, error)) {
                std::filesystem::permissions(base / name, std::filesystem::perms::owner_all, error);
                path = Utf8((base / name).u8string());
            }
        }
        // With an empty path, TempPath would give names directly under the root.
        if (path.empty()) abort();
    }
    ~TempFolder() {
        std::error_code ignored;
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(Utf8Path(path), ignored);
    }
};
} // namespace

std::string Utf8(const std::u8string& text) { return std::string(text.begin(), text.end()); }

std::filesystem::path Utf8Path(const std::string& path) {
    // The char8_t string marks the bytes as UTF-8; a plain one would be read in the system's
    // narrow encoding.
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string PlatformSeparators(std::string path) {
    for (char& c : path)
        if (c == '/' || c == '\\') c = PLATFORM_SEPARATOR;
    return path;
}

const std::string& TempDir() {
    // Built on the first call and destroyed at exit, which removes the folder.
    static TempFolder folder;
    return folder.path;
}

std::string TempPath(const std::string& name) { return TempDir() + "/" + name; }

std::string WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(Utf8Path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream closes on return, so the caller can open the file at once.
    return path;
}

std::string CorpusDir() {
    std::error_code ignored;
    return std::filesystem::is_directory(PELLAGO_CORPUS_DIR, ignored) ? PELLAGO_CORPUS_DIR : "";
}

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    // The directory iterator would throw on a missing folder.
    if (CorpusDir().empty()) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CorpusDir())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != "LICENSE" && name != "SOURCE" && name != "README.md")
            files.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(Utf8Path(path), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace testing_support
