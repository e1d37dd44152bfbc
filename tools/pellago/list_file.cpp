// Reading a list through the library.
#include "list_file.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "otio/otio_input.h"
#include "platform.h"

// Zeroing comes first because it would also wipe the five text pointers that Attach() sets. The
// character arrays are already zero through their initialisers in the class.
EventBuffers::EventBuffers() {
    memset(&line_, 0, sizeof line_);
    Attach();
    edlInitEdlLineStruct(&line_);
}

// line_ is still uninitialised here, which is fine because the assignment reads nothing from its
// target and overwrites the whole record.
EventBuffers::EventBuffers(const EventBuffers& other) { *this = other; }

EventBuffers& EventBuffers::operator=(const EventBuffers& other) {
    if (this == &other) return *this;
    // The plain struct copy also brings over the other object's text pointers, which lead into its
    // buffers. Attach() below turns them back to this object's own; without it the copy would
    // dangle once the other is gone.
    line_ = other.line_;
    memcpy(name_, other.name_, sizeof name_);
    memcpy(clipName_, other.clipName_, sizeof clipName_);
    memcpy(comment_, other.comment_, sizeof comment_);
    memcpy(reelName_, other.reelName_, sizeof reelName_);
    memcpy(fileName_, other.fileName_, sizeof fileName_);
    Attach();
    return *this;
}

// Has to run again after anything that overwrites line_ as a whole, since the record holds bare
// pointers into this same object.
void EventBuffers::Attach() {
    line_.name = name_;
    line_.clipName = clipName_;
    line_.comment = comment_;
    line_.reelName = reelName_;
    line_.fileName = fileName_;
}

namespace {
uint32_t toolListFlags = EDL_LIST_STANDARD_CMX;
} // namespace

uint32_t ToolListFlags() { return toolListFlags; }

// Reaches only lists opened afterwards: ListReader takes the flags once, in its constructor.
void UseLibraryDefault() { toolListFlags = 0; }

Progress::Progress(const std::string& label, uint64_t total)
    : label_(label), total_(total), active_(total > PROGRESS_MIN_BYTES && isatty(STDERR_FILENO)) {}

Progress::~Progress() { Finish(); }

void Progress::Update(uint64_t done) {
    if (!active_) return;
    // A position at or past the total shows as 100. With a total of 8388608 bytes, 2097152 done
    // gives 25.
    const int percent = static_cast<int>(done >= total_ ? 100 : done * 100 / total_);
    // Redraws only when the whole percentage changes, not for each event. shown_ starts at -1, so
    // 0% is drawn too.
    if (percent == shown_) return;
    shown_ = percent;
    fprintf(stderr, "\rpellago: %s %3d%%", label_.c_str(), percent);
    fflush(stderr);
}

// May be called repeatedly: the first call clears active_, which turns later calls and updates
// into no-ops. The line is erased only if a percentage was ever drawn.
void Progress::Finish() {
    if (!active_) return;
    active_ = false;
    if (shown_ >= 0) fputs("\r\033[K", stderr);
    fflush(stderr);
}

uint64_t CheckReadableFile(const std::string& path) {
    const FileStatus status = StatusOf(path);
    if (!status.exists) throw ToolError(EXIT_INPUT, SystemError(path, "cannot open", status.error));
    // Needs its own test because on some systems opening a directory for reading succeeds and only
    // the read fails.
    if (status.directory) throw ToolError(EXIT_INPUT, SystemError(path, "cannot open", EISDIR));
    // The status does not tell whether this process may read the file, so it is opened once and
    // closed again.
    FILE* probe = OpenFile(path, "rb");
    if (!probe) throw ToolError(EXIT_INPUT, SystemError(path, "cannot open", errno));
    fclose(probe);
    return status.size;
}

void RefuseInputOnStandardOutput(const std::string& path) {
    if (path != "-" && StandardOutputIsFile(path))
        throw ToolError(EXIT_USAGE, path + ": is standard output as well; not writing into the "
                                           "list being read");
}

