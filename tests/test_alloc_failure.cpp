// Allocation failures injected through the utility layer: for every allocation on the open,
// read, write and close paths in turn, the calls report the failure (a null handle, or a
// source entry left out) and nothing crashes or leaks (the sanitizer run checks leaks).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../fuzz/event_buffers.h"
#include "host/kx_util.h"
#include "pellago/pellago.h"
#include "support.h"

using testing_support::ReadFile;
using testing_support::TempPath;
using testing_support::WriteFile;

namespace {

// The two kinds of allocation that can be made to fail.
struct AllocationKind {
    const char* name;
    void (*failNth)(uint32_t);
    void* (*allocate)();
    void (*release)(void*);
};
const AllocationKind UTILITY{"KxAlloc", kxTestFailNthAlloc, [] { return KxAlloc(16); }, KxFree};
const AllocationKind HEAP{"kxHeapAlloc", kxTestFailNthHeapAlloc, [] { return kxHeapAlloc(16); },
                          kxHeapFree};
const AllocationKind* const KINDS[] = {&UTILITY, &HEAP};

// Whether the failure armed n allocations ago is still waiting: one of the next n allocations
// then fails. Disarms the switch either way.
bool StillArmed(const AllocationKind& kind, uint32_t n) {
    bool armed = false;
    for (uint32_t i = 0; i < n && !armed; ++i) {
        void* block = kind.allocate();
        armed = block == nullptr;
        kind.release(block);
    }
    kind.failNth(0);
    return armed;
}

// Enough to pass every allocation of the lists below many times over.
constexpr uint32_t MOST_ALLOCATIONS = 1000;

// ---- reading --------------------------------------------------------------------------------

struct ReadFixture {
    const char* name;
    const char* text;
    uint32_t format;
};

const ReadFixture READ_FIXTURES[] = {
    {"cmx.edl",
     "001  AX       V     C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00\r\n"
     "* FROM CLIP NAME: interview\r\n"
     "002  BX       A1A2  C        01:00:10:00 01:00:20:00 01:00:10:00 01:00:20:00\r\n",
     EDL_FORMAT_KVX_LIST},
    {"titled.edl",
     "TITLE: titled\r\nFCM: NON-DROP FRAME\r\n"
     "001  AX       V     C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00\r\n",
     EDL_FORMAT_TITLED},
    {"clip_type.edl",
     "Type: VantrelKVXClip\r\n* Clip: 'take one' 01:00:00:00 01:00:05:00 ; good\r\n"
     "* Clip: 'take two' 01:00:05:00 01:00:09:00 ;\r\n",
     EDL_FORMAT_KVX_CLIP},
    {"list_type.edl",
     "Type: VantrelKVXList\r\n; 000 reel VAA C 00:00:00:00 00:00:30:00 00:01:01:00 01:01:30:00\r\n"
     "000  AX V1 C        00:00:00:00 00:00:30:00 00:01:01:00 00:01:31:00\r\n; a ; C:\\a.avi\r\n",
     EDL_FORMAT_KVX_LIST},
    {"heading.ale",
     "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\tPAL\r\nFPS\t25\r\n\r\nColumn\r\n"
     "Name\tStart\tEnd\tComments\r\n\r\nData\r\n"
     "clip1\t10:00:00:00\t10:00:04:00\tfirst\r\nclip2\t10:00:04:00\t10:00:08:00\tsecond\r\n",
     EDL_FORMAT_HEADING_LOG},
    {"ds.edl",
     "TITLE: ds\r\n*DS type=header major=1 minor=0\r\n"
     "*DS type=header frame-rate=30 fcm=non-drop-frame\r\n"
     "000 A001   V      C        01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00\r\n"
     "001 A002   V      C        01:00:01:00 01:00:02:00 01:00:01:00 01:00:02:00\r\n"
     "002 A003   V      C        01:00:02:00 01:00:03:00 01:00:02:00 01:00:03:00\r\n"
     "*DS type=source A003=C:\\clips\\a003.mov\r\n*DS type=source A002=C:\\clips\\a002.mov\r\n"
     "*DS type=source A001=C:\\clips\\a001.mov\r\n\r\n",
     EDL_FORMAT_DS},
    {"media100.txt",
     "Media 100 file: clip list\r\nReel     Clip     In          Out\r\n"
     "001  R1 V C 01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00\r\n",
     EDL_FORMAT_MEDIA100},
    {"smpte.edl",
     "SMPTE FRAME CODE\r\n"
     "0001  AX       V     C        01:00:00:00 01:00:10:00 01:00:00:00 01:00:10:00\r\n",
     EDL_FORMAT_SMPTE_21},
    {"xfile3.csv",
     "Storyboard EVS XFile3\r\n2\r\n3\r\n4\r\n5\r\n6\r\nClip ID,Clip Name,TC In,TC Out,Reel "
     "Name\r\n"
     "1,clip1,01:00:00:00,01:00:10:00,R1\r\n2,clip2,01:00:10:00,01:00:20:00,R2\r\n",
     EDL_FORMAT_CSV},
    {"plain.csv", "Clip ID,Clip Name,TC In,TC Out\r\n1,a,01:00:00:00,01:00:01:00\r\n",
     EDL_FORMAT_CSV},
};

struct EventSummary {
    uint32_t srcIn, srcOut, recIn, recOut;
    std::string name, reel, clipName;
    bool operator==(const EventSummary&) const = default;
};

struct ReadResult {
    bool opened = false;
    uint32_t format = 0;
    uint32_t end = 0;
    std::vector<EventSummary> events;
    bool operator==(const ReadResult&) const = default;
};

ReadResult OpenReadClose(const std::string& path) {
    ReadResult result;
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    EXPECT_TRUE(ListTextsTerminated(list));
    if (!handle) return result;
    result.opened = true;
    result.format = list.format;
    EventBuffers buffers;
    const EdlLineStruct& e = buffers.event;
    while ((result.end = edlReadLine(handle, &buffers.event)) == EDL_OK) {
        EXPECT_TRUE(EventTextsTerminated(e));
        result.events.push_back(
            {e.srcIn, e.srcOut, e.recIn, e.recOut, e.name, e.reelName, e.clipName});
        if (result.events.size() > 100) break;
    }
    EXPECT_TRUE(IsEndOfReading(result.end)) << result.end;
    EXPECT_EQ(edlClose(handle), EDL_OK);
    return result;
}

// What a failed allocation may change in a read: the handle and its line buffer are the
// first allocation of their kind, without which there is no handle; a source entry that
// cannot be made leaves only its event without the clip name the entry would have given.
void ExpectReadFailure(const AllocationKind& kind, uint32_t n, const ReadResult& baseline,
                       const ReadResult& failed) {
    if (n == 1) {
        EXPECT_FALSE(failed.opened);
        return;
    }
    // A temporary line copy that cannot be made makes its line test say no: any outcome that
    // OpenReadClose accepted will do.
    if (&kind == &UTILITY) return;
    ASSERT_TRUE(failed.opened);
    EXPECT_EQ(failed.format, baseline.format);
    ASSERT_EQ(failed.events.size(), baseline.events.size());
    int withoutClipName = 0;
    for (size_t i = 0; i < baseline.events.size(); ++i) {
        EventSummary expected = baseline.events[i];
        if (failed.events[i].clipName != expected.clipName) {
            ++withoutClipName;
            expected.clipName = failed.events[i].clipName;
        }
        EXPECT_EQ(failed.events[i], expected) << "event " << i;
    }
    EXPECT_EQ(withoutClipName, 1);
}

TEST(AllocFailure, EveryAllocationOfOpenReadClose) {
    for (const ReadFixture& fixture : READ_FIXTURES) {
        const std::string path = WriteFile(TempPath(fixture.name), fixture.text);
        const ReadResult baseline = OpenReadClose(path);
        ASSERT_TRUE(baseline.opened) << fixture.name;
        ASSERT_EQ(baseline.format, fixture.format) << fixture.name;
        for (const AllocationKind* kind : KINDS) {
            for (uint32_t n = 1;; ++n) {
                SCOPED_TRACE(std::string(fixture.name) + ", failing " + kind->name + " " +
                             std::to_string(n));
                ASSERT_LT(n, MOST_ALLOCATIONS);
                kind->failNth(n);
                const ReadResult result = OpenReadClose(path);
                if (StillArmed(*kind, n)) {
                    EXPECT_EQ(result, baseline);
                    break;
                }
                ExpectReadFailure(*kind, n, baseline, result);
            }
        }
    }
}

// ---- writing --------------------------------------------------------------------------------

// One of each header and trailer, and format 45, whose writer makes a source entry per event.
constexpr uint32_t WRITE_FORMATS[] = {
    EDL_FORMAT_KVX_LIST,    EDL_FORMAT_KVX_CLIP, EDL_FORMAT_HEADING_LOG,
    EDL_FORMAT_CMX3600,     EDL_FORMAT_SMPTE_21, EDL_FORMAT_MEDIA100,
    EDL_FORMAT_COMPACT_CMX, EDL_FORMAT_DS,       EDL_FORMAT_CSV};
constexpr uint32_t WRITTEN_EVENTS = 3;

struct WriteResult {
    bool opened = false;
    std::string bytes;
};

WriteResult OpenWriteClose(const std::string& path, uint32_t format) {
    std::filesystem::remove(path);
    WriteResult result;
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.format = format;
    strcpy(list.title, "allocations");
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    if (!handle) {
        EXPECT_FALSE(std::filesystem::exists(path));
        return result;
    }
    result.opened = true;
    for (uint32_t i = 0; i < WRITTEN_EVENTS; ++i) {
        EventBuffers buffers;
        EdlLineStruct& event = buffers.event;
        event.srcIn = 108000 + 300 * i;
        event.srcOut = event.srcIn + 300;
        event.recIn = event.srcIn;
        event.recOut = event.srcOut;
        event.videoTracks = 1;
        event.editType = 'C';
        event.fieldMask = EDL_COL_CLIP_ENTRY;
        snprintf(event.name, EDL_NAME_SIZE, "take%u", i);
        snprintf(event.reelName, EDL_REEL_NAME_SIZE, "R%u", i);
        snprintf(event.clipName, EDL_CLIP_NAME_SIZE, "C:\\clips\\take%u.mov", i);
        EXPECT_EQ(edlWriteLine(handle, &event), EDL_OK);
    }
    EXPECT_EQ(edlClose(handle), EDL_OK);
    result.bytes = ReadFile(path);
    return result;
}

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The handle and the line buffer come first; a source entry that cannot be made loses its
// "*DS type=source" line of the trailer and nothing else.
void ExpectWriteFailure(const AllocationKind& kind, uint32_t n, const WriteResult& baseline,
                        const WriteResult& failed) {
    if (n == 1) {
        EXPECT_FALSE(failed.opened);
        return;
    }
    ASSERT_TRUE(failed.opened);
    if (&kind == &UTILITY) return;
    const std::vector<std::string> expected = Lines(baseline.bytes);
    const std::vector<std::string> written = Lines(failed.bytes);
    ASSERT_EQ(written.size() + 1, expected.size());
    size_t i = 0;
    while (i < written.size() && written[i] == expected[i]) ++i;
    EXPECT_EQ(expected[i].rfind("*DS type=source ", 0), 0u) << expected[i];
    for (; i < written.size(); ++i) EXPECT_EQ(written[i], expected[i + 1]);
}

TEST(AllocFailure, EveryAllocationOfOpenWriteClose) {
    const std::string path = TempPath("written.edl");
    for (uint32_t format : WRITE_FORMATS) {
        const WriteResult baseline = OpenWriteClose(path, format);
        ASSERT_TRUE(baseline.opened) << format;
        for (const AllocationKind* kind : KINDS) {
            for (uint32_t n = 1;; ++n) {
                SCOPED_TRACE("format " + std::to_string(format) + ", failing " + kind->name + " " +
                             std::to_string(n));
                ASSERT_LT(n, MOST_ALLOCATIONS);
                kind->failNth(n);
                const WriteResult result = OpenWriteClose(path, format);
                if (StillArmed(*kind, n)) {
                    EXPECT_EQ(result.bytes, baseline.bytes);
                    break;
                }
                ExpectWriteFailure(*kind, n, baseline, result);
            }
        }
    }
}

// The switch itself: the Nth allocation from the call fails once, and 0 turns it off.
TEST(AllocFailure, SwitchFailsTheNthAllocationOnce) {
    for (const AllocationKind* kind : KINDS) {
        SCOPED_TRACE(kind->name);
        kind->failNth(3);
        void* blocks[4];
        for (void*& block : blocks) block = kind->allocate();
        EXPECT_NE(blocks[0], nullptr);
        EXPECT_NE(blocks[1], nullptr);
        EXPECT_EQ(blocks[2], nullptr);
        EXPECT_NE(blocks[3], nullptr);
        for (void* block : blocks) kind->release(block);
        kind->failNth(2);
        kind->failNth(0);
        void* block = kind->allocate();
        EXPECT_NE(block, nullptr);
        kind->release(block);
    }
}

} // namespace
