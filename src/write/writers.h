// Writing side: header and trailer blocks, track text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pellago/pellago.h"

struct EdlHandle;

// One event in the handle's format, on a writing handle with its line buffer and an event (the
// API has checked them). A result code.
uint32_t WriteEventRecord(EdlHandle* handle, EdlLineStruct* event);

// The header block of the handle's format, straight after a write-open.
void WriteHeader(EdlHandle* handle);
// The closing block of formats 44 and 45 (and the release of the source list's entries).
void WriteTrailer(EdlHandle* handle);

// A text of the standard writer: its bytes, which need not end with a zero.
struct StandardText {
    const char* bytes;
    size_t length;
};
// The text the next event is written with: the caller's whole text where edlSetEventText gave
// one, else the record's field (recordText, at most its capacity; null reads as empty).
StandardText StandardTextOf(const EdlHandle* handle, uint32_t field, const char* recordText);
// The capacity of the record's field of an EDL_TEXT_* code.
size_t RecordCapacityOf(uint32_t field);

// One event in the standard CMX 3600 dialect (list flag EDL_LIST_STANDARD_CMX): its times, T1 to
// T4 as the line prints them, in the timecode mode mode, behind an FCM line when mode counts
// otherwise than the list's lines before it. Its comment lines are held for the next record.
void WriteStandardEvent(EdlHandle* handle, const EdlLineStruct* event, const StandardText times[4],
                        uint32_t mode);
// The header of a list in the standard dialect: its title and FCM lines, which every reader of
// the dialect takes.
void WriteStandardHeader(EdlHandle* handle);
// The comment lines still held, closing the last event; before the trailer.
void FlushStandardEvent(EdlHandle* handle);

// Logs under EDL_LIST_STANDARD_CMX: the tab log of format 5 and the comma-separated log of
// format 46 (and 47 to 249). False, with nothing written, for every other list.
bool WritesLog(const EdlListStruct& list);
bool WriteLogHeader(EdlHandle* handle);
bool WriteLogRow(EdlHandle* handle, const EdlLineStruct* event);

// Track field of an event line in the style of the format; a buffer of the calling thread,
// valid until the thread's next call. Never null.
const char* FormatTrackText(int32_t format, uint32_t video, uint32_t audio);
// The EDL_TRACKS_* style that FormatTrackText uses for format.
uint32_t TrackStyleOf(int32_t format);
