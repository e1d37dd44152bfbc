// edlInitEdlListStruct and edlInitEdlLineStruct.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "pellago/pellago.h"
#include "support.h"

namespace {

// A non-zero fill: a byte that initialisation should clear but leaves alone still reads 0xAB and
// breaks the comparison with a zeroed record.
constexpr unsigned char GARBAGE = 0xAB;

// Compares as unsigned char, so a value such as 0xFF matches whether or not plain char is signed.
// With size 0 it returns true.
bool AllBytes(const void* data, size_t size, unsigned char value) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != value) return false;
    return true;
}

// Whatever the memory held, every field ends up the same: the defaults, and 0 in the rest.
TEST(ListRecord, InitSetsEveryField) {
    EdlListStruct expected;
    // Zeroing the whole record first also settles any padding, which the memcmp below compares
    // along with the fields.
    memset(&expected, 0, sizeof expected);
    expected.format = 256;
    expected.tcMode = EDL_TC_DF;
    expected.frameRate = 2997;
    expected.audioRate = 44;
    for (unsigned char fill : {0x00, 0x08, 0xAB, 0xFF}) {
        // The cast makes the trace print a number; an unsigned char would be shown as a character.
        SCOPED_TRACE(static_cast<int>(fill));
        EdlListStruct list;
        memset(&list, fill, sizeof list);
        edlInitEdlListStruct(&list);
        EXPECT_EQ(memcmp(&list, &expected, sizeof list), 0);
        // The byte comparison only tells that something differs. These separate checks name the
        // field that went wrong.
        EXPECT_EQ(list.columnMask, 0u);
        EXPECT_EQ(list.fileTcMode, 0u);
        EXPECT_TRUE(AllBytes(list.columnTitles, sizeof list.columnTitles, 0));
        EXPECT_TRUE(AllBytes(list.columnOrder, sizeof list.columnOrder, 0));
    }
}

// The reading example of the README, on a list record whose memory held other bytes first (a
// dirty stack): it reads every event, exactly as on zeroed memory.
TEST(ListRecord, ReadmeReadingExampleOnDirtyMemory) {
    // The FCM line matters to the expected numbers. Initialisation leaves the mode at EDL_TC_DF,
    // where 01:00:00:00 is 108000 - 2 * (60 - 6) = 107892 frames; read as non-drop it is 108000.
    const std::string path = testing_support::WriteFile(
        testing_support::TempPath("cut.edl"),
        "TITLE: Dirty stack\r\n"
        "FCM: NON-DROP FRAME\r\n"
        "001  AX01     V     C        01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00\r\n"
        "002  BX02     A     C        02:00:00:00 02:00:01:15 00:00:02:00 00:00:03:15\r\n");
    for (unsigned char fill : {0x00, 0xFF, 0x08}) {
        SCOPED_TRACE(static_cast<int>(fill));
        EdlListStruct list;
        memset(&list, fill, sizeof list);
        std::string printed;

        // Has to run before edlOpen, which is handed this record: until then its fields hold the
        // fill bytes.
        edlInitEdlListStruct(&list);
        EdlHandle* in = edlOpen(path.c_str(), NULL, 0, &list);
        // The braces make the text pointers null, so the next call attaches the default buffers.
        // Stray non-null pointers would be kept as if they were the caller's own.
        EdlLineStruct event = {};
        edlInitEdlLineStruct(&event);
        // If the open fails the loop is skipped and printed stays empty, so the comparison below
        // reports the failure.
        while (in && edlReadLine(in, &event) == EDL_OK) {
            char line[128];
            snprintf(line, sizeof line, "%s %u %u\n", event.reelName, event.srcIn, event.recIn);
            printed += line;
        }
        edlClose(in);

        // At 30 frames a second 02:00:00:00 is 7200 * 30 = 216000, and the second record start,
        // 00:00:02:00, is 60.
        EXPECT_EQ(printed, "AX01 108000 0\nBX02 216000 60\n");
    }
}

TEST(Records, NullRecordsAreIgnored) {
    // There is nothing to compare: the test passes when both calls return without touching the
    // null pointer.
    edlInitEdlListStruct(nullptr);
    edlInitEdlLineStruct(nullptr);
}

