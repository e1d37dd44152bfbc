// Track field of event lines: each style's text for typical and edge-case masks, and the style
// that every format code receives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "write/writers.h"

namespace {

struct TrackCase {
    int32_t format;
    uint32_t video;
    uint32_t audio;
    const char* expected;
};

// One representative format per style: 1 numbered, 7 slash, 12 letter, 20 digit,
// 23 fixed-width, 5 short numbered.
const TrackCase trackCases[] = {
    // video V1 with audio A1+A2
    {1, 0x1, 0x3, "V1A1A2"},
    {7, 0x1, 0x3, "AA/V"},
    {12, 0x1, 0x3, "AV"},
    {20, 0x1, 0x3, "A12V"},
    {23, 0x1, 0x3, "VA1A2"},
    {5, 0x1, 0x3, "VA1A2"},
    // audio A1 only
    {1, 0x0, 0x1, "A1"},
    {7, 0x0, 0x1, "A1"},
    {12, 0x0, 0x1, "A"},
    {20, 0x0, 0x1, "A1"},
    {23, 0x0, 0x1, " A1  "},
    {5, 0x0, 0x1, "A1"},
    // video only
    {1, 0x1, 0x0, "V1"},
    {7, 0x1, 0x0, "V"},
    {12, 0x1, 0x0, "V"},
    {20, 0x1, 0x0, "V"},
    {23, 0x1, 0x0, "V    "},
    {5, 0x1, 0x0, "V"},
    // nothing
    {1, 0x0, 0x0, ""},
    {7, 0x0, 0x0, "V"},
    {12, 0x0, 0x0, "V"},
    {20, 0x0, 0x0, ""},
    {23, 0x0, 0x0, "     "},
    {5, 0x0, 0x0, ""},
    // video V1 with audio A2
    {1, 0x1, 0x2, "V1A2"},
    {7, 0x1, 0x2, "A2/V"},
    {12, 0x1, 0x2, "AV"},
    {20, 0x1, 0x2, "A2V"},
    {23, 0x1, 0x2, "V  A2"},
    {5, 0x1, 0x2, "VA2"},
    // video bits above V8 and audio bits above A16 count nowhere
    {1, 0x100, 0x0, ""},
    {1, 0x180, 0x10000, "V8"},
    {5, 0x0, 0xFFFF0000u, ""},
    // numbered style lists every track
    {1, 0xFF, 0xFFFF, "V1V2V3V4V5V6V7V8A1A2A3A4A5A6A7A8A9A10A11A12A13A14A15A16"},
    {22, 0x5, 0x8200, "V1V3A10A16"},
    // only V1 counts in the other styles
    {7, 0xFE, 0x3, "AA"},
    {12, 0xFE, 0x1, "A"},
    {23, 0xFE, 0x0, "     "},
    {5, 0xFE, 0x1, "A1"},
    // digit style: A3 and A4 only for format 21, and only behind A1 or A2
    {20, 0x0, 0xD, "A1"},
    {21, 0x0, 0xD, "A134"},
    {21, 0x1, 0xF, "A1234V"},
    {21, 0x1, 0xC, "V"},
    {21, 0x0, 0xC, ""},
    // short numbered: V and A1 to A4
    {45, 0x1, 0xF, "VA1A2A3A4"},
    {45, 0x0, 0x1F, "A1A2A3A4"},
    // fixed-width for the undetermined format
    {256, 0x1, 0x3, "VA1A2"},
    {256, 0x0, 0x0, "     "},
};

TEST(TrackText, EachStyleWritesItsPieces) {
    for (const TrackCase& c : trackCases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " video 0x" << std::hex
                                        << c.video << " audio 0x" << c.audio);
        EXPECT_STREQ(FormatTrackText(c.format, c.video, c.audio), c.expected);
    }
}

TEST(TrackText, AllTracksFitTheBuffer) {
    const char* text = FormatTrackText(1, 0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(strlen(text), 55u);
}

TEST(TrackText, EachCallStartsEmpty) {
    FormatTrackText(1, 0xFF, 0xFFFF);
    EXPECT_STREQ(FormatTrackText(1, 0x0, 0x0), "");
    EXPECT_STREQ(FormatTrackText(3, 0x1, 0x3), "");
}

// Two masks that tell the seven styles apart: V1 with A1+A2+A3, and nothing.
struct StyleSignature {
    const char* name;
    const char* full;
    const char* empty;
    std::vector<int32_t> formats;
};

TEST(TrackText, EveryFormatCodeGetsItsStyle) {
    const std::vector<StyleSignature> styles = {
        {"numbered", "V1A1A2A3", "", {1, 2, 22, 38, 39}},
        {"slash", "AA/V", "V", {7, 8, 9, 10, 11, 13, 14, 15, 19, 44}},
        {"letter", "AV", "V", {12, 24, 26}},
        {"digit 20", "A12V", "", {20}},
        {"digit 21", "A123V", "", {21}},
        {"fixed-width",
         "VA1A2",
         "     ",
         {23, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 40, 41, 250, 251, 256}},
        {"none", "", "", {3, 4, 16, 17, 18, 25, 42, 43}},
    };
    for (int32_t format = -3; format <= 300; ++format) {
        const char* full = "VA1A2A3";
        const char* empty = "";
        const char* name = "short numbered";
        for (const StyleSignature& style : styles) {
            for (int32_t code : style.formats) {
                if (code == format) {
                    full = style.full;
                    empty = style.empty;
                    name = style.name;
                }
            }
        }
        SCOPED_TRACE(testing::Message() << "format " << format << " (" << name << ")");
        EXPECT_STREQ(FormatTrackText(format, 0x1, 0x7), full);
        EXPECT_STREQ(FormatTrackText(format, 0x0, 0x0), empty);
    }
    EXPECT_STREQ(FormatTrackText(INT32_MIN, 0x1, 0x7), "VA1A2A3");
    EXPECT_STREQ(FormatTrackText(INT32_MAX, 0x1, 0x7), "VA1A2A3");
}

} // namespace
