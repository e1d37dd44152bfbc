// pellago events: every event of a list.
#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <vector>

#include "catalogue.h"
#include "commands.h"
#include "event_text.h"
#include "list_file.h"
#include "notes_text.h"
#include "output.h"
#include "output/list_json.h"

using json = nlohmann::ordered_json;

namespace {

// Each event is printed as it is read, so that memory stays flat and the first lines show at
// once whatever the size of the list. The texts of one event are made in buffers that every
// event reuses.

// A text that snprintf wrote into buffer.
std::string_view Written(const char* buffer, int length, size_t size) {
    if (length < 0) return {};
    return std::string_view(buffer, std::min(static_cast<size_t>(length), size - 1));
}

// Texts made from a key (a set of tracks, a field mask) of which a list uses few: the texts
// of the last keys are kept, so that an event rarely makes one.
class KeptTexts {
  public:
    template <typename Make> std::string_view Of(uint64_t key, Make make) {
        if (entries_[last_].used && entries_[last_].key == key) return entries_[last_].text;
        for (size_t i = 0; i < KEPT; ++i) {
            if (entries_[i].used && entries_[i].key == key) {
                last_ = i;
                return entries_[i].text;
            }
        }
        last_ = next_++ % KEPT;
        Entry& entry = entries_[last_];
        entry.used = true;
        entry.key = key;
        entry.text.clear();
        make(entry.text);
        return entry.text;
    }

  private:
    static constexpr size_t KEPT = 8;
    struct Entry {
        bool used = false;
        uint64_t key = 0;
        std::string text;
    };
    Entry entries_[KEPT];
    size_t next_ = 0;
    size_t last_ = 0;
};

uint64_t TracksKey(uint32_t video, uint32_t audio) { return uint64_t{video} << 32 | audio; }

// The channel field of the standard event line, with the AUD line's channels behind it.
void MakeChannels(std::string& out, uint32_t video, uint32_t audio) {
    char text[EDL_CHANNEL_CODE_SIZE + 16];
    const uint32_t aud = edlChannelCode(video, audio, text, EDL_CHANNEL_CODE_SIZE);
    const size_t length = strnlen(text, EDL_CHANNEL_CODE_SIZE);
    if (!aud) {
        out.assign(text, length);
        return;
    }
    const int added = snprintf(text + length, sizeof text - length, " AUD%s%s",
                               aud & 0x4u ? " 3" : "", aud & 0x8u ? " 4" : "");
    out = Written(text, static_cast<int>(length) + added, sizeof text);
}

// The numbered tracks, joined by separator (and each quoted, for JSON).
void MakeTracks(std::string& out, uint32_t video, uint32_t audio, std::string_view separator,
                bool quoted) {
    const auto add = [&](char kind, unsigned index) {
        if (!out.empty()) out += separator;
        if (quoted) out += '"';
        out += TrackName(kind, index);
        if (quoted) out += '"';
    };
    for (unsigned track = 0; track < 8; ++track)
        if (video & (1u << track)) add('V', track);
    for (unsigned track = 0; track < 16; ++track)
        if (audio & (1u << track)) add('A', track);
}

// The names of a word's bits (a field mask, event flags), joined by a separator (and each
// quoted, for JSON).
template <typename NameOf>
void MakeBitNames(std::string& out, uint32_t mask, std::string_view separator, bool quoted,
                  NameOf nameOf) {
    char hex[16];
    for (uint32_t bit = 1; bit != 0; bit <<= 1) {
        if (!(mask & bit)) continue;
        if (!out.empty()) out += separator;
        if (quoted) out += '"';
        out += nameOf(bit, hex);
        if (quoted) out += '"';
    }
}

// The texts of one list's events in one output form: tracks and field masks, joined by
// separator (and each quoted, for JSON).
class ListTexts {
  public:
    ListTexts(std::string_view separator, bool quoted) : separator_(separator), quoted_(quoted) {}

    std::string_view Tracks(uint32_t video, uint32_t audio) {
        return tracks_.Of(TracksKey(video, audio), [&](std::string& out) {
            MakeTracks(out, video, audio, separator_, quoted_);
        });
    }
    std::string_view Fields(uint32_t mask) {
        return fields_.Of(mask, [&](std::string& out) {
            MakeBitNames(out, mask, separator_, quoted_, FieldName);
        });
    }
    std::string_view EventFlags(uint32_t flags) {
        return eventFlags_.Of(flags, [&](std::string& out) {
            MakeBitNames(out, flags, separator_, quoted_, EventFlagName);
        });
    }

