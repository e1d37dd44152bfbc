// Failing streams and paths that cannot be read: a refused write is never reported as success,
// an unreadable path fails at edlOpen without leaving anything behind, and a read error is
// reported as such, never as the end of the file.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "../fuzz/event_buffers.h"
#include "core/handle.h"
#include "failing_stream.h"
#include "pellago/pellago.h"
#include "support.h"

using testing_support::TempDir;
using testing_support::TempPath;
using testing_support::WriteFile;

namespace {

constexpr const char* FULL_DEVICE = "/dev/full";
const std::string ONE_EVENT =
    "001  AX       V     C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00\r\n";

EdlListStruct NewList(uint32_t format, uint32_t flags = 0) {
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.format = format;
    list.flags = flags;
    strcpy(list.title, "refused");
    return list;
}

void FillEvent(EventBuffers& buffers, uint32_t index) {
    EdlLineStruct& event = buffers.event;
    event.srcIn = 108000 + index * 300;
    event.srcOut = event.srcIn + 300;
    event.recIn = event.srcIn;
    event.recOut = event.srcOut;
    event.videoTracks = 1;
    event.audioTracks = 3;
    event.editType = 'C';
    strcpy(event.reelName, "AX");
    strcpy(event.clipName, "C:\\clips\\take.mov");
    strcpy(event.comment, "a comment long enough to fill the stream's buffer soon");
}

// Formats with a header only, with a trailer, with source entries, and with neither.
struct FullDeviceCase {
    uint32_t format;
    uint32_t flags;
};
constexpr FullDeviceCase FULL_DEVICE_CASES[] = {
    {EDL_FORMAT_CMX3600, 0}, {EDL_FORMAT_COMPACT_CMX, 0}, {EDL_FORMAT_DS, 0},
    {EDL_FORMAT_CMX_TXT, 0}, {EDL_FORMAT_KVX_CLIP, 0},
};

// The device refuses every byte; once the stream's buffer passes them on, an event reports the
// refusal, and so does the close.
TEST(IoFailure, FullDeviceRefusesEventsAndClose) {
    if (!std::filesystem::exists(FULL_DEVICE)) GTEST_SKIP() << "no /dev/full";
    for (const FullDeviceCase& c : FULL_DEVICE_CASES) {
        SCOPED_TRACE(c.format);
        EdlListStruct list = NewList(c.format, c.flags);
        EdlHandle* handle = edlOpen(FULL_DEVICE, nullptr, 1, &list);
        ASSERT_NE(handle, nullptr);
        // Far more bytes than any stream buffer holds.
        constexpr uint32_t EVENTS = 20000;
        bool refused = false;
        for (uint32_t i = 0; i < EVENTS && !refused; ++i) {
            EventBuffers buffers;
            FillEvent(buffers, i);
            buffers.event.fieldMask = EDL_COL_CLIP_ENTRY; // format 2 writes clip entries only
            const uint32_t result = edlWriteLine(handle, &buffers.event);
            EXPECT_TRUE(result == EDL_OK || result == EDL_ERR_WRITE_FAILED) << result;
            refused = result == EDL_ERR_WRITE_FAILED;
        }
        EXPECT_TRUE(refused);
        EXPECT_NE(edlClose(handle), EDL_OK);
    }
}

// Nothing but the header or the trailer is written, so only the final flush sees the refusal.
TEST(IoFailure, CloseReportsARefusedHeaderOrTrailer) {
    if (!std::filesystem::exists(FULL_DEVICE)) GTEST_SKIP() << "no /dev/full";
    const FullDeviceCase cases[] = {
        {EDL_FORMAT_CMX3600, 0},                      // header only
        {EDL_FORMAT_COMPACT_CMX, EDL_LIST_NO_HEADER}, // trailer only
        {EDL_FORMAT_HEADING_LOG, 0},                  // header only
    };
    for (const FullDeviceCase& c : cases) {
        SCOPED_TRACE(c.format);
        EdlListStruct list = NewList(c.format, c.flags);
        EdlHandle* handle = edlOpen(FULL_DEVICE, nullptr, 1, &list);
        ASSERT_NE(handle, nullptr);
        EXPECT_NE(edlClose(handle), EDL_OK);
    }
}

// Source entries of format 45 wait for the trailer; a refused trailer still frees them all
// (the sanitizer run reports a leak otherwise).
TEST(IoFailure, RefusedTrailerReleasesSourceEntries) {
    if (!std::filesystem::exists(FULL_DEVICE)) GTEST_SKIP() << "no /dev/full";
    EdlListStruct list = NewList(EDL_FORMAT_DS);
    EdlHandle* handle = edlOpen(FULL_DEVICE, nullptr, 1, &list);
    ASSERT_NE(handle, nullptr);
    for (uint32_t i = 0; i < 3; ++i) {
        EventBuffers buffers;
        FillEvent(buffers, i);
        edlWriteLine(handle, &buffers.event);
    }
    EXPECT_NE(edlClose(handle), EDL_OK);
}

// A file that nothing refused closes with success, also when nothing was written.
TEST(IoFailure, EmptyFileClosesCleanly) {
    EdlListStruct list = NewList(EDL_FORMAT_CMX_TXT);
    EdlHandle* handle = edlOpen(TempPath("empty.txt").c_str(), nullptr, 1, &list);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(edlClose(handle), EDL_OK);
}

std::string Folder(const std::string& name) {
    const std::string path = TempPath(name);
    std::filesystem::create_directories(path);
    return path;
}

std::string Vanished(const std::string& name) {
    const std::string path = WriteFile(TempPath(name), ONE_EVENT);
    std::filesystem::remove(path);
    return path;
}

#ifndef _WIN32
std::string DanglingLink(const std::string& name) {
    const std::string path = TempPath(name);
    std::filesystem::remove(path);
    std::filesystem::create_symlink(TempPath("nowhere-" + name), path);
    return path;
}
#endif

// A path below a regular file: the folder part is no folder.
std::string BelowAFile(const std::string& name) {
    return WriteFile(TempPath("plain-" + name), ONE_EVENT) + "/" + name;
}

struct UnreadableCase {
    const char* what;
    std::string (*make)(const std::string& name);
};
const UnreadableCase UNREADABLE_CASES[] = {
    {"folder", Folder},
    {"vanished file", Vanished},
#ifndef _WIN32 // making a symbolic link takes a privilege there
    {"dangling link", DanglingLink},
#endif
    {"below a file", BelowAFile},
};

// Each unreadable path fails at edlOpen, by both the detecting and the comma-separated route;
// the caller's record keeps its format code.
TEST(IoFailure, UnreadablePathsFailAtOpen) {
    for (const UnreadableCase& c : UNREADABLE_CASES) {
        for (const char* name : {"list.edl", "list.csv"}) {
            SCOPED_TRACE(std::string(c.what) + " " + name);
            const std::string path = c.make(std::string(c.what).substr(0, 3) + name);
            EdlListStruct list = NewList(EDL_FORMAT_UNKNOWN);
            EXPECT_EQ(edlOpen(path.c_str(), nullptr, 0, &list), nullptr);
            EXPECT_EQ(list.format, EDL_FORMAT_UNKNOWN);
        }
    }
}

TEST(IoFailure, FileWithoutReadPermissionFailsAtOpen) {
#ifdef _WIN32
    GTEST_SKIP() << "file modes that deny reading are POSIX";
#else
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    for (const char* name : {"locked.edl", "locked.csv"}) {
        SCOPED_TRACE(name);
        const std::string path = WriteFile(TempPath(name), ONE_EVENT);
        ASSERT_EQ(chmod(path.c_str(), 0), 0);
        EdlListStruct list = NewList(EDL_FORMAT_UNKNOWN);
        EXPECT_EQ(edlOpen(path.c_str(), nullptr, 0, &list), nullptr);
    }
#endif
}

// Writing where no file can be made fails at edlOpen and creates nothing.
TEST(IoFailure, UnwritablePathsFailAtOpen) {
    const std::string missingFolder = TempDir() + "/no-such-folder/list.edl";
    const std::string folder = Folder("write-target");
    const std::string belowFile = BelowAFile("write.edl");
    for (const std::string& path : {missingFolder, folder, belowFile}) {
        SCOPED_TRACE(path);
        EdlListStruct list = NewList(EDL_FORMAT_CMX3600);
        EXPECT_EQ(edlOpen(path.c_str(), nullptr, 1, &list), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A file cut short behind the reader's back: reading ends with an end code, no event is made
// up from bytes that are gone.
TEST(IoFailure, FileTruncatedWhileOpenEndsReading) {
    std::string text = "TITLE: cut\r\n";
    for (int i = 0; i < 200; ++i) text += ONE_EVENT;
    const std::string path = WriteFile(TempPath("truncated.edl"), text);
    EdlListStruct list = NewList(EDL_FORMAT_UNKNOWN);
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(handle, nullptr);
    EventBuffers buffers;
    ASSERT_EQ(edlReadLine(handle, &buffers.event), EDL_OK);
    std::filesystem::resize_file(path, 0);
    uint32_t result = EDL_OK;
    uint32_t events = 1;
    while ((result = edlReadLine(handle, &buffers.event)) == EDL_OK) {
        ASSERT_TRUE(EventTextsTerminated(buffers.event));
        ASSERT_LE(++events, 200u);
    }
    EXPECT_TRUE(result == EDL_ERR_END_OF_FILE || result == EDL_ERR_NO_MORE_LINES) << result;
    EXPECT_EQ(edlClose(handle), EDL_OK);
}

// A file whose every read fails opens as no list, by the detecting and the comma-separated
// route alike.
TEST(IoFailure, ReadErrorAtOpenFailsTheOpen) {
#if defined(_WIN32)
    GTEST_SKIP() << "needs /proc/self/mem, a file whose reads fail, which Windows does not have";
#endif
    constexpr const char* UNREADABLE = "/proc/self/mem"; // reading from offset 0 gives EIO
    if (!std::filesystem::exists(UNREADABLE)) GTEST_SKIP() << "no " << UNREADABLE;
    for (const char* name : {"mem.edl", "mem.csv"}) {
        SCOPED_TRACE(name);
        const std::string path = TempPath(name);
        std::filesystem::remove(path);
        std::filesystem::create_symlink(UNREADABLE, path);
        EdlListStruct list = NewList(EDL_FORMAT_UNKNOWN);
        EXPECT_EQ(edlOpen(path.c_str(), nullptr, 0, &list), nullptr);
        EXPECT_EQ(list.format, EDL_FORMAT_UNKNOWN);
    }
}

#if PELLAGO_HAVE_FAILING_STREAM
// A list far larger than the reader's block; after the open, its stream is one that fails in
// the middle of a row about 100 kB into the file. The events before the break come, then the
// error code, and it stays. The event reader holds back the event whose following lines it
// could not read.
TEST(IoFailure, ReadErrorInsideTheFileIsReported) {
    constexpr size_t BREAK_NEAR = 100000;
    const struct {
        const char* name;
        std::string head;
        std::string row;
        uint32_t (*read)(EdlHandle*, EdlLineStruct*);
        size_t heldBack;
    } cases[] = {
        {"broken.edl", "TITLE: broken\r\n", ONE_EVENT, edlReadLine, 1},
        {"broken.ale", "Heading\r\nFIELD_DELIM\tTABS\r\nColumn\r\nName\tStart\tEnd\r\n\r\nData\r\n",
         "clip\t01:00:00:00\t01:00:10:00\r\n", edlReadColumnLine, 0},
        {"broken.csv",
         "Storyboard EVS XFile3\r\n2\r\n3\r\n4\r\n5\r\n6\r\nClip ID,Clip Name,TC In,TC Out\r\n",
         "1,clip,01:00:00:00,01:00:10:00\r\n", edlReadLine, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t wholeRows = (BREAK_NEAR - c.head.size()) / c.row.size();
        std::string bytes = c.head;
        for (size_t i = 0; i < wholeRows + 1000; ++i) bytes += c.row;
        const size_t breakAt = c.head.size() + wholeRows * c.row.size() + 5;
        const std::string path = WriteFile(TempPath(c.name), bytes);
        EdlListStruct list = NewList(EDL_FORMAT_UNKNOWN);
        EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
        ASSERT_NE(handle, nullptr);
        // The new stream goes on where the old one stood: behind the reader's block.
        const long position = ftell(handle->stream);
        ASSERT_GT(position, 0);
        ASSERT_LT(static_cast<size_t>(position), breakAt);
        fclose(handle->stream);
        handle->stream =
            testing_support::OpenFailingStream(bytes, static_cast<size_t>(position), breakAt);
        ASSERT_NE(handle->stream, nullptr);

        EventBuffers buffers;
        size_t events = 0;
        uint32_t result;
        while ((result = c.read(handle, &buffers.event)) == EDL_OK) ++events;
        EXPECT_EQ(result, EDL_ERR_READ_FAILED);
        EXPECT_EQ(events, wholeRows - c.heldBack);
        EXPECT_EQ(c.read(handle, &buffers.event), EDL_ERR_READ_FAILED);
        EXPECT_EQ(edlClose(handle), EDL_OK);
    }
}
#endif

} // namespace
