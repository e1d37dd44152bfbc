// Fields of an event as every output of the tool writes them.
#pragma once

#include <string_view>

#include "pellago/pellago.h"

// The edit as a standard event line writes it: "C", "D 030", "W001 015", "K B", "K O 010". A
// key's extra text of the library's default reading stands behind the "K" as it was read.
std::string_view TransitionText(const EdlLineStruct& event, char (&text)[48]);

// An out point smaller than its in point is a duration, as the writer reads it.
constexpr uint32_t OutPoint(uint32_t in, uint32_t out) { return out < in ? in + out : out; }

// The frame count in mode to of the label that frames has in mode from. Frame-code-mode lines
// may switch a list between drop and non-drop frame from one event to the next, while its
// record times run on by their labels.
uint32_t SameLabel(uint32_t frames, uint32_t from, uint32_t to);
