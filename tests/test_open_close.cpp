// edlOpen and edlClose on the write path, the refusals of edlOpen, and closing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/handle.h"
#include "pellago/pellago.h"
#include "support.h"

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::TempPath;
using testing_support::WriteFile;

namespace {

// std::filesystem reads a std::string in the system's narrow encoding, so this helper suits ASCII
// names; the UTF-8 name further down goes through Utf8Path instead.
bool Exists(const std::string& path) { return std::filesystem::exists(path); }

EdlListStruct NewList(uint32_t format = EDL_FORMAT_CMX_TXT) {
    EdlListStruct list;
    memset(&list, 0, sizeof list);
    edlInitEdlListStruct(&list);
    list.format = format; // format 3 has no header, so files stay empty
    return list;
}

TEST(Open, RefusesNullPathAndNullList) {
    EdlListStruct list = NewList();
    EXPECT_EQ(edlOpen(nullptr, nullptr, 1, &list), nullptr);
    const std::string path = TempPath("null_list.edl");
    // Mode 1 creates or empties the file, so the list has to be checked before the file is
    // touched; a later check would leave an empty file behind the refusal.
    EXPECT_EQ(edlOpen(path.c_str(), nullptr, 1, nullptr), nullptr);
    EXPECT_FALSE(Exists(path));
}

TEST(Close, NullHandle) { EXPECT_EQ(edlClose(nullptr), EDL_ERR_CLOSE_NULL); }

// Pads the temp folder with one long file name up to the exact length: a folder of 20 characters
// with its slash and a length of 259 give 239 times 'p'. The length must not be below the
// folder's, because the unsigned subtraction would wrap to a huge count and std::string would
// throw.
std::string PathOfLength(size_t length) {
    const std::string folder = TempDir() + "/";
    return folder + std::string(length - folder.size(), 'p');
}

// The handle's path field holds 259 characters; a longer path is refused, not cut.
TEST(Open, PathLengthLimit) {
    const std::string tooLong = PathOfLength(EDL_MAX_PATH);
    EdlListStruct list = NewList();
    EXPECT_EQ(edlOpen(tooLong.c_str(), nullptr, 1, &list), nullptr);
    EXPECT_FALSE(Exists(tooLong));
    // A path cut to fit the field would have created this file. The check has to stand before the
    // next open, which creates a file of exactly this name.
    EXPECT_FALSE(Exists(tooLong.substr(0, EDL_MAX_PATH - 1)));

    const std::string longest = PathOfLength(EDL_MAX_PATH - 1);
    EdlHandle* handle = edlOpen(longest.c_str(), nullptr, 1, &list);
    ASSERT_NE(handle, nullptr);
    EXPECT_STREQ(handle->path, longest.c_str());
    EXPECT_EQ(edlClose(handle), EDL_OK);
    EXPECT_TRUE(Exists(longest));
}

TEST(Open, EachWriteBitCreatesOrEmptiesTheFile) {
    // The three write bits alone, all of them together, and all eight bits, which shows that the
    // bits above 0x07 do not turn a write into a read.
    for (unsigned char mode : {0x01, 0x02, 0x04, 0x07, 0xFF}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The mode in the name gives each pass a file of its own, created_255.txt for 0xFF, so
        // that a file made by one pass is not already there for the next.
        const std::string created = TempPath("created_" + std::to_string(mode) + ".txt");
        const std::string existing = WriteFile(TempPath("existing.txt"), "old content");
        for (const std::string& path : {created, existing}) {
            EdlListStruct list = NewList();
            EdlHandle* handle = edlOpen(path.c_str(), nullptr, mode, &list);
            ASSERT_NE(handle, nullptr);
            EXPECT_EQ(handle->reading, 0u);
            EXPECT_EQ(edlClose(handle), EDL_OK);
            EXPECT_TRUE(Exists(path));
            EXPECT_EQ(ReadFile(path), "");
        }
    }
}

// Without any of the bits 0x07 the file is only read: a missing file stays missing and an
// existing one keeps its bytes.
TEST(Open, ModesWithoutWriteBitsRead) {
    for (unsigned char mode : {0x00, 0x08, 0xF8}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::string missing = TempPath("missing.edl");
        EdlListStruct list = NewList();
        EXPECT_EQ(edlOpen(missing.c_str(), nullptr, mode, &list), nullptr);
        EXPECT_FALSE(Exists(missing));

        const std::string content = "Name,Start\r\nA,00:00:00:00\r\n";
        const std::string csv = WriteFile(TempPath("read.CSV"), content);
        EdlHandle* handle = edlOpen(csv.c_str(), nullptr, mode, &list);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->reading, 1u);
        // NewList had put EDL_FORMAT_CMX_TXT here, so reading replaces the caller's format with
        // the one found for the file.
        EXPECT_EQ(list.format, uint32_t{EDL_FORMAT_CSV});
        EXPECT_EQ(edlClose(handle), EDL_OK);
        EXPECT_EQ(ReadFile(csv), content);
    }
}

TEST(Open, FoldersAreRefused) {
    EdlListStruct list = NewList();
    EXPECT_EQ(edlOpen(TempDir().c_str(), nullptr, 1, &list), nullptr);
    // On Linux fopen opens a folder for reading and only the first read fails, so read mode needs
    // a case of its own.
    EXPECT_EQ(edlOpen(TempDir().c_str(), nullptr, 0, &list), nullptr);
}

