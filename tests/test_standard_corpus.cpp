// The CMX lists of the shared corpus in the standard dialect: read, written as CMX 3600 and
// read again without loss, and a few events checked against what their files say.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "standard_cmx.h"

using testing_support::ReadList;
using testing_support::ReadRecords;
using testing_support::Record;

namespace {

// Reads the edit lists of a corpus directory and checks the records that come back. One test walks
// the whole corpus: each list is read, written out as CMX 3600, read again from the written file
// and compared record by record once Carried has blanked two fields. The other tests each open one
// named list and compare chosen records with literal values. PELLAGO_NEED_CORPUS stands first in
// each test, before a corpus path is used.
constexpr uint32_t STANDARD = EDL_LIST_STANDARD_CMX;

std::string CorpusFile(const char* name) { return std::string(PELLAGO_CORPUS_DIR) + "/" + name; }

// What a conversion must carry: the name follows from the clip name, and the drop-frame flag
// from the mode the list is written in.
Record Carried(Record record) {
    // Both sides of a comparison pass through here, so a field blanked here is no longer checked
    // at all. The record is a copy, and the caller's stays whole.
    record.name.clear();
    record.eventFlags = 0;
    return record;
}

TEST(StandardCorpus, EveryCmxListRoundTripsLosslessly) {
    PELLAGO_NEED_CORPUS();
    size_t lists = 0;
    size_t withEvents = 0; // a list of markers only has none
    for (const std::string& file : testing_support::CorpusFiles()) {
        const std::filesystem::path path = file;
        // Skipped before the count, so that lists holds only the files really read.
        if (path.extension() == ".ale") continue;
        SCOPED_TRACE(path.string());
        ++lists;
        const ReadList first = ReadRecords(path.string());
        ASSERT_TRUE(first.opened);
        // The mode found by the first read is used both to write and to read again. Times are
        // frame counts, and the same label in another mode would give another count.
        const std::string written = testing_support::WriteFile(
            testing_support::TempPath("corpus_round_trip.edl"),
            testing_support::WriteRecords(first.records, EDL_FORMAT_CMX3600, STANDARD,
                                          first.list.tcMode, first.list.title));
        const ReadList again = ReadRecords(written, STANDARD, first.list.tcMode);
        // The loop below indexes both lists with the size of the first, so the sizes must agree
        // before it starts.
        ASSERT_EQ(again.records.size(), first.records.size());
        if (!first.records.empty()) ++withEvents;
        for (size_t i = 0; i < first.records.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Carried(again.records[i]), Carried(first.records[i]));
        }
    }
    EXPECT_GT(lists, 0u);
    // Two empty lists compare equal, so a reader that found nothing would pass the loop. With 9
    // lists, lists / 2 is 4 and at least 5 must hold events.
    EXPECT_GT(withEvents, lists / 2);
}

TEST(StandardCorpus, DissolveGivesItsDurationAndBothClipNames) {
    PELLAGO_NEED_CORPUS();
    const ReadList read = ReadRecords(CorpusFile("otio-cmx3600/dissolve_test.edl"));
    ASSERT_EQ(read.records.size(), 4u);
    const Record& out = read.records[1];
    const Record& in = read.records[2];
    EXPECT_EQ(out.clipNumber, 2u);
    EXPECT_EQ(out.editType, 'C');
    EXPECT_EQ(out.clipName, "clip_A");
    EXPECT_EQ(in.clipNumber, 2u);
    EXPECT_EQ(in.editType, 'D');
    EXPECT_EQ(in.wipeDuration, 10);
    EXPECT_EQ(in.clipName, "clip_B");
    EXPECT_EQ(in.comment, "BLEND, DISSOLVE \nTO CLIP NAME:  clip_B");
    // The label 01:00:08:08 at 30 frames: 3608 seconds give 108240, plus 8 is 108248.
    EXPECT_EQ(in.srcIn, ((1 * 60 + 0) * 60 + 8) * 30u + 8);
}

TEST(StandardCorpus, NoneLineAndWipeAcrossAFrameCodeModeLine) {
    PELLAGO_NEED_CORPUS();
    const ReadList read = ReadRecords(CorpusFile("pycmx/adobe_dai109_test.txt"));
    ASSERT_GT(read.records.size(), 4u);
    const Record& black = read.records[2];
    EXPECT_EQ(black.clipNumber, 3u);
    EXPECT_EQ(black.reel, "BL");
    EXPECT_EQ(black.video, 0u);
    EXPECT_EQ(black.audio, 0u);
    EXPECT_EQ(black.clipName, "BL");
    const Record& wipe = read.records[3];
    EXPECT_EQ(wipe.clipNumber, 3u);
    EXPECT_EQ(wipe.reel, "230104");
    EXPECT_EQ(wipe.editType, 'W');
    EXPECT_EQ(wipe.wipeNumber, 1);
    EXPECT_EQ(wipe.wipeDuration, 43);
    EXPECT_EQ(wipe.audio, 0u);
    EXPECT_EQ(wipe.clipName, "1-21T01.WAV");
    EXPECT_EQ(wipe.comment, "EFFECTS NAME IS Constant Power\nTO CLIP NAME: 1-21T01.WAV");
}

TEST(StandardCorpus, AudLineBehindTheCommentAndARecordInOfZero) {
    PELLAGO_NEED_CORPUS();
    const ReadList read =
        ReadRecords(CorpusFile("python-edl/test_24psf.edl"), STANDARD, EDL_TC_FILM);
    ASSERT_GT(read.records.size(), 2u);
    // 002  AX  AA  C  00:00:00:00 00:01:30:00 00:00:00:00 00:01:30:00, behind an event that
    // ends at 00:00:59:24.
    EXPECT_EQ(read.records[1].video, 0u);
    // AA sets the bits of tracks 1 and 2, which is 3. In the next event AUD 3 4 sets 0x4 and 0x8,
    // which is 0xC.
    EXPECT_EQ(read.records[1].audio, 3u);
    EXPECT_EQ(read.records[1].recIn, 0u);
    // The list is opened as film, so 00:01:30:00 is 90 seconds of 24 frames, 2160.
    EXPECT_EQ(read.records[1].recOut, 90u * 24);
    // 003  AX  V  C ..., "* FROM CLIP NAME: clip -3", "AUD  3    4".
    EXPECT_EQ(read.records[2].video, 1u);
    EXPECT_EQ(read.records[2].audio, 0xCu);
    EXPECT_EQ(read.records[2].clipName, "clip -3");
}

TEST(StandardCorpus, M2EventKeepsItsClipName) {
    PELLAGO_NEED_CORPUS();
    const ReadList read =
        ReadRecords(CorpusFile("edl-genius/070816_EG101_HEISTS_ROUGH_CUT_SOURCES_PART 1.edl"));
    ASSERT_GT(read.records.size(), 1u);
    const Record& first = read.records[0];
    EXPECT_EQ(first.clipName, "T_QEVL1HEIS845.NEW.01.COPY.01");
    EXPECT_EQ(first.comment.substr(0, first.comment.find('\n')),
              "M2   EVL1_HEI       037.5                00:13:50:05 ");
    EXPECT_EQ(read.records[1].clipName, "QEVL1ESCP001.NEW.01");
}

} // namespace
