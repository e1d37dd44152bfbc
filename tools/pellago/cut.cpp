// Reading a cut: one pass through the list, the library's record and its queries about the
// event (whole texts, notes, markers) taken together.
#include "cut.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "event_text.h"
#include "list_file.h"

namespace {

// Six significant digits: what an M2 line can say, and no floating-point dust in comparisons.
double Rounded(double speed) {
    // An infinite or NaN ratio counts as normal speed, 1.0, so neither reaches a comparison or
    // SpeedText.
    if (!std::isfinite(speed)) return 1.0;
    char text[32];
    // The trip through text does the rounding: 1.99999996 prints as "2" and comes back as exactly
    // 2.0.
    snprintf(text, sizeof text, "%.6g", speed);
    return strtod(text, nullptr);
}

void ReadNotes(const ListReader& reader, CutEvent& event, bool withMarkers) {
    EdlEventNotes notes{};
    reader.Notes(notes);
    if (notes.have & EDL_NOTES_SPEED) {
        event.hasSpeed = true;
        // A freeze flag wins over the ratio. Reverse then negates only a speed above zero: a ratio
        // of 2.0 becomes -2.0, one already negative keeps its sign, and a freeze stays at plain 0.
        event.speed = notes.speedFlags & EDL_SPEED_FREEZE ? 0.0 : Rounded(notes.speedRatio);
        if ((notes.speedFlags & EDL_SPEED_REVERSE) && event.speed > 0) event.speed = -event.speed;
    }
    if (!withMarkers || !(notes.have & EDL_NOTES_MARKERS)) return;
    for (uint32_t i = 0; i < notes.markerCount; ++i) {
        EdlMarker marker{};
        reader.Marker(i, marker);
        event.markers.emplace_back(BufferText(marker.name, sizeof marker.name));
    }
}

} // namespace

Cut ReadCut(const std::string& path, Rate rate, bool withMarkers, uint32_t mode) {
    ListReader reader(path, rate);
    Cut cut;
    cut.name = reader.Name();
    cut.mode = reader.List().tcMode;
    // Keeps the list's own mode, since cut.mode may be replaced below by the caller's mode or by
    // that of the first event.
    cut.listMode = cut.mode;
    cut.frameRate = reader.List().frameRate;
    cut.title = BufferText(reader.List().title, sizeof reader.List().title);
    EventBuffers buffers;
    char transition[48];
    // True only when the caller named no mode. The first event then sets cut.mode before its times
    // are converted, so all events share one mode. A list without events keeps the mode of the
    // list.
    bool first = mode == 0;
    if (mode) cut.mode = mode;
    const bool asWritten = OutPointsAsWritten(reader.List());
    while (reader.Next(buffers)) {
        const EdlLineStruct& line = buffers.Line();
        // The reference holds for the whole pass of the loop because nothing else is appended to
        // cut.events before the next one.
        CutEvent& event = cut.events.emplace_back();
        event.line = reader.Place().firstLine;
        event.number = line.clipNumber;
        event.mode = reader.CurrentMode();
        if (first) cut.mode = event.mode;
        first = false;
        event.video = line.videoTracks;
        event.audio = line.audioTracks;
        event.shownSrcIn = line.srcIn;
        event.shownSrcOut = line.srcOut;
        event.shownRecIn = line.recIn;
        event.shownRecOut = ShownOut(asWritten, line.recIn, line.recOut);
        event.srcIn = SameLabel(event.shownSrcIn, event.mode, cut.mode);
        event.srcOut = SameLabel(event.shownSrcOut, event.mode, cut.mode);
        event.recIn = SameLabel(event.shownRecIn, event.mode, cut.mode);
        // A record out in front of its in spans the length of the source on the tracks.
        event.recOut = SameLabel(RecordEnd(asWritten, line), event.mode, cut.mode);
        // In and out are relabelled separately, so their order is checked again here; a record out
        // that still falls short gives an empty range.
        if (event.recOut < event.recIn) event.recOut = event.recIn;
        event.editType = line.editType ? line.editType : 'C';
        event.transitionFrames = TransitionFrames(line);
        event.transition = TransitionText(line, transition);
        event.reel = reader.WholeTextOr(EDL_TEXT_REEL, line.reelName, EDL_REEL_NAME_SIZE);
        event.clipName = reader.WholeTextOr(EDL_TEXT_CLIP_NAME, line.clipName, EDL_CLIP_NAME_SIZE);
        event.sourceFrames = (line.eventFlags & EDL_EVENT_SOURCE_FRAMES) != 0;
        // Both bits must be set: a record in alone leaves the event untimed.
        event.timed = (line.fieldMask & (EDL_COL_REC_IN | EDL_COL_REC_OUT)) ==
                      (EDL_COL_REC_IN | EDL_COL_REC_OUT);
        event.numbered = (line.fieldMask & (EDL_COL_CLIP | EDL_COL_CLIP_ENTRY)) == EDL_COL_CLIP;
        event.key = event.editType == 'K' && line.extraText[0] != EDL_KEY_BACKGROUND;
        // Notes come from comment lines: an event without any has none.
        if (line.comment && line.comment[0]) ReadNotes(reader, event, withMarkers);
    }
    // This needs a second pass, as each event is judged by the one after it. Writing i + 1 <
    // size() avoids the wraparound of size() - 1 on an empty list, and the last event keeps
    // emptyHalf false.
    for (size_t i = 0; i + 1 < cut.events.size(); ++i) {
        CutEvent& event = cut.events[i];
        const CutEvent& next = cut.events[i + 1];
        event.emptyHalf = event.srcIn == event.srcOut && event.recIn == event.recOut &&
                          next.number == event.number &&
                          (next.IsTransition() || next.editType == 'K');
    }
    return cut;
}

bool IsBlackReel(const std::string& reel) {
    // The upper limit also protects the buffer: five letters at most are copied into six zeroed
    // chars, so the text stays terminated for strcmp.
    if (reel.size() < 2 || reel.size() > 5) return false;
    char upper[6] = {};
    for (size_t i = 0; i < reel.size(); ++i)
        upper[i] = static_cast<char>(toupper(static_cast<unsigned char>(reel[i])));
    return !strcmp(upper, "BL") || !strcmp(upper, "BLK") || !strcmp(upper, "BLACK");
}

std::string SpeedText(double speed) {
    char text[32];
    snprintf(text, sizeof text, "%.6g", speed == 0 ? 0.0 : speed); // no "-0"
    return text;
}