// Names are UTF-8 on every system: a list written under a name that is not ASCII has that name
// for the system, and the library finds and reads it under it.
TEST(Open, NamesAreUtf8) {
    // The escapes give UTF-8 bytes only if the compiler's execution character set is UTF-8: two
    // bytes for the first character, three for each of the other two.
    const std::string path = TempPath("caf\u00e9_\u8cc7\u6599.edl");
    EdlListStruct list = NewList(EDL_FORMAT_CMX3600);
    // The title has to be in the record before edlOpen, because the handle holds a copy of its
    // own.
    strcpy(list.title, "Harbour Walk");
    EdlHandle* writing = edlOpen(path.c_str(), nullptr, 1, &list);
    ASSERT_NE(writing, nullptr);
    EXPECT_EQ(edlClose(writing), EDL_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(testing_support::Utf8Path(path)));
    EXPECT_TRUE(kxOSFileExists(path.c_str()));

    EdlListStruct read = NewList(EDL_FORMAT_UNKNOWN);
    EdlHandle* reading = edlOpen(path.c_str(), nullptr, 0, &read);
    ASSERT_NE(reading, nullptr);
    EXPECT_STREQ(read.title, "Harbour Walk");
    EXPECT_EQ(edlClose(reading), EDL_OK);
}

TEST(Open, TimecodeModeWithLowByteZeroBecomesDrop) {
    // 0x100 is not zero as a whole, but its low byte is, and the fallback looks at that byte
    // alone; the bit above it is dropped too, leaving plain EDL_TC_DF.
    for (uint32_t mode : {0u, 0x100u}) {
        SCOPED_TRACE(mode);
        EdlListStruct list = NewList();
        list.tcMode = mode;
        EdlHandle* handle = edlOpen(TempPath("mode0.edl").c_str(), nullptr, 1, &list);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(list.tcMode, uint32_t{EDL_TC_DF});
        EXPECT_EQ(list.fileTcMode, uint32_t{EDL_TC_DF});
        EXPECT_EQ(handle->list.tcMode, uint32_t{EDL_TC_DF});
        EXPECT_EQ(edlClose(handle), EDL_OK);
    }
}

// The mode is settled before the file's format is looked for, so a file that cannot be read
// still leaves it in the caller's record.
TEST(Open, TimecodeModeIsSettledAlsoWhenTheOpenFails) {
    const std::string empty = WriteFile(TempPath("empty.edl"), "");
    EdlListStruct list = NewList();
    list.tcMode = 0;
    list.fileTcMode = 77;
    EXPECT_EQ(edlOpen(empty.c_str(), nullptr, 0, &list), nullptr);
    EXPECT_EQ(list.tcMode, uint32_t{EDL_TC_DF});
    EXPECT_EQ(list.fileTcMode, uint32_t{EDL_TC_DF});
}

struct ModeWordCase {
    uint32_t tcMode;
    uint32_t flags;
    uint32_t expected;
};

TEST(Open, WritingModeWord) {
    // The low byte is the timecode mode. On top of 0x2100, plain separators set 0x10000, the drop
    // separator 0x20000 and wrapping 0x40000; EDL_LIST_NO_WRITE_MODE_BIT takes 0x2000 away. In the
    // last row 0x5540 gives only 0x40, and flags 0x0E clear both separators and set the wrap:
    // 0x40000 + 0x100 + 0x40 = 0x00040140.
    const ModeWordCase cases[] = {
        {EDL_TC_DF, 0, 0x00032104u},
        {EDL_TC_PAL, EDL_LIST_NO_TC_SEPARATORS, 0x00022108u},
        {EDL_TC_NDF, EDL_LIST_NO_DROP_SEPARATOR, 0x00012102u},
        {EDL_TC_FILM, EDL_LIST_WRAP_24_HOURS, 0x00072101u},
        {EDL_TC_2398DF, EDL_LIST_NO_WRITE_MODE_BIT, 0x00030184u},
        {0x5500 | EDL_TC_60, 0x0E | EDL_LIST_NO_WRITE_MODE_BIT, 0x00040140u},
    };
    for (const ModeWordCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EdlListStruct list = NewList();
        list.tcMode = c.tcMode;
        list.flags = c.flags;
        EdlHandle* handle = edlOpen(TempPath("word.edl").c_str(), nullptr, 1, &list);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->modeWord, c.expected);
        EXPECT_EQ(list.fileTcMode, c.tcMode);
        EXPECT_EQ(edlClose(handle), EDL_OK);
    }
}

TEST(Open, WriteHandleStartsClean) {
    EdlListStruct list = NewList(EDL_FORMAT_CMX3600);
    EdlHandle* handle = edlOpen(TempPath("clean.edl").c_str(), nullptr, 1, &list);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->lineStart, 0);
    EXPECT_EQ(handle->lineEnd, 0);
    EXPECT_EQ(handle->eventCount, 0u);
    EXPECT_EQ(handle->recordPosition, 0u);
    EXPECT_NE(handle->line, nullptr);
    EXPECT_EQ(kx_ListCount(&handle->sources), 0u);
    // Compared after the open, so what edlOpen settled in the caller's record has to be in the
    // handle's copy as well.
    EXPECT_EQ(memcmp(&handle->list, &list, sizeof list), 0);
    EXPECT_EQ(edlClose(handle), EDL_OK);
}

// A stream that refuses every byte: the header is lost, and closing says so.
TEST(Close, ReportsRefusedWrites) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // A format with a header is needed: with format 3 nothing would be written and there would be
    // nothing to refuse.
    EdlListStruct list = NewList(EDL_FORMAT_CMX3600);
    strcpy(list.title, "Lost");
    EdlHandle* handle = edlOpen("/dev/full", nullptr, 1, &list);
    // Opening this Linux device succeeds and each write to it fails for lack of space. Buffered
    // bytes may meet that error only when they are flushed, so it can surface as late as edlClose.
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(edlClose(handle), EDL_OK);
}

} // namespace