  private:
    std::string_view separator_;
    bool quoted_;
    KeptTexts tracks_, fields_, eventFlags_;
};

// The edit and tracks of an event, which most events share with one shortly before them: the
// texts made of them are made once a shape, and kept while the list uses it.
class Shapes {
  public:
    static constexpr size_t KEPT = 8;
    struct Entry {
        uint64_t serial = 0; // 0: none yet; else new with each shape the entry takes
        uint32_t video = 0, audio = 0, fieldMask = 0, eventFlags = 0;
        int32_t wipeNumber = 0, wipeDuration = 0;
        char editType = 0; // as read
        std::string extraText;
        std::string channels;
        char transitionText[48] = {};
        std::string_view transition;

        bool Is(const EdlLineStruct& event, std::string_view extra) const {
            return serial != 0 && video == event.videoTracks && audio == event.audioTracks &&
                   fieldMask == event.fieldMask && eventFlags == event.eventFlags &&
                   wipeNumber == event.wipeNumber && wipeDuration == event.wipeDuration &&
                   editType == event.editType && extraText == extra;
        }
    };

    // The entry of the event's shape (extra: its extra text), made when the list has not used
    // it lately.
    size_t Of(const EdlLineStruct& event, std::string_view extra) {
        if (entries_[last_].Is(event, extra)) return last_;
        for (size_t i = 0; i < KEPT; ++i) {
            if (entries_[i].Is(event, extra)) return last_ = i;
        }
        last_ = next_++ % KEPT;
        Entry& entry = entries_[last_];
        entry.serial = ++serial_;
        entry.video = event.videoTracks;
        entry.audio = event.audioTracks;
        entry.fieldMask = event.fieldMask;
        entry.eventFlags = event.eventFlags;
        entry.wipeNumber = event.wipeNumber;
        entry.wipeDuration = event.wipeDuration;
        entry.editType = event.editType;
        entry.extraText.assign(extra);
        MakeChannels(entry.channels, event.videoTracks, event.audioTracks);
        entry.transition = TransitionText(event, entry.transitionText);
        return last_;
    }
    const Entry& operator[](size_t index) const { return entries_[index]; }

