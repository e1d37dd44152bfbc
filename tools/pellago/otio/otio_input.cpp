// An .otio file made into a list that the commands read.
#include "otio_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "../exit_codes.h"
#include "../platform.h"
#include "json_scan.h"
#include "otio_events.h"
#include "otio_read.h"
#include "pellago/pellago.h"

namespace otio {

namespace {

// The cast to unsigned char matters: tolower is undefined for the negative values that bytes above
// 127 take where char is signed.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// A one-line text into a record's buffer of size bytes, cut where it must be.
void Put(char* buffer, size_t size, const std::string& text) {
    // The test against size keeps one byte for the closing zero, so a buffer of 4 holds at most 3
    // characters. Line breaks are dropped and take no room.
    size_t length = 0;
    for (char c : text) {
        if (length + 1 >= size) break;
        if (c == '\n' || c == '\r') continue;
        buffer[length++] = c;
    }
    buffer[length] = 0;
}

// A comment into a record's buffer, as the reader fills it: each line that still fits, the
// others left out.
void PutComment(char* buffer, size_t size, const std::string& text) {
    // Lines are taken or left whole, and a short line may still go in after a longer one was left
    // out: with size 8, "abc\ndefgh\nxy" becomes "abc\nxy", since 3+1+5 is not below 8 but 3+1+2
    // is. Empty lines at the start vanish, because no separator is written while length is 0.
    size_t length = 0;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const size_t line = end - at;
        const size_t separator = length > 0 ? 1 : 0;
        if (length + separator + line < size) {
            if (separator) buffer[length++] = '\n';
            memcpy(buffer + length, text.data() + at, line);
            length += line;
        }
        // After the last line end is text.size(), so this steps past it and ends the loop.
        at = end + 1;
    }
    buffer[length] = 0;
}

// Owns the open list: the constructor creates it, Write adds one event per call in call order, and
// Close must come last, since only it reports a failure to finish the file.
class ListFile {
  public:
    ListFile(const std::string& path, const ListOfTimeline& timeline)
        : path_(path), mode_(timeline.mode) {
        memset(&list_, 0, sizeof list_);
        edlInitEdlListStruct(&list_);
        list_.format = EDL_FORMAT_CMX3600;
        list_.flags = EDL_LIST_STANDARD_CMX;
        list_.tcMode = timeline.mode;
        list_.frameRate = timeline.frameRate;
        list_.columnMask = 0;
        edlFixString(list_.title, timeline.title.c_str(), sizeof list_.title);
        errno = 0;
        handle_ = edlOpen(path.c_str(), nullptr, 1, &list_);
        if (!handle_) throw ToolError(EXIT_OUTPUT, SystemError(path, "cannot create", errno));
        memset(&line_, 0, sizeof line_);
        // The record points into this object's own buffers, and Write refills those without
        // setting the pointers again. A copy would point into the object it came from, and both
        // would close the same handle, hence the deleted copy operations.
        line_.name = name_;
        line_.clipName = clipName_;
        line_.comment = comment_;
        line_.reelName = reel_;
        line_.fileName = file_;
    }
    ~ListFile() {
        // Reached with an open handle only when Close was not called, as when Write throws; the
        // result is dropped because a destructor must not throw.
        if (handle_) edlClose(handle_);
    }
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;

    void Write(const ListEvent& event) {
        edlInitEdlLineStruct(&line_);
        line_.clipNumber = event.number;
        line_.editType = event.editType;
        line_.wipeNumber = event.wipeNumber;
        line_.wipeDuration = event.wipeDuration;
        if (event.keyKind) line_.extraText[0] = event.keyKind;
        line_.videoTracks = event.video;
        line_.audioTracks = event.audio;
        // A clip without a reel reads as OTIO's "AX"; an empty reel here is one that Pellago's own
        // record of the event kept empty, as the list had it.
        Put(reel_, sizeof reel_, event.reel);
        Put(clipName_, sizeof clipName_, event.clipName);
        PutComment(comment_, sizeof comment_, event.comment);
        line_.srcIn = event.times[0];
        line_.srcOut = event.times[1];
        line_.recIn = event.times[2];
        line_.recOut = event.times[3];
        if (event.sourceFrames) line_.eventFlags |= EDL_EVENT_SOURCE_FRAMES;
        if (event.countingMode) {
            // The same labels in the counting the event had: the list writes an FCM line.
            const auto relabel = [&](uint32_t& frames) {
                // Goes through the text so that the label stays and the frame number changes:
                // 00:01:00:02 is frame 1802 in 30 non-drop counting but frame 1800 in 30
                // drop-frame.
                edlParseTimecode(FramesToTimecodeText(frames, mode_).c_str(),
                                 DisplayModeWord(event.countingMode), &frames);
            };
            // Source times given as frames are plain counts with no label to carry over, so only
            // the record times are changed for them.
            if (!event.sourceFrames) {
                relabel(line_.srcIn);
                relabel(line_.srcOut);
            }
            relabel(line_.recIn);
            relabel(line_.recOut);
            line_.eventFlags |= EDL_EVENT_COUNTING;
            if (edlIsDropFrame(event.countingMode)) line_.eventFlags |= EDL_EVENT_DROP_FRAME;
        }
        // Texts past the record's room, and times as the timeline's list wrote them.
        if (event.reel.size() >= sizeof reel_)
            edlSetEventText(handle_, EDL_TEXT_REEL, event.reel.c_str());
        // A text exactly as long as the buffer is already too long, because of the closing zero.
        // The full text has to be handed over before edlWriteLine writes the event.
        if (event.clipName.size() >= sizeof clipName_)
            edlSetEventText(handle_, EDL_TEXT_CLIP_NAME, event.clipName.c_str());
        if (event.comment.size() >= sizeof comment_)
            edlSetEventText(handle_, EDL_TEXT_COMMENT, event.comment.c_str());
        // In the order of ListEvent's times and tokens, so that one index serves all three.
        static const uint32_t TIME_FIELDS[] = {EDL_TEXT_SRC_IN, EDL_TEXT_SRC_OUT, EDL_TEXT_REC_IN,
                                               EDL_TEXT_REC_OUT};
        for (size_t i = 0; i < event.tokens.size() && i < 4; ++i)
            if (!event.tokens[i].empty())
                edlSetEventText(handle_, TIME_FIELDS[i], event.tokens[i].c_str());
        errno = 0;
        if (edlWriteLine(handle_, &line_) != EDL_OK)
            throw ToolError(EXIT_OUTPUT, SystemError(path_, "write failed", errno));
    }

