// Small helpers shared by the tests: temporary files and whole-file reads.
#pragma once

#include <string>

namespace testing_support {

// A fresh empty folder for this test program; removed at exit.
const std::string& TempDir();
// A path inside TempDir().
std::string TempPath(const std::string& name);
// Writes bytes to path (binary) and returns path.
std::string WriteFile(const std::string& path, const std::string& bytes);
// Whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

} // namespace testing_support
