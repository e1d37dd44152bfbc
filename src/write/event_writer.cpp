// edlWriteLine: one event record becomes the event text of the handle's format.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/cmx_dialect.h"
#include "core/handle.h"
#include "host/kx_util.h"
#include "host/timecode.h"
#include "text/text.h"
#include "write/writers.h"

namespace {

constexpr char CRLF[] = "\r\n";

// Longest texts a line may carry; with them every line stays far inside the line buffer.
constexpr size_t NAME_LIMIT = EDL_NAME_SIZE - 1;
constexpr size_t CLIP_NAME_LIMIT = EDL_CLIP_NAME_SIZE - 1;
constexpr size_t COMMENT_LIMIT = EDL_COMMENT_SIZE - 1;
constexpr size_t SOURCE_NAME_SIZE = 7; // six characters

enum class Layout {
    ClipLine,
    CmxCutReel,
    CmxWholeReel,
    WideReel,
    FourDigit,
    Flex,
    CompactCmx,
    Source
};

struct LayoutRange {
    uint32_t first;
    uint32_t last;
    Layout layout;
};

// Codes not listed get the CMX event line with the whole reel.
constexpr LayoutRange layoutTable[] = {
    {2, 2, Layout::ClipLine},     {3, 6, Layout::CmxCutReel},   {7, 11, Layout::WideReel},
    {12, 19, Layout::CmxCutReel}, {20, 21, Layout::FourDigit},  {22, 41, Layout::CmxCutReel},
    {42, 43, Layout::Flex},       {44, 44, Layout::CompactCmx}, {45, 45, Layout::Source},
};

Layout LayoutOf(uint32_t format) {
    for (const LayoutRange& row : layoutTable) {
        if (format >= row.first && format <= row.last) return row.layout;
    }
    return Layout::CmxWholeReel;
}

struct FlexRate {
    uint32_t mode;
    const char* label;
};

// Modes not listed are labelled NTSC.
constexpr FlexRate flexRates[] = {
    {EDL_TC_FILM, "FILM"},      {EDL_TC_PAL, "PAL"},     {EDL_TC_50, "50"},
    {EDL_TC_5994, "5994"},      {EDL_TC_60, "60"},       {EDL_TC_100THS, "100"},
    {EDL_TC_NTSC_FILM, "2398"}, {EDL_TC_2398DF, "2398"},
};

const char* FlexRateLabel(uint32_t tcMode) {
    for (const FlexRate& row : flexRates) {
        if (row.mode == (tcMode & 0xFFu)) return row.label;
    }
    return "NTSC";
}

const char* TextOrEmpty(const char* text) { return text ? text : ""; }

// Cuts the caller's text in its own buffer, never looking past its capacity.
void CutText(char* text, size_t limit) {
    if (text && BoundedLength(text, limit + 1) > limit) text[limit] = 0;
}

// The reel name, copied so that no more than its capacity is read; absent stands in for a null
// pointer.
const char* ReelText(const EdlLineStruct* event, char (&copy)[EDL_REEL_NAME_SIZE],
                     const char* absent) {
    if (!event->reelName) return absent;
    CopyBounded(copy, event->reelName, sizeof copy);
    BlankLineEnds(copy, sizeof copy);
    return copy;
}

// Drop-frame lists of the wide-reel formats still use ":" in front of the frames. A text
// without a separator there (digits only) is left as it is.
void PlainFrameSeparator(char* time) {
    const size_t length = BoundedLength(time, TIMECODE_TEXT_SIZE - 1);
    if (length < 3) return;
    char& separator = time[length - 3];
    if (!isdigit(static_cast<unsigned char>(separator))) separator = ':';
}

// One line built in the handle's line buffer; output that does not fit is cut.
class LineBuilder {
  public:
    explicit LineBuilder(char* buffer) : buffer_(buffer) { buffer_[0] = 0; }

    [[gnu::format(printf, 2, 3)]] void Format(const char* format, ...) {
        const size_t room = LINE_BUFFER_SIZE - length_;
        va_list args;
        va_start(args, format);
        const int written = vsnprintf(buffer_ + length_, room, format, args);
        va_end(args);
        if (written < 0) {
            buffer_[length_] = 0;
            return;
        }
        length_ += static_cast<size_t>(written) < room ? static_cast<size_t>(written) : room - 1;
    }
    void Append(const char* text) { Format("%s", text); }
    // A caller's text: its line ends become blanks, so it stays within this line.
    void AppendText(const char* text) {
        const size_t start = length_;
        Append(text);
        BlankLineEnds(buffer_ + start, length_ - start);
    }

