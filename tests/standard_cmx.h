// Reading and writing whole lists in the standard CMX 3600 dialect, for its tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "event_record.h"
#include "pellago/pellago.h"
#include "support.h"

namespace testing_support {

template <size_t N> void CopyTo(char (&field)[N], const std::string& text) {
    const size_t length = text.size() < N - 1 ? text.size() : N - 1;
    memcpy(field, text.data(), length);
    field[length] = 0;
}

// Every field of a read event that a conversion carries, as plain values.
struct Record {
    uint32_t clipNumber = 0;
    std::string reel;
    uint32_t video = 0;
    uint32_t audio = 0;
    char editType = 'C';
    int32_t wipeNumber = 0;
    int32_t wipeDuration = 0;
    std::string extraText;
    uint32_t srcIn = 0, srcOut = 0, recIn = 0, recOut = 0;
    std::string name;
    std::string clipName;
    std::string comment;
    uint32_t eventFlags = 0;

    bool operator==(const Record& other) const = default;
};

inline Record RecordOf(const EdlLineStruct& line) {
    Record record;
    record.clipNumber = line.clipNumber;
    record.reel = line.reelName;
    record.video = line.videoTracks;
    record.audio = line.audioTracks;
    record.editType = line.editType;
    record.wipeNumber = line.wipeNumber;
    record.wipeDuration = line.wipeDuration;
    record.extraText = line.extraText;
    record.srcIn = line.srcIn;
    record.srcOut = line.srcOut;
    record.recIn = line.recIn;
    record.recOut = line.recOut;
    record.name = line.name;
    record.clipName = line.clipName;
    record.comment = line.comment;
    record.eventFlags = line.eventFlags;
    return record;
}

// A record back into an event for the writer.
inline void Fill(EventRecord& event, const Record& record) {
    EdlLineStruct& line = event.line;
    line.clipNumber = record.clipNumber;
    CopyTo(event.reelName, record.reel);
    line.videoTracks = record.video;
    line.audioTracks = record.audio;
    line.editType = record.editType;
    line.wipeNumber = record.wipeNumber;
    line.wipeDuration = record.wipeDuration;
    CopyTo(line.extraText, record.extraText);
    line.srcIn = record.srcIn;
    line.srcOut = record.srcOut;
    line.recIn = record.recIn;
    line.recOut = record.recOut;
    CopyTo(event.name, record.name);
    CopyTo(event.clipName, record.clipName);
    CopyTo(event.comment, record.comment);
    line.eventFlags = record.eventFlags;
}

struct ReadList {
    bool opened = false;
    EdlListStruct list{};
    std::vector<Record> records;
    uint32_t end = 0; // the result that ended reading
};

// Every event of the file, read with the given list flags and timecode mode.
inline ReadList ReadRecords(const std::string& path, uint32_t flags = EDL_LIST_STANDARD_CMX,
                            uint32_t tcMode = 0) {
    ReadList read;
    edlInitEdlListStruct(&read.list);
    read.list.flags = flags;
    if (tcMode) read.list.tcMode = tcMode;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &read.list);
    if (!handle) return read;
    read.opened = true;
    EventRecord event;
    while ((read.end = edlReadLine(handle, &event.line)) == EDL_OK)
        read.records.push_back(RecordOf(event.line));
    edlClose(handle);
    return read;
}

// The text as a list file, read; by default in 30-frame non-drop, the mode of the tests' times.
inline ReadList ReadText(const std::string& text, uint32_t flags = EDL_LIST_STANDARD_CMX,
                         uint32_t tcMode = EDL_TC_NDF) {
    static int serial = 0;
    return ReadRecords(WriteFile(TempPath("standard" + std::to_string(++serial) + ".edl"), text),
                       flags, tcMode);
}

// The file the records make in the format, written with the given list flags.
inline std::string WriteRecords(const std::vector<Record>& records, uint32_t format, uint32_t flags,
                                uint32_t tcMode, const char* title = "") {
    static int serial = 0;
    const std::string path = TempPath("written" + std::to_string(++serial) + ".edl");
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.format = format;
    list.flags = flags;
    list.tcMode = tcMode;
    CopyTo(list.title, title);
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    if (!handle) return "<not opened>";
    for (const Record& record : records) {
        EventRecord event;
        Fill(event, record);
        edlWriteLine(handle, &event.line);
    }
    if (edlClose(handle) != 0) return "<not closed>";
    return ReadFile(path);
}

} // namespace testing_support