  private:
    Entry entries_[KEPT];
    uint64_t serial_ = 0;
    size_t next_ = 0;
    size_t last_ = 0;
};

// A text of the record: up to its first zero byte, or its capacity (the size of its buffer).
struct RecordText {
    const char* data = nullptr;
    size_t capacity = 0;
    std::string_view View() const {
        return data ? std::string_view(data, strnlen(data, capacity)) : std::string_view();
    }
};

// One event as the outputs show it.
struct EventText {
    bool outPointsAsWritten = false; // of the list (OutPointsAsWritten)
    uint32_t number = 0;
    RecordText reel, name, clipName, comment, fileName;
    std::string_view extraText;
    char editType = 'C';
    int32_t wipeNumber = 0;
    int32_t wipeDuration = 0;
    uint32_t video = 0, audio = 0;
    uint32_t fieldMask = 0;
    uint32_t eventFlags = 0;
    uint32_t listNumber = 0;
    uint32_t frames[4] = {}; // source in, source out, record in, record out
    std::string_view timecodes[4];
    uint32_t markFrames[2] = {}; // mark in, mark out
    std::string_view markTimecodes[2];
    int32_t auxFrames = 0; // the auxiliary time (an audio offset may be negative)
    std::string_view auxTimecode;
    std::string_view channels, transition;
    // The event's shape: its index in shapes, and the serial of the shape it holds.
    size_t shape = 0;
    uint64_t shapeSerial = 0;
    // The buffers of the texts above.
    char timecodeText[4][EDL_TIMECODE_TEXT_SIZE] = {};
    char markText[2][EDL_TIMECODE_TEXT_SIZE] = {};
    char auxText[1 + EDL_TIMECODE_TEXT_SIZE] = {}; // a sign and a label
    uint32_t auxWord = UINT32_MAX; // auxText was made of auxFrames in this mode word (none yet)
    // The record out above was made of these (none yet).
    uint32_t recordOutFrames = 0;
    uint32_t recordOutWord = UINT32_MAX;
    Shapes shapes;
    // What the event's comment lines say, and the timecode mode of its times.
    const EventNotesText* notes = nullptr;
    uint32_t mode = 0;
};

// A text as the file had it: the record's own buffer where it holds all of it, else the
// reader's whole text (ListReader::WholeText), which ends with a zero.
RecordText WholeText(ListReader& reader, uint32_t field, const char* text, size_t capacity) {
    if (reader.RecordHoldsWholeText(field, text, capacity)) return {text, capacity};
    const std::string_view whole = reader.WholeText(field);
    return {whole.data(), whole.size() + 1};
}

void Describe(ListReader& reader, const EventBuffers& buffers, const EventNotesText& notes,
              EventText& text) {
    const uint32_t mode = reader.CurrentMode();
    const EdlLineStruct& event = buffers.Line();
    text.notes = &notes;
    text.mode = mode;
    text.number = event.clipNumber;
    // The reel, the clip name and the comment as the file had them, longer than the record's.
    text.reel = WholeText(reader, EDL_TEXT_REEL, event.reelName, EDL_REEL_NAME_SIZE);
    text.editType = event.editType ? event.editType : 'C';
    text.wipeNumber = event.wipeNumber;
    text.wipeDuration = event.wipeDuration;
    text.extraText = BufferText(event.extraText, sizeof event.extraText);
    text.video = event.videoTracks;
    text.audio = event.audioTracks;
    text.fieldMask = event.fieldMask;
    text.frames[0] = event.srcIn;
    text.frames[1] = ShownOut(text.outPointsAsWritten, event.srcIn, event.srcOut);
    text.frames[2] = event.recIn;
    text.frames[3] = ShownOut(text.outPointsAsWritten, event.recIn, event.recOut);
    text.shape = text.shapes.Of(event, text.extraText);
    const Shapes::Entry& shape = text.shapes[text.shape];
    text.shapeSerial = shape.serial;
    text.channels = shape.channels;
    text.transition = shape.transition;
    const uint32_t word = DisplayModeWord(mode);
    // A list's record in is mostly the record out before it: that label is kept, not made again.
    const bool recordRunsOn = word == text.recordOutWord && text.frames[2] == text.recordOutFrames;
    for (int i = 0; i < 4; ++i) {
        char* timecode = text.timecodeText[i];
        if (i == 2 && recordRunsOn) {
            memcpy(timecode, text.timecodeText[3], sizeof text.timecodeText[3]);
            text.timecodes[2] = std::string_view(timecode, text.timecodes[3].size());
            continue;
        }
        const uint32_t length =
            edlFormatTimecode(text.frames[i], word, timecode, sizeof text.timecodeText[i]);
        text.timecodes[i] =
            std::string_view(timecode, std::min<size_t>(length, sizeof text.timecodeText[i] - 1));
    }
    text.recordOutFrames = text.frames[3];
    text.recordOutWord = word;
    // Mark in and out are mostly the source times, whose labels are made already.
    text.markFrames[0] = event.markIn;
    text.markFrames[1] = event.markOut;
    for (int i = 0; i < 2; ++i) {
        char* timecode = text.markText[i];
        if (text.markFrames[i] == text.frames[i]) {
            memcpy(timecode, text.timecodeText[i], sizeof text.timecodeText[i]);
            text.markTimecodes[i] = std::string_view(timecode, text.timecodes[i].size());
            continue;
        }
        const uint32_t length =
            edlFormatTimecode(text.markFrames[i], word, timecode, sizeof text.markText[i]);
        text.markTimecodes[i] =
            std::string_view(timecode, std::min<size_t>(length, sizeof text.markText[i] - 1));
    }
    // The auxiliary time is mostly the same from one event to the next (mostly 0).
    if (word != text.auxWord || event.auxTime != text.auxFrames || text.auxTimecode.empty()) {
        text.auxFrames = event.auxTime;
        text.auxWord = word;
        const bool negative = event.auxTime < 0;
        text.auxText[0] = '-';
        const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(event.auxTime)
                                            : static_cast<uint32_t>(event.auxTime);
        const uint32_t length =
            edlFormatTimecode(magnitude, word, text.auxText + negative, EDL_TIMECODE_TEXT_SIZE);
        text.auxTimecode = std::string_view(
            text.auxText, negative + std::min<size_t>(length, EDL_TIMECODE_TEXT_SIZE - 1));
    }
    text.eventFlags = event.eventFlags;
    text.listNumber = event.listNumber;
    text.name = {event.name, buffers.NAME_BUFFER_SIZE};
    text.clipName = WholeText(reader, EDL_TEXT_CLIP_NAME, event.clipName, EDL_CLIP_NAME_SIZE);
    text.comment = WholeText(reader, EDL_TEXT_COMMENT, event.comment, EDL_COMMENT_SIZE);
    text.fileName = {event.fileName, EDL_FILE_NAME_SIZE};
}

class EventPrinter {
  public:
    virtual ~EventPrinter() = default;
    // ahead: the notes of the lines in front of the first event, which belong to none.
    virtual void Begin(const EventNotesText& /*ahead*/, uint32_t /*mode*/) {}
    virtual void Event(const EventText& text) = 0;
    virtual void End(const EdlListStruct&, const EdlFileLook&, uint64_t) {}
};

// The table: fixed column widths, so that each row is printed as it comes. A text wider than its
// column pushes the rest of its own row only. Under each row, the numbered tracks below the
// channels and the frame counts below the timecodes; then the comment one line per line, the
// file name and the field mask.
class TablePrinter : public EventPrinter {
  public:
    void Begin(const EventNotesText& ahead, uint32_t mode) override {
        const std::string_view titles[] = {"NUM",       "REEL",       "CHANNELS",  "EDIT",
                                           "SOURCE IN", "SOURCE OUT", "RECORD IN", "RECORD OUT",
                                           "NAME",      "CLIP NAME"};
        for (size_t column = 0; column < std::size(titles); ++column) Cell(column, titles[column]);
        EndRow();
        for (uint32_t i = 0; i < ahead.MarkerCount(); ++i)
            MarkerNote("list marker: ", ahead.Markers()[i], mode);
    }

