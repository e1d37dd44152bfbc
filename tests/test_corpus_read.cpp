// Every list of the shared corpus read to its end: the number of events, and the first event's
// reel, source in and record in as a reader of the file counts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "pellago/pellago.h"
#include "support.h"

namespace {

// A timecode as it is printed in a list. It becomes a frame number only together with a counting
// mode, so the same label can mean different counts in two files.
struct Label {
    uint32_t h, m, s, f;
};

// How one mode turns labels into frames. The rate is the number of labels in a second, which is
// why the 59.94 mode counts with 60 and the NTSC film mode with 24.
struct Counting {
    uint32_t tcMode;
    uint32_t rate;
    uint32_t droppedPerMinute; // labels skipped at every minute but each tenth
};

// Holds every mode that the corpus table counts in. A row added there with another mode needs an
// entry here, or FramesOf falls back to 30 frames without drop.
constexpr Counting kCountings[] = {
    {EDL_TC_FILM, 24, 0}, {EDL_TC_NDF, 30, 0},  {EDL_TC_DF, 30, 2}, {EDL_TC_PAL, 25, 0},
    {EDL_TC_50, 50, 0},   {EDL_TC_5994, 60, 4}, {EDL_TC_60, 60, 0}, {EDL_TC_NTSC_FILM, 24, 0},
};

// Computes the expected frame number from the label alone, without calling the library, so an
// error in the library's own conversion cannot hide itself by appearing on both sides of the
// comparison.
uint32_t FramesOf(const Label& label, uint32_t tcMode) {
    Counting counting{tcMode, 30, 0};
    for (const Counting& row : kCountings)
        if (row.tcMode == tcMode) counting = row;
    // Whole minutes since zero, hours included, because labels are dropped at minute boundaries.
    // The integer division counts the tenth minutes, which drop nothing. For 01:49:40:01 in drop
    // frame there are 109 minutes: 6580 seconds * 30 + 1 = 197401, less 2 * (109 - 10) = 198,
    // gives 197203. With no dropped labels the last term is 0.
    const uint32_t minutes = label.h * 60 + label.m;
    return (minutes * 60 + label.s) * counting.rate + label.f -
           counting.droppedPerMinute * (minutes - minutes / 10);
}

// One file and what reading it must give. Only the first event is checked in detail; the count
// covers the rest of the list.
struct CorpusFile {
    const char* path;    // below the corpus folder
    // 0 means that the mode set by the list init is kept.
    uint32_t callerMode; // for lists that do not name their rate: the one their labels show
    // Compared with the mode in the list record after opening, and also used to turn the two
    // labels below into frames. A wrong entry therefore tends to fail several checks at once.
    uint32_t countMode;  // the mode the times are counted in
    // Counts successful reads, not edits.
    size_t events;       // event lines (a split edit is two), clip entries or data lines
    // Must match exactly as the reader returns it, which for some lists is a name cut to eight
    // characters and for the tab logs is empty.
    const char* reel;
    Label srcIn, recIn;
};

// Lists without a frame-code-mode line are opened in the rate that their frame labels and
// names show: 24 for labels up to 23, 25 for labels up to 24, the rate a file name gives.
// clang-format off
const CorpusFile kCorpus[] = {
    {"edl-genius/070816_EG101_HEISTS_ROUGH_CUT_SOURCES_PART 1.edl",
     0, EDL_TC_NDF, 590, "EVL1_HEI", {0, 13, 50, 5}, {1, 0, 0, 0}},
    {"edl-genius/12_16 TL01 MUSIC.edl",
     0, EDL_TC_DF, 588, "BFD_CHIL", {1, 0, 0, 20}, {1, 0, 11, 4}},
    {"edl-genius/cmx3600.edl", 0, EDL_TC_DF, 9, "ACC112", {1, 49, 40, 1}, {1, 0, 0, 0}},
    {"edl-genius/cmx3600_5994.edl", 0, EDL_TC_DF, 9, "ACC112", {1, 49, 40, 2}, {1, 0, 0, 0}},
    {"edl-genius/file32.edl", 0, EDL_TC_DF, 9, "ACC112", {1, 49, 40, 1}, {1, 0, 0, 0}},
    {"edl-genius/pull001_201109_exr.edl",
     0, EDL_TC_NDF, 3, "A036C010_191203", {8, 12, 57, 14}, {1, 0, 0, 0}},
    // Tab logs: the column reader takes "Start" as the source in; their "Tape" column names no
    // reel field, their FPS line leaves the counting mode that VIDEO_FORMAT gives, and no record
    // times are read. sample.ale's "Start" title lies behind the 259 characters of titles that
    // the list record keeps.
    {"otio-ale/sample.ale", 0, EDL_TC_NDF, 4, "", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"otio-ale/sample2.ale", 0, EDL_TC_NDF, 2, "", {4, 0, 0, 0}, {0, 0, 0, 0}},
    {"otio-ale/sampleUHD.ale", 0, EDL_TC_NDF, 1, "", {14, 40, 2, 11}, {0, 0, 0, 0}},
    {"otio-ale/sample_blanks.ale", 0, EDL_TC_NDF, 1, "", {5, 42, 12, 20}, {0, 0, 0, 0}},
    {"otio-ale/sample_cdl.ale", 0, EDL_TC_PAL, 4, "", {17, 49, 33, 1}, {0, 0, 0, 0}},
    {"otio-ale/sample_no_blanks.ale", 0, EDL_TC_NDF, 6, "", {19, 42, 28, 17}, {0, 0, 0, 0}},
    {"otio-cmx3600/25fps.edl", 0, EDL_TC_NDF, 4, "SC00.JPG", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"otio-cmx3600/avid_example.edl",
     EDL_TC_FILM, EDL_TC_FILM, 2, "ZZ100_50", {1, 0, 4, 5}, {0, 59, 53, 11}},
    {"otio-cmx3600/cdl.edl", EDL_TC_FILM, EDL_TC_FILM, 2, "AX", {1, 0, 4, 5}, {0, 0, 0, 0}},
    {"otio-cmx3600/dissolve_test.edl", 0, EDL_TC_NDF, 4, "TST", {1, 0, 4, 5}, {1, 0, 0, 0}},
    {"otio-cmx3600/dissolve_test_2.edl", 0, EDL_TC_NDF, 4, "TST", {1, 0, 4, 5}, {1, 0, 0, 0}},
    {"otio-cmx3600/dissolve_test_3.edl", 0, EDL_TC_NDF, 4, "AX", {1, 0, 3, 23}, {1, 0, 0, 0}},
    {"otio-cmx3600/dissolve_test_4.edl",
     0, EDL_TC_NDF, 8, "ABC0000.", {1, 0, 6, 18}, {1, 4, 11, 17}},
    {"otio-cmx3600/dissolve_test_fail.edl", 0, EDL_TC_NDF, 4, "TST", {1, 0, 4, 5}, {1, 0, 0, 0}},
    {"otio-cmx3600/gap_test.edl", 0, EDL_TC_NDF, 3, "SHOT1", {0, 10, 0, 0}, {0, 0, 0, 0}},
    {"otio-cmx3600/multi_audio.edl", 0, EDL_TC_NDF, 1, "AX", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"otio-cmx3600/no_spaces_test.edl",
     0, EDL_TC_NDF, 9, "ZZ100_50", {1, 0, 4, 5}, {0, 59, 53, 11}},
    {"otio-cmx3600/nucoda_example.edl",
     EDL_TC_FILM, EDL_TC_FILM, 2, "ZZ100_50", {1, 0, 4, 5}, {0, 59, 53, 11}},
    {"otio-cmx3600/premiere_example.edl",
     EDL_TC_FILM, EDL_TC_FILM, 2, "AX", {1, 0, 4, 5}, {0, 59, 53, 11}},
    {"otio-cmx3600/screening_example.edl",
     0, EDL_TC_NDF, 9, "ZZ100_50", {1, 0, 4, 5}, {0, 59, 53, 11}},
    {"otio-cmx3600/speed_effects.edl",
     EDL_TC_FILM, EDL_TC_FILM, 548, "Z677_4C.", {1, 0, 1, 21}, {1, 0, 0, 0}},
    {"otio-cmx3600/speed_effects_small.edl",
     EDL_TC_FILM, EDL_TC_FILM, 5, "Z677_4C.", {1, 0, 1, 21}, {1, 0, 0, 0}},
    {"otio-cmx3600/timecode_mismatch.edl",
     0, EDL_TC_NDF, 20, "SC00.JPG", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"otio-cmx3600/transition_duration.edl",
     0, EDL_TC_NDF, 5, "ABC0100.", {1, 0, 12, 15}, {1, 0, 48, 20}},
    {"otio-cmx3600/wipe_test.edl", 0, EDL_TC_NDF, 4, "TST", {1, 0, 4, 5}, {1, 0, 0, 0}},
    {"pycmx/INS4_R1_010417.edl",
     0, EDL_TC_NDF, 287, "FKI_LEADER_HEAD_1920X1080.MOV", {1, 0, 0, 0}, {1, 0, 0, 0}},
    {"pycmx/INS4_R1_DX_092117.edl", 0, EDL_TC_NDF, 466, "FKI_LEAD", {0, 0, 0, 0}, {1, 0, 0, 0}},
    {"pycmx/INS4_R2_DX_092117.edl", 0, EDL_TC_NDF, 458, "FKI_LEAD", {0, 0, 0, 0}, {2, 0, 0, 0}},
    {"pycmx/INS4_R3_DX_092117.edl", 0, EDL_TC_NDF, 475, "FKI_LEAD", {0, 0, 0, 0}, {3, 0, 0, 0}},
    {"pycmx/INS4_R4_DX_092117.edl", 0, EDL_TC_NDF, 575, "FKI_LEAD", {0, 0, 0, 0}, {4, 0, 0, 0}},
    {"pycmx/INS4_R5_DX_092117.edl", 0, EDL_TC_NDF, 525, "FKI_LEAD", {0, 0, 0, 0}, {5, 0, 0, 0}},
    {"pycmx/ISSUE_14_conform_edl_issue_01.edl",
     0, EDL_TC_NDF, 3, "C_0022C003_241016_092821_h1F4X", {9, 33, 31, 12}, {1, 0, 6, 20}},
    {"pycmx/ISSUE_14_conform_edl_issue_02.edl",
     0, EDL_TC_NDF, 10, "C_0019C005_241014_204338_h1F4X", {11, 19, 41, 7}, {2, 4, 48, 10}},
    {"pycmx/ISSUE_14_conform_edl_issue_03.edl",
     0, EDL_TC_NDF, 42, "A_0113C007_250602_103141_h1D4P", {10, 32, 32, 22}, {1, 0, 20, 23}},
    {"pycmx/ISSUE_19_unusual01.edl",
     EDL_TC_FILM, EDL_TC_FILM, 38, "Z125C001_220217_ROLX", {15, 51, 58, 10}, {0, 0, 0, 0}},
    {"pycmx/STP R1 v082517.edl",
     0, EDL_TC_NDF, 250, "FKI_LEADER_HEAD_1920X1080.MOV", {1, 0, 0, 0}, {1, 0, 0, 0}},
    {"pycmx/TEST.edl", 0, EDL_TC_NDF, 148, "OY_HEAD_", {0, 0, 0, 0}, {1, 0, 0, 0}},
    {"pycmx/ToD_R4_LOCK3.1_030618_Video.edl",
     0, EDL_TC_NDF, 376, "START_LE", {1, 0, 0, 0}, {4, 0, 0, 0}},
    {"pycmx/adobe_dai109_test.txt", 0, EDL_TC_NDF, 3727, "AX", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"pycmx/cdl_example01.edl",
     0, EDL_TC_NDF, 39, "B_0031C010_241010_133208_h1C2T", {13, 30, 27, 13}, {2, 13, 8, 12}},
    {"pycmx/cdl_example02.cdl",
     0, EDL_TC_NDF, 3, "A205C016_220204_R24B", {22, 47, 18, 20}, {3, 9, 9, 3}},
    {"pycmx/cdl_frmc_example01.edl",
     0, EDL_TC_NDF, 1, "C004C008_240813ZW", {14, 41, 59, 15}, {1, 0, 0, 0}},
    {"pycmx/cdl_frmc_example02.edl",
     0, EDL_TC_NDF, 25, "A_0095C008_250116_182427_h1DQ9", {17, 31, 54, 8}, {1, 0, 0, 0}},
    {"pycmx/test_24psf.edl", EDL_TC_FILM, EDL_TC_FILM, 11, "AX", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"pycmx/test_25.edl", EDL_TC_PAL, EDL_TC_PAL, 13, "AX", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"pycmx/test_edl_cdl.edl", 0, EDL_TC_NDF, 3, "BAAAAAAA_00001_ABCD", {1, 0, 0, 1}, {1, 0, 0, 0}},
    {"python-edl/test.edl", EDL_TC_PAL, EDL_TC_PAL, 13, "AX", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"python-edl/test_2398.edl",
     EDL_TC_NTSC_FILM, EDL_TC_NTSC_FILM, 13, "AX", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"python-edl/test_2398psf.edl",
     EDL_TC_NTSC_FILM, EDL_TC_NTSC_FILM, 13, "AX", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"python-edl/test_24.edl", EDL_TC_FILM, EDL_TC_FILM, 11, "AX", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"python-edl/test_24psf.edl", EDL_TC_FILM, EDL_TC_FILM, 11, "AX", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"python-edl/test_25.edl", EDL_TC_PAL, EDL_TC_PAL, 13, "AX", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"python-edl/test_2997DF.edl", EDL_TC_DF, EDL_TC_DF, 13, "AX", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"python-edl/test_2997NDF.edl", EDL_TC_NDF, EDL_TC_NDF, 13, "AX", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"python-edl/test_50.edl", EDL_TC_50, EDL_TC_50, 13, "AX", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"python-edl/test_5994DF.edl", EDL_TC_5994, EDL_TC_5994, 13, "AX", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"python-edl/test_5994NDF.edl", EDL_TC_60, EDL_TC_60, 13, "AX", {1, 0, 0, 0}, {0, 0, 0, 0}},
    {"ruby-edl/45S_SAMPLE.EDL", EDL_TC_PAL, EDL_TC_PAL, 33, "106771", {4, 0, 57, 5}, {10, 0, 0, 0}},
    {"ruby-edl/FCP_REVERSE.EDL", 0, EDL_TC_NDF, 1, "FOO", {1, 0, 39, 23}, {1, 0, 0, 0}},
    {"ruby-edl/KEY_TRANSITION.EDL", 0, EDL_TC_DF, 2, "AX", {0, 1, 6, 6}, {1, 0, 4, 10}},
    {"ruby-edl/PLATES.EDL", EDL_TC_PAL, EDL_TC_PAL, 3, "REDACTED", {11, 16, 51, 12}, {1, 0, 0, 0}},
    {"ruby-edl/REEL_IS_CLIP.txt", EDL_TC_PAL, EDL_TC_PAL, 4, "KASS1", {0, 0, 0, 0}, {10, 0, 0, 0}},
    {"ruby-edl/REVERSE.EDL", EDL_TC_PAL, EDL_TC_PAL, 1, "106857", {9, 13, 3, 9}, {10, 0, 32, 3}},
    {"ruby-edl/SIMPLE_DISSOLVE.EDL", 0, EDL_TC_NDF, 2, "BL", {0, 0, 0, 0}, {1, 0, 0, 0}},
    {"ruby-edl/SPEEDUP_AND_FADEOUT.EDL", 0, EDL_TC_NDF, 2, "FOO", {1, 0, 0, 0}, {1, 0, 0, 0}},
    {"ruby-edl/SPEEDUP_REVERSE_AND_FADEOUT.EDL",
     0, EDL_TC_NDF, 2, "FOO", {1, 0, 39, 23}, {1, 0, 0, 0}},
    {"ruby-edl/SPLICEME.EDL", 0, EDL_TC_NDF, 2, "006I", {6, 42, 50, 18}, {1, 0, 0, 0}},
    {"ruby-edl/TIMEWARP.EDL", 0, EDL_TC_NDF, 1, "003", {3, 3, 19, 19}, {1, 0, 4, 3}},
    {"ruby-edl/TIMEWARP_HALF.EDL", 0, EDL_TC_NDF, 1, "003", {3, 3, 19, 19}, {1, 0, 4, 3}},
    {"ruby-edl/TRAILER_EDL.edl", 0, EDL_TC_NDF, 38, "BL", {0, 0, 0, 0}, {1, 0, 0, 0}},
    {"ruby-edl/edl_mixed_line_endings.edl",
     0, EDL_TC_NDF, 1, "A001C004_130917", {1, 23, 39, 0}, {10, 2, 51, 10}},
};
// clang-format on

TEST(Corpus, EveryFileIsListed) {
    // Stands before the first access to the corpus folder.
    PELLAGO_NEED_CORPUS();
    std::set<std::string> listed;
    // Collects the paths of the table for lookup. A new corpus file then fails this test until it
    // gets a row, so no file can be added without being read by the test below.
    for (const CorpusFile& file : kCorpus) listed.insert(file.path);
    const std::filesystem::path root = PELLAGO_CORPUS_DIR;
    for (const std::string& path : testing_support::CorpusFiles()) {
        // The table writes its paths relative to the corpus folder and with forward slashes.
        // generic_string gives that form on every platform, where the native form could have
        // backslashes and match nothing.
        const std::string relative = std::filesystem::relative(path, root).generic_string();
        // EXPECT lets the loop go on, so one run names all unlisted files. The opposite case, a
        // row without its file, is left to ReadToTheEnd, which asserts that each row opens.
        EXPECT_TRUE(listed.count(relative)) << relative;
    }
}

// Each file goes through the same steps: open with the caller's mode, read until something other
// than EDL_OK comes back, then compare the count and close. The mode is checked before the first
// read because the expected frame numbers depend on it.
TEST(Corpus, ReadToTheEnd) {
    PELLAGO_NEED_CORPUS();
    for (const CorpusFile& file : kCorpus) {
        SCOPED_TRACE(file.path);
        const std::string path = std::string(PELLAGO_CORPUS_DIR) + "/" + file.path;
        EdlListStruct list{};
        edlInitEdlListStruct(&list);
        // Has to follow the init, which would otherwise be free to overwrite it. Lists that do not
        // name their rate are counted in this mode: the same label 01:00:00:00 is 86400 frames in
        // film and 90000 in PAL.
        if (file.callerMode) list.tcMode = file.callerMode;
        EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
        // A file that does not open ends the whole test, so the rows behind it are not read in
        // that run.
        ASSERT_NE(handle, nullptr);
        // edlOpen reports the mode through the caller's list record. With callerMode 0 this checks
        // what the library made of the file; with a mode given, it checks that opening did not
        // replace it.
        EXPECT_EQ(list.tcMode, file.countMode);

        // The event record holds only pointers to its texts, so the storage is the caller's. These
        // arrays live for the whole pass over one file and are overwritten by each read.
        char name[EDL_NAME_SIZE], clipName[EDL_CLIP_NAME_SIZE], comment[EDL_COMMENT_SIZE];
        char reelName[EDL_REEL_NAME_SIZE], fileName[EDL_FILE_NAME_SIZE];
        EdlLineStruct event{};
        event.name = name;
        event.clipName = clipName;
        event.comment = comment;
        event.reelName = reelName;
        event.fileName = fileName;
        // Called with all five text pointers already in place, so neither the init nor the reader
        // meets a record without buffers.
        edlInitEdlLineStruct(&event);

        size_t events = 0;
        uint32_t result = 0;
        // The result is kept outside the condition because the code that ends the loop is examined
        // afterwards. One record serves all reads, so the first event has to be compared before
        // the next call replaces it.
        while ((result = edlReadLine(handle, &event)) == EDL_OK) {
            // The increment counts every event, while the old value picks out the first.
            if (events++ == 0) {
                EXPECT_STREQ(event.reelName, file.reel);
                // The label is converted in the row's mode, so a failure here with the right mode
                // points to the timecode field or its conversion.
                EXPECT_EQ(event.srcIn, FramesOf(file.srcIn, file.countMode));
                EXPECT_EQ(event.recIn, FramesOf(file.recIn, file.countMode));
            }
        }
        // Tells a list that was read through from one that stopped at an error. Without it, an
        // early stop would show only as a wrong count, and not at all if it came behind the last
        // event.
        EXPECT_TRUE(result == EDL_ERR_END_OF_FILE || result == EDL_ERR_NO_MORE_LINES) << result;
        EXPECT_EQ(events, file.events);
        // Closing after the end of the list must still succeed, so having reached the end is not
        // carried over as an error.
        EXPECT_EQ(edlClose(handle), 0u);
    }
}

} // namespace
