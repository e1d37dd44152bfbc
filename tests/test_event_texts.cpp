// Whole texts of the record read last (edlGetEventText): longer than the record holds, as the
// file wrote them, and the refusals of both calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_record.h"
#include "support.h"

using testing_support::EventRecord;
using testing_support::TempPath;
using testing_support::WriteFile;

namespace {

// Asks twice: a null buffer of size 0 yields only the length, then a buffer of length + 1 takes
// the text with its terminator, which the final resize drops. The checks are EXPECT because the
// ASSERT macros cannot be used in a function that returns a value.
std::string TextOf(const EdlHandle* handle, uint32_t field) {
    uint32_t length = 0;
    EXPECT_EQ(edlGetEventText(handle, field, nullptr, 0, &length), EDL_OK);
    std::string text(length + 1, '\0');
    EXPECT_EQ(edlGetEventText(handle, field, text.data(), length + 1, nullptr), EDL_OK);
    text.resize(length);
    return text;
}

// Pairs the texts from edlGetEventText with the reel and comment of the event record itself, so a
// test can compare the whole text with the record's copy. ReadTexts fills it by position, so the
// order of the members must match the braces there.
struct Texts {
    std::string reel, clipName, comment, srcIn, srcOut, recIn, recOut;
    std::string recordReel, recordComment;
};

// Opens the list for reading and returns one entry per event. The handle answers only for the
// record read last, so each pass copies all seven texts before the next edlReadLine replaces them.
std::vector<Texts> ReadTexts(const std::string& path, uint32_t flags) {
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    list.flags = flags;
    list.tcMode = EDL_TC_NDF;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    EXPECT_NE(handle, nullptr);
    std::vector<Texts> all;
    // EXPECT_NE records the failure but does not stop, so this return keeps a null handle out of
    // the read loop. The caller then fails on its own size check.
    if (!handle) return all;
    EventRecord event;
    while (edlReadLine(handle, &event.line) == EDL_OK) {
        all.push_back({TextOf(handle, EDL_TEXT_REEL), TextOf(handle, EDL_TEXT_CLIP_NAME),
                       TextOf(handle, EDL_TEXT_COMMENT), TextOf(handle, EDL_TEXT_SRC_IN),
                       TextOf(handle, EDL_TEXT_SRC_OUT), TextOf(handle, EDL_TEXT_REC_IN),
                       TextOf(handle, EDL_TEXT_REC_OUT), event.reelName, event.comment});
    }
    // A read that ended the list leaves no texts.
    EXPECT_EQ(TextOf(handle, EDL_TEXT_REEL), "");
    EXPECT_EQ(TextOf(handle, EDL_TEXT_COMMENT), "");
    edlClose(handle);
    return all;
}

// Holds no spaces, so it stays one token in an event line.
// SmallBufferGetsTheStartAndTheWholeLength also relies on its first four characters.
const std::string LONG_REEL =
    "A502_C014_0327NX_001_graded_conform_master_with_handles_and_a_very_long_camera_file_name_"
    "from_the_lab_v0003";

TEST(EventTexts, StandardDialectKeepsWholeReelClipNameCommentAndTimeTokens) {
    const std::string longLine(700, 'x');
    const std::string clipName(300, 'c');
    const std::string text = "TITLE: texts\r\nFCM: NON-DROP FRAME\r\n"
                             "001  " + LONG_REEL +
                             " V     C        01:00:03:58 01:00:04:10 00:00:00:00 00:00:00:12\r\n"
                             "* FROM CLIP NAME: " + clipName + "\r\n"
                             "* first " + longLine + "\r\n"
                             "* second " + longLine + "\r\n"
                             "002  BL V     C        1009 1064 00:00:00:12 00:00:02:19\r\n";
    const std::vector<Texts> texts =
        ReadTexts(WriteFile(TempPath("whole.edl"), text), EDL_LIST_STANDARD_CMX);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].reel, LONG_REEL);
    // The record's copy is cut in the middle of the name, with one place of EDL_REEL_NAME_SIZE
    // left for the terminator.
    EXPECT_EQ(texts[0].recordReel, LONG_REEL.substr(0, EDL_REEL_NAME_SIZE - 1));
    EXPECT_EQ(texts[0].clipName, clipName);
    // The record has room for the clip-name line and one long line; the whole comment keeps
    // every line.
    EXPECT_EQ(texts[0].comment,
              "FROM CLIP NAME: " + clipName + "\nfirst " + longLine + "\nsecond " + longLine);
    EXPECT_EQ(texts[0].recordComment, "FROM CLIP NAME: " + clipName);
    EXPECT_EQ(texts[0].srcIn, "01:00:03:58");
    EXPECT_EQ(texts[0].srcOut, "01:00:04:10");
    EXPECT_EQ(texts[0].recIn, "00:00:00:00");
    EXPECT_EQ(texts[0].recOut, "00:00:00:12");
    // The second event has no comment lines after it, so its empty clip name and comment show that
    // nothing is carried over from the first event.
    EXPECT_EQ(texts[1].reel, "BL");
    EXPECT_EQ(texts[1].clipName, "");
    EXPECT_EQ(texts[1].comment, "");
}

