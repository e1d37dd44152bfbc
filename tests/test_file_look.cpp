// The look over a file's record labels at open: the rate inferred from them
// (EDL_LIST_INFER_RATE), in both dialects, and what edlGetFileLook tells of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_record.h"
#include "pellago/pellago.h"
#include "read/file_look.h"
#include "support.h"

using testing_support::TempPath;
using testing_support::WriteFile;

namespace {

TEST(FileLook, ModeTheFramesFieldsShow) {
    struct Case {
        uint32_t opened;
        uint32_t highest;
        uint64_t labels;
        uint32_t mode;
    };
    const Case cases[] = {
        // Labels at or above the rate: the list counts faster.
        {EDL_TC_NDF, 58, 12, EDL_TC_60},
        {EDL_TC_DF, 41, 12, EDL_TC_5994},
        {EDL_TC_PAL, 30, 2, EDL_TC_50},
        {EDL_TC_PAL, 55, 2, EDL_TC_60},
        {EDL_TC_FILM, 25, 2, EDL_TC_NDF},
        {EDL_TC_FILM, 45, 2, EDL_TC_60},
        {EDL_TC_NTSC_FILM, 29, 2, EDL_TC_NDF},
        {EDL_TC_2398DF, 29, 2, EDL_TC_DF},
        {EDL_TC_2398DF, 40, 2, EDL_TC_5994},
        // Labels no rate has: the opened mode stays, and the labels are reported.
        {EDL_TC_NDF, 60, 12, EDL_TC_NDF},
        {EDL_TC_60, 75, 1000, EDL_TC_60},
        // Below the rate, a long list that stops at 23 or 24.
        {EDL_TC_NDF, 23, 400, EDL_TC_NTSC_FILM},
        {EDL_TC_DF, 23, 400, EDL_TC_2398DF},
        {EDL_TC_5994, 23, 400, EDL_TC_2398DF},
        {EDL_TC_PAL, 23, 400, EDL_TC_FILM},
        {EDL_TC_50, 23, 400, EDL_TC_FILM},
        {EDL_TC_NDF, 24, 400, EDL_TC_PAL},
        {EDL_TC_NDF, 23, 399, EDL_TC_NDF},
        {EDL_TC_NDF, 22, 5000, EDL_TC_NDF},
        {EDL_TC_NDF, 29, 5000, EDL_TC_NDF},
        {EDL_TC_FILM, 23, 5000, EDL_TC_FILM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opened << " " << c.highest << " " << c.labels);
        EXPECT_EQ(InferredMode(c.opened, c.highest, c.labels), c.mode);
    }
    // The frame rate keeps the thousandth of the NTSC rates the list was opened at.
    EXPECT_EQ(InferredFrameRate(EDL_TC_NDF, 2997, EDL_TC_60), 5994u);
    EXPECT_EQ(InferredFrameRate(EDL_TC_NDF, 3000, EDL_TC_60), 6000u);
    EXPECT_EQ(InferredFrameRate(EDL_TC_NDF, 2997, EDL_TC_NTSC_FILM), 2398u);
    EXPECT_EQ(InferredFrameRate(EDL_TC_NDF, 2997, EDL_TC_PAL), 2500u);
    EXPECT_EQ(InferredFrameRate(EDL_TC_PAL, 2500, EDL_TC_50), 5000u);
    EXPECT_EQ(InferredFrameRate(EDL_TC_PAL, 2500, EDL_TC_FILM), 2400u);
    EXPECT_EQ(InferredFrameRate(EDL_TC_NTSC_FILM, 2398, EDL_TC_NDF), 2997u);
}

struct Opened {
    EdlListStruct list{};
    EdlFileLook look{};
    std::vector<uint32_t> srcIns;
    std::vector<uint32_t> recOuts;
};

Opened Open(const std::string& text, uint32_t flags, uint32_t mode = EDL_TC_NDF,
            uint32_t frameRate = 2997) {
    static int serial = 0;
    const std::string path = WriteFile(TempPath("look" + std::to_string(++serial) + ".edl"), text);
    Opened opened;
    edlInitEdlListStruct(&opened.list);
    opened.list.flags = flags;
    opened.list.tcMode = mode;
    opened.list.frameRate = frameRate;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &opened.list);
    if (!handle) return opened;
    opened.look.size = sizeof opened.look;
    EXPECT_EQ(edlGetFileLook(handle, &opened.look), EDL_OK);
    testing_support::EventRecord event;
    while (edlReadLine(handle, &event.line) == EDL_OK) {
        opened.srcIns.push_back(event.line.srcIn);
        opened.recOuts.push_back(event.line.recOut);
    }
    edlClose(handle);
    return opened;
}