TEST(LineRecord, InitClearsEveryFieldButTheTexts) {
    EdlLineStruct event;
    // Garbage goes in before the pointers are set. The other way round it would overwrite them,
    // and initialisation would keep the garbage as buffer addresses.
    memset(&event, GARBAGE, sizeof event);
    char name[EDL_NAME_SIZE] = "MINE";
    char clipName[EDL_CLIP_NAME_SIZE] = "CLIP";
    char comment[EDL_COMMENT_SIZE] = "NOTE";
    char reelName[EDL_REEL_NAME_SIZE] = "REEL";
    char fileName[EDL_FILE_NAME_SIZE] = "FILE";
    event.name = name;
    event.clipName = clipName;
    event.comment = comment;
    event.reelName = reelName;
    event.fileName = fileName;
    edlInitEdlLineStruct(&event);

    EdlLineStruct cleared;
    memset(&cleared, 0, sizeof cleared);
    cleared.name = name;
    cleared.clipName = clipName;
    cleared.comment = comment;
    cleared.reelName = reelName;
    cleared.fileName = fileName;
    // The five pointers are part of the compared bytes, so this also proves that the record still
    // points to the caller's arrays.
    EXPECT_EQ(memcmp(&event, &cleared, sizeof event), 0);
    // The caller's buffers are attached, not emptied.
    EXPECT_STREQ(event.name, "MINE");
    EXPECT_STREQ(event.clipName, "CLIP");
    EXPECT_STREQ(event.comment, "NOTE");
    EXPECT_STREQ(event.reelName, "REEL");
    EXPECT_STREQ(event.fileName, "FILE");
}

// Zeroed memory means five null pointers, which initialisation replaces with the default buffers.
// The returned copy stays usable because those buffers are not part of the record, but each
// further call empties them for every record that shares them.
EdlLineStruct InitWithoutBuffers() {
    EdlLineStruct event;
    memset(&event, 0, sizeof event);
    edlInitEdlLineStruct(&event);
    return event;
}

TEST(LineRecord, DefaultBuffersHaveFullCapacityAndAreEmptied) {
    EdlLineStruct event = InitWithoutBuffers();
    struct Text {
        char* buffer;
        size_t size;
    } texts[] = {{event.name, EDL_NAME_SIZE},
                 {event.clipName, EDL_CLIP_NAME_SIZE},
                 {event.comment, EDL_COMMENT_SIZE},
                 {event.reelName, EDL_REEL_NAME_SIZE},
                 {event.fileName, EDL_FILE_NAME_SIZE}};
    for (const Text& text : texts) {
        // Fatal on purpose: the lines below read and write through the pointer.
        ASSERT_NE(text.buffer, nullptr);
        EXPECT_TRUE(AllBytes(text.buffer, text.size, 0));
        // The whole capacity is usable (a sanitizer build notices a smaller buffer).
        memset(text.buffer, 'x', text.size - 1);
        // The buffers are left full of text, which gives the next initialisation something to
        // clear.
        text.buffer[text.size - 1] = 0;
    }
    // A new initialisation empties the shared buffers again.
    EdlLineStruct again = InitWithoutBuffers();
    EXPECT_TRUE(AllBytes(again.comment, EDL_COMMENT_SIZE, 0));
    // Read through the older record: its buffer was emptied by initialising another one.
    EXPECT_STREQ(event.name, "");
}

TEST(LineRecord, RecordsWithoutBuffersShareTheDefaults) {
    // Pointers are compared by value: gtest's references must not bind to the packed fields.
    EdlLineStruct first = InitWithoutBuffers();
    EdlLineStruct second = InitWithoutBuffers();
    EXPECT_TRUE(first.name == second.name);
    EXPECT_TRUE(first.clipName == second.clipName);
    EXPECT_TRUE(first.comment == second.comment);
    EXPECT_TRUE(first.reelName == second.reelName);
    EXPECT_TRUE(first.fileName == second.fileName);
    // Written after both initialisations, since the second one would have erased it.
    strcpy(first.comment, "seen by both");
    EXPECT_STREQ(second.comment, "seen by both");
    // The five defaults are separate buffers.
    EXPECT_TRUE(first.name != first.clipName);
    EXPECT_TRUE(first.comment != first.fileName);
}

TEST(LineRecord, OnlyNullPointersGetDefaults) {
    char name[EDL_NAME_SIZE] = "OWN";
    EdlLineStruct event;
    memset(&event, 0, sizeof event);
    event.name = name;
    edlInitEdlLineStruct(&event);
    // Initialised after event, so the check for "OWN" below also shows that emptying the defaults
    // does not reach a caller's buffer.
    const EdlLineStruct plain = InitWithoutBuffers();
    EXPECT_TRUE(event.name == name);
    EXPECT_STREQ(event.name, "OWN");
    EXPECT_TRUE(event.reelName == plain.reelName);
    EXPECT_TRUE(plain.name != name);
}

} // namespace
