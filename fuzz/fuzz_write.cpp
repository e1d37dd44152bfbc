// Writing: list and event records with numbers and texts from the input (texts longer than
// their capacities without a terminating zero, and null pointers, among them) are written in
// the format the input names. Every line must end in CRLF, no text may show more characters
// than its capacity holds, and the file may not be longer than its events can explain.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "fuzz_support.h"

namespace {
constexpr size_t MOST_EVENTS = 16;
// Upper bounds of what a header, one event (event line, comment line, empty line and the
// source line of format 45's trailer) and a trailer take.
constexpr size_t HEADER_BYTES = 1600;
constexpr size_t EVENT_BYTES = 1600;
// The standard CMX dialect writes each line of a comment as a line of its own, behind "* ", and
// a line for the clip name: a comment of one-character lines more than doubles.
constexpr size_t STANDARD_EVENT_BYTES = 2600;
constexpr size_t TRAILER_BYTES = 200;

// Each text filled to its capacity is filled with its own character, which the other texts
// never hold, so that the longest run of that character in the file is what was written of it.
struct TextField {
    char marker;
    size_t capacity;
};
constexpr TextField TITLE{'Q', EDL_TITLE_SIZE};
constexpr TextField TAPE_NAME{'X', EDL_SHORT_TEXT_SIZE};
constexpr TextField DEFAULT_REEL{'Y', EDL_SHORT_TEXT_SIZE};
constexpr TextField LOG_NAME{'Z', EDL_SHORT_TEXT_SIZE};
constexpr TextField NAME{'#', EDL_NAME_SIZE};
constexpr TextField CLIP_NAME{'$', EDL_CLIP_NAME_SIZE};
constexpr TextField COMMENT{'%', EDL_COMMENT_SIZE};
constexpr TextField REEL_NAME{'&', EDL_REEL_NAME_SIZE};
constexpr TextField FILE_NAME{'(', EDL_FILE_NAME_SIZE};
constexpr TextField ALL_FIELDS[] = {TITLE,     TAPE_NAME, DEFAULT_REEL, LOG_NAME, NAME,
                                    CLIP_NAME, COMMENT,   REEL_NAME,    FILE_NAME};

// A text character from an input byte: anything but a zero or a marker. Line ends are kept: the
// writers must turn them into blanks, or the bare CR/LF check below finds them.
char TextChar(uint8_t byte) {
    if (byte == 0) return 'x';
    for (const TextField& field : ALL_FIELDS)
        if (byte == static_cast<uint8_t>(field.marker)) return 'x';
    return static_cast<char>(byte);
}

enum class Fill { Empty, Short, FullRandom, FullMarker, Null };

// Fills buffer (capacity bytes) as the input says; returns false for a null text.
bool FillText(InputBytes& input, char* buffer, const TextField& field, bool mayBeNull) {
    const Fill fill = static_cast<Fill>(input.Byte() % (mayBeNull ? 5 : 4));
    memset(buffer, 0, field.capacity);
    switch (fill) {
    case Fill::Empty:
        return true;
    case Fill::Short: {
        const size_t length = input.Byte() % field.capacity;
        for (size_t i = 0; i < length; ++i) buffer[i] = TextChar(input.Byte());
        return true;
    }
    case Fill::FullRandom:
        for (size_t i = 0; i < field.capacity; ++i) buffer[i] = TextChar(input.Byte());
        return true;
    case Fill::FullMarker:
        memset(buffer, field.marker, field.capacity);
        return true;
    case Fill::Null:
        return false;
    }
    return true;
}

char EditType(uint8_t byte) {
    constexpr char TYPES[] = {'C', 'D', 'W', 'K', 'c', 'w'};
    return byte < 240 ? TYPES[byte % sizeof TYPES] : static_cast<char>(byte);
}

void FillNumbers(InputBytes& input, EdlLineStruct* event) {
    event->srcIn = input.Word();
    event->srcOut = input.Word();
    event->recIn = input.Word();
    event->recOut = input.Word();
    event->videoTracks = input.Word();
    event->audioTracks = input.Word();
    event->eventFlags = input.Word();
    event->fieldMask = input.Word();
    event->editType = EditType(input.Byte());
    event->wipeNumber = static_cast<int32_t>(input.Word());
    event->wipeDuration = static_cast<int32_t>(input.Word());
}

uint32_t WriteEvent(InputBytes& input, EdlHandle* handle) {
    if (input.Bit()) {
        auto record = std::make_unique<EdlLineStructVB>();
        FillNumbers(input, &record->line);
        FillText(input, record->nameText, NAME, false);
        FillText(input, record->clipNameText, CLIP_NAME, false);
        FillText(input, record->commentText, COMMENT, false);
        FillText(input, record->reelNameText, REEL_NAME, false);
        FillText(input, record->fileNameText, FILE_NAME, false);
        const uint32_t result = edlWriteLineVB(handle, record.get());
        if (!TerminatedWithin(record->nameText, NAME.capacity) ||
            !TerminatedWithin(record->clipNameText, CLIP_NAME.capacity) ||
            !TerminatedWithin(record->commentText, COMMENT.capacity))
            Finding("edlWriteLineVB left a text longer than its capacity");
        return result;
    }
    EventBuffers buffers;
    EdlLineStruct& event = buffers.event;
    FillNumbers(input, &event);
    if (!FillText(input, buffers.name.get(), NAME, true)) event.name = nullptr;
    if (!FillText(input, buffers.clipName.get(), CLIP_NAME, true)) event.clipName = nullptr;
    if (!FillText(input, buffers.comment.get(), COMMENT, true)) event.comment = nullptr;
    if (!FillText(input, buffers.reelName.get(), REEL_NAME, true)) event.reelName = nullptr;
    if (!FillText(input, buffers.fileName.get(), FILE_NAME, true)) event.fileName = nullptr;
    const uint32_t result = edlWriteLine(handle, &event);
    if (!TerminatedWithin(event.name, NAME.capacity) ||
        !TerminatedWithin(event.clipName, CLIP_NAME.capacity) ||
        !TerminatedWithin(event.comment, COMMENT.capacity))
        Finding("edlWriteLine left a text longer than its capacity");
    return result;
}

size_t LongestRun(const std::string& bytes, char c) {
    size_t longest = 0, run = 0;
    for (char b : bytes) {
        run = b == c ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

void CheckFile(const std::string& bytes, size_t events, uint32_t flags) {
    const size_t eventBytes = flags & EDL_LIST_STANDARD_CMX ? STANDARD_EVENT_BYTES : EVENT_BYTES;
    if (bytes.size() > HEADER_BYTES + events * eventBytes + TRAILER_BYTES)
        Finding("the file is longer than its events explain", bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            Finding("a line ends in a bare LF", i);
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            Finding("a line ends in a bare CR", i);
    }
    for (const TextField& field : ALL_FIELDS)
        if (LongestRun(bytes, field.marker) > field.capacity - 1)
            Finding("a text was written past its capacity", static_cast<uint8_t>(field.marker));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputBytes input(data, size);
    auto list = std::make_unique<EdlListStruct>();
    edlInitEdlListStruct(list.get());
    list->format = input.Byte();
    if (input.Bit()) list->format |= 0x100;
    list->flags = input.Word();
    list->tcMode = input.Byte();
    list->columnMask = input.Word();
    list->frameRate = input.Word();
    list->audioRate = input.Word();
    FillText(input, list->title, TITLE, false);
    FillText(input, list->tapeName, TAPE_NAME, false);
    FillText(input, list->defaultReel, DEFAULT_REEL, false);
    FillText(input, list->logName, LOG_NAME, false);
    const size_t events = input.Byte() % (MOST_EVENTS + 1);

    const std::string path = FuzzPath("written.edl");
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, list.get());
    if (!handle) Finding("cannot open a file for writing");
    for (size_t i = 0; i < events; ++i) {
        const uint32_t result = WriteEvent(input, handle);
        if (result != EDL_OK) Finding("writing an event failed", result);
    }
    const uint32_t closed = edlClose(handle);
    if (closed != 0) Finding("closing a writing handle failed", closed);
    CheckFile(ReadWholeFile(path), events, list->flags);
    return 0;
}