// Source labels at a clip's own rate count for nothing; the record labels show 60.
const char* const SIXTY =
    "TITLE: Sixty\n"
    "FCM: NON-DROP FRAME\n"
    "001  AX       V     C        09:55:06:00 09:55:22:38 01:00:00:00 01:00:16:38\n"
    "* FROM CLIP NAME: first\n"
    "FCM: NON-DROP FRAME\n"
    "002  AX       V     C        15:07:20:53 15:07:21:10 01:00:16:38 01:00:17:02\n";

TEST(FileLook, SixtyFrameLabelsInBothDialects) {
    for (uint32_t dialect : {0u, EDL_LIST_STANDARD_CMX}) {
        SCOPED_TRACE(dialect);
        const Opened opened = Open(SIXTY, dialect | EDL_LIST_INFER_RATE);
        EXPECT_EQ(opened.list.tcMode, static_cast<uint32_t>(EDL_TC_60));
        EXPECT_EQ(opened.list.fileTcMode, static_cast<uint32_t>(EDL_TC_60));
        EXPECT_EQ(opened.list.frameRate, 5994u);
        EXPECT_EQ(opened.list.flags & EDL_LIST_RATE_INFERRED, EDL_LIST_RATE_INFERRED);
        EXPECT_EQ(opened.look.looked & (EDL_LOOK_RATES | EDL_LOOK_RATE_INFERRED),
                  EDL_LOOK_RATES | EDL_LOOK_RATE_INFERRED);
        EXPECT_EQ(opened.look.openedMode, static_cast<uint32_t>(EDL_TC_NDF));
        EXPECT_EQ(opened.look.inferredMode, static_cast<uint32_t>(EDL_TC_60));
        EXPECT_EQ(opened.look.recordLabels, 4u);
        EXPECT_EQ(opened.look.lowestFrames, 0u);
        EXPECT_EQ(opened.look.highestFrames, 38u);
        // The FCM line between the events keeps the rate: 60 labels a second for both.
        ASSERT_EQ(opened.srcIns.size(), 2u);
        EXPECT_EQ(opened.srcIns[0], ((9 * 60 + 55) * 60 + 6) * 60u);
        EXPECT_EQ(opened.recOuts[1], (3600 + 17) * 60u + 2);
        EXPECT_EQ(opened.srcIns[1], ((15 * 60 + 7) * 60 + 20) * 60u + 53);
    }
    // Without the flag nothing changes, and nothing was looked at.
    const Opened plain = Open(SIXTY, EDL_LIST_STANDARD_CMX);
    EXPECT_EQ(plain.list.tcMode, static_cast<uint32_t>(EDL_TC_NDF));
    EXPECT_EQ(plain.list.flags & EDL_LIST_RATE_INFERRED, 0u);
    EXPECT_EQ(plain.look.looked, 0u);
    EXPECT_EQ(plain.look.openedMode, static_cast<uint32_t>(EDL_TC_NDF));
    EXPECT_EQ(plain.look.inferredMode, static_cast<uint32_t>(EDL_TC_NDF));
    EXPECT_EQ(plain.srcIns[0], ((9 * 60 + 55) * 60 + 6) * 30u);
}

