// The words of a change between two cuts as the change list prints them, for its lines and for
// the page that draws them.
#pragma once

#include <string>
#include <string_view>

#include "cut.h"
#include "shot_match.h"

// A time of the event, in the mode it was read in.
std::string ChangeTime(const CutEvent& event, uint32_t frames);
// The event's tracks, "V1 A1 A2", or "no tracks".
std::string TracksText(const CutEvent& event);
// MOVED, TRIMMED_* and SLIPPED carry signed frames.
bool HasFrames(ShotChangeKind kind);
// text, then separator when text is not empty, then item.
void JoinText(std::string& text, std::string_view separator, std::string_view item);

// How a line begins: "trimmed tail -10", "changed", "added".
std::string ChangeHead(const ShotChange& change);
// What follows the head: "00:00:04:00 V1: event 3 (line 8 of A, 8 of B): source out
// 01:00:14:00 -> 01:00:13:00". utf8: the list's texts taken as ToUtf8 takes them (a page
// wants them so); else as the list has them.
std::string ChangePlace(const ShotChange& change, bool utf8);
// What changed, from A's value to B's: "source out 01:00:14:00 -> 01:00:13:00", "reel HBR04 ->
// HBR07"; "not in A" for an added event, "not in B" for a removed one.
std::string ChangeWhat(const ShotChange& change, bool utf8);
// Head and place: one line of the change list.
std::string ChangeLine(const ShotChange& change, bool utf8 = false);
// The change in a word or two, as a sign on its shot: "moved -30", "head +5", "tail -10",
// "slip +12", the fields of a changed entry ("reel, transition"), "added", "removed".
std::string ChangeSign(const ShotChange& change);
