// Reading: the input (behind a small setup block) becomes a list file, which is opened and
// read to its end by each of the three readers in turn.
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_support.h"

namespace {
enum class Reader { Line, LineVB, Column };

bool Terminated(const char* text, size_t size) { return memchr(text, 0, size) != nullptr; }

// The notes of the record read last: every marker counted is there and no more, each text ends
// inside its field, and the counts agree.
void CheckNotes(const EdlHandle* handle) {
    EdlEventNotes notes{};
    notes.size = sizeof notes;
    if (edlGetEventNotes(handle, &notes) != EDL_OK) Finding("edlGetEventNotes refused a reader");
    if (!Terminated(notes.speedReel, sizeof notes.speedReel) ||
        !Terminated(notes.sourceFile, sizeof notes.sourceFile) ||
        !Terminated(notes.effectName, sizeof notes.effectName))
        Finding("edlGetEventNotes overran a text");
    if (notes.markerCount > notes.lines) Finding("more markers than note lines", notes.markerCount);
    if (((notes.have & EDL_NOTES_MARKERS) != 0) != (notes.markerCount != 0))
        Finding("the marker bit and count disagree", notes.markerCount);
    auto marker = std::make_unique<EdlMarker>();
    for (uint32_t i = 0; i <= notes.markerCount; ++i) {
        marker->size = sizeof *marker;
        const uint32_t result = edlGetEventMarker(handle, i, marker.get());
        if (i == notes.markerCount) {
            if (result != EDL_ERR_UNKNOWN_FIELD) Finding("a marker past the count", result);
            break;
        }
        if (result != EDL_OK) Finding("a marker counted is not there", result);
        if (!Terminated(marker->color, sizeof marker->color) ||
            !Terminated(marker->colorName, sizeof marker->colorName) ||
            !Terminated(marker->name, sizeof marker->name) ||
            !Terminated(marker->comment, sizeof marker->comment))
            Finding("edlGetEventMarker overran a text");
    }
}

void ReadToEnd(const std::string& path, const ReadSetup& setup, size_t fileSize, Reader reader) {
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    setup.Apply(&list);
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
    if (!ListTextsTerminated(list)) Finding("the list record holds an unterminated text");
    if (!handle) return;

    EventBuffers buffers;
    auto record = std::make_unique<EdlLineStructVB>();
    auto readOne = [&]() {
        switch (reader) {
        case Reader::Line: {
            const uint32_t result = edlReadLine(handle, &buffers.event);
            if (!EventTextsTerminated(buffers.event)) Finding("edlReadLine overran a text");
            return result;
        }
        case Reader::LineVB: {
            const uint32_t result = edlReadLineVB(handle, record.get());
            if (!InlineTextsTerminated(*record)) Finding("edlReadLineVB overran a text");
            return result;
        }
        case Reader::Column:
            break;
        }
        const uint32_t result = edlReadColumnLine(handle, &buffers.event);
        if (!EventTextsTerminated(buffers.event)) Finding("edlReadColumnLine overran a text");
        return result;
    };
    // Every event takes at least one line, and every line at least one byte.
    const size_t mostEvents = fileSize + 2;
    size_t events = 0;
    uint32_t result = EDL_OK;
    CheckNotes(handle);
    while ((result = readOne()) == EDL_OK) {
        if (++events > mostEvents) Finding("a reader does not move on", events);
        CheckNotes(handle);
    }
    CheckNotes(handle);
    if (!IsEndOfReading(result)) Finding("reading ended with an unexpected result", result);
    // At the end it stays the end, and a reading handle refuses to write.
    const uint32_t again = readOne();
    if (!IsEndOfReading(again)) Finding("a read after the end gave", again);
    const uint32_t write = edlWriteLine(handle, &buffers.event);
    if (write != EDL_ERR_WRONG_DIRECTION) Finding("a reading handle took an event", write);
    const uint32_t closed = edlClose(handle);
    if (closed != 0) Finding("closing a reading handle failed", closed);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputBytes input(data, size);
    const ReadSetup setup = ReadSetup::Take(input);
    const std::string path = FuzzPath(setup.FileName());
    WriteWholeFile(path, input.Rest(), input.RestSize());
    for (Reader reader : {Reader::Line, Reader::LineVB, Reader::Column})
        ReadToEnd(path, setup, input.RestSize(), reader);
    return 0;
}
