// Feeds saved inputs to a fuzz target without libFuzzer, so that the targets also build with
// g++ and run in the test suite. Each argument is a file or a folder; a folder's files are fed
// in name order, recursively; names that begin with a dot are passed over.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
namespace fs = std::filesystem;

bool Hidden(const fs::path& path) { return path.filename().string().starts_with("."); }

void Collect(const fs::path& path, std::vector<fs::path>* inputs) {
    if (!fs::is_directory(path)) {
        inputs->push_back(path);
        return;
    }
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file() && !Hidden(entry.path())) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    inputs->insert(inputs->end(), found.begin(), found.end());
}
} // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (!fs::exists(argv[i])) {
            fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
        Collect(argv[i], &inputs);
    }
    if (inputs.empty()) {
        fprintf(stderr, "no inputs to replay\n");
        return 2;
    }
    for (const fs::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            fprintf(stderr, "cannot read %s\n", path.string().c_str());
            return 2;
        }
        // A finding aborts, so the input that caused it is the last one named.
        fprintf(stderr, "%s\n", path.string().c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
