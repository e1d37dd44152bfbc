// Every list of the shared corpus read to its end: the number of events, and the first event's
// reel, source in and record in as a reader of the file counts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "pellago/pellago.h"
#include "support.h"

namespace {

// Checks the list reader against a table of real files whose contents were counted separately.
// Expected times are kept as timecode labels and turned into frame counts by FramesOf, so that a
// row can be checked against the file by eye. One test walks the corpus folder and asks for a
// table row for each file found there. The other goes the opposite way: it opens the file of each
// row, compares the counting mode that opening leaves in the list record, reads events until the
// reader stops, and compares the first event and the total. The table is the only thing the two
// tests share.
struct Label {
    // The order is that of a written timecode, and the table fills it by position: {1, 0, 4, 5}
    // stands for 01:00:04:05. Nothing checks the ranges.
    uint32_t h, m, s, f;
};

// How one timecode mode turns labels into frames. Rows are filled by position, so the order of the
// fields matters to kCountings and to the fallback in FramesOf.
struct Counting {
    uint32_t tcMode;
    // Frame labels in one second, a whole number even where the mode drops labels: EDL_TC_5994 has
    // 60 here and makes up the difference through droppedPerMinute.
    uint32_t rate;
    uint32_t droppedPerMinute; // labels skipped at every minute but each tenth
};

// Modes with the same rate and drop give the same count, as EDL_TC_FILM and EDL_TC_NTSC_FILM do,
// yet both need a row: a mode left out would be counted at 30. EDL_TC_5994 and EDL_TC_60 share the
// rate of 60 and differ only in the four dropped labels.
constexpr Counting kCountings[] = {
    {EDL_TC_FILM, 24, 0}, {EDL_TC_NDF, 30, 0},  {EDL_TC_DF, 30, 2}, {EDL_TC_PAL, 25, 0},
    {EDL_TC_50, 50, 0},   {EDL_TC_5994, 60, 4}, {EDL_TC_60, 60, 0}, {EDL_TC_NTSC_FILM, 24, 0},
};

// Gives the number of frames from 00:00:00:00 to the label, the unit in which the reader is
// expected to return srcIn and recIn. The arithmetic is kept apart from the library's own, so an
// error there is not repeated in the expected value. The label has to exist in its mode: with drop
// counting 00:01:00:00 would give 1798, the same as 00:00:59:28.
uint32_t FramesOf(const Label& label, uint32_t tcMode) {
    // The starting value serves as the fallback: a mode without a row in kCountings counts as 30
    // frames a second with nothing dropped.
    Counting counting{tcMode, 30, 0};
    // The search runs through the whole table without stopping at a match, so if a mode were
    // entered twice, the later row would win.
    for (const Counting& row : kCountings)
        if (row.tcMode == tcMode) counting = row;
    // Whole minutes since zero, hours included, because the dropping rule runs on across the
    // hours: 01:49:40:01 gives 109.
    const uint32_t minutes = label.h * 60 + label.m;
    // First the count as if no label were skipped, then the skipped ones taken off. Of the minutes
    // begun after minute 0, every tenth keeps its labels, which the integer division counts. For
    // 01:49:40:01 in EDL_TC_DF: (109 * 60 + 40) * 30 + 1 = 197401, less 2 * (109 - 10) = 198,
    // gives 197203. With a drop of 0 the last term vanishes: 01:00:04:05 at 24 is 3604 * 24 + 5 =
    // 86501. The unsigned subtraction cannot wrap, since a single minute already adds far more
    // frames than it drops.
    return (minutes * 60 + label.s) * counting.rate + label.f -
           counting.droppedPerMinute * (minutes - minutes / 10);
}

// One list and what reading it must give. The rows of kCorpus fill it by position, and several
// neighbouring fields have the same type, so swapping two fields would still compile and quietly
// change the meaning of each row.
struct CorpusFile {
    // Written with forward slashes and in the exact case of the file name, since EveryFileIsListed
    // looks it up as plain text.
    const char* path;    // below the corpus folder
    // 0 means that the test leaves the mode set by edlInitEdlListStruct alone, so 0 cannot be used
    // to ask for a mode.
    uint32_t callerMode; // for lists that do not name their rate: the one their labels show
    // Used twice: as the mode that must stand in the list record after opening, and as the mode in
    // which FramesOf counts srcIn and recIn. A wrong value here can therefore show up as three
    // failures for one file.
    uint32_t countMode;  // the mode the times are counted in
    // May be 0, as for a list of marker lines only. The reel and the times of such a row are then
    // not compared at all, because there is no first event.
    size_t events;       // event lines (a split edit is two), clip entries or data lines
    // The text exactly as the reader returns it, which can be cut short or empty: the tab logs
    // expect "".
    const char* reel;
    // Source first, then record. Both belong to the first event only; later events are counted but
    // not compared.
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
    {"EDL_tools/AQUARIUS_BeachEpisode_AndyJ_SelectsV1_20221025.ale",
     0, EDL_TC_NDF, 6, "", {8, 21, 50, 0}, {0, 0, 0, 0}},
    {"EDL_tools/AQUARIUS_BeachEpisode_AndyJ_SelectsV1_20221025.edl",
     0, EDL_TC_NDF, 6, "FL002_08", {8, 21, 50, 0}, {0, 0, 0, 0}},
    {"EDL_tools/GT3001_MASTER_LOCK_11242020_EDL_with_Locators.edl",
     0, EDL_TC_NDF, 830, "BLACK.NE", {1, 0, 0, 0}, {0, 58, 0, 0}},
    {"EDL_tools/GT3001_MASTER_LOCK_11242020_Markers_List.edl",
     0, EDL_TC_FILM, 1, "Bars", {0, 58, 0, 0}, {0, 58, 0, 0}},
    {"EDL_tools/GT3001_MASTER_LOCK_VFX_111720.edl",
     0, EDL_TC_FILM, 1, "Bars", {0, 58, 0, 0}, {0, 58, 0, 0}},
    {"EDL_tools/GT4005PIC.edl", 0, EDL_TC_NDF, 796, "BLACK.NE", {1, 0, 31, 13}, {0, 0, 0, 0}},
    // The default rules take a "* LOC:" line that holds a number and two timecode-shaped tokens
    // ("42 -1B - 12:59:44:20", "997 // 8-8") for an event line, so that GT4006_Markers (1 event
    // line), gt4003markers_barsFirst (1) and scan_request_test (4) count such lines as events.
    {"EDL_tools/GT4006_Markers.edl", 0, EDL_TC_FILM, 2, "BL", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"EDL_tools/GT4007_LOCK_Titles_ALL.edl", 0, EDL_TC_NDF, 179, "BL", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"EDL_tools/GT_4005_S3_Missing_clips.edl",
     0, EDL_TC_NDF, 8, "PGOODTROUBLE_E3019_TDSM_HF100008", {1, 23, 7, 19}, {0, 0, 20, 13}},
    {"EDL_tools/GT_season4_test.edl", 0, EDL_TC_NDF, 3, "B010C007", {19, 53, 0, 3}, {1, 3, 46, 8}},
    {"EDL_tools/KMP-4K_and_CTM_CMX_3600_Markers.edl",
     0, EDL_TC_NDF, 15, "PGOODTRO", {1, 27, 30, 21}, {1, 0, 0, 0}},
    {"EDL_tools/KMP-4K_and_CTM_File_32_Markers.edl",
     0, EDL_TC_NDF, 15, "PGOODTROUBLE_E2014_TDSM_HF100007", {1, 27, 30, 21}, {1, 0, 0, 0}},
    {"EDL_tools/Nucoda_compostion_only_imported_from_python_AvidMarker_script.edl",
     0, EDL_TC_FILM, 849, "Master", {0, 58, 0, 0}, {0, 58, 0, 0}},
    {"EDL_tools/Nucoda_timeline_test2.edl",
     0, EDL_TC_FILM, 1, "Bars", {0, 58, 0, 0}, {0, 58, 0, 0}},
    {"EDL_tools/PNK_VFX_1event.edl",
     0, EDL_TC_NDF, 1, "A027_06151634_C007", {16, 34, 56, 19}, {1, 0, 0, 23}},
    {"EDL_tools/PNK_VFX_Turnover_Skulley_20201214.edl",
     0, EDL_TC_NDF, 59, "A027_06151634_C007", {16, 34, 56, 19}, {1, 0, 0, 23}},
    {"EDL_tools/PNK_VFX_Turnover_Skulley_20201229_EDL.edl",
     0, EDL_TC_NDF, 196, "U001C001_180110J0", {20, 31, 49, 8}, {1, 0, 2, 4}},
    {"EDL_tools/TOA_Reel_01_ONLINE_V1.edl",
     0, EDL_TC_NDF, 328, "Head", {1, 0, 0, 0}, {0, 59, 58, 0}},
    {"EDL_tools/TOA_Reel_01_ONLINE_V2.edl",
     0, EDL_TC_NDF, 6, "TOA_0101_s002_A0041_CMP_v07_MatteV01", {0, 0, 4, 4}, {1, 1, 30, 17}},
    {"EDL_tools/TOA_Reel_01_conformed_KMP_20201118.edl",
     0, EDL_TC_FILM, 330, "Reel_01_Ref_111120", {0, 0, 0, 0}, {0, 59, 58, 0}},
    {"EDL_tools/TOA_s002-006_ONLINE_102720.edl",
     0, EDL_TC_NDF, 111, "TOA_0101_S002_A0007_CMP_V03.MOV", {1, 0, 0, 0}, {1, 0, 24, 5}},
    {"EDL_tools/TOA_s007-013_ONLINE_111020.edl",
     0, EDL_TC_NDF, 210, "TOA_0101_S007_A0131_CMP_V03.MOV", {1, 0, 0, 0}, {1, 4, 30, 11}},
    {"EDL_tools/TOA_s007-013_ONLINE_111020_problemshots.edl",
     0, EDL_TC_FILM, 8, "TOA_0101_S007_A0137_CMP_V04", {0, 0, 4, 4}, {1, 4, 39, 17}},
    {"EDL_tools/Test2events.ale", 0, EDL_TC_NDF, 2, "", {9, 55, 6, 0}, {0, 0, 0, 0}},
    {"EDL_tools/Test2events.edl", 0, EDL_TC_NDF, 2, "AX", {9, 55, 6, 0}, {1, 0, 0, 0}},
    {"EDL_tools/TestTimeline.edl", 0, EDL_TC_NDF, 3, "AX", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"EDL_tools/from.edl", 0, EDL_TC_NDF, 93, "001", {0, 0, 24, 8}, {0, 0, 24, 8}},
    {"EDL_tools/gt4003markers_barsFirst.edl",
     0, EDL_TC_FILM, 3, "Bars", {0, 58, 0, 0}, {0, 58, 0, 0}},
    {"EDL_tools/gt4004_markerTest.edl", 0, EDL_TC_FILM, 1, "BL", {0, 0, 0, 0}, {0, 0, 0, 0}},
    // Marker lines only.
    {"EDL_tools/gt4005_vfxMarkers_01.edl", 0, EDL_TC_FILM, 0, "", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"edl-to-youtube/example.edl", 0, EDL_TC_NDF, 13, "001", {0, 0, 57, 20}, {0, 0, 57, 20}},
    {"edl_conversion/example.edl", 0, EDL_TC_NDF, 8, "TAPE1", {0, 0, 32, 0}, {1, 0, 0, 0}},
    {"edl_file_copy/sample.edl", 0, EDL_TC_NDF, 157, "A005R3CD", {7, 1, 8, 24}, {0, 59, 58, 1}},
    {"edl_file_copy/sample_compact.edl",
     0, EDL_TC_NDF, 11, "A028_C004_06229Z", {10, 17, 29, 17}, {1, 0, 0, 0}},
    {"libedl/cmx3600.edl", 0, EDL_TC_NDF, 926, "OUTPUT_S", {1, 0, 0, 0}, {0, 59, 45, 0}},
    // No FCM line, frames up to 23 in 1,574 record labels.
    {"libedl/cmx3600extended.edl",
     EDL_TC_FILM, EDL_TC_FILM, 787, "EP_107", {1, 0, 0, 0}, {1, 0, 0, 0}},
    {"otio-main/mixed_tabs_test.edl", 0, EDL_TC_NDF, 9, "ZZ100_50", {1, 0, 4, 5}, {0, 59, 53, 11}},
    {"otio-main/sample3.ale", 0, EDL_TC_PAL, 4, "", {17, 49, 33, 1}, {0, 0, 0, 0}},
    {"otio-main/sample_cdl_edl.edl",
     0, EDL_TC_NDF, 10, "A001C001_220201_ABCD", {22, 39, 39, 9}, {1, 0, 0, 0}},
    {"otio-main/sample_cdl_edl_with_gaps.edl",
     0, EDL_TC_NDF, 10, "A001C001_220201_ABCD", {22, 39, 39, 9}, {1, 0, 0, 0}},
    {"otio-main/source_out_timewarp.edl",
     0, EDL_TC_NDF, 1, "B113RPTW", {0, 32, 2, 6}, {1, 34, 53, 9}},
    {"py_edl_editor/edl_with_gaps.edl",
     0, EDL_TC_DF, 3, "M001C001_161207_R00H", {1, 45, 10, 9}, {1, 0, 5, 5}},
    {"py_edl_editor/edl_without_gaps.edl",
     0, EDL_TC_DF, 3, "M001C001_161207_R00H", {1, 45, 10, 9}, {1, 0, 5, 5}},
    {"sg-otio/20200121_BB_R1_FF3_v2_TEST.edl",
     0, EDL_TC_NDF, 32, "OAM1540_", {0, 0, 42, 1}, {1, 4, 15, 3}},
    {"sg-otio/black_slug_avid1.edl", 0, EDL_TC_NDF, 7, "B047C007", {9, 8, 59, 10}, {1, 1, 10, 22}},
    {"sg-otio/black_slug_avid2.edl",
     0, EDL_TC_NDF, 608, "NETFLIXIDENT_23976_189AR_4096X21", {0, 0, 0, 1}, {1, 0, 0, 0}},
    {"sg-otio/black_slug_fcp.edl", 0, EDL_TC_NDF, 520, "AX", {0, 59, 56, 9}, {0, 59, 50, 0}},
    {"sg-otio/duplicate_cut_items.edl", 0, EDL_TC_NDF, 3, "CUT_ITEM_1", {1, 0, 0, 0}, {7, 0, 0, 0}},
    {"sg-otio/media_cutter.edl", 0, EDL_TC_DF, 6, "green_tape", {0, 0, 0, 0}, {1, 0, 0, 0}},
    {"timelineTest/sample.edl", 0, EDL_TC_DF, 4, "AX", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"tk-framework-editorial/079_HA_006.edl",
     0, EDL_TC_NDF, 56, "N005_C020_11099E", {6, 32, 34, 1}, {6, 0, 0, 0}},
    {"tk-framework-editorial/090PC_091MJ_100TC_V05_TURNOVER_20150123.edl",
     0, EDL_TC_NDF, 115, "B072_C036_0819GN", {14, 25, 39, 19}, {6, 2, 15, 17}},
    {"tk-framework-editorial/DD_509_LOCKED_VFX_LINK.edl",
     0, EDL_TC_DF, 3, "001", {1, 0, 45, 0}, {1, 0, 45, 0}},
    {"tk-framework-editorial/EDL_Colors_v4.EDL",
     0, EDL_TC_NDF, 4, "CYAN", {0, 0, 0, 0}, {10, 0, 0, 0}},
    {"tk-framework-editorial/ER_00119.edl",
     0, EDL_TC_NDF, 6, "007", {15, 48, 17, 6}, {1, 1, 2, 17}},
    {"tk-framework-editorial/FINALSCHECK_EDL_TEST_140318-2.edl",
     0, EDL_TC_NDF, 245, "001_JOS_", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"tk-framework-editorial/FadesTest_140401.edl",
     0, EDL_TC_NDF, 9, "BL", {0, 0, 0, 0}, {0, 0, 2, 2}},
    {"tk-framework-editorial/HSM_SATL_v001_shotNameNote.edl",
     0, EDL_TC_NDF, 5, "AX", {0, 0, 41, 20}, {0, 0, 0, 0}},
    {"tk-framework-editorial/JA_DIEDL_SG_TEST_140212.edl",
     0, EDL_TC_NDF, 6, "ACADEMY_", {1, 0, 0, 0}, {9, 0, 0, 0}},
    {"tk-framework-editorial/MessyTL_clean.EDL",
     0, EDL_TC_NDF, 11, "4B", {13, 38, 24, 19}, {10, 0, 0, 9}},
    {"tk-framework-editorial/R1V26.0_SUDO_WiP_VFX.edl",
     0, EDL_TC_NDF, 111, "ACADEMY_", {1, 0, 0, 0}, {1, 0, 0, 0}},
    {"tk-framework-editorial/R7v26.0_Turnover001_WiP_VFX__1_.edl",
     0, EDL_TC_NDF, 32, "ACADEMY_", {1, 0, 0, 0}, {7, 0, 0, 0}},
    {"tk-framework-editorial/SR001.edl",
     0, EDL_TC_NDF, 2, "044G_002_A0028", {10, 51, 1, 13}, {0, 0, 0, 0}},
    {"tk-framework-editorial/SR002.edl",
     0, EDL_TC_NDF, 2, "044G_002_A0028", {10, 51, 1, 13}, {0, 0, 0, 0}},
    {"tk-framework-editorial/SR_008.edl", 0, EDL_TC_NDF, 2, "A027", {0, 9, 33, 0}, {1, 3, 33, 20}},
    {"tk-framework-editorial/SR_010.edl", 0, EDL_TC_NDF, 39, "B008", {0, 1, 25, 12}, {1, 0, 0, 0}},
    {"tk-framework-editorial/SR_011.edl", 0, EDL_TC_NDF, 1, "F009", {0, 8, 53, 7}, {1, 0, 0, 0}},
    {"tk-framework-editorial/TEST_EDITORIAL_tor16stro_str_C01_v05_cc01_mix03_v01_01-49_FINAL.edl",
     0, EDL_TC_NDF, 18, "AX", {0, 0, 8, 0}, {0, 59, 57, 0}},
    {"tk-framework-editorial/TEST_EDL_SG_141211.edl",
     0, EDL_TC_NDF, 12, "A071C028_140610_R0UT", {16, 29, 31, 8}, {0, 0, 0, 1}},
    {"tk-framework-editorial/audio-at-end.edl", 0, EDL_TC_NDF, 4, "AX", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"tk-framework-editorial/jrun_demo_absolute_frames1.edl",
     0, EDL_TC_NDF, 3, "AX", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"tk-framework-editorial/konmari_relative1.edl",
     0, EDL_TC_NDF, 2, "AX", {0, 0, 0, 9}, {0, 0, 0, 0}},
    {"tk-framework-editorial/pxy5.edl", 0, EDL_TC_FILM, 2, "SC011", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"tk-framework-editorial/raphe_temp1_rfe_R01_v01.edl",
     0, EDL_TC_NDF, 5, "AX", {0, 59, 56, 24}, {1, 0, 4, 6}},
    {"tk-framework-editorial/raphe_temp1_rfe_R01_v01_TRANSITIONS.edl",
     0, EDL_TC_NDF, 7, "AX", {1, 0, 0, 0}, {1, 0, 3, 14}},
    {"tk-framework-editorial/scan_request_test.edl",
     0, EDL_TC_NDF, 8, "this_is_tape", {5, 35, 12, 4}, {1, 0, 0, 0}},
    {"tk-framework-editorial/springtrain_transitions.edl",
     0, EDL_TC_NDF, 6, "AX", {1, 0, 0, 0}, {0, 0, 17, 11}},
    {"tk-multi-importcut/RFE.edl", 0, EDL_TC_NDF, 3, "RFE_CLIP1", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"tk-multi-importcut/small_one.edl", 0, EDL_TC_NDF, 4, "AX", {1, 0, 0, 8}, {0, 0, 0, 0}},
};
// clang-format on

TEST(Corpus, EveryFileIsListed) {
    // Stands ahead of the first use of the corpus folder.
    PELLAGO_NEED_CORPUS();
    // A set makes each lookup cheap, but it also merges equal paths, so a row entered twice goes
    // unnoticed here and its file is simply read twice by the other test.
    std::set<std::string> listed;
    for (const CorpusFile& file : kCorpus) listed.insert(file.path);
    const std::filesystem::path root = PELLAGO_CORPUS_DIR;
    // Goes from the files to the table. The opposite case, a row whose file is gone, does not show
    // here; ReadToTheEnd meets it when it opens the path.
    for (const std::string& path : testing_support::CorpusFiles()) {
        // Brings the path into the form used by the table: the corpus folder is taken off and
        // generic_string puts forward slashes on any platform, so a file TEST.edl in the folder
        // pycmx becomes "pycmx/TEST.edl".
        const std::string relative = std::filesystem::relative(path, root).generic_string();
        // An expectation rather than an assertion, so one run names all the files that still need
        // a row.
        EXPECT_TRUE(listed.count(relative)) << relative;
    }
}

// Reads through the public calls alone, in the order a caller would use them: initialise the list
// record, open, initialise the line record, read until a code other than EDL_OK, close.
TEST(Corpus, ReadToTheEnd) {
    // Repeated from the test above because gtest can run either test alone.
    PELLAGO_NEED_CORPUS();
    for (const CorpusFile& file : kCorpus) {
        // Adds the file to each failure message of this round; without it, a wrong count or time
        // could not be traced to its row.
        SCOPED_TRACE(file.path);
        const std::string path = std::string(PELLAGO_CORPUS_DIR) + "/" + file.path;
        // A new record for each file, because edlOpen puts the mode it finds into it: a shared one
        // would carry the mode of one list into the next.
        EdlListStruct list{};
        edlInitEdlListStruct(&list);
        // Has to come after the initialising call, which would otherwise set the mode again, and
        // before edlOpen, which takes it as the caller's choice.
        if (file.callerMode) list.tcMode = file.callerMode;
        // The 0 opens the list for reading.
        EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
        // The calls below need a handle, so this one stops the test, and the rows after the
        // failing one are not read. The checks further down only record a failure and go on, so an
        // opened handle always reaches edlClose.
        ASSERT_NE(handle, nullptr);
        // Shows that opening settled the mode. Rows with callerMode 0 all start from the same
        // initial value and still expect film, drop, non-drop or PAL counting, so the answer has
        // to come from the list itself.
        EXPECT_EQ(list.tcMode, file.countMode);

        // The line record holds only pointers to its texts; the caller owns the buffers. The sizes
        // come from the library's header and must match the field that each buffer is attached to.
        // The buffers live for one file, longer than any read that writes to them.
        char name[EDL_NAME_SIZE], clipName[EDL_CLIP_NAME_SIZE], comment[EDL_COMMENT_SIZE];
        char reelName[EDL_REEL_NAME_SIZE], fileName[EDL_FILE_NAME_SIZE];
        EdlLineStruct event{};
        // The five pointers are set before edlInitEdlLineStruct, and the test relies on that call
        // keeping them: reelName is compared as text after the first read.
        event.name = name;
        event.clipName = clipName;
        event.comment = comment;
        event.reelName = reelName;
        event.fileName = fileName;
        edlInitEdlLineStruct(&event);

        // Counts successful reads only; the call that reports the end does not add to it.
        size_t events = 0;
        // Declared outside the loop because the code that ended it is checked afterwards.
        uint32_t result = 0;
        // Any code but EDL_OK ends the loop, a real error included, which is why the code is
        // looked at below. The same line record and buffers serve every read, so each event
        // overwrites the one before.
        while ((result = edlReadLine(handle, &event)) == EDL_OK) {
            // The old value is tested and the counter then raised, so the block runs for the first
            // event alone while every event is counted.
            if (events++ == 0) {
                EXPECT_STREQ(event.reelName, file.reel);
                // The reader gives frames and the table gives a label, so the label is converted
                // in the mode expected for the list. For otio-cmx3600/avid_example.edl,
                // 01:00:04:05 at 24 must read as 86501.
                EXPECT_EQ(event.srcIn, FramesOf(file.srcIn, file.countMode));
                // For the same file the record in 00:59:53:11 must read as 3593 * 24 + 11 = 86243.
                EXPECT_EQ(event.recIn, FramesOf(file.recIn, file.countMode));
            }
        }
        // Either code counts as a proper end. Any other means that reading stopped part way, and
        // it is printed because the comparison itself would show only true or false.
        EXPECT_TRUE(result == EDL_ERR_END_OF_FILE || result == EDL_ERR_NO_MORE_LINES) << result;
        // Checked after the end code, so that a count that is too low can be told apart: with a
        // proper end, lines were passed over; with another code, reading broke off.
        EXPECT_EQ(events, file.events);
        // Closed inside the loop, so that only one list is open at a time, and the result is
        // checked because edlClose has failure codes of its own.
        EXPECT_EQ(edlClose(handle), 0u);
    }
}

} // namespace