namespace {

// Every byte of the input that the library cannot open itself, in a temporary file.
std::unique_ptr<TemporaryFile> CopyInput(const std::string& path, const std::string& name) {
    FILE* source = path == "-" ? stdin : OpenFile(path, "rb");
    if (!source) throw ToolError(EXIT_INPUT, SystemError(name, "cannot open", errno));
    const auto closeSource = [&] {
        if (source != stdin) fclose(source);
    };
    const std::string folder = TemporaryFolder();
    std::unique_ptr<TemporaryFile> copy;
    try {
        copy = std::make_unique<TemporaryFile>(folder, "copy of " + name + " in " + folder,
                                               EXIT_INPUT);
    } catch (...) {
        // Nothing else owns the source stream yet, so it is closed by hand before the exception
        // travels on.
        closeSource();
        throw;
    }
    FILE* target = OpenFile(copy->Path(), "wb");
    int readError = 0;
    // A target that could not be opened counts as a write error: the loop is skipped and the
    // failure is reported at the end, after the source is closed.
    int writeError = target ? 0 : errno;
    std::vector<char> buffer(1 << 16);
    while (!writeError && !StopRequested()) {
        const size_t count = fread(buffer.data(), 1, buffer.size(), source);
        if (count == 0) {
            // EIO stands in when errno is 0, since a zero here would pass for success.
            if (ferror(source)) readError = errno ? errno : EIO;
            break;
        }
        if (fwrite(buffer.data(), 1, count, target) != count) writeError = errno ? errno : EIO;
    }
    // Closing flushes what stdio still holds, so a full disk may show up only here. An earlier
    // write error is kept, as it is the first cause.
    if (target && fclose(target) != 0 && !writeError) writeError = errno ? errno : EIO;
    closeSource();
    if (StopRequested()) throw ToolError(EXIT_INPUT, name + ": interrupted");
    if (readError) throw ToolError(EXIT_INPUT, SystemError(name, "cannot read", readError));
    if (writeError)
        throw ToolError(EXIT_INPUT, SystemError("copy of " + name + " in " + folder, "write failed",
                                                writeError));
    return copy;
}

} // namespace

// What reading an OpenTimelineIO input keeps: the list made of its timeline, and where each
// event of that list stands in the user's file.
struct ListReader::Timeline {
    std::unique_ptr<TemporaryFile> list;
    otio::InputFacts facts;
};

ListReader::ListReader(const std::string& path, Rate rate)
    : path_(path), name_(path == "-" ? "standard input" : path) {
    RefuseInputOnStandardOutput(path);
    std::string readPath = path;
    uint64_t size = 0;
    if (path == "-" || IsStreamFile(path)) {
        copy_ = CopyInput(path, name_);
        readPath = copy_->Path();
        size = StatusOf(readPath).size;
    } else {
        size = CheckReadableFile(path);
    }
    uint32_t flags = ToolListFlags();
    if (otio::HasOtioExtension(path) || otio::LooksLikeOtio(readPath)) {
        // The list is the tool's own: it is read in the dialect it was written in, and its
        // size says nothing of the work left.
        timeline_ = std::make_unique<Timeline>();
        const std::string folder = TemporaryFolder();
        timeline_->list = std::make_unique<TemporaryFile>(
            folder, "list made of " + name_ + " in " + folder, EXIT_INPUT);
        timeline_->facts = otio::ConvertToList(readPath, name_, rate, timeline_->list->Path());
        readPath = timeline_->list->Path();
        size = 0;
        flags = EDL_LIST_STANDARD_CMX;
    }
    progress_ = std::make_unique<Progress>("reading " + name_, size);
    if (readPath.size() >= EDL_MAX_PATH)
        throw ToolError(EXIT_INPUT, name_ + ": path too long (at most " +
                                        std::to_string(EDL_MAX_PATH - 1) + " bytes)");
    // The initialiser leaves the column mask and the column titles as the memory held them.
    memset(&list_, 0, sizeof list_);
    edlInitEdlListStruct(&list_);
    list_.tcMode = timeline_ ? timeline_->facts.mode : rate.mode;
    list_.frameRate = timeline_ ? timeline_->facts.frameRate : rate.frameRate;
    list_.flags = flags | (rate.infer && !timeline_ ? EDL_LIST_INFER_RATE : 0);
    handle_ = edlOpen(readPath.c_str(), nullptr, 0, &list_);
    if (!handle_ && timeline_ && timeline_->facts.lines.empty()) {
        // A timeline without clips makes a list of no events, which has no format to detect.
        list_.format = FORMAT_OTIO;
        edlFixString(list_.title, timeline_->facts.title.c_str(), sizeof list_.title);
        return;
    }
    if (!handle_) throw ToolError(EXIT_INPUT, name_ + ": format not recognised");
    if (timeline_) list_.format = FORMAT_OTIO;
}

// The body runs before the members are destroyed, so the library closes its file before copy_ is
// released.
ListReader::~ListReader() {
    if (handle_) edlClose(handle_);
}

bool ListReader::Next(EventBuffers& event) {
    if (!handle_) return false;
    const uint32_t result = edlReadLine(handle_, &event.Line());
    if (result == EDL_ERR_END_OF_FILE || result == EDL_ERR_NO_MORE_LINES) {
        progress_->Finish();
        return false;
    }
    // The comma-separated reader takes only lists whose title row it found (XFile3 exports).
    if (result == EDL_ERR_NULL_HANDLE && list_.format == EDL_FORMAT_CSV)
        throw ToolError(EXIT_INPUT, name_ + ": events cannot be read: a comma-separated list "
                                            "needs the title row of an XFile3 export");
    if (result != EDL_OK)
        throw ToolError(EXIT_INPUT,
                        name_ + ": events cannot be read (result " + std::to_string(result) + ")");
    // Every event takes at least one line; a reader that stands still would never end. The two
    // records of a transition pair come from lines read together, so one record may stand
    // where the one before it stood.
    uint64_t position = 0;
    if (edlGetReadPosition(handle_, &position) == EDL_OK) {
        const bool stands = lastPosition_ >= 0 && position == static_cast<uint64_t>(lastPosition_);
        if ((lastPosition_ >= 0 && position < static_cast<uint64_t>(lastPosition_)) ||
            (stands && standing_))
            throw ToolError(EXIT_INPUT, name_ + ": reading made no progress");
        standing_ = stands;
        lastPosition_ = static_cast<int64_t>(position);
        progress_->Update(position);
    }
    ++read_;
    return true;
}

