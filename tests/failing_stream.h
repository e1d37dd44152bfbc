// A stream that serves bytes and then reports a read error where a file would end or go on,
// as a disk or a network share does that stops answering. glibc only (fopencookie).
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__GLIBC__)
#define PELLAGO_HAVE_FAILING_STREAM 1

namespace testing_support {

struct FailingSource {
    std::string bytes;
    size_t position;
    size_t failAt; // reads that reach this offset fail
};

// Reads from start on give bytes up to failAt, then EIO. Seeks go anywhere in the bytes.
inline FILE* OpenFailingStream(const std::string& bytes, size_t start, size_t failAt) {
    auto* source = new FailingSource{bytes, start, failAt < bytes.size() ? failAt : bytes.size()};
    cookie_io_functions_t functions{};
    functions.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
        auto* s = static_cast<FailingSource*>(cookie);
        if (s->position >= s->failAt) {
            errno = EIO;
            return -1;
        }
        const size_t count = size < s->failAt - s->position ? size : s->failAt - s->position;
        memcpy(buffer, s->bytes.data() + s->position, count);
        s->position += count;
        return static_cast<ssize_t>(count);
    };
    functions.seek = [](void* cookie, off64_t* offset, int whence) -> int {
        auto* s = static_cast<FailingSource*>(cookie);
        const off64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<off64_t>(s->position)
                                                  : static_cast<off64_t>(s->bytes.size());
        if (base + *offset < 0) return -1;
        s->position = static_cast<size_t>(base + *offset);
        *offset = base + *offset;
        return 0;
    };
    functions.close = [](void* cookie) -> int {
        delete static_cast<FailingSource*>(cookie);
        return 0;
    };
    FILE* stream = fopencookie(source, "rb", functions);
    if (!stream) delete source;
    return stream;
}

} // namespace testing_support
#endif
