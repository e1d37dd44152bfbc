// Pieces shared by the fuzz targets: taking values from the input, files for the library to
// open, and reporting a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "event_buffers.h"

// Reads values from the front of the fuzz input; past its end every value is 0.
class InputBytes {
  public:
    InputBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return used_ < size_ ? data_[used_++] : 0; }
    uint32_t Word() {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) value |= uint32_t{Byte()} << shift;
        return value;
    }
    bool Bit() { return Byte() & 1; }
    // The bytes not taken yet.
    const uint8_t* Rest() const { return data_ + used_; }
    size_t RestSize() const { return size_ - used_; }
    void Skip(size_t count) { used_ += count < RestSize() ? count : RestSize(); }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t used_ = 0;
};

// A path in this process's own temporary folder (removed at exit).
std::string FuzzPath(const char* name);
// Writes the bytes to path, replacing the file.
void WriteWholeFile(const std::string& path, const void* bytes, size_t size);
std::string ReadWholeFile(const std::string& path);

// Reports a broken promise of the library and aborts, so that the fuzzer saves the input.
[[noreturn]] void Finding(const char* what, unsigned long long value = 0);

// What the read and round-trip targets take from the front of their input: a caller's list
// record and the name under which the rest of the input is opened.
struct ReadSetup {
    bool csvName = false;
    uint8_t options = 0; // seven bits each target uses for its own choices
    uint32_t callerFormat = EDL_FORMAT_UNKNOWN;
    uint32_t tcMode = 0;
    uint32_t flags = 0;
    uint8_t extra = 0; // a byte each target uses for its own choices

    static constexpr size_t SIZE = 8;
    static ReadSetup Take(InputBytes& input);
    void Apply(EdlListStruct* list) const;
    const char* FileName() const { return csvName ? "list.csv" : "list.edl"; }
};