    void Event(const EventText& text) override {
        EventNumber(text.number);
        Shown(1, text.reel.View());
        AsciiCell(2, text.channels);
        Cell(3, text.transition);
        for (size_t i = 0; i < 4; ++i) AsciiCell(4 + i, text.timecodes[i]);
        Shown(8, text.name.View());
        Shown(9, text.clipName.View());
        EndRow();

        Cell(0, {});
        Cell(1, {});
        AsciiCell(2, texts_.Tracks(text.video, text.audio));
        Cell(3, {});
        for (size_t i = 0; i < 4; ++i) NumberCell(4 + i, text.frames[i]);
        EndRow();

        Note("comment: ", text.comment.View());
        if (!text.notes->Empty()) Notes(*text.notes, text.mode);
        if (const std::string_view fileName = text.fileName.View(); !fileName.empty())
            Note("file: ", fileName);
        line_ += NOTE_INDENT;
        line_ += "fields: ";
        line_ += texts_.Fields(text.fieldMask);
        line_ += '\n';
    }

  private:
    static constexpr size_t WIDTHS[] = {4, 8, 14, 8, 11, 11, 11, 11, 10, 0};
    static constexpr std::string_view NOTE_INDENT = "      ";

    // The event number, right in its column.
    void EventNumber(uint32_t number) {
        const size_t digits = number < 10 ? 1 : number < 100 ? 2 : number < 1000 ? 3 : WIDTHS[0];
        char* p = line_.Room(WIDTHS[0] + NUMBER_ROOM);
        memset(p, ' ', WIDTHS[0] - digits);
        line_.Commit(PutNumber(p + WIDTHS[0] - digits, number));
    }
    // Cells of ASCII text (labels, channels, tracks) and of numbers, left in their column: each
    // character takes a column.
    void AsciiCell(size_t column, std::string_view cell) {
        char* p = line_.Room(2 + cell.size() + WIDTHS[column]);
        memcpy(p, "  ", 2);
        Pad(PutText(p + 2, cell), cell.size(), column);
    }
    void NumberCell(size_t column, uint32_t value) {
        char* const p = line_.Room(2 + NUMBER_ROOM + WIDTHS[column]);
        memcpy(p, "  ", 2);
        char* const end = PutNumber(p + 2, value);
        Pad(end, static_cast<size_t>(end - p - 2), column);
    }
    void Pad(char* end, size_t shown, size_t column) {
        const size_t padding = shown < WIDTHS[column] ? WIDTHS[column] - shown : 0;
        memset(end, ' ', padding);
        line_.Commit(end + padding);
    }

    // The cells of a line, each two blanks after the one before it; the last column is not
    // padded.
    void Cell(size_t column, std::string_view cell) {
        if (column > 0) line_ += "  ";
        AppendPadded(line_, cell, WIDTHS[column], column == 0 ? Table::RIGHT : Table::LEFT);
    }
    // A list text in a cell, its control characters as escapes.
    void Shown(size_t column, std::string_view cell) {
        line_ += "  ";
        AppendPaddedPrintable(line_, cell, WIDTHS[column], Table::LEFT);
    }
    // Trailing blanks are left out (the line before ends with its line feed).
    void EndRow() {
        line_.TrimBlanks();
        line_ += '\n';
    }

