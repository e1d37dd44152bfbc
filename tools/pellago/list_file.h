// Reading a list through the library, with the tool's error reporting and progress line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "catalogue.h"
#include "exit_codes.h"
#include "pellago/pellago.h"

// The text of a record's buffer of capacity bytes: up to its first zero byte, or all of it.
inline std::string_view BufferText(const char* text, size_t capacity) {
    return text ? std::string_view(text, strnlen(text, capacity)) : std::string_view();
}

// An event record with text buffers of its own.
class EventBuffers {
  public:
    EventBuffers();
    EventBuffers(const EventBuffers& other);
    EventBuffers& operator=(const EventBuffers& other);
    EdlLineStruct& Line() { return line_; }
    const EdlLineStruct& Line() const { return line_; }
    // The name's buffer: longer than the library writes, and zero past that, so that the name
    // may be read sixteen bytes at a time and still ends where it ends.
    static constexpr size_t NAME_BUFFER_SIZE = 16;

  private:
    void Attach();
    EdlLineStruct line_;
    // Every byte written from the start, so that a text may be read a block at a time up to
    // the end of its buffer.
    static_assert(NAME_BUFFER_SIZE >= EDL_NAME_SIZE);
    char name_[NAME_BUFFER_SIZE] = {};
    char clipName_[EDL_CLIP_NAME_SIZE] = {};
    char comment_[EDL_COMMENT_SIZE] = {};
    char reelName_[EDL_REEL_NAME_SIZE] = {};
    char fileName_[EDL_FILE_NAME_SIZE] = {};
};

// "NN%" on stderr while stderr is a terminal and the file is large; nothing otherwise.
class Progress {
  public:
    Progress(const std::string& label, uint64_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void Update(uint64_t done);
    void Finish();

  private:
    std::string label_;
    uint64_t total_;
    bool active_;
    int shown_ = -1;
};

// The list flags of every list the tool reads or writes: the standard CMX 3600 dialect, or
// after UseLibraryDefault() (--no-standard) none, which reads and writes as the library does
// by default.
uint32_t ToolListFlags();
void UseLibraryDefault();

// Files larger than this draw a progress line.
constexpr uint64_t PROGRESS_MIN_BYTES = 4u << 20;

// The size of the file at path and whether it can be read; a ToolError (EXIT_INPUT) with the
// system's reason when not.
uint64_t CheckReadableFile(const std::string& path);

// Every command that reads the list at path and prints calls this before it prints anything
// (ListReader does it for them): a ToolError (EXIT_USAGE) when standard output is that file, as
// in "pellago events cut.edl >> cut.edl", where the tool would read what it appends and never
// end. Standard input ("-") is copied whole before anything is printed and is not refused.
void RefuseInputOnStandardOutput(const std::string& path);

class TemporaryFile;

class ListReader {
  public:
    // Opens path with format detection; "-" is standard input. Refuses a path that standard
    // output writes to (RefuseInputOnStandardOutput). An input that is no regular file
    // (standard input, a pipe) is first copied to a temporary file, since the library opens
    // lists by name and steps back in them. rate gives the timecode mode and frame rate of a list
    // that names none. ToolError (EXIT_INPUT) when the file cannot be opened or is no list.
    ListReader(const std::string& path, Rate rate);
    ~ListReader();
    ListReader(const ListReader&) = delete;
    ListReader& operator=(const ListReader&) = delete;

    const EdlListStruct& List() const { return list_; }
    // For the queries on the record read last (its whole texts, its notes).
    const EdlHandle* Handle() const { return handle_; }
    // The input as the user named it, and as messages name it ("standard input" for "-").
    const std::string& Path() const { return path_; }
    const std::string& Name() const { return name_; }
    // The next event into event; false at the end of the list.
    bool Next(EventBuffers& event);
    // Timecode mode of the event read last (a frame-code-mode line may change it mid-file).
    uint32_t CurrentMode() const;
    // Where the event read last stood in the file (after the end: the lines behind the last).
    EdlEventPlace Place() const;
    // What the library found looking over the file (the record labels of an inferred rate).
    EdlFileLook Look() const;
    // An EDL_TEXT_* field of the event read last as the file had it, beyond the record's
    // capacity (edlGetEventText); valid until the next call for the field. Zero-terminated.
    std::string_view WholeText(uint32_t field);
    // The whole text, or the record's own (recordText of capacity bytes) where the reader keeps
    // none, as the library's default dialect does.
    std::string WholeTextOr(uint32_t field, const char* recordText, size_t capacity);
    // The record's text of the field (of capacity bytes) is all of the whole text: the reader
    // kept it whole and changed no byte of it.
    bool RecordHoldsWholeText(uint32_t field, const char* text, size_t capacity) const;
    // What the comment lines of the event read last say (before the first event: the lines in
    // front of it), and its marker number index (below notes.markerCount).
    void Notes(EdlEventNotes& notes) const;
    void Marker(uint32_t index, EdlMarker& marker) const;
    // No progress line: for output that goes to the same terminal while the list is read.
    void HideProgress() { progress_->Finish(); }

    // An OpenTimelineIO input: its timeline was made into a list, which is read.
    bool IsTimeline() const { return timeline_ != nullptr; }
    // The timeline's name for a track of the list (0 to 7: V1 to V8, 8 to 23: A1 to A16); empty
    // for a list or a track the timeline does not have.
    std::string TrackName(unsigned channel) const;
    // The tracks that the timeline's events are on, and its name whole.
    uint32_t UsedVideo() const;
    uint32_t UsedAudio() const;
    std::string Title() const;
    // Where the timeline starts and ends in record time (frames of the list's mode): what a
    // timeline holds before its first event and after its last. Nothing for a list.
    std::optional<std::pair<int64_t, int64_t>> TimelineSpan() const;

  private:
    std::string path_;
    std::string name_;
    std::unique_ptr<TemporaryFile> copy_;
    EdlListStruct list_;
    EdlHandle* handle_ = nullptr;
    std::unique_ptr<Progress> progress_;
    int64_t lastPosition_ = -1;
    bool standing_ = false;               // the last record stood where the one before it stood
    std::string texts_[EDL_TEXT_REC_OUT]; // WholeText's buffers, kept from event to event
    uint64_t read_ = 0;                   // records returned
    struct Timeline;
    std::unique_ptr<Timeline> timeline_;
};
