// edlInitEdlListStruct and edlInitEdlLineStruct.
#include <gtest/gtest.h>

#include <cstring>

#include "pellago/pellago.h"

namespace {

constexpr unsigned char GARBAGE = 0xAB;

bool AllBytes(const void* data, size_t size, unsigned char value) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != value) return false;
    return true;
}

TEST(ListRecord, InitSetsDefaultsAndKeepsTheRest) {
    EdlListStruct list;
    memset(&list, GARBAGE, sizeof list);
    edlInitEdlListStruct(&list);

    EXPECT_EQ(list.format, 256u);
    EXPECT_EQ(list.flags, 0u);
    EXPECT_EQ(list.tcMode, uint32_t{EDL_TC_DF});
    EXPECT_EQ(list.frameRate, 2997u);
    EXPECT_EQ(list.audioRate, 44u);
    EXPECT_EQ(list.columnOrderValid, 0u);
    EXPECT_EQ(list.listNumber, 0u);
    EXPECT_EQ(list.reserved2, 0u);
    // The first 65 bytes of the column order at least.
    EXPECT_TRUE(AllBytes(list.columnOrder, 65, 0));
    EXPECT_TRUE(AllBytes(list.title, sizeof list.title, 0));
    EXPECT_TRUE(AllBytes(list.tapeName, sizeof list.tapeName, 0));
    EXPECT_TRUE(AllBytes(list.defaultReel, sizeof list.defaultReel, 0));
    EXPECT_TRUE(AllBytes(list.logName, sizeof list.logName, 0));

    // No defaults for these: the caller's memory stays.
    EXPECT_TRUE(AllBytes(&list.columnMask, sizeof list.columnMask, GARBAGE));
    EXPECT_TRUE(AllBytes(&list.fileTcMode, sizeof list.fileTcMode, GARBAGE));
    EXPECT_TRUE(AllBytes(list.columnTitles, sizeof list.columnTitles, GARBAGE));
}

TEST(Records, NullRecordsAreIgnored) {
    edlInitEdlListStruct(nullptr);
    edlInitEdlLineStruct(nullptr);
}

TEST(LineRecord, InitClearsEveryFieldButTheTexts) {
    EdlLineStruct event;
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
    EXPECT_EQ(memcmp(&event, &cleared, sizeof event), 0);
    // The caller's buffers are attached, not emptied.
    EXPECT_STREQ(event.name, "MINE");
    EXPECT_STREQ(event.clipName, "CLIP");
    EXPECT_STREQ(event.comment, "NOTE");
    EXPECT_STREQ(event.reelName, "REEL");
    EXPECT_STREQ(event.fileName, "FILE");
}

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
        ASSERT_NE(text.buffer, nullptr);
        EXPECT_TRUE(AllBytes(text.buffer, text.size, 0));
        // The whole capacity is usable (a sanitizer build notices a smaller buffer).
        memset(text.buffer, 'x', text.size - 1);
        text.buffer[text.size - 1] = 0;
    }
    // A new initialisation empties the shared buffers again.
    EdlLineStruct again = InitWithoutBuffers();
    EXPECT_TRUE(AllBytes(again.comment, EDL_COMMENT_SIZE, 0));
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
    const EdlLineStruct plain = InitWithoutBuffers();
    EXPECT_TRUE(event.name == name);
    EXPECT_STREQ(event.name, "OWN");
    EXPECT_TRUE(event.reelName == plain.reelName);
    EXPECT_TRUE(plain.name != name);
}

} // namespace
