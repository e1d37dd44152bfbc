// The entry points for records that carry their own text buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/handle.h"
#include "support.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempPath;
using testing_support::WriteFile;

// Small lists are written to temporary files and passed through edlReadLineVB and edlWriteLineVB,
// checking the result codes, the text in each record's own buffers and the pointers that must lead
// to those buffers. Reading tests open their file through OpenForReading, which initialises the
// list struct before it sets the mode, so the mode chosen here is the one edlOpen sees. The caller
// owns the returned handle and closes it. Writing tests close the handle first and only then
// compare the whole file byte for byte.
EdlHandle* OpenForReading(const std::string& path, EdlListStruct& list) {
    edlInitEdlListStruct(&list);
    list.tcMode = EDL_TC_NDF;
    return edlOpen(path.c_str(), nullptr, 0, &list);
}

// Compares by value: the packed record's pointers are not aligned for references.
bool PointsAtInlineBuffers(const EdlLineStructVB& event) {
    const char* name = event.line.name;
    const char* clipName = event.line.clipName;
    const char* comment = event.line.comment;
    const char* reelName = event.line.reelName;
    const char* fileName = event.line.fileName;
    // These are address comparisons, so a pointer to equal text stored elsewhere fails too.
    return name == event.nameText && clipName == event.clipNameText &&
           comment == event.commentText && reelName == event.reelNameText &&
           fileName == event.fileNameText;
}

TEST(ReadLineVB, PointsAtTheInlineBuffersAndTrimsThem) {
    const std::string path = WriteFile(
        TempPath("log.ale"), "Heading\nFIELD_DELIM\tTABS\nColumn\nName\tComments\tSoundFile\nData\n"
                             "CLIP 1    \tgood  \ttake1.wav   \n");
    EdlListStruct list{};
    EdlHandle* handle = OpenForReading(path, list);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(list.flags & EDL_LIST_COLUMN_TITLES, 0u);
    auto event = std::make_unique<EdlLineStructVB>();
    // The fill leaves no terminating zero and the file has no reel column, so the empty reel
    // expected below can only come from clearing.
    memset(event->reelNameText, 'x', sizeof event->reelNameText); // cleared before the read
    ASSERT_EQ(edlReadLineVB(handle, event.get()), EDL_OK);
    EXPECT_TRUE(PointsAtInlineBuffers(*event));
    EXPECT_STREQ(event->nameText, "CLIP 1");
    EXPECT_STREQ(event->clipNameText, "take1.wav");
    // The comment column keeps its two trailing blanks when " ; " and the sound file are joined to
    // it, which makes three blanks before the semicolon. Trimming touches only the ends of the
    // finished text.
    EXPECT_STREQ(event->commentText, "good   ; take1.wav");
    EXPECT_STREQ(event->reelNameText, "");
    // This buffer gets the whole source line, tabs and inner blanks included, less the blanks at
    // its end.
    EXPECT_STREQ(event->fileNameText, "CLIP 1    \tgood  \ttake1.wav");
    // At the end it answers what the column reader answers.
    const uint32_t end = edlReadLineVB(handle, event.get());
    EXPECT_EQ(end, EDL_ERR_NO_MORE_LINES);
    // The two calls may run in either order; the handle is already at its end, so neither moves it
    // past an event.
    EXPECT_EQ(edlReadLineVB(handle, event.get()), edlReadColumnLine(handle, &event->line));
    edlClose(handle);
}

TEST(ReadLineVB, EventListsAndCommaSeparatedFiles) {
    // The comment line is split at the semicolon: "take5" becomes the name and "note" the comment,
    // without the blanks between them.
    const std::string list1 =
        WriteFile(TempPath("list.edl"),
                  "TITLE: t\n001  AX  V1  C  01:00:00:00 01:00:10:00\n* note  ; take5\n");
    EdlListStruct list{};
    EdlHandle* handle = OpenForReading(list1, list);
    ASSERT_NE(handle, nullptr);
    auto event = std::make_unique<EdlLineStructVB>();
    ASSERT_EQ(edlReadLineVB(handle, event.get()), EDL_OK);
    EXPECT_STREQ(event->reelNameText, "AX");
    EXPECT_STREQ(event->nameText, "take5");
    EXPECT_STREQ(event->commentText, "note");
    // An event list ends with this code, while the column file in the test above ends with
    // EDL_ERR_NO_MORE_LINES.
    EXPECT_EQ(edlReadLineVB(handle, event.get()), EDL_ERR_END_OF_FILE);
    edlClose(handle);

    const std::string csv =
        WriteFile(TempPath("board.csv"), "Storyboard EVS XFile3\n2\n3\n4\n5\n6\nReel,TC In\n"
                                         "R1,01:00:00:00\n");
    handle = OpenForReading(csv, list);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(list.flags & EDL_LIST_COMMA_COLUMNS, 0u);
    // The file has no out column, so the 0 expected for srcOut below shows that the read reset the
    // old value.
    event->line.srcOut = 12345; // a clean record for every line
    ASSERT_EQ(edlReadLineVB(handle, event.get()), EDL_OK);
    EXPECT_STREQ(event->reelNameText, "R1");
    // One hour at 30 labels a second: 3600 * 30 = 108000.
    EXPECT_EQ(event->line.srcIn, 108000u);
    EXPECT_EQ(event->line.srcOut, 0u);
    edlClose(handle);
}