    // What the comment lines say, a line each.
    void Notes(const EventNotesText& notes, uint32_t mode) {
        const EdlEventNotes& n = notes.Notes();
        for (uint32_t i = 0; i < notes.MarkerCount(); ++i)
            MarkerNote("marker: ", notes.Markers()[i], mode);
        if (HasCdl(n)) Note("cdl: ", CdlText(n));
        if (n.have & EDL_NOTES_SPEED) Note("speed: ", SpeedText(n, mode));
        if (n.have & EDL_NOTES_SOURCE_FILE) Note("source file: ", n.sourceFile);
        if (n.have & EDL_NOTES_EFFECT) Note("effect: ", n.effectName);
    }
    void MarkerNote(std::string_view label, const EdlMarker& marker, uint32_t mode) {
        Note(label, MarkerText(marker, mode));
        Note("  note: ", marker.comment);
    }

    // A long text on lines of its own: "comment: " and its first line, the others below it.
    void Note(std::string_view label, std::string_view text) {
        if (text.empty()) return;
        bool first = true;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            line_ += NOTE_INDENT;
            if (first)
                line_ += label;
            else
                line_.Append(label.size(), ' ');
            AppendPrintable(line_, text.substr(start, end - start));
            line_ += '\n';
            first = false;
            start = end + 1;
        }
    }

    OutBuffer& line_ = Out();
    ListTexts texts_{" ", false};
};

// RFC 4180 with CRLF. The columns of earlier versions keep their places; new ones follow them.
class CsvPrinter : public EventPrinter {
  public:
    void Begin(const EventNotesText&, uint32_t) override {
        WriteOut("number,reel,tracks,edit_type,wipe_number,wipe_duration,extra_text,source_in,"
                 "source_out,record_in,record_out,source_in_frames,source_out_frames,"
                 "record_in_frames,record_out_frames,name,clip_name,comment,file_name,fields,"
                 "channels,transition,event_flags,mark_in,mark_out,mark_in_frames,"
                 "mark_out_frames,aux_tc1,aux_tc1_frames,list_number,markers,slope,offset,power,"
                 "saturation,speed,speed_ratio,source_file,effect\r\n");
    }

    // The row is written in one piece, into room for the longest row an event can make. The
    // columns that come of the event's shape are made once a shape.
    void Event(const EventText& text) override {
        Fragments& shape = shapes_[text.shape];
        if (shape.serial != text.shapeSerial) Make(shape, text);
        const size_t room = ROW_ROOM + shape.middle.size() + shape.tail.size() +
                            CsvRoom(text.reel.capacity) + CsvRoom(text.clipName.capacity) +
                            CsvRoom(text.comment.capacity);
        char* const start = row_.Room(room);
        char* p = PutNumber(start, text.number);
        *p++ = ',';
        p = PutCsvUtf8(p, text.reel.data, text.reel.capacity);
        p = PutText(p, shape.middle);
        for (size_t i = 0; i < 4; ++i) {
            // Each label fills a buffer of its own: copied whole, kept up to its length.
            *p++ = ',';
            memcpy(p, text.timecodeText[i], sizeof text.timecodeText[i]);
            p += text.timecodes[i].size();
        }
        for (uint32_t frames : text.frames) {
            *p++ = ',';
            p = PutNumber(p, frames);
        }
        for (const RecordText& listText : {text.name, text.clipName, text.comment, text.fileName}) {
            *p++ = ',';
            p = PutCsvUtf8(p, listText.data, listText.capacity);
        }
        p = PutText(p, shape.tail);
        for (size_t i = 0; i < 2; ++i) {
            *p++ = ',';
            memcpy(p, text.markText[i], sizeof text.markText[i]);
            p += text.markTimecodes[i].size();
        }
        for (uint32_t frames : text.markFrames) {
            *p++ = ',';
            p = PutNumber(p, frames);
        }
        *p++ = ',';
        memcpy(p, text.auxText, sizeof text.auxText);
        p += text.auxTimecode.size();
        *p++ = ',';
        p = PutNumber(p, text.auxFrames);
        *p++ = ',';
        p = PutNumber(p, text.listNumber);
        assert(static_cast<size_t>(p - start) <= room);
        row_.Commit(p);
        // The columns of the comment lines' notes end the row.
        if (text.notes->Empty())
            row_ += ",0,,,,,,,,\r\n";
        else
            NoteColumns(*text.notes);
    }

  private:
    // The columns of a shape: those from tracks to extra text, and those from fields to event
    // flags.
    struct Fragments {
        uint64_t serial = 0;
        std::string middle, tail;
    };