// A list of 200 events (400 record labels) whose frames stop at 23 is at 23.976; one event fewer
// is too short to tell.
TEST(FileLook, LongListThatStopsAtTwentyThree) {
    const auto list = [](int events) {
        std::string text = "TITLE: Film\nFCM: NON-DROP FRAME\n";
        for (int i = 0; i < events; ++i) {
            char line[128];
            snprintf(line, sizeof line,
                     "%03d  AX       V     C        01:00:00:00 01:00:00:10 00:%02d:%02d:00 "
                     "00:%02d:%02d:23\n",
                     i + 1, i / 60, i % 60, i / 60, i % 60);
            text += line;
        }
        return text;
    };
    const Opened film = Open(list(200), EDL_LIST_STANDARD_CMX | EDL_LIST_INFER_RATE);
    EXPECT_EQ(film.list.tcMode, static_cast<uint32_t>(EDL_TC_NTSC_FILM));
    EXPECT_EQ(film.list.frameRate, 2398u);
    EXPECT_EQ(film.look.recordLabels, 400u);
    EXPECT_EQ(film.look.highestFrames, 23u);
    ASSERT_EQ(film.srcIns.size(), 200u);
    EXPECT_EQ(film.srcIns[0], 3600u * 24);
    const Opened shorter = Open(list(199), EDL_LIST_INFER_RATE);
    EXPECT_EQ(shorter.list.tcMode, static_cast<uint32_t>(EDL_TC_NDF));
    EXPECT_EQ(shorter.list.flags & EDL_LIST_RATE_INFERRED, 0u);
    EXPECT_EQ(shorter.look.looked, EDL_LOOK_RATES);
    EXPECT_EQ(shorter.look.recordLabels, 398u);
}

// The lines that the standard reader does not take for events do not count: comments, marker
// lines, a line of two times only.
TEST(FileLook, OnlyTheRecordTimesOfEventLines) {
    const Opened opened =
        Open("TITLE: Markers\n"
             "* LOC: 00:00:02:59 YELLOW  at 00:00:01:59 00:00:03:59\n"
             "001  AX       V     C        01:00:00:40 01:00:01:50\n"
             "002  AX       V     C        1009        1064        00:00:00:00 00:00:02:07\n"
             " |C:ResolveColorBlue |M:Chapter 1 |D:976\n",
             EDL_LIST_STANDARD_CMX | EDL_LIST_INFER_RATE);
    EXPECT_EQ(opened.list.tcMode, static_cast<uint32_t>(EDL_TC_NDF));
    EXPECT_EQ(opened.look.recordLabels, 2u);
    EXPECT_EQ(opened.look.lowestFrames, 0u);
    EXPECT_EQ(opened.look.highestFrames, 7u);
}

TEST(FileLook, RefusalsChangeNothing) {
    EdlFileLook look{};
    look.size = sizeof look;
    EXPECT_EQ(edlGetFileLook(nullptr, &look), EDL_ERR_NULL_HANDLE);
    const std::string path = WriteFile(TempPath("look_refusals.edl"), SIXTY);
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    EdlHandle* reading = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(edlGetFileLook(reading, nullptr), EDL_ERR_NO_HANDLE);
    EdlFileLook small{};
    small.size = sizeof small - 1;
    small.looked = 77;
    EXPECT_EQ(edlGetFileLook(reading, &small), EDL_ERR_RECORD_SIZE);
    EXPECT_EQ(small.looked, 77u);
    // A newer, larger record keeps the bytes behind the fields known here.
    struct Larger {
        EdlFileLook look;
        uint32_t behind;
    } larger{};
    larger.look.size = sizeof larger;
    larger.behind = 0xABCD;
    EXPECT_EQ(edlGetFileLook(reading, &larger.look), EDL_OK);
    EXPECT_EQ(larger.look.size, sizeof larger);
    EXPECT_EQ(larger.behind, 0xABCDu);
    EXPECT_EQ(larger.look.inferredMode, static_cast<uint32_t>(EDL_TC_NDF));
    EXPECT_EQ(edlClose(reading), EDL_OK);

    EdlListStruct out;
    edlInitEdlListStruct(&out);
    out.format = EDL_FORMAT_CMX3600;
    EdlHandle* writing = edlOpen(TempPath("look_out.edl").c_str(), nullptr, 1, &out);
    ASSERT_NE(writing, nullptr);
    EXPECT_EQ(edlGetFileLook(writing, &look), EDL_ERR_WRONG_DIRECTION);
    EXPECT_EQ(edlClose(writing), EDL_OK);
}