// Only blanks and control characters are padding: bytes 128 to 255 are letters of 8-bit text.
TEST(ReadLineVB, KeepsTheLettersOfEightBitText) {
    // Where char is signed, \xe9 is negative, and a plain comparison with the blank would take it
    // for padding. The second event ends its name with a blank and \x01, which must both go while
    // \xeb stays.
    const std::string path =
        WriteFile(TempPath("latin1.ale"), "Heading\nFIELD_DELIM\tTABS\nColumn\nName\tComments\n"
                                          "Data\nJos\xe9\tcaf\xe9\nNo\xebl \x01\tcaf\xe9   \n");
    EdlListStruct list{};
    EdlHandle* handle = OpenForReading(path, list);
    ASSERT_NE(handle, nullptr);
    auto event = std::make_unique<EdlLineStructVB>();
    ASSERT_EQ(edlReadLineVB(handle, event.get()), EDL_OK);
    EXPECT_STREQ(event->nameText, "Jos\xe9");
    EXPECT_STREQ(event->commentText, "caf\xe9");
    ASSERT_EQ(edlReadLineVB(handle, event.get()), EDL_OK);
    EXPECT_STREQ(event->nameText, "No\xebl");
    EXPECT_STREQ(event->commentText, "caf\xe9");
    edlClose(handle);
}

TEST(WriteLineVB, KeepsTheLettersOfEightBitText) {
    const std::string path = TempPath("latin1.edl");
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.format = EDL_FORMAT_CMX_PLAIN;
    list.tcMode = EDL_TC_NDF;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    ASSERT_NE(handle, nullptr);
    auto event = std::make_unique<EdlLineStructVB>();
    strcpy(event->reelNameText, "AX");
    strcpy(event->commentText, "caf\xe9  ");
    strcpy(event->nameText, "No\xebl");
    EXPECT_EQ(edlWriteLineVB(handle, event.get()), EDL_OK);
    EXPECT_EQ(edlClose(handle), 0u);
    // The comment loses its two trailing blanks before the name is joined to it with " ; ". No
    // times were set, so all four are written as zero.
    EXPECT_EQ(ReadFile(path),
              "000  AX  C        00:00:00:00 00:00:00:00 00:00:00:00 00:00:00:00\r\n"
              "; caf\xe9 ; No\xebl\r\n");
}

TEST(ReadLineVB, NullHandleLeavesClearedBuffers) {
    auto event = std::make_unique<EdlLineStructVB>();
    strcpy(event->nameText, "old");
    strcpy(event->commentText, "old");
    // The call fails, yet the buffers must already be emptied and the pointers set, so that a
    // caller who ignores the code finds no text of an earlier event.
    EXPECT_EQ(edlReadLineVB(nullptr, event.get()), EDL_ERR_NULL_HANDLE);
    EXPECT_STREQ(event->nameText, "");
    EXPECT_STREQ(event->commentText, "");
    EXPECT_TRUE(PointsAtInlineBuffers(*event));
    // With both arguments null the answer is still the one for the handle.
    EXPECT_EQ(edlReadLineVB(nullptr, nullptr), EDL_ERR_NULL_HANDLE);
}

TEST(WriteLineVB, TrimsEveryBufferBeforeWriting) {
    const std::string path = TempPath("written.edl");
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.format = EDL_FORMAT_CMX_PLAIN;
    list.tcMode = EDL_TC_NDF;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    ASSERT_NE(handle, nullptr);
    auto event = std::make_unique<EdlLineStructVB>();
    event->line.srcIn = event->line.recIn = 108000;
    // 300 frames after the in point is ten seconds at 30 labels a second, hence 01:00:10:00 in the
    // file.
    event->line.srcOut = event->line.recOut = 108300;
    event->line.editType = 'C';
    strcpy(event->reelNameText, "AX   ");
    strcpy(event->commentText, "good   ");
    // A name buffer without its terminating zero hands over its first ten characters.
    memset(event->nameText, 'N', sizeof event->nameText);
    EXPECT_EQ(edlWriteLineVB(handle, event.get()), EDL_OK);
    // The test never set these pointers itself; the write call did.
    EXPECT_TRUE(PointsAtInlineBuffers(*event));
    // A null record is refused with this code and adds nothing to the file, as the comparison
    // below confirms.
    EXPECT_EQ(edlWriteLineVB(handle, nullptr), EDL_ERR_NO_HANDLE);
    EXPECT_EQ(edlClose(handle), 0u);
    EXPECT_EQ(ReadFile(path),
              "000  AX  C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00\r\n"
              "; good ; NNNNNNNNNN\r\n");
}

} // namespace
