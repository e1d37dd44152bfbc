// Handles used from several threads at once, one thread per handle: readers and writers run
// side by side and every line each of them reads or writes is its own. CI also runs this
// program under ThreadSanitizer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "pellago/pellago.h"
#include "support.h"

using testing_support::ReadFile;
using testing_support::TempPath;
using testing_support::WriteFile;

namespace {

// Runs writers and readers at the same time, each on a handle of its own, and checks that no data
// crosses between them. Each thread function returns an empty string on success or a description
// of the first problem, stored in the result slot reserved for that thread. The main thread writes
// the shared input list before starting anyone and looks at the results only after joining all
// threads. A separate test checks that the default text buffers of a record differ between
// threads.
constexpr unsigned WRITERS = 4;
// Readers share one input file but open it separately, so its content must stay unchanged while
// they run.
constexpr unsigned READERS = 4;
constexpr unsigned EVENTS_WRITTEN = 300;
constexpr unsigned EVENTS_IN_LIST = 100;
constexpr unsigned READ_PASSES = 5;

// Writer t gives its events the tracks V(t+1) and A(t+9) and the reel "R<t>", in format 38
// (numbered tracks, no header) without comment lines: one line per event.
std::string ExpectedWrittenList(unsigned t) {
    // Event numbers start at 0 here, so the first line of writer 0 begins with "000  R0 V1A9" and
    // that of writer 3 with "000  R3 V4A12".
    std::string text;
    for (unsigned i = 0; i < EVENTS_WRITTEN; ++i) {
        char line[128];
        snprintf(line, sizeof line,
                 "%03u  R%u V%uA%u C        01:00:00:00 01:00:10:00 00:00:00:00 00:00:10:00\r\n", i,
                 t, t + 1, t + 9);
        text += line;
    }
    return text;
}

// Empty when the written file is as expected, else what went wrong.
std::string WriteList(unsigned t, const std::string& path) {
    EdlListStruct list;
    // Defaults go in first; the fields set below would be lost if this call came after them.
    edlInitEdlListStruct(&list);
    list.format = EDL_FORMAT_NUMBERED_TXT_38;
    list.tcMode = EDL_TC_NDF;
    list.flags = EDL_LIST_NO_COMMENT_LINES;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    if (!handle) return "open failed";
    char reel[EDL_REEL_NAME_SIZE];
    // The event refers to this array by pointer, so it is declared outside the loop and stays
    // valid for every write.
    snprintf(reel, sizeof reel, "R%u", t);
    for (unsigned i = 0; i < EVENTS_WRITTEN; ++i) {
        EdlLineStruct event = {};
        event.reelName = reel;
        // At 30 frames a second 108000 is one hour, 01:00:00:00, and 300 more frames are the ten
        // seconds in the expected line.
        event.srcIn = 108000;
        event.srcOut = 108300;
        event.recIn = 0;
        event.recOut = 300;
        // Bit 0 is track 1, so writer 2 sets V3 here and A11 below. The numbered style lists V1 to
        // V8 and A1 to A16, which limits this scheme to eight writers.
        event.videoTracks = 1u << t;
        event.audioTracks = 1u << (8 + t);
        event.editType = 'C';
        if (edlWriteLine(handle, &event) != EDL_OK) {
            edlClose(handle);
            return "write failed";
        }
    }
    // The file is read back only after a successful close, when the writer has finished with it.
    if (edlClose(handle) != EDL_OK) return "close failed";
    const std::string written = ReadFile(path);
    const std::string expected = ExpectedWrittenList(t);
    if (written == expected) return "";
    size_t at = 0;
    while (at < written.size() && at < expected.size() && written[at] == expected[at]) ++at;
    const size_t lineStart =
        written.rfind('\n', at) == std::string::npos ? 0 : written.rfind('\n', at) + 1;
    // If the written list merely stops short after a full line, lineStart equals its size and the
    // quoted line is empty, which substr still accepts.
    return "differs in the line '" +
           written.substr(lineStart, written.find('\r', lineStart) - lineStart) + "'";
}

std::string ListToRead() {
    std::string text = "TITLE: Threads\r\nFCM: NON-DROP FRAME\r\n";
    // The number appears as clip number, reel and note, so a record mixing two events cannot
    // match: event 7 has "007", "RL007" and "note 7".
    for (unsigned i = 1; i <= EVENTS_IN_LIST; ++i) {
        char lines[160];
        snprintf(lines, sizeof lines,
                 "%03u  RL%03u  V  C        01:00:00:00 01:00:00:10 00:00:00:00 00:00:00:10\r\n"
                 "* note %u\r\n",
                 i, i, i);
        text += lines;
    }
    return text;
}

// Reads the list READ_PASSES times through a record with the thread's default text buffers.
std::string ReadList(const std::string& path) {
    EdlLineStruct event = {};
    // Done once for all passes, so later passes also show that the record can be reused with
    // another handle.
    edlInitEdlLineStruct(&event);
    for (unsigned pass = 0; pass < READ_PASSES; ++pass) {
        EdlListStruct list;
        edlInitEdlListStruct(&list);
        EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
        if (!handle) return "open failed";
        unsigned count = 0;
        // Any status other than EDL_OK ends the loop, an error as well as the end of the list; the
        // count check after it catches a list that stopped early.
        while (edlReadLine(handle, &event) == EDL_OK) {
            ++count;
            char reel[16];
            char comment[16];
            snprintf(reel, sizeof reel, "RL%03u", count);
            snprintf(comment, sizeof comment, "note %u", count);
            if (event.clipNumber != count || strcmp(event.reelName, reel) != 0 ||
                strcmp(event.comment, comment) != 0 || event.srcIn != 108000 ||
                event.srcOut != 108010) {
                edlClose(handle);
                return "event " + std::to_string(count) + " reads as " +
                       std::to_string(event.clipNumber) + " " + event.reelName + " '" +
                       event.comment + "'";
            }
        }
        edlClose(handle);
        if (count != EVENTS_IN_LIST) return "read " + std::to_string(count) + " events";
    }
    return "";
}

TEST(Threads, ReadersAndWritersOnSeparateHandles) {
    const std::string listPath = WriteFile(TempPath("threads.edl"), ListToRead());
    // Sized before any thread starts, so the vector never reallocates and each thread assigns only
    // its own element, which needs no lock.
    std::vector<std::string> results(WRITERS + READERS);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < WRITERS; ++t)
        threads.emplace_back([t, &results] {
            results[t] = WriteList(t, TempPath("written" + std::to_string(t) + ".edl"));
        });
    for (unsigned r = 0; r < READERS; ++r)
        threads.emplace_back(
            [r, &results, &listPath] { results[WRITERS + r] = ReadList(listPath); });
    // The lambdas hold references to results and listPath, so every thread has to end before these
    // go out of scope.
    for (std::thread& thread : threads) thread.join();
    // The index covers both groups: "reader 4" in a message is the first reader, r = 0.
    for (unsigned i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], "") << (i < WRITERS ? "writer " : "reader ") << i;
}

TEST(Threads, DefaultTextBuffersBelongToTheThread) {
    EdlLineStruct mine = {};
    edlInitEdlLineStruct(&mine);
    // Written before the other thread starts, so a shared buffer would be overwritten and show
    // "other thread" at the end.
    strcpy(mine.comment, "main thread");
    char* otherComment = nullptr;
    std::thread other([&otherComment] {
        EdlLineStruct theirs = {};
        edlInitEdlLineStruct(&theirs);
        strcpy(theirs.comment, "other thread");
        otherComment = theirs.comment;
    });
    other.join();
    // Only the address is compared; the text behind it belonged to a thread that has ended and is
    // not read.
    EXPECT_TRUE(otherComment != mine.comment);
    EXPECT_STREQ(mine.comment, "main thread");
}

} // namespace