// The lists of the corpus whose labels show another rate than 29.97.
TEST(FileLook, CorpusListsOfOtherRates) {
    PELLAGO_NEED_CORPUS();
    struct Case {
        const char* path;
        uint32_t mode;
        uint32_t highest;
    };
    const Case cases[] = {
        {"EDL_tools/Test2events.edl", EDL_TC_60, 38},
        {"tk-framework-editorial/springtrain_transitions.edl", EDL_TC_60, 41},
        {"tk-framework-editorial/raphe_temp1_rfe_R01_v01.edl", EDL_TC_60, 41},
        {"tk-framework-editorial/TEST_EDITORIAL_tor16stro_str_C01_v05_cc01_mix03_v01_01-49_FINAL."
         "edl",
         EDL_TC_60, 55},
        {"libedl/cmx3600extended.edl", EDL_TC_NTSC_FILM, 23},
        {"EDL_tools/GT4005PIC.edl", EDL_TC_NTSC_FILM, 23},
        {"libedl/cmx3600.edl", EDL_TC_NDF, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string text =
            testing_support::ReadFile(testing_support::CorpusDir() + "/" + c.path);
        const Opened opened = Open(text, EDL_LIST_STANDARD_CMX | EDL_LIST_INFER_RATE);
        EXPECT_EQ(opened.list.tcMode, c.mode);
        EXPECT_EQ(opened.look.highestFrames, c.highest);
    }
}

} // namespace

namespace {

// The file is looked over a piece at a time: lines across the pieces' edges, and each kind of
// line end, are all counted, as long lines cut where the reader cuts them.
TEST(FileLook, EveryLineEndAndEveryPieceEdge) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(end[0]) << " " << end[1]);
        std::string text = std::string("TITLE: Edges") + end;
        uint32_t events = 0;
        for (uint32_t i = 0; text.size() < 300000; ++i) {
            char line[160];
            // Labels of 59 frames at the end, of another shape now and then.
            snprintf(line, sizeof line,
                     i % 7 == 3 ? "%03u  AX V C        01:00:00:00 01:00:01:00 00:00:%02u;%02u    "
                                  "00:00:%02u;%02u"
                                : "%03u  AX V C 01:00:00:00 01:00:01:00 00:00:%02u:%02u "
                                  "00:00:%02u:%02u  ",
                     i % 1000, i % 60, i % 59, i % 60, (i + 1) % 59);
            text += line;
            text += end;
            ++events;
            // Comment lines of every length move the next event line across the edges.
            text += "* " + std::string(i % 97, 'c') + end;
            if (i % 500 == 0) text += "* " + std::string(5000, 'L') + end;
        }
        const Opened opened = Open(text, EDL_LIST_STANDARD_CMX | EDL_LIST_INFER_RATE);
        EXPECT_EQ(opened.look.recordLabels, 2u * events);
        EXPECT_EQ(opened.look.highestFrames, 58u);
        EXPECT_EQ(opened.list.tcMode, static_cast<uint32_t>(EDL_TC_60));
        EXPECT_EQ(opened.srcIns.size(), events);
    }
}

} // namespace

namespace {

// A log names its rate in its header and has no record times: it is not looked over.
TEST(FileLook, LogsKeepTheRateTheyName) {
    const std::string log = "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\tNTSC\r\nFPS\t30\r\n\r\n"
                            "Column\r\nName\tStart\tEnd\r\n\r\nData\r\n"
                            "001 a 01:00:00:00 01:00:00:40\t01:00:00:45\t01:00:01:50\r\n";
    const std::string path = WriteFile(TempPath("look.ale"), log);
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    list.flags = EDL_LIST_STANDARD_CMX | EDL_LIST_INFER_RATE;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(list.format, static_cast<uint32_t>(EDL_FORMAT_HEADING_LOG));
    EXPECT_EQ(list.flags & EDL_LIST_RATE_INFERRED, 0u);
    EdlFileLook look{};
    look.size = sizeof look;
    ASSERT_EQ(edlGetFileLook(handle, &look), EDL_OK);
    EXPECT_EQ(look.looked, 0u);
    edlClose(handle);
}

} // namespace
