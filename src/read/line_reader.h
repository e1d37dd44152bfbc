// Line reader: the only way reading code takes text from a file. A reading handle's stream is
// read in blocks (the handle's ReadBlock), so its own position is the end of the block: ask
// this reader where lines are, never the stream.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/handle.h"

// One line of at most size - 1 characters from a bare stream, a character at a time; a CR is
// stored as LF and ends the line, as does LF. Null when size < 1 or nothing could be read.
char* ReadLineChars(char* buffer, int32_t size, FILE* stream);
// 1 when buffer holds a line (without its line end), 0 at the end of the file or on failure.
// A line of more than size - 1 characters is cut: the rest of it up to its line end is read and
// passed over. Records the line's start and end offsets and its number in the handle.
int ReadNextLine(EdlHandle* handle, char* buffer, int32_t size);
// Which line ReadLinePiece takes.
enum class LinePiece {
    NextLine,          // the next line, as ReadNextLine takes it: one empty line is passed over
    NextLineWithBlank, // the next line, an empty one too (only the LF of a CR LF pair is no line)
    RestOfLine,        // the next piece of the line whose piece before went on
};
// ReadNextLine for a reader that needs every character of a line, however long: a line of more
// than size - 1 characters comes in pieces of size - 1, *goesOn telling that the line goes on
// behind the piece (then read on with RestOfLine). The pieces of a line share its number and
// start; its end offset moves with each. 0 when there is no line (with RestOfLine: only when the
// stream failed; the end of the file ends the line with an empty piece).
int ReadLinePiece(EdlHandle* handle, char* buffer, int32_t size, LinePiece which, bool* goesOn);
// Steps back to the start of the line last read; 0 when that offset cannot be reached.
int UnreadLine(EdlHandle* handle);
// UnreadLine for a caller whose buffer, read with LINE_READ_SIZE, holds the line unchanged
// until it reads the line again: that read takes the line from there, as it would from the
// file.
int UnreadKeptLine(EdlHandle* handle, const char* buffer);
// Where reading stands, with the line last read: a reader that reads ahead comes back to it.
struct ReadMark {
    int64_t position; // of the next byte that ReadNextLine takes
    LineCount count;
    int64_t lineStart;
    int64_t lineEnd;
    LineCount lineStartCount;
    uint64_t lineNumber;
};
ReadMark MarkReading(const EdlHandle* handle);
// Goes back to a mark taken before; 0 when its position cannot be reached.
int ReturnTo(EdlHandle* handle, const ReadMark& mark);
// Steps back to the start of the file, both offsets 0, as edlOpen leaves a handle; 0 when the
// stream cannot go there.
int Rewind(EdlHandle* handle);

// True when no line comes before a step back: a read found the end of the file (where feof
// of a stream read a character at a time would tell it), or the stream failed.
bool AtEnd(const EdlHandle* handle);
// True once the stream reported an error; it stays so for the handle's life.
bool ReadFailed(const EdlHandle* handle);
// What a reader that has no line returns: EDL_ERR_READ_FAILED when the stream failed, else
// endCode.
uint32_t EndOfLines(const EdlHandle* handle, uint32_t endCode);
// The next line of an event into the handle's line buffer. False when there is none: then
// *result is the code to return, or EDL_OK when the event gathered so far ends there (an event
// was found and the stream did not fail, which may have broken off the event's own lines).
bool NextEventLine(EdlHandle* handle, bool haveEvent, uint32_t* result);
// The offset of the next byte that ReadNextLine takes.
int64_t ReadPosition(const EdlHandle* handle);
// The index of the first CR or LF in bytes[from, to), or to.
uint32_t FindLineEnd(const char* bytes, uint32_t from, uint32_t to);
// The file's bytes from offset to its end, a piece of at most size bytes at a time in buffer,
// each handed to take(context, bytes, count) until it returns false; the line reader stays
// where it stood. False when the stream cannot go to offset or fails: the lines read so far are
// all the caller has.
bool ReadFileFrom(EdlHandle* handle, int64_t offset, char* buffer, size_t size,
                  bool (*take)(void* context, const char* bytes, size_t count), void* context);