// Both halves share number 001 and the notes follow the second line, so position alone cannot
// assign them. The FROM line goes to the outgoing half, the TO line and the general note to the
// incoming one.
TEST(EventTexts, TransitionPairHalvesKeepTheirOwnTexts) {
    const std::string text = "TITLE: pair\r\n"
                             "001  AX V C 01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\r\n"
                             "001  BX V D 030 02:00:00:00 02:00:02:00 00:00:01:00 00:00:03:00\r\n"
                             "* FROM CLIP NAME: outgoing.mov\r\n"
                             "* TO CLIP NAME: incoming.mov\r\n"
                             "* note of the pair\r\n";
    const std::vector<Texts> texts =
        ReadTexts(WriteFile(TempPath("pair.edl"), text), EDL_LIST_STANDARD_CMX);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].reel, "AX");
    EXPECT_EQ(texts[0].clipName, "outgoing.mov");
    EXPECT_EQ(texts[0].comment, "FROM CLIP NAME: outgoing.mov");
    EXPECT_EQ(texts[0].srcIn, "01:00:00:00");
    EXPECT_EQ(texts[1].reel, "BX");
    EXPECT_EQ(texts[1].clipName, "incoming.mov");
    EXPECT_EQ(texts[1].comment, "TO CLIP NAME: incoming.mov\nnote of the pair");
    EXPECT_EQ(texts[1].srcIn, "02:00:00:00");
    EXPECT_EQ(texts[1].recOut, "00:00:03:00");
}

TEST(EventTexts, CommentPastTheLimitKeepsItsFirstWholeLines) {
    const std::string line(4000, 'n');
    std::string text = "001  AX V C 01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\r\n";
    // The leading digit tells the lines apart, so the check at the end can name the last line
    // kept. It repeats after ten lines, hence the % 10 there too.
    for (int i = 0; i < 20; ++i) text += "* " + std::to_string(i % 10) + line + "\r\n";
    const std::vector<Texts> texts =
        ReadTexts(WriteFile(TempPath("long_comment.edl"), text), EDL_LIST_STANDARD_CMX);
    ASSERT_EQ(texts.size(), 1u);
    const size_t lineLength = line.size() + 1;
    // Lines are joined by single newlines, so k lines take k * (lineLength + 1) - 1 characters:
    // with 4001 per line, three lines take 12005. Solving for the largest k that fits gives the +
    // 1 on the limit. The 20 lines written must exceed EDL_WHOLE_TEXT_SIZE, or this count would be
    // higher than the lines in the file.
    const size_t kept = (EDL_WHOLE_TEXT_SIZE + 1) / (lineLength + 1);
    EXPECT_EQ(texts[0].comment.size(), kept * (lineLength + 1) - 1);
    EXPECT_EQ(texts[0].comment.substr(texts[0].comment.size() - lineLength),
              std::to_string((kept - 1) % 10) + line);
}

// The default dialect keeps no more than its record: the texts are the record's.
TEST(EventTexts, DefaultDialectAnswersWithTheRecord) {
    const std::string text = "TITLE: plain\r\n"
                             "001  AX V C 01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\r\n"
                             "* a comment\r\n";
    const std::vector<Texts> texts = ReadTexts(WriteFile(TempPath("default.edl"), text), 0);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].reel, texts[0].recordReel);
    EXPECT_EQ(texts[0].comment, texts[0].recordComment);
    // Without this, two empty comments would satisfy the comparison above.
    EXPECT_FALSE(texts[0].comment.empty());
    // The time tokens have no text in this dialect, although the event line does carry them.
    EXPECT_EQ(texts[0].srcIn, "");
}

