// The source list of format 45: entries kept in the order they came, found by name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/handle.h"
#include "file_handle.h"

namespace {

using testing_support::FileHandle;
using Sources = std::vector<std::pair<std::string, std::string>>;

void Add(EdlHandle* handle, const std::string& name, const std::string& value) {
    ASSERT_TRUE(AppendSource(handle, name.data(), name.size(), value.data(), value.size()));
}

// The value found under name, or "<none>".
std::string Found(EdlHandle* handle, const char* name) {
    const SourceEntry* entry = FindSource(handle, name);
    return entry ? entry->value : "<none>";
}

TEST(FindSource, FirstEntryOfANameAnswers) {
    FileHandle file("");
    EXPECT_EQ(Found(file.get(), "A001"), "<none>"); // an empty list
    const std::string longName(300, 'n');
    Add(file.get(), "A001", "first.mov");
    Add(file.get(), "a001", "lower.mov");
    Add(file.get(), "A001", "second.mov");
    Add(file.get(), "", "unnamed.mov");
    Add(file.get(), longName, "long.mov");
    const struct {
        std::string name;
        const char* value;
    } lookups[] = {
        {"A001", "first.mov"}, {"a001", "lower.mov"},   {"", "unnamed.mov"},
        {"A00", "<none>"},     {"A0011", "<none>"},     {longName.substr(0, 259), "long.mov"},
        {longName, "<none>"},  {"first.mov", "<none>"},
    };
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(lookup.name);
        EXPECT_EQ(Found(file.get(), lookup.name.c_str()), lookup.value);
    }
    // Every entry stays in the list, in the order it came.
    EXPECT_EQ(file.Sources(), (Sources{{"A001", "first.mov"},
                                       {"a001", "lower.mov"},
                                       {"A001", "second.mov"},
                                       {"", "unnamed.mov"},
                                       {longName.substr(0, 259), "long.mov"}}));
}

// Look-ups between additions: the index grows with the list and still finds the first entry
// of each name.
TEST(FindSource, KeepsUpWithEntriesAddedLater) {
    FileHandle file("");
    constexpr int SOURCES = 5000;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < SOURCES; ++i) {
            Add(file.get(), "S" + std::to_string(i),
                std::to_string(round) + ":" + std::to_string(i));
            if (i % 997 == 0) {
                EXPECT_EQ(Found(file.get(), "S0"), "0:0");
            }
        }
    }
    for (int i = 0; i < SOURCES; ++i) {
        ASSERT_EQ(Found(file.get(), ("S" + std::to_string(i)).c_str()), "0:" + std::to_string(i));
    }
    EXPECT_EQ(Found(file.get(), "S5000"), "<none>");
    EXPECT_EQ(kx_ListCount(&file.get()->sources), 2u * SOURCES);
}

// The index is only a help: without memory for it, look-ups walk the list and answer the same.
TEST(FindSource, AnswersWithoutMemoryForTheIndex) {
    FileHandle file("");
    for (int i = 0; i < 100; ++i) Add(file.get(), "S" + std::to_string(i % 50), std::to_string(i));
    kxTestFailNthAlloc(1);
    EXPECT_EQ(Found(file.get(), "S7"), "7");
    kxTestFailNthAlloc(0);
    EXPECT_EQ(Found(file.get(), "S7"), "7");
    EXPECT_EQ(Found(file.get(), "S49"), "49");
    EXPECT_EQ(Found(file.get(), "S50"), "<none>");
}

} // namespace