    void Close() {
        errno = 0;
        const uint32_t result = edlClose(handle_);
        // Cleared before the throw, so that the destructor does not close the handle a second
        // time.
        handle_ = nullptr;
        if (result != EDL_OK)
            throw ToolError(EXIT_OUTPUT, SystemError(path_, "write failed", errno));
    }

  private:
    std::string path_;
    // The counting that event times arrive in; Write needs it to turn them back into labels.
    uint32_t mode_;
    EdlListStruct list_;
    EdlHandle* handle_ = nullptr;
    EdlLineStruct line_;
    char name_[EDL_NAME_SIZE] = {};
    char clipName_[EDL_CLIP_NAME_SIZE] = {};
    char comment_[EDL_COMMENT_SIZE] = {};
    char reel_[EDL_REEL_NAME_SIZE] = {};
    char file_[EDL_FILE_NAME_SIZE] = {};
};

} // namespace

bool HasOtioExtension(const std::string& path) {
    // The length test also keeps the subtraction from wrapping on short paths. A bare ".otio" does
    // not count, while "A.OTIO" does.
    return path.size() > 5 && Lower(path.substr(path.size() - 5)) == ".otio";
}

// Judges by the first 4096 bytes alone: a schema key that comes later gives false, as does a file
// that cannot be opened.
bool LooksLikeOtio(const std::string& path) {
    FILE* file = OpenFile(path, "rb");
    if (!file) return false;
    char start[4096];
    const size_t length = fread(start, 1, sizeof start, file);
    fclose(file);
    std::string_view text(start, length);
    // A UTF-8 byte order mark is stepped over, as it would otherwise hide the opening brace.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || text[first] != '{') return false;
    return text.find("\"OTIO_SCHEMA\"") != std::string_view::npos;
}

// Reads path, writes listPath, and names the input as shownName in messages. The whole timeline is
// turned into events before the list file is created, so input that cannot be read leaves listPath
// untouched.
InputFacts ConvertToList(const std::string& path, const std::string& shownName, Rate rate,
                         const std::string& listPath) {
    // Declared outside the block because it outlives the scanner and the timeline, which are gone
    // before writing starts.
    ListOfTimeline list;
    {
        FILE* file = OpenFile(path, "rb");
        if (!file) throw ToolError(EXIT_INPUT, SystemError(shownName, "cannot open", errno));
        try {
            JsonScanner scanner(file);
            Timeline timeline = ReadTimeline(scanner);
            list = ListOf(timeline, rate.mode, rate.frameRate);
        } catch (const JsonError& error) {
            fclose(file);
            throw ToolError(EXIT_INPUT,
                            shownName + ":" + std::to_string(error.Line()) + ": " + error.what());
        } catch (const JsonReadError& error) {
            fclose(file);
            throw ToolError(EXIT_INPUT, SystemError(shownName, "cannot read", error.Error()));
        }
        fclose(file);
    }
    // Printed before the list is created, so the notices appear even if writing then fails.
    for (const Notice& notice : list.notices)
        fprintf(stderr, "pellago: %s:%llu: %s\n", shownName.c_str(),
                static_cast<unsigned long long>(notice.line), notice.message.c_str());

    InputFacts facts;
    facts.title = list.title;
    facts.mode = list.mode;
    facts.start = list.start;
    facts.end = list.end;
    facts.frameRate = list.frameRate;
    for (int i = 0; i < 24; ++i) facts.trackNames[i] = list.trackNames[i];
    ListFile file(listPath, list);
    facts.lines.reserve(list.events.size());
    for (const ListEvent& event : list.events) {
        file.Write(event);
        // One entry per event written, in the same order, so an index into lines is the event's
        // position in the list.
        facts.lines.push_back(event.line);
        // Gathers the tracks used by the events as a union of bits: masks 1 and 2 give 3.
        facts.video |= event.video;
        facts.audio |= event.audio;
    }
    // Called here rather than left to the destructor, so that a failed close becomes a ToolError
    // and no facts are returned for an incomplete list.
    file.Close();
    return facts;
}

} // namespace otio