TEST(EventTexts, SmallBufferGetsTheStartAndTheWholeLength) {
    const std::string text = "001  " + LONG_REEL + " V C 01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\r\n";
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    list.flags = EDL_LIST_STANDARD_CMX;
    EdlHandle* handle = edlOpen(WriteFile(TempPath("small.edl"), text).c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    EventRecord event;
    ASSERT_EQ(edlReadLine(handle, &event.line), EDL_OK);
    // Filled beforehand so that an untouched buffer would show. Five bytes leave room for four
    // characters and the terminator.
    char small[5] = "????";
    uint32_t length = 0;
    EXPECT_EQ(edlGetEventText(handle, EDL_TEXT_REEL, small, sizeof small, &length), EDL_OK);
    EXPECT_STREQ(small, "A502");
    // The length is that of the whole text, not of the part copied, and the call still returns
    // EDL_OK. A caller notices a cut text by a length that is not below its buffer size.
    EXPECT_EQ(length, LONG_REEL.size());
    edlClose(handle);
}

TEST(EventTexts, Refusals) {
    const std::string path =
        WriteFile(TempPath("refusals.edl"),
                  "001  AX V C 01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\r\n");
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    EdlHandle* reading = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(reading, nullptr);
    // The text and the length are marks: after the four refused calls both must be unchanged, so a
    // refusal writes to neither output.
    char text[8] = "keep";
    uint32_t length = 99;
    EXPECT_EQ(edlGetEventText(nullptr, EDL_TEXT_REEL, text, sizeof text, &length),
              EDL_ERR_NULL_HANDLE);
    // A null buffer is refused when its size is not zero; with size 0 it is the length query that
    // TextOf makes.
    EXPECT_EQ(edlGetEventText(reading, EDL_TEXT_REEL, nullptr, 4, &length), EDL_ERR_NO_HANDLE);
    // Zero and EDL_TEXT_REC_OUT + 1 lie just outside the two ends of the field range.
    EXPECT_EQ(edlGetEventText(reading, 0, text, sizeof text, &length), EDL_ERR_UNKNOWN_FIELD);
    EXPECT_EQ(edlGetEventText(reading, EDL_TEXT_REC_OUT + 1, text, sizeof text, &length),
              EDL_ERR_UNKNOWN_FIELD);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(length, 99u);
    // Before the first read every text is empty.
    EXPECT_EQ(edlGetEventText(reading, EDL_TEXT_COMMENT, text, sizeof text, &length), EDL_OK);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(edlSetEventText(reading, EDL_TEXT_REEL, "R"), EDL_ERR_WRONG_DIRECTION);
    edlClose(reading);

    // The list struct that opened the reading handle is used again, now with an output format, and
    // the third argument 1 opens for writing. Each direction refuses the other's call: no setting
    // while reading, no getting while writing.
    list.format = EDL_FORMAT_CMX3600;
    EdlHandle* writing = edlOpen(TempPath("refusals_out.edl").c_str(), nullptr, 1, &list);
    ASSERT_NE(writing, nullptr);
    EXPECT_EQ(edlGetEventText(writing, EDL_TEXT_REEL, text, sizeof text, &length),
              EDL_ERR_WRONG_DIRECTION);
    EXPECT_EQ(edlSetEventText(nullptr, EDL_TEXT_REEL, "R"), EDL_ERR_NULL_HANDLE);
    EXPECT_EQ(edlSetEventText(writing, 8, "R"), EDL_ERR_UNKNOWN_FIELD);
    EXPECT_EQ(edlSetEventText(writing, EDL_TEXT_REEL, "R"), EDL_OK);
    // Unlike the getter's buffer, a null text is accepted by the setter.
    EXPECT_EQ(edlSetEventText(writing, EDL_TEXT_REEL, nullptr), EDL_OK);
    // Closing succeeds even though texts were set and no event was written after them.
    EXPECT_EQ(edlClose(writing), EDL_OK);
}

} // namespace
