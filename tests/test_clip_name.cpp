// Clip-control layer: the name a clip line's text starts with.
#include "host/clip_name.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct ClipNameCase {
    const char* text;
    const char* name;
};

TEST(ClipNameCopy, NameEndsAtQuoteBlankOrTen) {
    const ClipNameCase cases[] = {
        {"My Clip' 01:00:00:00", "My Clip"},
        {"My Clip\" 01:00:00:00", "My Clip"},
        {"CLIP1 01:00:00:00", "CLIP1"},
        {"CLIP1\t01:00:00:00", "CLIP1"},
        {"CLIP1", "CLIP1"},
        {"", ""},
        {"'", ""},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJ"},
        {"ABCDEFGHIJ'", "ABCDEFGHIJ"},
        // A quote behind the tenth character is out of reach: the blank ends the name.
        {"A long clip name'", "A"},
        {"Long Name 'x'", "Long"},
        {"Long Nam 'x'", "Long Nam "},
        {"ABCDEFGHIJKLMN OP", "ABCDEFGHIJ"},
    };
    for (const ClipNameCase& c : cases) {
        SCOPED_TRACE(c.text);
        char name[11];
        memset(name, 'x', sizeof name);
        ClipNameCopy(name, c.text);
        EXPECT_STREQ(name, c.name);
    }
}

TEST(ClipNameCopy, NullTextGivesEmptyName) {
    char name[11] = "untouched";
    ClipNameCopy(name, nullptr);
    EXPECT_STREQ(name, "");
}

// The text may end right behind a short name: nothing past its zero is read.
TEST(ClipNameCopy, ShortTextIsNotReadPastItsEnd) {
    auto* text = new char[3];
    memcpy(text, "AB", 3);
    char name[11];
    ClipNameCopy(name, text);
    EXPECT_STREQ(name, "AB");
    delete[] text;
}

} // namespace
