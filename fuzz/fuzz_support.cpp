/*
 * Gives the fuzz targets a folder of their own, whole-file reads and writes, the decoding of the
 * setup bytes and the report of a finding. The first call of FuzzPath creates the folder, and
 * later calls share it. Trouble with the folder or with writing a file also ends in Finding, so a
 * full disk stops the run just as a library error does.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {
struct TempFolder {
    std::string path;
    TempFolder() {
        // TMPDIR when given, else memory-backed when the system offers it: every input is
        // written to a file.
        std::error_code ignored;
        const char* given = getenv("TMPDIR");
        const std::filesystem::path base = given && *given ? std::filesystem::path(given)
                                           : std::filesystem::is_directory("/dev/shm", ignored)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        // Creating a folder that did not exist is the test that no one else has it.
        std::random_device random;
        // A name that is already taken makes create_directory return false, so path stays empty
        // and the next random name is tried.
        for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
            char name[32];
            snprintf(name, sizeof name, "pellago-fuzz-%08x", static_cast<unsigned>(random()));
            if (std::filesystem::create_directory(base / name, ignored)) {
                std::filesystem::permissions(base / name, std::filesystem::perms::owner_all,
                                             ignored);
                path = (base / name).string();
            }
        }
        if (path.empty()) Finding("cannot create a temporary folder");
    }
    // The error_code overload keeps remove_all from throwing for a file system error, which in a
    // destructor would end the process.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
} // namespace

std::string FuzzPath(const char* name) {
    static TempFolder folder;
    return folder.path + "/" + name;
}

void WriteWholeFile(const std::string& path, const void* bytes, size_t size) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) Finding("cannot write a temporary file");
    // With size 0 nothing is read from bytes, and the result is an empty file.
    if (size && fwrite(bytes, 1, size, file) != size) Finding("cannot write a temporary file");
    // Buffered bytes may reach the disk only here, so a write error can first show at the close.
    if (fclose(file) != 0) Finding("cannot write a temporary file");
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// abort runs no static destructors, so the temporary folder stays behind after a finding.
void Finding(const char* what, unsigned long long value) {
    fprintf(stderr, "pellago fuzz finding: %s (%llu)\n", what, value);
    fflush(stderr);
    abort();
}

// The order of these reads is the layout of the 8 setup bytes; changing it gives saved inputs
// another meaning. A first byte of 5 sets csvName and leaves options at 2.
ReadSetup ReadSetup::Take(InputBytes& input) {
    ReadSetup setup;
    const uint8_t first = input.Byte();
    setup.csvName = first & 1;
    setup.options = first >> 1;
    const uint8_t format = input.Byte();
    // A format byte of 0, which an input that is too short also yields, stands for
    // EDL_FORMAT_UNKNOWN.
    setup.callerFormat = format ? format : EDL_FORMAT_UNKNOWN;
    setup.tcMode = input.Byte();
    setup.extra = input.Byte();
    setup.flags = input.Word();
    return setup;
}

// Sets just these three fields, so callers initialize the record first.
void ReadSetup::Apply(EdlListStruct* list) const {
    list->format = callerFormat;
    list->tcMode = tcMode;
    list->flags = flags;
}
