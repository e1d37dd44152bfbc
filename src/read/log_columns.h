// The columns of tab logs and comma-separated logs as EDL_LIST_STANDARD_CMX reads them, and the
// small parsers of their fields.
#pragma once

#include <cstddef>
#include <cstdint>

// Stored in LogColumns::kinds, so the values fit a byte.
enum class LogColumn : uint8_t {
    Ignored,
    Name,      // clip name whole and name from its first 10 characters, where no column of
               // their own fills them
    ClipName,  // the clip name itself, also when empty; the name where nothing else gives one
    LogName,   // the name itself, also when empty
    SoundFile, // clip name, before every other column's
    Tape,      // reel
    Reel,      // reel where no tape column names it
    Start,
    End,
    Duration,
    MarkIn,
    MarkOut,
    AuxiliaryTc,
    AudioOffset, // signed; only where no auxiliary timecode column fills the time
    Tracks,
    Comment,
    Description, // comment where no comment column fills it
    Fps,         // the rate of a comma-separated log
    AscSop,      // the event's notes, as an ASC_SOP line gives them
    AscSat,      // the same, of an ASC_SAT line
    SourceFile,  // the same, of a SOURCE FILE: line
};

// The kind of a title of a tab log, or (commas) of a comma-separated log. Blanks around the
// title are not part of it; case is ignored.
LogColumn LogColumnOfTitle(const char* title, size_t length, bool commas);

// The EDL_COL_* bit of a kind for the list's column order; 0 for a column read and passed over.
uint32_t ColumnOrderBit(LogColumn kind);

// Any run of V, V1 to V8 and A1 to A16 ("V", "VA1A2", "A1A2A3A4", "V1A1"), case ignored; a lone
// V is V1. False, with nothing stored, for any other text.
bool ParseLogTracks(const char* text, size_t length, uint32_t* video, uint32_t* audio);

// A field with its blanks and tabs cut from both ends.
void TrimBlanks(const char*& begin, const char*& end);

struct WholeText;

// One comma-separated field (RFC 4180) collected into a bounded buffer: a field that begins with
// a quote runs to the closing quote, a doubled quote inside it stands for one, and a line end
// inside it belongs to the field. Text past the buffer is dropped; the field still runs to its
// end. Given room that grows, the buffer grows with the field up to the longest whole text.
class CsvField {
  public:
    // Piece: the text ended and the line goes on behind it (lineGoesOn); call Resume with the
    // line's next piece.
    enum class End { Comma, Line, InQuotes, Piece };

    CsvField(char* buffer, size_t size) : buffer_(buffer), size_(size) { Clear(); }
    // In room (its buffer kept by the caller from field to field), or in buffer where room
    // cannot be had.
    CsvField(WholeText* room, char* buffer, size_t size);
    void Clear();
    // Takes the field from *cursor on, in a zero-terminated line (or a piece of one, when
    // lineGoesOn), and leaves *cursor behind the comma that ends it. InQuotes: the line ended
    // inside quotes; call Continue with the next line.
    End Take(const char*& cursor, bool lineGoesOn = false);
    // The line end between two lines of a quoted field, then the field goes on.
    End Continue(const char*& cursor, bool lineGoesOn = false);
    // The field goes on in the next piece of its line.
    End Resume(const char*& cursor, bool lineGoesOn = false);

    const char* text() const { return buffer_; }
    size_t length() const { return length_; }

  private:
    void Append(char c);
    End Run(const char*& cursor);

    char* buffer_;
    size_t size_;
    WholeText* room_ = nullptr; // grows buffer_, when given
    size_t length_ = 0;
    size_t kept_ = 0; // characters no trimming may take: up to the closing quote
    bool quoted_ = false;
    bool inQuotes_ = false;
    bool lineGoesOn_ = false;      // the text of *cursor is a piece, and its line goes on
    bool quoteAtPieceEnd_ = false; // a quote inside quotes ended the piece before
};