    // The columns of what the comment lines say: the markers counted, the grade's numbers, the
    // M2 line's frames a second and their ratio to the list's, the source file, the effect.
    void NoteColumns(const EventNotesText& notes) {
        const EdlEventNotes& n = notes.Notes();
        const bool sop = n.have & EDL_NOTES_SLOPE;
        const bool speed = n.have & EDL_NOTES_SPEED;
        const std::string_view sourceFile = n.sourceFile, effect = n.effectName;
        char* p = row_.Room(NUMBER_ROOM + 9 * 3 * DOUBLE_ROOM + CsvRoom(sourceFile.size()) +
                            CsvRoom(effect.size()) + 16);
        *p++ = ',';
        p = PutNumber(p, n.markerCount);
        for (const double(*triple)[3] : {&n.slope, &n.offset, &n.power}) {
            *p++ = ',';
            if (sop) p = PutTriple(p, *triple);
        }
        *p++ = ',';
        if (n.have & EDL_NOTES_SATURATION) p = PutDouble(p, n.saturation);
        *p++ = ',';
        if (speed) p = PutDouble(p, n.speedFps);
        *p++ = ',';
        if (speed) p = PutDouble(p, n.speedRatio);
        *p++ = ',';
        p = PutCsvUtf8(p, sourceFile);
        *p++ = ',';
        p = PutCsvUtf8(p, effect);
        *p++ = '\r';
        *p++ = '\n';
        row_.Commit(p);
    }

    // Room for all of a row but its shape's columns and its whole texts.
    static constexpr size_t ROW_ROOM =
        NUMBER_ROOM + 4 * (1 + EDL_TIMECODE_TEXT_SIZE) + 4 * (1 + NUMBER_ROOM) + 4 +
        CsvRoom(EDL_NAME_SIZE) + CsvRoom(EDL_FILE_NAME_SIZE) + 2 * (1 + EDL_TIMECODE_TEXT_SIZE) +
        2 * (1 + NUMBER_ROOM) + 2 + EDL_TIMECODE_TEXT_SIZE + 2 * (1 + NUMBER_ROOM) + 2;

    void Make(Fragments& shape, const EventText& text) {
        const std::string_view tracks = texts_.Tracks(text.video, text.audio);
        const std::string_view fields = texts_.Fields(text.fieldMask);
        shape.serial = text.shapeSerial;
        shape.middle.resize(5 + tracks.size() + CsvRoom(1) + 2 * NUMBER_ROOM +
                            CsvRoom(text.extraText.size()));
        char* p = shape.middle.data();
        *p++ = ',';
        p = PutText(p, tracks);
        *p++ = ',';
        p = PutCsvUtf8(p, std::string_view(&text.editType, 1));
        *p++ = ',';
        p = PutNumber(p, text.wipeNumber);
        *p++ = ',';
        p = PutNumber(p, text.wipeDuration);
        *p++ = ',';
        p = PutCsvUtf8(p, text.extraText);
        shape.middle.resize(static_cast<size_t>(p - shape.middle.data()));
        // Every column goes through the same quoting and UTF-8 conversion: a key's transition
        // holds the extra text of the list.
        const std::string_view flags = texts_.EventFlags(text.eventFlags);
        shape.tail.resize(4 + CsvRoom(fields.size()) + CsvRoom(text.channels.size()) +
                          CsvRoom(text.transition.size()) + CsvRoom(flags.size()));
        p = shape.tail.data();
        for (const std::string_view column : {fields, text.channels, text.transition, flags}) {
            *p++ = ',';
            p = PutCsvUtf8(p, column);
        }
        shape.tail.resize(static_cast<size_t>(p - shape.tail.data()));
    }

    OutBuffer& row_ = Out();
    ListTexts texts_{" ", false};
    Fragments shapes_[Shapes::KEPT];
};

// One JSON document laid out as the JSON library lays it out (two blanks a level). The event
// count is known only once every event is printed, so the list object follows the events.
class JsonPrinter : public EventPrinter {
  public:
    explicit JsonPrinter(const std::string& path) : path_(path) {}

    void Begin(const EventNotesText& ahead, uint32_t mode) override {
        out_ += "{\n  \"file\": ";
        AppendJsonString(out_, path_);
        if (ahead.MarkerCount()) {
            out_ += ",\n  \"listMarkers\": ";
            json markers = json::array();
            for (uint32_t i = 0; i < ahead.MarkerCount(); ++i)
                markers.push_back(MarkerJson(ahead.Markers()[i], mode));
            Indented(markers, "  ");
        }
        out_ += ",\n  \"events\": [";
    }

