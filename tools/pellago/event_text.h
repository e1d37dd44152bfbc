// Fields of an event as every output of the tool writes them.
#pragma once

#include <string_view>

#include "pellago/pellago.h"

// The edit as a standard event line writes it: "C", "D 030", "W001 015", "K B", "K O 010". A
// key's extra text of the library's default reading stands behind the "K" as it was read.
std::string_view TransitionText(const EdlLineStruct& event, char (&text)[48]);

// The frames of a transition of D or W: a dissolve may give them as its number.
uint32_t TransitionFrames(const EdlLineStruct& event);

// An out point smaller than its in point is a duration, as the library's default writer reads
// it.
constexpr uint32_t OutPoint(uint32_t in, uint32_t out) { return out < in ? in + out : out; }
// The standard dialect reads the out points of event lines as the list wrote them, also in front
// of their in points (reverse motion, a record across midnight); logs and the library's default
// give a smaller out point as a duration.
bool OutPointsAsWritten(const EdlListStruct& list);
// An out point as the tool shows it.
inline uint32_t ShownOut(bool asWritten, uint32_t in, uint32_t out) {
    return asWritten ? out : OutPoint(in, out);
}
// Where the event's record time ends on its tracks: its record out, or for a record out written
// in front of its in, the record in and the length of the source.
uint32_t RecordEnd(bool asWritten, const EdlLineStruct& event);

// The frame count in mode to of the label that frames has in mode from. Frame-code-mode lines
// may switch a list between drop and non-drop frame from one event to the next, while its
// record times run on by their labels.
uint32_t SameLabel(uint32_t frames, uint32_t from, uint32_t to);
