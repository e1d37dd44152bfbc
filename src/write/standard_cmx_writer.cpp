// Event lines in the standard CMX 3600 columns, with AUD lines for the third and fourth audio
// channel and the comment one line per line. An event's comment lines are held until the next
// record shows whether it is the incoming half of a transition pair, whose comment lines stand
// behind both of its event lines.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/cmx_dialect.h"
#include "core/handle.h"
#include "host/timecode.h"
#include "text/text.h"
#include "write/line_out.h"
#include "write/writers.h"

namespace {

constexpr char CRLF[] = "\r\n";
constexpr uint32_t VIDEO_TRACKS = 0xFFu;
constexpr uint32_t AUDIO_TRACKS = 0xFFFFu;

int32_t NotNegative(int32_t value) { return value < 0 ? 0 : value; }

// The edit-type column and the duration column.
constexpr size_t EDIT_TEXT_SIZE = 16;

void EditText(const EdlLineStruct* event, char (&edit)[EDIT_TEXT_SIZE],
              char (&duration)[EDIT_TEXT_SIZE]) {
    duration[0] = 0;
    switch (toupper(static_cast<unsigned char>(event->editType))) {
    case 'D':
        CopyBounded(edit, "D", sizeof edit);
        snprintf(duration, sizeof duration, "%03d",
                 NotNegative(event->wipeDuration ? event->wipeDuration : event->wipeNumber));
        break;
    case 'W':
        snprintf(edit, sizeof edit, "W%03d", NotNegative(event->wipeNumber));
        snprintf(duration, sizeof duration, "%03d", NotNegative(event->wipeDuration));
        break;
    case 'K': {
        const char kind = KeyKindOf(event->extraText[0]);
        if (kind)
            snprintf(edit, sizeof edit, "K %c", kind);
        else
            CopyBounded(edit, "K", sizeof edit);
        if (event->wipeDuration > 0)
            snprintf(duration, sizeof duration, "%03d", event->wipeDuration);
        break;
    }
    default:
        CopyBounded(edit, "C", sizeof edit);
        break;
    }
}

uint32_t EventNumber(const EdlHandle* handle, const EdlLineStruct* event) {
    return event->clipNumber ? event->clipNumber : handle->eventCount + 1;
}

void WriteEventLine(EdlHandle* handle, const EdlLineStruct* event, uint32_t number,
                    const StandardText& reel, const StandardText times[4]) {
    const uint32_t video = event->videoTracks & VIDEO_TRACKS;
    const uint32_t audio = event->audioTracks & AUDIO_TRACKS;
    char numbered[CHANNEL_FIELD_SIZE];
    const char* channels = ChannelField(video, audio, numbered);
    char edit[EDIT_TEXT_SIZE];
    char duration[EDIT_TEXT_SIZE];
    EditText(event, edit, duration);
    // The reel takes the room it needs: the columns behind it move.
    LineOut line(handle);
    char digits[16];
    size_t count = 0;
    for (uint32_t rest = number; rest || count < 3; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    while (count) line.Put(digits[--count]);
    line.Append("  ", 2);
    const size_t reelStart = line.Length();
    line.AppendText(reel.bytes, reel.length);
    line.PadTo(reelStart, 8);
    // " %-5s %-4s %3s": channels, edit type, duration.
    line.Put(' ');
    const size_t channelStart = line.Length();
    line.Append(channels);
    line.PadTo(channelStart, 5);
    line.Put(' ');
    const size_t editStart = line.Length();
    line.Append(edit);
    line.PadTo(editStart, 4);
    line.Put(' ');
    const size_t durationLength = strlen(duration);
    for (size_t pad = durationLength; pad < 3; ++pad) line.Put(' ');
    line.Append(duration, durationLength);
    for (int i = 0; i < 4; ++i) {
        line.Put(' ');
        line.AppendText(times[i].bytes, times[i].length);
    }
    line.Append(CRLF, 2);
    line.Finish();

    const uint32_t aud = AudLineTracks(video, audio);
    if (!aud) return;
    if (aud & 0x8u)
        WriteText(handle, aud & 0x4u ? "AUD  3    4\r\n" : "AUD       4\r\n");
    else
        WriteText(handle, "AUD  3\r\n");
}

enum class Lines { All, ClipNameLines, OtherLines };

bool StartsPiece(const char* piece, const char* end, const char* keyword) {
    const size_t length = strlen(keyword);
    return static_cast<size_t>(end - piece) >= length && StartsWithNoCase(piece, keyword);
}

// Where the comment line that begins at piece ends: its line feed, or the end of the comment.
const char* PieceEnd(const char* piece, const char* end) {
    const void* lineFeed = memchr(piece, '\n', static_cast<size_t>(end - piece));
    return lineFeed ? static_cast<const char*>(lineFeed) : end;
}

void WriteCommentPiece(EdlHandle* handle, const char* prefix, const char* piece, size_t length) {
    LineOut line(handle);
    line.Append(prefix);
    line.AppendText(piece, length);
    line.Append(CRLF, 2);
    line.Finish();
}

// The comment one line per line: note lines as they stand, every other line behind "* ". A
// clip name that no line of the comment names gets a line of its own, in front where editing
// systems write it; behind the comment when the two would not fit a record's comment together,
// since reading back keeps the lines that come first.
void WriteComment(EdlHandle* handle, const StandardText& comment, const StandardText& clipName,
                  const char* keyword, Lines lines) {
    if (handle->list.flags & EDL_LIST_NO_COMMENT_LINES) return;
    const char* const end = comment.bytes + comment.length;

    bool named = false;
    for (const char* piece = comment.bytes; piece < end && !named;) {
        named = StartsPiece(piece, end, keyword);
        piece = PieceEnd(piece, end);
        if (piece < end) ++piece;
    }
    char prefix[32];
    snprintf(prefix, sizeof prefix, "* %s ", keyword);
    const bool nameLine = !named && clipName.length && lines != Lines::OtherLines;
    // The line as reading keeps it ("FROM CLIP NAME: name"), a line feed and the comment.
    const size_t together = strlen(keyword) + 1 + clipName.length + 1 + comment.length;
    const bool inFront = comment.length == 0 || together <= EDL_COMMENT_SIZE - 1;
    if (nameLine && inFront) WriteCommentPiece(handle, prefix, clipName.bytes, clipName.length);

    for (const char* piece = comment.bytes; piece < end;) {
        const char* pieceEnd = PieceEnd(piece, end);
        const size_t length = static_cast<size_t>(pieceEnd - piece);
        const bool clipNameLine = StartsPiece(piece, pieceEnd, keyword);
        const bool wanted = lines == Lines::All || (lines == Lines::ClipNameLines) == clipNameLine;
        if (length && wanted) {
            // A note line is written as it stands; IsStandardNoteLine looks at its start only.
            char start[32];
            const size_t shown = length < sizeof start - 1 ? length : sizeof start - 1;
            memcpy(start, piece, shown);
            start[shown] = 0;
            WriteCommentPiece(handle, IsStandardNoteLine(start) ? "" : "* ", piece, length);
        }
        if (pieceEnd == end) break;
        piece = pieceEnd + 1;
    }
    if (nameLine && !inFront) WriteCommentPiece(handle, prefix, clipName.bytes, clipName.length);
}

// The held comment and clip name of the event line written last: whole where a whole text was
// kept of them.
StandardText HeldText(const EdlHandle* handle, uint32_t field, const char* fallback) {
    if (HasEventText(handle->heldWriting, field)) {
        uint32_t length = 0;
        const char* bytes = EventTextBytes(handle->heldWriting, field, &length);
        return {bytes, length};
    }
    return {fallback, strlen(fallback)};
}

void Hold(EdlHandle* handle, uint32_t field, const StandardText& text, char* fallback,
          size_t size) {
    CopyBounded(fallback, text.bytes, text.length + 1 < size ? text.length + 1 : size);
    if (text.length < size) {
        handle->heldWriting.taken &= ~EventTextBit(field);
        return;
    }
    // Memory that cannot hold the whole text leaves the record's share of it.
    if (!TakeEventText(&handle->heldWriting, field, text.bytes, text.length))
        handle->heldWriting.taken &= ~EventTextBit(field);
}

// The two FCM lines the dialect's readers take: the rate itself is no part of them.
const char* FcmLine(uint32_t mode) {
    return TimecodeIsDropFrame(mode) ? "FCM: DROP FRAME\r\n" : "FCM: NON-DROP FRAME\r\n";
}

// The counting of the lines written so far: the header's, until an FCM line changes it.
uint32_t WrittenMode(const EdlHandle* handle) {
    return handle->writtenMode ? handle->writtenMode : handle->modeWord & 0xFFu;
}

} // namespace

void WriteStandardHeader(EdlHandle* handle) {
    char name[EDL_TITLE_SIZE];
    CopyBounded(name, handle->list.title, sizeof name);
    if (!name[0]) CopyBounded(name, handle->list.tapeName, sizeof handle->list.tapeName);
    if (!name[0]) CopyBounded(name, handle->list.defaultReel, sizeof handle->list.defaultReel);
    TrimTextKeepingHighBytes(name, sizeof name - 1);
    char* text = name;
    while (*text == ' ' || *text == '\t') ++text;
    WriteText(handle, *text ? "TITLE: " : "TITLE:");
    WriteText(handle, text);
    WriteText(handle, CRLF);
    handle->writtenMode = handle->modeWord & 0xFFu;
    WriteText(handle, FcmLine(handle->writtenMode));
    WriteText(handle, CRLF);
}

void WriteStandardEvent(EdlHandle* handle, const EdlLineStruct* event, const StandardText times[4],
                        uint32_t mode) {
    const uint32_t number = EventNumber(handle, event);
    const char editType = static_cast<char>(toupper(static_cast<unsigned char>(event->editType)));
    const bool incoming = handle->holdsComment && event->clipNumber != 0 &&
                          number == handle->heldNumber && IsTransitionType(editType);
    if (handle->holdsComment && !incoming) FlushStandardEvent(handle);

    const StandardText comment = StandardTextOf(handle, EDL_TEXT_COMMENT, event->comment);
    const StandardText clipName = StandardTextOf(handle, EDL_TEXT_CLIP_NAME, event->clipName);
    const StandardText heldComment = HeldText(handle, EDL_TEXT_COMMENT, handle->heldComment);
    const StandardText heldClipName = HeldText(handle, EDL_TEXT_CLIP_NAME, handle->heldClipName);
    if (incoming) {
        // Lines of the outgoing record that the reader found between the two event lines.
        WriteComment(handle, heldComment, heldClipName, FROM_CLIP_KEYWORD, Lines::OtherLines);
    }
    if (TimecodeIsDropFrame(mode) != TimecodeIsDropFrame(WrittenMode(handle))) {
        WriteText(handle, FcmLine(mode));
        handle->writtenMode = mode & 0xFFu;
    }
    WriteEventLine(handle, event, number, StandardTextOf(handle, EDL_TEXT_REEL, event->reelName),
                   times);
    if (incoming) {
        WriteComment(handle, heldComment, heldClipName, FROM_CLIP_KEYWORD, Lines::ClipNameLines);
        WriteComment(handle, comment, clipName, TO_CLIP_KEYWORD, Lines::All);
        WriteText(handle, CRLF);
        handle->holdsComment = false;
        return;
    }
    handle->holdsComment = true;
    handle->heldNumber = number;
    Hold(handle, EDL_TEXT_COMMENT, comment, handle->heldComment, sizeof handle->heldComment);
    Hold(handle, EDL_TEXT_CLIP_NAME, clipName, handle->heldClipName, sizeof handle->heldClipName);
}

void FlushStandardEvent(EdlHandle* handle) {
    if (!handle->holdsComment) return;
    handle->holdsComment = false;
    WriteComment(handle, HeldText(handle, EDL_TEXT_COMMENT, handle->heldComment),
                 HeldText(handle, EDL_TEXT_CLIP_NAME, handle->heldClipName), FROM_CLIP_KEYWORD,
                 Lines::All);
    WriteText(handle, CRLF);
}

StandardText StandardTextOf(const EdlHandle* handle, uint32_t field, const char* recordText) {
    if (HasEventText(handle->nextTexts, field)) {
        uint32_t length = 0;
        const char* bytes = EventTextBytes(handle->nextTexts, field, &length);
        return {bytes, length};
    }
    if (!recordText) return {"", 0};
    return {recordText, BoundedLength(recordText, RecordCapacityOf(field) - 1)};
}

size_t RecordCapacityOf(uint32_t field) {
    switch (field) {
    case EDL_TEXT_REEL:
        return EDL_REEL_NAME_SIZE;
    case EDL_TEXT_CLIP_NAME:
        return EDL_CLIP_NAME_SIZE;
    case EDL_TEXT_COMMENT:
        return EDL_COMMENT_SIZE;
    default:
        return TIMECODE_TEXT_SIZE;
    }
}