    void Event(const EventText& text) override {
        out_ += count_++ ? ",\n    {\n" : "\n    {\n";
        Number("number", text.number);
        String("reel", text.reel.View());
        Key("tracks");
        if (text.video || text.audio) {
            out_ += "[\n        ";
            out_ += texts_.Tracks(text.video, text.audio);
            out_ += "\n      ],\n";
        } else {
            out_ += "[],\n";
        }
        String("channels", text.channels);
        String("editType", std::string_view(&text.editType, 1));
        String("transition", text.transition);
        Number("wipeNumber", text.wipeNumber);
        Number("wipeDuration", text.wipeDuration);
        String("extraText", text.extraText);
        String("sourceIn", text.timecodes[0]);
        String("sourceOut", text.timecodes[1]);
        String("recordIn", text.timecodes[2]);
        String("recordOut", text.timecodes[3]);
        Number("sourceInFrames", text.frames[0]);
        Number("sourceOutFrames", text.frames[1]);
        Number("recordInFrames", text.frames[2]);
        Number("recordOutFrames", text.frames[3]);
        String("markIn", text.markTimecodes[0]);
        String("markOut", text.markTimecodes[1]);
        Number("markInFrames", text.markFrames[0]);
        Number("markOutFrames", text.markFrames[1]);
        String("auxTc1", text.auxTimecode);
        Number("auxTc1Frames", text.auxFrames);
        String("name", text.name.View());
        String("clipName", text.clipName.View());
        String("comment", text.comment.View());
        String("fileName", text.fileName.View());
        Names("fields", text.fieldMask ? texts_.Fields(text.fieldMask) : std::string_view());
        Names("eventFlags",
              text.eventFlags ? texts_.EventFlags(text.eventFlags) : std::string_view());
        Key("listNumber");
        AppendNumber(out_, text.listNumber);
        out_ += ",\n";
        if (text.notes->Empty()) {
            out_ += NO_NOTES;
        } else {
            Notes(*text.notes, text.mode);
        }
        out_ += "    }";
    }

    void End(const EdlListStruct& list, const EdlFileLook& look, uint64_t count) override {
        const std::string listText =
            ListJson(list, count, look).dump(2, ' ', false, json::error_handler_t::replace);
        out_ += count ? "\n  ],\n  \"list\": " : "],\n  \"list\": ";
        for (char c : listText) {
            out_ += c;
            if (c == '\n') out_ += "  ";
        }
        out_ += "\n}\n";
    }

  private:
    static constexpr std::string_view NO_NOTES = "      \"markers\": [],\n"
                                                 "      \"cdl\": null,\n"
                                                 "      \"speed\": null,\n"
                                                 "      \"sourceFile\": null,\n"
                                                 "      \"effect\": null\n";

    // A value laid out as the JSON library lays it out, each line behind the first indented.
    void Indented(const json& value, std::string_view indent) {
        const std::string text = value.dump(2, ' ', false, json::error_handler_t::replace);
        for (char c : text) {
            out_ += c;
            if (c == '\n') out_ += indent;
        }
    }

    // What the comment lines say, written as the JSON library lays it out: lists with notes
    // may have a few on every event.
    void Notes(const EventNotesText& notes, uint32_t mode) {
        const EdlEventNotes& n = notes.Notes();
        Key("markers");
        if (notes.MarkerCount() == 0) {
            out_ += "[],\n";
        } else {
            out_ += "[\n";
            for (uint32_t i = 0; i < notes.MarkerCount(); ++i) {
                const EdlMarker& m = notes.Markers()[i];
                out_ += "        {\n";
                char frames[NUMBER_ROOM];
                Member(10, "frames",
                       std::string_view(frames, PutNumber(frames, m.frames) - frames));
                MemberText(10, "timecode", FramesToTimecodeText(m.frames, mode));
                MemberText(10, "color", m.color);
                MemberText(10, "colorName", m.colorName);
                MemberText(10, "name", m.name);
                MemberText(10, "comment", m.comment);
                Member(10, "duration",
                       (m.flags & EDL_MARKER_DURATION) ? std::to_string(m.duration) : "null", true);
                out_ += i + 1 < notes.MarkerCount() ? "        },\n" : "        }\n";
            }
            out_ += "      ],\n";
        }
        Key("cdl");
        if (!HasCdl(n)) {
            out_ += "null,\n";
        } else {
            out_ += "{\n";
            const bool sop = n.have & EDL_NOTES_SLOPE;
            Triple("slope", sop ? &n.slope : nullptr);
            Triple("offset", sop ? &n.offset : nullptr);
            Triple("power", sop ? &n.power : nullptr);
            if (n.have & EDL_NOTES_SATURATION)
                NoteNumber(8, "saturation", n.saturation, true);
            else
                Member(8, "saturation", "null", true);
            out_ += "      },\n";
        }
        Key("speed");
        if (!(n.have & EDL_NOTES_SPEED)) {
            out_ += "null,\n";
        } else {
            out_ += "{\n";
            NoteNumber(8, "fps", n.speedFps);
            NoteNumber(8, "ratio", n.speedRatio);
            Member(8, "reverse", (n.speedFlags & EDL_SPEED_REVERSE) ? "true" : "false");
            Member(8, "freeze", (n.speedFlags & EDL_SPEED_FREEZE) ? "true" : "false");
            MemberText(8, "reel", n.speedReel);
            const std::string entry = FramesToTimecodeText(n.speedEntry, mode);
            MemberText(8, "entry", (n.speedFlags & EDL_SPEED_ENTRY_SIGNED) ? "+" + entry : entry);
            Member(8, "entryFrames", std::to_string(n.speedEntry), true);
            out_ += "      },\n";
        }
        Key("sourceFile");
        NullableText(n.have & EDL_NOTES_SOURCE_FILE, n.sourceFile, ",\n");
        Key("effect");
        NullableText(n.have & EDL_NOTES_EFFECT, n.effectName, "\n");
    }