uint32_t ListReader::CurrentMode() const {
    uint32_t mode = list_.tcMode;
    if (handle_) edlGetEventTcMode(handle_, &mode);
    return mode;
}

EdlFileLook ListReader::Look() const {
    EdlFileLook look;
    memset(&look, 0, sizeof look);
    look.size = sizeof look;
    edlGetFileLook(handle_, &look);
    return look;
}

std::string_view ListReader::WholeText(uint32_t field) {
    std::string& text = texts_[field - 1];
    // Most texts are short: one call fills the buffer, a second one a longer text.
    if (text.size() < 256) text.resize(256);
    uint32_t length = 0;
    if (edlGetEventText(handle_, field, text.data(), static_cast<uint32_t>(text.size()), &length) !=
        EDL_OK)
        return {};
    if (length >= text.size()) {
        text.resize(length + 1);
        if (edlGetEventText(handle_, field, text.data(), static_cast<uint32_t>(text.size()),
                            &length) != EDL_OK)
            return {};
    }
    return std::string_view(text.data(), length);
}

std::string ListReader::WholeTextOr(uint32_t field, const char* recordText, size_t capacity) {
    const std::string_view whole = WholeText(field);
    return std::string(whole.empty() ? BufferText(recordText, capacity) : whole);
}

bool ListReader::RecordHoldsWholeText(uint32_t field, const char* text, size_t capacity) const {
    if (!text) return false;
    const size_t length = strnlen(text, capacity);
    // A record full to its capacity may have been cut; the records show control characters of
    // a clip name or a comment as "!", and the reel as it stands.
    if (length + 1 >= capacity) return false;
    if (field == EDL_TEXT_REEL) return true;
    if (memchr(text, '!', length)) return false;
    // A comment line that did not fit is left out of the record whole, also from a short one.
    if (field != EDL_TEXT_COMMENT) return true;
    uint32_t whole = 0;
    return edlGetEventText(handle_, field, nullptr, 0, &whole) == EDL_OK && whole == length;
}

EdlEventPlace ListReader::Place() const {
    EdlEventPlace place;
    memset(&place, 0, sizeof place);
    place.size = sizeof place;
    if (handle_) edlGetEventPlace(handle_, &place);
    if (timeline_) {
        // The lines of the list made of the timeline mean nothing to the user: an event stands
        // at the line of its clip in the file, and a timeline has no lines that were not read,
        // nor frame-code-mode lines, whose absence means nothing for it either.
        const std::vector<uint64_t>& lines = timeline_->facts.lines;
        const bool event = place.firstLine != 0 && read_ > 0 && read_ <= lines.size();
        place.firstLine = place.lastLine = event ? lines[read_ - 1] : 0;
        place.skippedLines = 0;
        place.firstSkippedLine = 0;
        place.fcmLines = 1;
        if (!event) place.problems = 0;
    }
    return place;
}

uint32_t ListReader::UsedVideo() const { return timeline_ ? timeline_->facts.video : 0; }

uint32_t ListReader::UsedAudio() const { return timeline_ ? timeline_->facts.audio : 0; }

std::string ListReader::Title() const {
    return timeline_ ? timeline_->facts.title
                     : std::string(list_.title, strnlen(list_.title, sizeof list_.title));
}

std::optional<std::pair<int64_t, int64_t>> ListReader::TimelineSpan() const {
    if (!timeline_) return std::nullopt;
    return std::make_pair(timeline_->facts.start, timeline_->facts.end);
}

std::string ListReader::TrackName(unsigned channel) const {
    if (!timeline_ || channel >= 24) return {};
    return timeline_->facts.trackNames[channel];
}

void ListReader::Notes(EdlEventNotes& notes) const {
    notes.size = sizeof notes;
    if (edlGetEventNotes(handle_, &notes) != EDL_OK) {
        memset(&notes, 0, sizeof notes);
        notes.size = sizeof notes;
    }
}

void ListReader::Marker(uint32_t index, EdlMarker& marker) const {
    marker.size = sizeof marker;
    if (edlGetEventMarker(handle_, index, &marker) != EDL_OK) {
        memset(&marker, 0, sizeof marker);
        marker.size = sizeof marker;
    }
}
