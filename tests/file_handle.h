// A reading handle on a file of given bytes, made without edlOpen, for the tests of the parts
// that run inside it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/handle.h"
#include "read/line_reader.h"
#include "support.h"

namespace testing_support {

// A reading handle on a file of the given bytes, as edlOpen leaves it before detection.
class FileHandle {
  public:
    explicit FileHandle(const std::string& bytes) : line_(LINE_BUFFER_SIZE, 0) {
        static int serial = 0;
        const std::string path = testing_support::WriteFile(testing_support::TempPath("handle" + std::to_string(++serial)), bytes);
        handle_.reading = 1;
        handle_.stream = fopen(path.c_str(), "rb");
        handle_.line = line_.data();
        kx_ListInit(&handle_.sources);
    }
    ~FileHandle() {
        if (handle_.stream) fclose(handle_.stream);
        ReleaseSources(&handle_);
        kx_ListClose(&handle_.sources);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    EdlHandle* get() { return &handle_; }
    EdlListStruct& list() { return handle_.list; }
    // The next line, or "<none>".
    std::string NextLine() {
        if (!ReadNextLine(&handle_, handle_.line, LINE_READ_SIZE)) return "<none>";
        return handle_.line;
    }
    std::vector<std::pair<std::string, std::string>> Sources() const {
        std::vector<std::pair<std::string, std::string>> sources;
        for (KxLink* link = kx_ListHead(&handle_.sources); link; link = kx_ListNext(link)) {
            const auto* entry = reinterpret_cast<const SourceEntry*>(link);
            sources.emplace_back(entry->name, entry->value);
        }
        return sources;
    }

  private:
    std::vector<char> line_;
    EdlHandle handle_{};
};

} // namespace testing_support