    void Member(size_t indent, std::string_view key, std::string_view value, bool last = false) {
        out_.Append(indent, ' ');
        out_ += '"';
        out_ += key;
        out_ += "\": ";
        out_ += value;
        out_ += last ? "\n" : ",\n";
    }
    void NoteNumber(size_t indent, std::string_view key, double value, bool last = false) {
        char text[DOUBLE_ROOM];
        Member(indent, key, std::string_view(text, PutDouble(text, value) - text), last);
    }
    void MemberText(size_t indent, std::string_view key, std::string_view value) {
        out_.Append(indent, ' ');
        out_ += '"';
        out_ += key;
        out_ += "\": ";
        AppendJsonString(out_, value);
        out_ += ",\n";
    }
    void Triple(std::string_view key, const double (*values)[3]) {
        if (!values) {
            Member(8, key, "null");
            return;
        }
        out_.Append(8, ' ');
        out_ += '"';
        out_ += key;
        out_ += "\": [\n";
        for (int i = 0; i < 3; ++i) {
            out_ += "          ";
            out_.Commit(PutDouble(out_.Room(DOUBLE_ROOM), (*values)[i]));
            out_ += i < 2 ? ",\n" : "\n";
        }
        out_ += "        ],\n";
    }
    void NullableText(bool have, const char* text, std::string_view end) {
        if (have)
            AppendJsonString(out_, text);
        else
            out_ += "null";
        out_ += end;
    }

    void Key(std::string_view key) {
        out_ += "      \"";
        out_ += key;
        out_ += "\": ";
    }
    void String(std::string_view key, std::string_view value) {
        Key(key);
        AppendJsonString(out_, value);
        out_ += ",\n";
    }
    void Number(std::string_view key, int64_t value) {
        Key(key);
        AppendNumber(out_, value);
        out_ += ",\n";
    }
    // An array of the names of a word's bits, quoted and joined already.
    void Names(std::string_view key, std::string_view names) {
        Key(key);
        if (names.empty()) {
            out_ += "[],\n";
            return;
        }
        out_ += "[\n        ";
        out_ += names;
        out_ += "\n      ],\n";
    }

    std::string path_;
    OutBuffer& out_ = Out();
    uint64_t count_ = 0;
    ListTexts texts_{",\n        ", true};
};

} // namespace

int RunEvents(const std::string& path, Rate rate, OutputForm form) {
    ListReader reader(path, rate);
    // Output that goes to the terminal shows how far it got itself.
    if (isatty(STDOUT_FILENO)) reader.HideProgress();
    std::unique_ptr<EventPrinter> printer;
    switch (form) {
    case OutputForm::TEXT:
        printer = std::make_unique<TablePrinter>();
        break;
    case OutputForm::CSV:
        printer = std::make_unique<CsvPrinter>();
        break;
    case OutputForm::JSON:
        printer = std::make_unique<JsonPrinter>(ToUtf8(path));
        break;
    }
    EventNotesText notes;
    notes.Read(reader);
    printer->Begin(notes, reader.CurrentMode());
    EventBuffers event;
    EventText text;
    text.outPointsAsWritten = OutPointsAsWritten(reader.List());
    uint64_t count = 0;
    while (reader.Next(event)) {
        notes.Read(reader);
        Describe(reader, event, notes, text);
        printer->Event(text);
        EndOfRecord();
        ++count;
    }
    printer->End(reader.List(), reader.Look(), count);
    return EXIT_OK;
}
