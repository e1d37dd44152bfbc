// Events written in each format and read back: the frames survive, and of the other fields what
// the format's layout keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

#include "pellago/pellago.h"
#include "event_record.h"
#include "support.h"

namespace {

using testing_support::TempPath;

enum class Layout { ClipLine, CmxCut3, CmxWhole, WideReel, FourDigit, Compact, SourceLine, Flex };
enum class TrackStyle { Numbered, Slash, Letter, Digit, FixedWidth, None, ShortNumbered };

bool In(uint32_t format, std::initializer_list<uint32_t> codes) {
    return std::find(codes.begin(), codes.end(), format) != codes.end();
}

bool Between(uint32_t format, uint32_t first, uint32_t last) {
    return format >= first && format <= last;
}

Layout LayoutOf(uint32_t format) {
    if (format == 2) return Layout::ClipLine;
    if (Between(format, 3, 6) || Between(format, 12, 19) || Between(format, 22, 41))
        return Layout::CmxCut3;
    if (Between(format, 7, 11)) return Layout::WideReel;
    if (In(format, {20, 21})) return Layout::FourDigit;
    if (In(format, {42, 43})) return Layout::Flex;
    if (format == 44) return Layout::Compact;
    if (format == 45) return Layout::SourceLine;
    return Layout::CmxWhole;
}

TrackStyle StyleOf(uint32_t format) {
    if (In(format, {1, 2, 22, 38, 39})) return TrackStyle::Numbered;
    if (Between(format, 7, 11) || In(format, {13, 14, 15, 19, 44})) return TrackStyle::Slash;
    if (In(format, {12, 24, 26})) return TrackStyle::Letter;
    if (In(format, {20, 21})) return TrackStyle::Digit;
    if (In(format, {3, 4, 16, 17, 18, 25, 42, 43})) return TrackStyle::None;
    if (format == 23 || Between(format, 27, 37) || In(format, {40, 41, 250, 251, 256}))
        return TrackStyle::FixedWidth;
    return TrackStyle::ShortNumbered;
}

// What detection makes of the written file: headers without a cue leave it looking like the
// maker's own list type; a title line makes it a titled list.
uint32_t DetectedFormat(uint32_t format) {
    if (In(format, {3, 4, 6, 12, 17, 18, 26, 36, 37, 38, 39, 40, 41}) || Between(format, 27, 33))
        return EDL_FORMAT_KVX_LIST;
    if (format == 5) return EDL_FORMAT_HEADING_LOG;
    if (In(format, {20, 21})) return EDL_FORMAT_SMPTE_21;
    if (format == 45) return EDL_FORMAT_DS;
    return EDL_FORMAT_TITLED;
}

struct Label {
    uint32_t h, m, s, f;
};

uint32_t FramesOf(const Label& label, uint32_t tcMode) {
    const uint32_t nominal = ((label.h * 60 + label.m) * 60 + label.s) * 30 + label.f;
    if (tcMode != EDL_TC_DF) return nominal;
    const uint32_t minutes = label.h * 60 + label.m;
    return nominal - 2 * (minutes - minutes / 10);
}

struct WrittenEvent {
    const char* reel;
    uint32_t video, audio;
    char editType;
    Label srcIn, srcOut, recIn, recOut;
    const char* name;
    const char* clipName;
    const char* comment;
    const char* nameFromSourceIn; // the name a reader gives an event that names none
};

const WrittenEvent kEvents[] = {
    {"AX",
     1,
     3,
     'C',
     {1, 0, 0, 0},
     {1, 0, 10, 0},
     {1, 0, 0, 0},
     {1, 0, 10, 0},
     "",
     "D:\\media\\a.mov",
     "good",
     "01000000"},
    {"B2CAM7",
     1,
     1,
     'W',
     {2, 0, 0, 0},
     {2, 0, 5, 0},
     {1, 0, 10, 0},
     {1, 0, 15, 0},
     "take5",
     "",
     "",
     "02000000"},
    {"C3",
     0,
     2,
     'C',
     {3, 0, 0, 0},
     {3, 0, 1, 0},
     {1, 0, 15, 0},
     {1, 0, 16, 0},
     "",
     "",
     "x",
     "03000000"},
};

struct Tracks {
    uint32_t video, audio;
};

// The tracks read back from each event's track text: refused texts leave the default V1 A1A2.
Tracks TracksReadBack(TrackStyle style, size_t event) {
    const Tracks fallback{1, 3};
    const Tracks exact{kEvents[event].video, kEvents[event].audio};
    switch (style) {
    case TrackStyle::Numbered:
    case TrackStyle::ShortNumbered:
    case TrackStyle::FixedWidth:
        return exact;
    case TrackStyle::Slash: // "AA/V" and "A1/V" are refused, "A2" is read
    case TrackStyle::Digit: // "A12V" and "A1V" are refused, "A2" is read
        return event == 2 ? exact : fallback;
    case TrackStyle::Letter:
    case TrackStyle::None:
        return fallback;
    }
    return fallback;
}

bool TracksAccepted(TrackStyle style) {
    return style == TrackStyle::Numbered || style == TrackStyle::ShortNumbered ||
           style == TrackStyle::FixedWidth;
}

std::string ReelReadBack(Layout layout, size_t event) {
    const std::string reel = kEvents[event].reel;
    switch (layout) {
    case Layout::CmxCut3:
    case Layout::Compact:
        return reel.substr(0, 3);
    case Layout::SourceLine:
        return event == 0 ? "001" : ""; // the reel names the source: "a" of a.mov
    case Layout::ClipLine:
        return "";
    default:
        return reel;
    }
}

using Buffers = testing_support::EventRecord;

void WriteList(const std::string& path, uint32_t format, uint32_t tcMode) {
    EdlListStruct list{};
    edlInitEdlListStruct(&list);
    list.format = format;
    list.tcMode = tcMode;
    strcpy(list.title, "rt");
    // A tab log's column row names tab-separated columns, which these event lines are not.
    if (format == EDL_FORMAT_HEADING_LOG) list.flags |= EDL_LIST_NO_COLUMN_TITLES;
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    ASSERT_NE(handle, nullptr);
    for (const WrittenEvent& w : kEvents) {
        Buffers event;
        EdlLineStruct& e = event.line;
        strcpy(event.reelName, w.reel);
        strcpy(event.name, w.name);
        strcpy(event.clipName, w.clipName);
        strcpy(event.comment, w.comment);
        e.videoTracks = w.video;
        e.audioTracks = w.audio;
        e.editType = w.editType;
        e.wipeNumber = w.editType == 'W' ? 1 : 0;
        e.wipeDuration = w.editType == 'W' ? 30 : 0;
        e.srcIn = FramesOf(w.srcIn, tcMode);
        e.srcOut = FramesOf(w.srcOut, tcMode);
        e.recIn = FramesOf(w.recIn, tcMode);
        e.recOut = FramesOf(w.recOut, tcMode);
        e.eventFlags = EDL_EVENT_CLIP_ENTRY; // format 2 writes clip entries only
        ASSERT_EQ(edlWriteLine(handle, &e), EDL_OK);
    }
    ASSERT_EQ(edlClose(handle), 0u);
}

struct ExpectedTexts {
    std::string name, clipName, comment;
};

ExpectedTexts TextsReadBack(Layout layout, size_t event) {
    const WrittenEvent& w = kEvents[event];
    switch (layout) {
    case Layout::ClipLine: // the quoted name; the comment line behind its ";"
        if (event == 0) return {"", w.clipName, ";good"};
        if (event == 1) return {"take5", "", ";"};
        return {"", "", ";x"};
    case Layout::SourceLine:
        if (event == 0) return {"a", w.clipName, std::string("FileName: ") + w.clipName};
        return {w.nameFromSourceIn, "", ""};
    case Layout::Compact: // no comment lines
        return {w.nameFromSourceIn, "", ""};
    default: // the comment line: comment, then "; " and the clip name or else the name
        if (event == 0) return {w.nameFromSourceIn, w.clipName, "good"};
        if (event == 1) return {"take5", "", ""};
        return {w.nameFromSourceIn, "", "x "}; // the writer's blank behind the comment stays
    }
}

TEST(RoundTrip, EveryFormatWhoseEventLinesAreRead) {
    for (uint32_t format = 0; format <= 257; ++format) {
        const Layout layout = LayoutOf(format);
        // Quoted OLEDB text is refused on purpose; FLEx edit lines carry no times.
        if (format == EDL_FORMAT_OLEDB || layout == Layout::Flex) continue;
        SCOPED_TRACE("format " + std::to_string(format));
        const uint32_t tcMode = format == EDL_FORMAT_HEADING_LOG ? EDL_TC_NDF : EDL_TC_DF;
        const std::string path = TempPath("round" + std::to_string(format) + ".edl");
        WriteList(path, format, tcMode);

        // A list that does not name its mode is read in the mode it was written in.
        EdlListStruct list{};
        edlInitEdlListStruct(&list);
        list.tcMode = EDL_TC_DF;
        list.flags = EDL_LIST_NO_TC_SEPARATOR_MODE;
        EdlHandle* handle = edlOpen(path.c_str(), nullptr, 0, &list);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(list.format, DetectedFormat(format));
        EXPECT_EQ(list.tcMode, tcMode);

        const TrackStyle style = StyleOf(format);
        for (size_t i = 0; i < std::size(kEvents); ++i) {
            SCOPED_TRACE("event " + std::to_string(i));
            const WrittenEvent& w = kEvents[i];
            Buffers event;
            ASSERT_EQ(edlReadLine(handle, &event.line), EDL_OK);
            const EdlLineStruct& e = event.line;
            EXPECT_EQ(e.srcIn, FramesOf(w.srcIn, tcMode));
            EXPECT_EQ(e.srcOut, FramesOf(w.srcOut, tcMode));
            if (layout == Layout::ClipLine) {
                // A clip entry is no edit: it has no record times.
                EXPECT_EQ(e.recIn, 0u);
                EXPECT_EQ(e.recOut, 0u);
                EXPECT_EQ(e.fieldMask & EDL_COL_CLIP_ENTRY, EDL_COL_CLIP_ENTRY);
            } else {
                EXPECT_EQ(e.recIn, FramesOf(w.recIn, tcMode));
                EXPECT_EQ(e.recOut, FramesOf(w.recOut, tcMode));
                const Tracks tracks = TracksReadBack(style, i);
                EXPECT_EQ(e.videoTracks, tracks.video);
                EXPECT_EQ(e.audioTracks, tracks.audio);
            }
            EXPECT_EQ(std::string(e.reelName), ReelReadBack(layout, i));

            const bool wipeWritten =
                w.editType == 'W' && (layout == Layout::CmxCut3 || layout == Layout::CmxWhole);
            if (wipeWritten && TracksAccepted(style)) {
                EXPECT_EQ(e.editType, 'W');
                EXPECT_EQ(e.wipeNumber, 1);
                EXPECT_EQ(e.wipeDuration, 30);
            } else {
                EXPECT_EQ(e.editType, 'C');
            }

            // The last event of a compact list takes its trailer lines as comment.
            if (layout == Layout::Compact && i == std::size(kEvents) - 1) continue;
            const ExpectedTexts texts = TextsReadBack(layout, i);
            EXPECT_EQ(std::string(e.name), texts.name);
            EXPECT_EQ(std::string(e.clipName), texts.clipName);
            EXPECT_EQ(std::string(e.comment), texts.comment);
        }
        Buffers rest;
        EXPECT_NE(edlReadLine(handle, &rest.line), EDL_OK);
        edlClose(handle);
    }
}

} // namespace
