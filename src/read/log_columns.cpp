// Column titles of tab logs and comma-separated logs, their track values and the fields of a
// comma-separated line, as EDL_LIST_STANDARD_CMX reads them.
#include "read/log_columns.h"

#include <cctype>
#include <cstring>

#include "core/whole_text.h"
#include "pellago/pellago.h"
#include "text/text.h"

namespace {

// One title a log may carry and the column kind it gives. Rows are tried from the top and the
// first that fits wins, so the order matters where a prefix row and an exact row could both take a
// title.
struct TitleRow {
    const char* title;
    bool prefix; // compared for the title's own length only
    LogColumn kind;
};

// Tab logs as editing systems export them, and the titles the library's own reader knows.
constexpr TitleRow tabTitles[] = {
    {"Name", false, LogColumn::Name},
    {"Clip Name", false, LogColumn::ClipName},
    {"Log#", false, LogColumn::LogName},
    {"SoundFile", false, LogColumn::SoundFile},
    {"Tape", false, LogColumn::Tape},
    {"Reel", false, LogColumn::Reel},
    {"ReelName", false, LogColumn::Reel},
    {"Source", false, LogColumn::Reel},
    {"Start", false, LogColumn::Start},
    {"End", false, LogColumn::End},
    {"Duration", false, LogColumn::Duration},
    {"Mark In", false, LogColumn::MarkIn},
    {"Mark Out", false, LogColumn::MarkOut},
    {"Auxiliary TC1", false, LogColumn::AuxiliaryTc},
    {"TC1", false, LogColumn::AuxiliaryTc},
    {"Audio Offset", false, LogColumn::AudioOffset},
    {"Tracks", false, LogColumn::Tracks},
    {"Comments", false, LogColumn::Comment},
    {"Commentaires", false, LogColumn::Comment},
    {"comment", true, LogColumn::Comment},
    {"Note", false, LogColumn::Comment},
    {"Descript", true, LogColumn::Description},
    {"ASC_SOP", false, LogColumn::AscSop},
    {"ASC_SAT", false, LogColumn::AscSat},
    {"Source File", false, LogColumn::SourceFile},
};

// Comma-separated logs: the titles of editing systems' exports and of the library's own log.
constexpr TitleRow commaTitles[] = {
    {"Name", false, LogColumn::Name},
    {"Clip Name", false, LogColumn::ClipName},
    {"Log#", false, LogColumn::LogName},
    {"Reel", false, LogColumn::Tape},
    {"Tape", false, LogColumn::Tape},
    {"Source In", false, LogColumn::Start},
    {"TC In", false, LogColumn::Start},
    {"Start", false, LogColumn::Start},
    {"Start TC", false, LogColumn::Start},
    {"Source Out", false, LogColumn::End},
    {"TC Out", false, LogColumn::End},
    {"End", false, LogColumn::End},
    {"End TC", false, LogColumn::End},
    {"Duration", false, LogColumn::Duration},
    {"Comment", false, LogColumn::Comment},
    {"Comments", false, LogColumn::Comment},
    {"Notes", false, LogColumn::Comment},
    {"Description", false, LogColumn::Description},
    {"Tracks", false, LogColumn::Tracks},
    {"Channels", false, LogColumn::Tracks},
    {"Auxiliary TC1", false, LogColumn::AuxiliaryTc},
    {"FPS", false, LogColumn::Fps},
    {"ASC_SOP", false, LogColumn::AscSop},
    {"ASC_SAT", false, LogColumn::AscSat},
    {"Source File", false, LogColumn::SourceFile},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Length decides before the text is compared: "Start TC" cannot pass for the exact row "Start",
// while the prefix row "Descript" takes "Description" as well. An empty title fits no row and
// comes back as Ignored.
template <size_t N>
LogColumn FindTitle(const TitleRow (&rows)[N], const char* title, size_t length) {
    for (const TitleRow& row : rows) {
        const size_t rowLength = strlen(row.title);
        const bool fits = row.prefix ? length >= rowLength : length == rowLength;
        if (fits && StartsWithNoCase(title, row.title)) return row.kind;
    }
    return LogColumn::Ignored;
}

// The number behind a track letter, 1 to most: a second digit belongs to it while the number
// stays within most ("A12" is A12, "A1A2" is A1 and A2).
bool TrackNumber(const char*& p, const char* end, uint32_t most, uint32_t* number) {
    // p and *number change only on success, so after a false the caller goes on at the same
    // character.
    if (p >= end || !isdigit(static_cast<unsigned char>(*p))) return false;
    uint32_t value = static_cast<uint32_t>(*p - '0');
    const char* next = p + 1;
    if (next < end && isdigit(static_cast<unsigned char>(*next))) {
        const uint32_t two = value * 10 + static_cast<uint32_t>(*next - '0');
        // With most 16, "A17" gives 1 and leaves the 7 unread; ParseLogTracks then refuses the 7,
        // since it is no track letter.
        if (two <= most) {
            value = two;
            ++next;
        }
    }
    if (value < 1 || value > most) return false;
    *number = value;
    p = next;
    return true;
}

} // namespace

LogColumn LogColumnOfTitle(const char* title, size_t length, bool commas) {
    const char* begin = title;
    const char* end = title + length;
    TrimBlanks(begin, end);
    const size_t trimmed = static_cast<size_t>(end - begin);
    // The two tables give some titles different kinds: "Reel" is Reel in a tab log but Tape in a
    // comma-separated one.
    return commas ? FindTitle(commaTitles, begin, trimmed) : FindTitle(tabTitles, begin, trimmed);
}

// Several kinds share a bit, so a bit cannot be turned back into the kind it came from.
uint32_t ColumnOrderBit(LogColumn kind) {
    switch (kind) {
    case LogColumn::Name:
    case LogColumn::ClipName:
    case LogColumn::LogName:
        return EDL_COL_NAME;
    case LogColumn::SoundFile:
        return EDL_COL_FRAMEGRAB;
    case LogColumn::Tape:
    case LogColumn::Reel:
        return EDL_COL_TAPE;
    case LogColumn::Start:
        return EDL_COL_SRC_IN;
    case LogColumn::End:
        return EDL_COL_SRC_OUT;
    case LogColumn::Duration:
        return EDL_COL_DURATION;
    case LogColumn::AuxiliaryTc:
    case LogColumn::AudioOffset:
        return EDL_COL_AUX_TC1;
    case LogColumn::Tracks:
        return EDL_COL_TRACKS;
    case LogColumn::Comment:
    case LogColumn::Description:
        return EDL_COL_COMMENT;
    case LogColumn::Ignored:
    case LogColumn::MarkIn:
    case LogColumn::MarkOut:
    case LogColumn::Fps:
    case LogColumn::AscSop:
    case LogColumn::AscSat:
    case LogColumn::SourceFile:
        break;
    }
    return 0;
}

// Track n becomes bit n - 1, and a track named twice sets the same bit again. "VA1A2" gives video
// 1 and audio 3. Both masks are gathered in locals, so a refusal halfway through the text leaves
// the caller's values alone.
bool ParseLogTracks(const char* text, size_t length, uint32_t* video, uint32_t* audio) {
    constexpr uint32_t VIDEO_TRACKS = 8;
    constexpr uint32_t AUDIO_TRACKS = 16;
    const char* p = text;
    const char* end = text + length;
    uint32_t v = 0;
    uint32_t a = 0;
    // Without this test an empty text would pass the loop and count as a valid value with no
    // tracks.
    if (p == end) return false;
    while (p < end) {
        const char letter = static_cast<char>(toupper(static_cast<unsigned char>(*p++)));
        uint32_t number = 0;
        if (letter == 'V') {
            // "V" alone is the first video track; "V2" names another.
            v |= TrackNumber(p, end, VIDEO_TRACKS, &number) ? 1u << (number - 1) : 1u;
        } else if (letter == 'A' && TrackNumber(p, end, AUDIO_TRACKS, &number)) {
            a |= 1u << (number - 1);
        } else {
            // A lone "A" ends here too: unlike "V" it has no default number. So does a blank
            // between tracks.
            return false;
        }
    }
    *video = v;
    *audio = a;
    return true;
}

// Moves the two pointers only; the text stays as it is. A field of nothing but blanks ends with
// begin equal to end.
void TrimBlanks(const char*& begin, const char*& end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
}

// ---- Comma-separated fields -------------------------------------------------------------------

void CsvField::Clear() {
    // lineGoesOn_ is left alone here, as Take sets it right after. The buffer must have room for
    // at least the terminating zero.
    length_ = 0;
    kept_ = 0;
    quoted_ = false;
    inQuotes_ = false;
    quoteAtPieceEnd_ = false;
    buffer_[0] = 0;
}

// room_ stays null when the reservation fails, and Append then treats buffer as one of fixed size.
CsvField::CsvField(WholeText* room, char* buffer, size_t size) : buffer_(buffer), size_(size) {
    if (ReserveWholeText(room, size)) {
        room_ = room;
        buffer_ = room->bytes;
        size_ = room->capacity;
    }
    Clear();
}

void CsvField::Append(char c) {
    // One byte is held back for the zero that Run writes at length_: a fixed buffer of 8 bytes
    // takes 7 characters. A dropped character is not counted in length_.
    if (length_ + 1 >= size_) {
        if (!room_ || !ReserveWholeText(room_, length_ + 1)) return;
        buffer_ = room_->bytes;
        size_ = room_->capacity;
    }
    buffer_[length_++] = c;
}

CsvField::End CsvField::Take(const char*& cursor, bool lineGoesOn) {
    Clear();
    lineGoesOn_ = lineGoesOn;
    return Run(cursor);
}

// Meant for use after InQuotes: inQuotes_ is still set, so commas on the new line remain text. The
// line end is stored as a single LF.
CsvField::End CsvField::Continue(const char*& cursor, bool lineGoesOn) {
    Append('\n');
    lineGoesOn_ = lineGoesOn;
    return Run(cursor);
}

// Adds no character and resets no state, so a field cut between two pieces reads as if it had come
// whole.
CsvField::End CsvField::Resume(const char*& cursor, bool lineGoesOn) {
    lineGoesOn_ = lineGoesOn;
    return Run(cursor);
}

// The state machine behind Take, Continue and Resume. All it must remember between calls is in the
// members, and each return first writes the terminating zero, so text() can be read even after
// Piece.
CsvField::End CsvField::Run(const char*& cursor) {
    // A quote at the end of the piece before: a doubled quote, or the closing one.
    if (quoteAtPieceEnd_ && *cursor != 0) {
        quoteAtPieceEnd_ = false;
        // If one piece ends in a"  and the next starts with "b, the two quotes stand for one and
        // the text is a"b. With a comma next, the held quote was the closing one.
        if (*cursor == '"') {
            Append('"');
            ++cursor;
        } else {
            inQuotes_ = false;
            kept_ = length_;
        }
    }
    for (;;) {
        const char c = *cursor;
        // Tested before the other cases of a zero: the end of a piece is not the end of the line,
        // so nothing may be trimmed or closed yet.
        if (c == 0 && lineGoesOn_) {
            buffer_[length_] = 0;
            return End::Piece;
        }
        if (c == 0 && quoteAtPieceEnd_) {
            // The line ends behind the quote: it closed the field.
            quoteAtPieceEnd_ = false;
            // Must come before the InQuotes test, or a field whose closing quote ended the last
            // full piece would wrongly ask for another line.
            inQuotes_ = false;
            kept_ = length_;
        }
        if (c == 0 && inQuotes_) {
            buffer_[length_] = 0;
            return End::InQuotes;
        }
        if (c == 0 || (c == ',' && !inQuotes_)) {
            // Blanks behind the field are cut; inside quotes they belong to it.
            while (length_ > kept_ && IsBlank(buffer_[length_ - 1])) --length_;
            buffer_[length_] = 0;
            // At the line's end the cursor stays on the zero. After a final comma, the next Take
            // therefore yields one more, empty field and returns Line.
            if (c == ',') ++cursor;
            return c == ',' ? End::Comma : End::Line;
        }
        // c is not the zero here, so looking at *cursor below stays within the line.
        ++cursor;
        if (inQuotes_) {
            if (c != '"') {
                Append(c);
            } else if (*cursor == 0 && lineGoesOn_) {
                // Whether this quote is doubled or closing depends on a character not yet read;
                // Run settles it at its next call.
                quoteAtPieceEnd_ = true;
            } else if (*cursor == '"') {
                Append('"');
                ++cursor;
            } else {
                inQuotes_ = false;
                // Protects what the quotes held from trimming: "a " followed by two blanks and a
                // comma grows to 4 characters and is cut back to 2, keeping the inner blank.
                kept_ = length_;
            }
        } else if (c == '"' && !quoted_ && length_ == 0) {
            // Only a quote that is the field's first character after blanks opens it; in ab"c" the
            // quotes are plain text. quoted_ stops an empty quoted field from being opened a
            // second time.
            quoted_ = true;
            inQuotes_ = true;
        } else if (length_ > 0 || !IsBlank(c)) {
            Append(c); // blanks in front of the field are not part of it
        }
    }
}
