// The contract every entry point keeps: the documented code for a call on a handle opened the
// other way or without what it needs, no change to the caller's record before such a refusal,
// and the codes of edlClose.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/handle.h"
#include "pellago/pellago.h"
#include "support.h"

using testing_support::TempPath;
using testing_support::WriteFile;

namespace {

// A record with its inline buffers, every field and text holding something a reader or the
// writer would change: texts with trailing blanks (the VB functions trim them), an out point
// given as a duration (the writer makes it absolute).
std::unique_ptr<EdlLineStructVB> FilledRecord() {
    auto record = std::make_unique<EdlLineStructVB>();
    memset(record.get(), 0x5A, sizeof *record);
    EdlLineStruct& line = record->line;
    line.srcIn = 108000;
    line.srcOut = 300; // a duration
    line.recIn = 216000;
    line.recOut = 300;
    line.editType = 'W';
    strcpy(record->nameText, "name   ");
    strcpy(record->clipNameText, "clip   ");
    strcpy(record->commentText, "comment   ");
    strcpy(record->reelNameText, "reel   ");
    strcpy(record->fileNameText, "file   ");
    line.name = record->nameText;
    line.clipName = record->clipNameText;
    line.comment = record->commentText;
    line.reelName = record->reelNameText;
    line.fileName = record->fileNameText;
    return record;
}

using Call = std::function<uint32_t(EdlHandle*, EdlLineStructVB*)>;

struct EntryPoint {
    const char* name;
    Call call;
};

const EntryPoint readers[] = {
    {"edlReadLine", [](EdlHandle* h, EdlLineStructVB* r) { return edlReadLine(h, &r->line); }},
    {"edlReadColumnLine",
     [](EdlHandle* h, EdlLineStructVB* r) { return edlReadColumnLine(h, &r->line); }},
    {"edlReadLineVB", [](EdlHandle* h, EdlLineStructVB* r) { return edlReadLineVB(h, r); }},
};

const EntryPoint writers[] = {
    {"edlWriteLine", [](EdlHandle* h, EdlLineStructVB* r) { return edlWriteLine(h, &r->line); }},
    {"edlWriteLineVB", [](EdlHandle* h, EdlLineStructVB* r) { return edlWriteLineVB(h, r); }},
};

// The call returns expected and leaves every byte of the record as it was.
void ExpectRefusal(const EntryPoint& entry, EdlHandle* handle, uint32_t expected) {
    SCOPED_TRACE(entry.name);
    auto record = FilledRecord();
    auto before = std::make_unique<EdlLineStructVB>();
    memcpy(before.get(), record.get(), sizeof *record);
    EXPECT_EQ(entry.call(handle, record.get()), expected);
    EXPECT_EQ(memcmp(before.get(), record.get(), sizeof *record), 0);
}

// Writing handles of the formats and list flags that send a read to each of the three
// readers: line-structured, comma-separated and column lines.
TEST(Contract, ReadsOnWritingHandlesAreRefusedWithoutTouchingTheRecord) {
    struct Case {
        uint32_t format;
        uint32_t flags;
    } cases[] = {
        {EDL_FORMAT_CMX3600, 0},
        {EDL_FORMAT_CSV, 0},
        {EDL_FORMAT_CSV, EDL_LIST_COMMA_COLUMNS | EDL_LIST_COLUMN_TITLES},
        {EDL_FORMAT_HEADING_LOG, EDL_LIST_COLUMN_TITLES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " flags " << c.flags);
        EdlListStruct list;
        edlInitEdlListStruct(&list);
        list.format = c.format;
        list.flags = c.flags | EDL_LIST_NO_HEADER;
        EdlHandle* writer = edlOpen(TempPath("refusing.edl").c_str(), nullptr, 1, &list);
        ASSERT_NE(writer, nullptr);
        for (const EntryPoint& entry : readers)
            ExpectRefusal(entry, writer, EDL_ERR_WRONG_DIRECTION);
        EXPECT_EQ(edlClose(writer), EDL_OK);
        EXPECT_EQ(testing_support::ReadFile(TempPath("refusing.edl")), "");
    }
}

TEST(Contract, WritesOnReadingHandlesAreRefusedWithoutTouchingTheRecord) {
    const std::string path =
        WriteFile(TempPath("read.edl"),
                  "TITLE: T\r\n001  AX  V  C  01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\r\n");
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    EdlHandle* reader = edlOpen(path.c_str(), nullptr, 0, &list);
    ASSERT_NE(reader, nullptr);
    for (const EntryPoint& entry : writers) ExpectRefusal(entry, reader, EDL_ERR_WRONG_DIRECTION);
    // Reading still starts at the first event.
    auto record = FilledRecord();
    EXPECT_EQ(edlReadLine(reader, &record->line), EDL_OK);
    EXPECT_STREQ(record->line.reelName, "AX");
    EXPECT_EQ(edlClose(reader), EDL_OK);
}

// Handles without a line buffer, and no handle at all for the functions whose code for it is
// not EDL_ERR_NULL_HANDLE.
TEST(Contract, MissingHandleOrLineBufferIsRefusedWithoutTouchingTheRecord) {
    EdlHandle reading = {};
    reading.reading = 1;
    EdlHandle writing = {};
    for (const EntryPoint& entry : readers) ExpectRefusal(entry, &reading, EDL_ERR_NO_HANDLE);
    for (const EntryPoint& entry : writers) {
        ExpectRefusal(entry, &writing, EDL_ERR_NO_HANDLE);
        ExpectRefusal(entry, nullptr, EDL_ERR_NO_HANDLE);
    }
    ExpectRefusal(readers[0], nullptr, EDL_ERR_NULL_HANDLE);
    ExpectRefusal(readers[1], nullptr, EDL_ERR_NO_HANDLE);
}

TEST(Contract, QueriesRefuseWritingHandlesAndNullPointers) {
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    list.format = EDL_FORMAT_CMX_TXT;
    EdlHandle* writer = edlOpen(TempPath("query.edl").c_str(), nullptr, 1, &list);
    ASSERT_NE(writer, nullptr);
    const std::string path = WriteFile(TempPath("query_read.edl"), "TITLE: T\r\n");
    EdlListStruct readList;
    edlInitEdlListStruct(&readList);
    EdlHandle* reader = edlOpen(path.c_str(), nullptr, 0, &readList);
    ASSERT_NE(reader, nullptr);

    struct Case {
        const EdlHandle* handle;
        bool withResult;
        uint32_t expected;
    } cases[] = {
        {nullptr, true, EDL_ERR_NULL_HANDLE},
        {writer, true, EDL_ERR_WRONG_DIRECTION},
        {reader, false, EDL_ERR_NO_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        uint64_t position = 77;
        uint32_t mode = 77;
        EXPECT_EQ(edlGetReadPosition(c.handle, c.withResult ? &position : nullptr), c.expected);
        EXPECT_EQ(edlGetEventTcMode(c.handle, c.withResult ? &mode : nullptr), c.expected);
        EXPECT_EQ(position, 77u);
        EXPECT_EQ(mode, 77u);
    }
    EXPECT_EQ(edlClose(writer), EDL_OK);
    EXPECT_EQ(edlClose(reader), EDL_OK);
}

// A failed close has its own code, not the all-ones of EDL_ERR_NULL_HANDLE; a refused write
// still says so first. The stream's descriptor is closed underneath it to make closing fail.
TEST(Contract, CloseReportsAFailedCloseAndRefusedWrites) {
    const std::string listPath =
        WriteFile(TempPath("close.edl"), "TITLE: T\r\n001  AX  V  C  01:00:00:00 01:00:01:00\r\n");
    struct Case {
        const char* what;
        unsigned char mode;
        uint32_t format; // writing: 3 writes no header, 7 leaves its header in the buffer
        uint32_t expected;
    } cases[] = {
        {"reading", 0, 0, EDL_ERR_CLOSE_FAILED},
        {"writing, all written", 1, EDL_FORMAT_CMX_TXT, EDL_ERR_CLOSE_FAILED},
        {"writing, header pending", 1, EDL_FORMAT_CMX3600, EDL_ERR_WRITE_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EdlListStruct list;
        edlInitEdlListStruct(&list);
        list.format = c.format;
        const std::string path = c.mode ? TempPath("close_written.edl") : listPath;
        EdlHandle* handle = edlOpen(path.c_str(), nullptr, c.mode, &list);
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(close(fileno(handle->stream)), 0);
        EXPECT_EQ(edlClose(handle), c.expected);
    }
}

} // namespace
