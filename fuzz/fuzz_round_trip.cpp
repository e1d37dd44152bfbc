// Round trip: the input is read as by fuzz_read, every event is written in a format that the
// input chooses, and the written file is read back. It must open, and in the numbered-track
// formats the frames of the cut events must come back as they were written.
#include <cctype>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "host/timecode.h"
#include "text/text.h"

namespace {
// Enough to reach every path of the writers; keeps long lists fast.
constexpr size_t MOST_EVENTS = 512;
// Frames below this cannot wrap when the writer turns a duration into an out point.
constexpr uint32_t LARGEST_FRAME = 1u << 29;

// List flags the write-options bits of the setup select, lowest bit first.
constexpr uint32_t WRITE_OPTION_FLAGS[] = {
    EDL_LIST_NO_HEADER,        EDL_LIST_NO_COMMENT_LINES,  EDL_LIST_SWAP_SRC_REC,
    EDL_LIST_NO_TC_SEPARATORS, EDL_LIST_NO_DROP_SEPARATOR, EDL_LIST_WRAP_24_HOURS,
    EDL_LIST_NO_COLUMN_TITLES,
};

uint32_t WriteFlags(uint8_t options) {
    uint32_t flags = 0;
    for (size_t bit = 0; bit < sizeof WRITE_OPTION_FLAGS / sizeof *WRITE_OPTION_FLAGS; ++bit)
        if (options & (1u << bit)) flags |= WRITE_OPTION_FLAGS[bit];
    return flags;
}

struct ReadResult {
    bool opened = false;
    uint32_t tcMode = 0;
    std::vector<EventBuffers> events;
};

ReadResult ReadEvents(const std::string& path, const ReadSetup& setup) {
    ReadResult read;
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    setup.Apply(&list);
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    if (!handle) return read;
    read.opened = true;
    read.tcMode = list.tcMode & 0xFF;
    EventBuffers buffers;
    uint32_t result = EDL_OK;
    while (read.events.size() < MOST_EVENTS &&
           (result = edlReadLine(handle, &buffers.event)) == EDL_OK) {
        if (!EventTextsTerminated(buffers.event)) Finding("edlReadLine overran a text");
        read.events.emplace_back().CopyFrom(buffers.event);
    }
    if (result != EDL_OK && !IsEndOfReading(result))
        Finding("reading ended with an unexpected result", result);
    if (edlClose(handle) != 0) Finding("closing a reading handle failed");
    return read;
}

// The written event line and its comment line read back as that one event: a reel that is one
// plain word, and a comment line that no reader takes for a line of its own.
bool ReadsBackAlone(const EdlLineStruct& event) {
    for (const char* c = event.reelName; *c; ++c)
        if (!isalnum(static_cast<unsigned char>(*c)) && *c != '_') return false;
    const char* comment = event.comment;
    if (comment[0] == ';' || StartsWithNoCase(comment, "rem") || StartsWithNoCase(comment, "clip:"))
        return false;
    return event.srcIn < LARGEST_FRAME && event.srcOut < LARGEST_FRAME &&
           event.recIn < LARGEST_FRAME && event.recOut < LARGEST_FRAME;
}

// Whether the frames of the written events must survive: a numbered-track format whose file
// tells the timecode mode (format 1's frame-code-mode line) or whose timecode separators
// cannot change it when read back (38 and 39 have no header).
bool FramesMustSurvive(uint32_t format, uint32_t tcMode, uint32_t writeFlags) {
    if (writeFlags != 0) return false;
    switch (format) {
    case 1:
        // 23.98 drop frame's line reads back as 23.98 non-drop.
        return tcMode == EDL_TC_FILM || tcMode == EDL_TC_NDF || tcMode == EDL_TC_DF ||
               tcMode == EDL_TC_PAL || tcMode == EDL_TC_50 || tcMode == EDL_TC_5994 ||
               tcMode == EDL_TC_60 || tcMode == EDL_TC_100THS || tcMode == EDL_TC_NTSC_FILM;
    case 38:
    case 39:
        return tcMode == EDL_TC_NDF || tcMode == EDL_TC_DF;
    default:
        return false;
    }
}

// Whether a file with at least one event in this format must open again.
bool MustOpen(uint32_t format, uint32_t writeFlags) {
    // Digits-only timecodes make no event line.
    if (writeFlags & EDL_LIST_NO_TC_SEPARATORS) return false;
    const bool header = !(writeFlags & EDL_LIST_NO_HEADER);
    switch (format) {
    case EDL_FORMAT_OLEDB: // its header makes the file unreadable
        return false;
    case EDL_FORMAT_KVX_CLIP: // clip lines only for clip entries; the header has a title
    case EDL_FORMAT_FLEX:     // FLEx edit lines carry no timecode; the header has a date line
    case EDL_FORMAT_FLEX_AATON:
        return header;
    default:
        return true;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputBytes input(data, size);
    const ReadSetup setup = ReadSetup::Take(input);
    const uint32_t format = setup.extra;
    const uint32_t writeFlags = WriteFlags(setup.options);
    const std::string inPath = FuzzPath(setup.FileName());
    WriteWholeFile(inPath, input.Rest(), input.RestSize());

    ReadResult read = ReadEvents(inPath, setup);
    if (!read.opened) return 0;

    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.format = format;
    list.tcMode = read.tcMode;
    list.flags = writeFlags;
    CopyBounded(list.title, "round trip", sizeof list.title);
    const std::string outPath = FuzzPath("written.edl");
    EdlHandle* writer = edlOpen(outPath.c_str(), nullptr, 1, &list);
    if (!writer) Finding("cannot open a file for writing");
    bool allReadBackAlone = true;
    for (EventBuffers& written : read.events) {
        const bool alone = ReadsBackAlone(written.event);
        const uint32_t result = edlWriteLine(writer, &written.event);
        if (result != EDL_OK) Finding("edlWriteLine failed", result);
        allReadBackAlone = allReadBackAlone && alone;
    }
    const uint32_t closed = edlClose(writer);
    if (closed != 0) Finding("closing a writing handle failed", closed);

    ReadSetup again;
    again.tcMode = read.tcMode;
    ReadResult back = ReadEvents(outPath, again);
    if (!back.opened) {
        if (!read.events.empty() && MustOpen(format, writeFlags))
            Finding("a written file does not open again", format);
        return 0;
    }
    if (!allReadBackAlone || !FramesMustSurvive(format, read.tcMode, writeFlags)) return 0;
    if (back.events.size() != read.events.size())
        Finding("the written events do not read back one for one", back.events.size());
    for (size_t i = 0; i < read.events.size(); ++i) {
        const EdlLineStruct& written = read.events[i].event;
        const EdlLineStruct& readBack = back.events[i].event;
        if (written.editType == 'W') continue;
        if (written.srcIn != readBack.srcIn || written.srcOut != readBack.srcOut)
            Finding("the source frames of a cut event changed on the round trip", i);
        // A record in of 0 and a record out not behind it are placed anew by the reader.
        const bool recordTimesKept = written.recIn != 0 && written.recOut > written.recIn;
        if (recordTimesKept &&
            (written.recIn != readBack.recIn || written.recOut != readBack.recOut))
            Finding("the record frames of a cut event changed on the round trip", i);
    }
    return 0;
}