    void WriteTo(EdlHandle* handle) const { WriteBytes(handle, buffer_, length_); }

  private:
    char* buffer_;
    size_t length_ = 0;
};

// What every layout takes from the event, after the durations and cuts are applied.
struct EventText {
    char times[4][TIMECODE_TEXT_SIZE] = {}; // T1 to T4 in printing order
    const char* track = "";
};

enum class CommentRule { Semicolon, Asterisk };

void WriteCommentLine(EdlHandle* handle, const EdlLineStruct* event, CommentRule rule) {
    const char* comment = event->comment;
    const bool asterisk = rule == CommentRule::Asterisk;
    const bool carriesPrefix = comment && (comment[0] == ';' || StartsWithNoCase(comment, "rem") ||
                                           (asterisk && comment[0] == '*'));
    LineBuilder line(handle->line);
    if (!carriesPrefix && (comment || !asterisk)) line.Append(asterisk ? "* " : "; ");
    if (comment && comment[0]) {
        line.AppendText(comment);
        line.Append(" ");
    }
    const char* clipName = TextOrEmpty(event->clipName);
    const char* name = TextOrEmpty(event->name);
    if (clipName[0] || name[0]) {
        line.Append("; ");
        line.AppendText(clipName[0] ? clipName : name);
    }
    line.Append(CRLF);
    line.WriteTo(handle);
}

void WriteClipLine(EdlHandle* handle, const EdlLineStruct* event, const EventText& text) {
    if (!(event->fieldMask & EDL_COL_CLIP_ENTRY) && !(event->eventFlags & EDL_EVENT_CLIP_ENTRY))
        return;
    char name[EDL_NAME_SIZE];
    CopyBounded(name, event->name, sizeof name);
    BlankLineEnds(name, sizeof name);
    LineBuilder line(handle->line);
    // The line end comes first: each clip line closes the one before it.
    if (event->eventFlags & EDL_EVENT_NAME_UNQUOTED)
        line.Format("%s* Clip: %s %s %s ;", CRLF, name, text.times[0], text.times[1]);
    else
        line.Format("%s* Clip: '%s' %s %s ;", CRLF, name, text.times[0], text.times[1]);
    line.AppendText(TextOrEmpty(event->comment));
    line.Append(" ");
    const char* clipName = TextOrEmpty(event->clipName);
    if (clipName[0]) {
        line.Append("; ");
        line.AppendText(clipName);
    }
    line.WriteTo(handle);
}

void WriteCmxLine(EdlHandle* handle, const EdlLineStruct* event, const EventText& text,
                  bool wholeReel) {
    char reelCopy[EDL_REEL_NAME_SIZE];
    const char* reel = ReelText(event, reelCopy, "  ");
    const auto& t = text.times;
    LineBuilder line(handle->line);
    if (event->editType == 'W') {
        if (wholeReel)
            line.Format("%03u  %s %s W %d %d        %s %s %s %s%s", handle->eventCount, reel,
                        text.track, event->wipeNumber, event->wipeDuration, t[0], t[1], t[2], t[3],
                        CRLF);
        else
            line.Format("%03u  %.3s %s W %d %d        %s %s %s %s%s", handle->eventCount, reel,
                        text.track, event->wipeNumber, event->wipeDuration, t[0], t[1], t[2], t[3],
                        CRLF);
    } else {
        if (wholeReel)
            line.Format("%03u  %s %s C        %s %s %s %s%s", handle->eventCount, reel, text.track,
                        t[0], t[1], t[2], t[3], CRLF);
        else
            line.Format("%03u  %.3s %s C        %s %s %s %s%s", handle->eventCount, reel,
                        text.track, t[0], t[1], t[2], t[3], CRLF);
    }
    line.WriteTo(handle);
    if (!(handle->list.flags & EDL_LIST_NO_COMMENT_LINES))
        WriteCommentLine(handle, event, CommentRule::Semicolon);
}

void WriteWideReelLine(EdlHandle* handle, const EdlLineStruct* event, EventText& text) {
    for (char* time : text.times) PlainFrameSeparator(time);
    char reelCopy[EDL_REEL_NAME_SIZE];
    const char* reel = ReelText(event, reelCopy, "000");
    const auto& t = text.times;
    LineBuilder line(handle->line);
    line.Format("%u  %-8s %-5s C        %s %s %s %s  %s", handle->eventCount + 1, reel, text.track,
                t[0], t[1], t[2], t[3], CRLF);
    line.WriteTo(handle);
}

void WriteFourDigitLine(EdlHandle* handle, const EdlLineStruct* event, const EventText& text) {
    char reelCopy[EDL_REEL_NAME_SIZE];
    const char* reel = ReelText(event, reelCopy, "000");
    const auto& t = text.times;
    LineBuilder line(handle->line);
    line.Format("%04u %s %-6s C        %s %s  %s %s  %s", handle->eventCount + 1, reel, text.track,
                t[0], t[1], t[2], t[3], CRLF);
    line.WriteTo(handle);
}

// Formats 7 to 11, 20 and 21 close every event with an empty line, comments or not.
void WriteAsteriskComment(EdlHandle* handle, const EdlLineStruct* event) {
    if (!(handle->list.flags & EDL_LIST_NO_COMMENT_LINES))
        WriteCommentLine(handle, event, CommentRule::Asterisk);
    WriteText(handle, CRLF);
}

void WriteFlexLine(EdlHandle* handle) {
    LineBuilder line(handle->line);
    line.Format("100 Edit %u                Field A1  %s%s", handle->eventCount,
                FlexRateLabel(handle->list.tcMode), CRLF);
    line.WriteTo(handle);
}

void WriteCompactLine(EdlHandle* handle, const EdlLineStruct* event, const EventText& text) {
    char reelCopy[EDL_REEL_NAME_SIZE];
    const char* reel = ReelText(event, reelCopy, "000");
    const auto& t = text.times;
    LineBuilder line(handle->line);
    line.Format("%03u  %.3s      %-6sC        %s %s %s %s %s", handle->eventCount, reel, text.track,
                t[0], t[1], t[2], t[3], CRLF);
    line.WriteTo(handle);
}

// The clip name becomes a source entry, written by the trailer at close; without memory for
// the entry the event line is still written.
void WriteSourceLine(EdlHandle* handle, const EdlLineStruct* event, const EventText& text) {
    char value[SOURCE_TEXT_LENGTH + 1];
    CopyBounded(value, event->clipName, sizeof value);
    BlankLineEnds(value, sizeof value);
    char fileName[KX_PATH_SIZE] = {};
    kxOSSplitPath(value, nullptr, nullptr, fileName, nullptr);
    char sourceName[SOURCE_NAME_SIZE];
    CopyBounded(sourceName, fileName, sizeof sourceName);

    const auto& t = text.times;
    LineBuilder line(handle->line);
    line.Format("%03u %-6s %-6s C        %s %s %s %s%s", handle->eventCount, sourceName, text.track,
                t[0], t[1], t[2], t[3], CRLF);
    line.WriteTo(handle);

    AppendSource(handle, sourceName, strlen(sourceName), value, strlen(value));
}

// The standard dialect: the times in the counting of the event (EDL_EVENT_COUNTING), source
// frame numbers as numbers.
void WriteStandardTimes(EdlHandle* handle, EdlLineStruct* event, Layout layout) {
    uint32_t mode = handle->modeWord & 0xFFu;
    if (event->eventFlags & EDL_EVENT_COUNTING)
        mode = WithCounting(mode, event->eventFlags & EDL_EVENT_DROP_FRAME);
    const uint32_t word = (handle->modeWord & ~0xFFu) | mode;
    EventText text;
    const bool recordFirst = handle->list.flags & EDL_LIST_SWAP_SRC_REC;
    const uint32_t times[4] = {
        recordFirst ? event->recIn : event->srcIn,
        recordFirst ? event->recOut : event->srcOut,
        recordFirst ? event->srcIn : event->recIn,
        recordFirst ? event->srcOut : event->recOut,
    };
    // The EDL_TEXT_* field of each column: a time whose token was set is written as that token.
    const uint32_t fields[4] = {
        recordFirst ? EDL_TEXT_REC_IN : EDL_TEXT_SRC_IN,
        recordFirst ? EDL_TEXT_REC_OUT : EDL_TEXT_SRC_OUT,
        recordFirst ? EDL_TEXT_SRC_IN : EDL_TEXT_REC_IN,
        recordFirst ? EDL_TEXT_SRC_OUT : EDL_TEXT_REC_OUT,
    };
    const bool sourceFrames = event->eventFlags & EDL_EVENT_SOURCE_FRAMES;
    StandardText columns[4];
    for (int i = 0; i < 4; ++i) {
        if (HasEventText(handle->nextTexts, fields[i])) {
            columns[i] = StandardTextOf(handle, fields[i], nullptr);
            continue;
        }
        const bool source = (i < 2) != recordFirst;
        if (source && sourceFrames) {
            // A frame number in the column of a label, as the lists that use them align it.
            snprintf(text.times[i], sizeof text.times[i], "%-11u", times[i]);
        } else {
            TimecodeToText(times[i], word, text.times[i]);
            if (layout == Layout::WideReel) PlainFrameSeparator(text.times[i]);
        }
        columns[i] = {text.times[i], strlen(text.times[i])};
    }
    WriteStandardEvent(handle, event, columns, mode);
}

void WriteEvent(EdlHandle* handle, EdlLineStruct* event) {
    // Out points smaller than their in points are durations. The standard dialect writes times
    // as lists do: reverse motion has its source out in front of its in, and a record out in
    // front of its in (a list across midnight) stays so.
    const bool standard = WritesStandardDialect(handle->list);
    if (event->recOut < event->recIn && !standard) event->recOut += event->recIn;
    if (event->srcOut < event->srcIn && !standard) event->srcOut += event->srcIn;
    CutText(event->name, NAME_LIMIT);
    CutText(event->clipName, CLIP_NAME_LIMIT);
    CutText(event->comment, COMMENT_LIMIT);
    if (WriteLogRow(handle, event)) {
        ++handle->eventCount;
        return;
    }

    const uint32_t format = handle->list.format;
    const Layout layout = LayoutOf(format);
    if (standard) {
        WriteStandardTimes(handle, event, layout);
        ++handle->eventCount;
        return;
    }
    EventText text;
    const bool recordFirst = handle->list.flags & EDL_LIST_SWAP_SRC_REC;
    const uint32_t times[4] = {
        recordFirst ? event->recIn : event->srcIn,
        recordFirst ? event->recOut : event->srcOut,
        recordFirst ? event->srcIn : event->recIn,
        recordFirst ? event->srcOut : event->recOut,
    };
    for (int i = 0; i < 4; ++i) TimecodeToText(times[i], handle->modeWord, text.times[i]);

    if (layout == Layout::ClipLine) {
        WriteClipLine(handle, event, text);
        return;
    }
    if (layout != Layout::Flex)
        text.track =
            FormatTrackText(static_cast<int32_t>(format), event->videoTracks, event->audioTracks);

    switch (layout) {
    case Layout::CmxCutReel:
        WriteCmxLine(handle, event, text, false);
        break;
    case Layout::CmxWholeReel:
        WriteCmxLine(handle, event, text, true);
        break;
    case Layout::WideReel:
        WriteWideReelLine(handle, event, text);
        WriteAsteriskComment(handle, event);
        break;
    case Layout::FourDigit:
        WriteFourDigitLine(handle, event, text);
        WriteAsteriskComment(handle, event);
        break;
    case Layout::Flex:
        WriteFlexLine(handle);
        break;
    case Layout::CompactCmx:
        WriteCompactLine(handle, event, text);
        break;
    case Layout::Source:
        WriteSourceLine(handle, event, text);
        break;
    case Layout::ClipLine:
        break;
    }
    ++handle->eventCount;
}

} // namespace

uint32_t WriteEventRecord(EdlHandle* handle, EdlLineStruct* event) {
    // Only a refusal of this event's bytes is its failure; the handle remembers every refusal
    // for edlClose.
    const bool failedBefore = handle->writeFailed;
    handle->writeFailed = false;
    WriteEvent(handle, event);
    const bool failed = handle->writeFailed;
    handle->writeFailed = failedBefore || failed;
    return failed ? EDL_ERR_WRITE_FAILED : EDL_OK;
}
