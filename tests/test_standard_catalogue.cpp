// What the public header tells about the standard dialect: the channel field of its event lines,
// and the format catalogue as lists written with EDL_LIST_STANDARD_CMX give it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "event_record.h"
#include "pellago/pellago.h"
#include "support.h"

using testing_support::ReadFile;
using testing_support::TempPath;
using Record = testing_support::EventRecord;

namespace {

TEST(ChannelCode, CodesOfTheFirstTracksAndTheNumberedFormBeyond) {
    // Bit 0 of a mask is track 1, so audio 0x2 is A2. The last field is the expected return value:
    // the audio tracks that the code in the text leaves out. For video 0x1 and audio 0xF, "AA/V"
    // covers V, A1 and A2, and 0xC is left for A3 and A4. For audio 0x9, "B" covers A1 and 0x8 is
    // left for A4.
    struct Case {
        uint32_t video;
        uint32_t audio;
        const char* text;
        uint32_t aud;
    } cases[] = {
        {0x1, 0x0, "V", 0},
        {0x0, 0x1, "A", 0},
        {0x0, 0x2, "A2", 0},
        {0x0, 0x3, "AA", 0},
        {0x1, 0x1, "B", 0},
        {0x1, 0x3, "AA/V", 0},
        {0x1, 0x2, "A2/V", 0},
        {0x0, 0x0, "NONE", 0},
        {0x1, 0xF, "AA/V", 0xC},
        {0x0, 0x4, "NONE", 0x4},
        {0x1, 0x9, "B", 0x8},
        // Tracks without a code: every track in the numbered form, no AUD line.
        {0x2, 0x0, "V2", 0},
        {0x3, 0x1C, "V12A3A4A5", 0},
        {0x0, 0x8000, "A16", 0},
        {0xFF, 0xFFFF, "V12345678A1A2A3A4A5A6A7A8A9A10A11A12A13A14A15A16", 0},
        // Bits past V8 and A16 name no track.
        {0x101, 0x10000, "V", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char text[EDL_CHANNEL_CODE_SIZE];
        // No zero byte is there beforehand, so the terminator has to come from the call. The
        // longest text in the table has 9 + 18 + 21 = 48 characters and needs 49 bytes.
        memset(text, 'x', sizeof text);
        EXPECT_EQ(edlChannelCode(c.video, c.audio, text, sizeof text), c.aud);
        EXPECT_STREQ(text, c.text);
    }
    // Three bytes hold two characters of "AA/V" and the terminator. The returned mask is not
    // affected by the cut.
    char small[3] = "xx";
    EXPECT_EQ(edlChannelCode(0x1, 0xF, small, sizeof small), 0xCu);
    EXPECT_STREQ(small, "AA");
    EXPECT_EQ(edlChannelCode(0x1, 0x3, nullptr, 16), 0u);
    // With size 0 nothing may be written, not even a terminator: the "AA" of the earlier call must
    // still be there.
    EXPECT_EQ(edlChannelCode(0x1, 0x3, small, 0), 0u);
    EXPECT_STREQ(small, "AA");
}

TEST(FlagCatalogue, WithoutTheFlagEveryEntryIsTheDefaultOne) {
    for (uint32_t code : {0u, 1u, 5u, 7u, 45u, 46u, 47u, 249u, 251u, 256u, 300u}) {
        SCOPED_TRACE(code);
        EdlFormatInfo expected;
        EdlFormatInfo info;
        // Bytes that the call fails to set keep 0x5A and show up in the memcmp.
        memset(&info, 0x5A, sizeof info);
        const uint32_t found = edlGetFormatInfo(code, &expected);
        // EDL_LIST_NO_HEADER is passed as a flag other than EDL_LIST_STANDARD_CMX: it must not
        // alter the entry or the return value.
        EXPECT_EQ(edlGetFormatInfoFlags(code, EDL_LIST_NO_HEADER, &info), found);
        EXPECT_EQ(memcmp(&info, &expected, sizeof info), 0);
    }
    // Code 7 has an entry under this flag, so the 0 comes from the null record alone.
    EXPECT_EQ(edlGetFormatInfoFlags(7, EDL_LIST_STANDARD_CMX, nullptr), 0u);
}

TEST(FlagCatalogue, EntriesOfCodesThatTheFlagChanges) {
    // The code asked for and the code in the entry can differ: 200 is answered with the entry of
    // 46.
    struct Case {
        uint32_t asked;
        EdlFormatInfo info;
    } cases[] = {
        {7, {7, 251, EDL_TRACKS_STANDARD, 0, "CMX 3600", "edl", "log", ""}},
        {44, {44, 251, EDL_TRACKS_STANDARD, 0, "compact CMX", "edl", "log", ""}},
        {251, {251, 251, EDL_TRACKS_STANDARD, 0, "titled CMX", "edl", "log", ""}},
        {5,
         {5, 5, EDL_TRACKS_LOG, 0, "tab log with Heading block", "alg", "ale",
          "rows written as CMX lines without the flag"}},
        {46,
         {46, 46, EDL_TRACKS_LOG, 0, "CSV", "csv", "",
          "from .csv; written as CMX 340 without the flag"}},
        {200,
         {46, 46, EDL_TRACKS_LOG, 0, "CSV", "csv", "",
          "from .csv; written as CMX 340 without the flag"}},
        // A clip log's clip lines begin with "*": its type line keeps them from the dialect.
        {2, {2, 2, EDL_TRACKS_NOT_USED, 0, "KVX clip log", "edl", "log", ""}},
        // Codes whose writing the flag leaves as it is.
        {16, {16, 251, EDL_TRACKS_NONE, 0, "CMX 340 without tracks", "edl", "log", ""}},
        {45, {45, 45, EDL_TRACKS_SHORT_NUMBERED, 0, "DS list", "edl", "log", ""}},
        {256, {256, 251, EDL_TRACKS_FIXED_WIDTH, 0, "not determined", "edl", "log", ""}},
        {252, {252, 0, EDL_TRACKS_SHORT_NUMBERED, 0, "", "edl", "log", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EdlFormatInfo info;
        memset(&info, 0x5A, sizeof info);
        // For 252 the result is 0, yet the record is still filled, with the code asked for and
        // empty texts, and is compared like the others.
        EXPECT_EQ(edlGetFormatInfoFlags(c.asked, EDL_LIST_STANDARD_CMX, &info),
                  c.asked == 252 ? 0u : 1u);
        EXPECT_EQ(memcmp(&info, &c.info, sizeof info), 0) << info.name << " " << info.readNote;
    }
}

// Only source times are kept, because clip entries are read back without record times. The
// defaulted comparison lets whole vectors be compared.
struct Written {
    uint32_t srcIn, srcOut;
    bool operator==(const Written&) const = default;
};

// Lets gtest print the times when the vectors differ, as in 108000-108060.
std::ostream& operator<<(std::ostream& out, const Written& w) {
    return out << w.srcIn << "-" << w.srcOut;
}

// The catalogue's claims under the flag, checked against the library: a list written in each
// code, under the entry's extension, opens as the code it names and gives its events back.
TEST(FlagCatalogue, EveryEntryReadsBackAsItSays) {
    // The source lengths are 60, 45 and 30 frames while each record length below is 60, so source
    // times derived from the record side would not match for the last two events.
    const std::vector<Written> events = {{108000, 108060}, {108100, 108145}, {216000, 216030}};
    std::vector<uint32_t> codes;
    EdlFormatInfo info;
    for (uint32_t index = 0; edlGetFormatInfoAt(index, &info); ++index) codes.push_back(info.code);
    // Added whatever the walk over the catalogue gave. A code that came up twice would only have
    // its file written and read again.
    codes.push_back(47);
    codes.push_back(249);
    for (uint32_t code : codes) {
        SCOPED_TRACE(code);
        // Replaces what the walk left in info; the extension and the expected format below are
        // taken from this entry.
        ASSERT_EQ(edlGetFormatInfoFlags(code, EDL_LIST_STANDARD_CMX, &info), 1u);
        if (info.readsAs == 0 || code == EDL_FORMAT_UNKNOWN) continue;
        // "pl*" stands for any extension that begins with "pl"; a name cannot hold "*" everywhere.
        std::string extension = info.extension;
        // Turns "pl*" into "plx".
        std::replace(extension.begin(), extension.end(), '*', 'x');
        const std::string path = TempPath("flag" + std::to_string(code) + "." + extension);
        EdlListStruct list;
        edlInitEdlListStruct(&list);
        // These settings follow the initialisation, which would otherwise reset them, the mode to
        // EDL_TC_DF among them.
        list.format = code;
        list.tcMode = EDL_TC_NDF;
        list.flags = EDL_LIST_STANDARD_CMX;
        strcpy(list.title, "Flag list");
        EdlHandle* out = edlOpen(path.c_str(), nullptr, 1, &list);
        ASSERT_NE(out, nullptr);
        for (size_t i = 0; i < events.size(); ++i) {
            Record event;
            event.line.clipNumber = static_cast<uint32_t>(i + 1);
            event.line.srcIn = events[i].srcIn;
            event.line.srcOut = events[i].srcOut;
            event.line.recIn = static_cast<uint32_t>(i * 60);
            event.line.recOut = event.line.recIn + 60;
            event.line.videoTracks = 1;
            event.line.editType = 'C';
            // A clip log takes its events as clip entries; for the other codes the events are
            // ordinary edits.
            event.line.eventFlags = code == EDL_FORMAT_KVX_CLIP ? EDL_EVENT_CLIP_ENTRY : 0;
            strcpy(event.reelName, i == 0 ? "AX01" : "BX02");
            strcpy(event.name, i == 0 ? "intro" : "harbour");
            ASSERT_EQ(edlWriteLine(out, &event.line), EDL_OK);
        }
        // The list must be closed before the same path is opened for reading below.
        ASSERT_EQ(edlClose(out), EDL_OK);

        EdlListStruct back;
        edlInitEdlListStruct(&back);
        back.tcMode = EDL_TC_NDF;
        back.flags = EDL_LIST_STANDARD_CMX;
        EdlHandle* in = edlOpen(path.c_str(), nullptr, 0, &back);
        ASSERT_NE(in, nullptr) << ReadFile(path);
        // Initialisation set back.format to 256, so a different code here was put there by
        // edlOpen.
        EXPECT_EQ(back.format, info.readsAs);
        std::vector<Written> read;
        Record event;
        // Stops at the first result other than EDL_OK. An event line that is refused therefore
        // leaves read shorter than events, and the comparison below fails and prints the file.
        while (edlReadLine(in, &event.line) == EDL_OK)
            read.push_back({event.line.srcIn, event.line.srcOut});
        edlClose(in);
        EXPECT_EQ(read, events) << ReadFile(path);
    }
}

} // namespace
