// Event lines in the standard CMX 3600 columns, with AUD lines for the third and fourth audio
// channel and the comment one line per line. An event's comment lines are held until the next
// record shows whether it is the incoming half of a transition pair, whose comment lines stand
// behind both of its event lines.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/cmx_dialect.h"
#include "core/handle.h"
#include "text/text.h"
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
                    const char* const times[4]) {
    char reel[EDL_REEL_NAME_SIZE];
    CopyBounded(reel, event->reelName ? event->reelName : "000", sizeof reel);
    BlankLineEnds(reel, sizeof reel);
    const uint32_t video = event->videoTracks & VIDEO_TRACKS;
    const uint32_t audio = event->audioTracks & AUDIO_TRACKS;
    char numbered[CHANNEL_FIELD_SIZE];
    const char* channels = ChannelField(video, audio, numbered);
    char edit[EDIT_TEXT_SIZE];
    char duration[EDIT_TEXT_SIZE];
    EditText(event, edit, duration);
    const int length =
        snprintf(handle->line, LINE_BUFFER_SIZE, "%03u  %-8s %-5s %-4s %3s %s %s %s %s%s", number,
                 reel, channels, edit, duration, times[0], times[1], times[2], times[3], CRLF);
    if (length > 0) WriteBytes(handle, handle->line, static_cast<size_t>(length));

    const uint32_t aud = AudLineTracks(video, audio);
    if (!aud) return;
    if (aud & 0x8u)
        WriteText(handle, aud & 0x4u ? "AUD  3    4\r\n" : "AUD       4\r\n");
    else
        WriteText(handle, "AUD  3\r\n");
}

enum class Lines { All, ClipNameLines, OtherLines };

bool StartsPiece(const char* piece, const char* keyword) {
    return StartsWithNoCase(piece, keyword);
}

// Where the comment line that begins at piece ends: its line feed, or the end of the comment.
const char* PieceEnd(const char* piece, const char* end) {
    const void* lineFeed = memchr(piece, '\n', static_cast<size_t>(end - piece));
    return lineFeed ? static_cast<const char*>(lineFeed) : end;
}

void WriteCommentPiece(EdlHandle* handle, const char* prefix, const char* piece, size_t length) {
    const size_t prefixLength = strlen(prefix);
    char* line = handle->line;
    memcpy(line, prefix, prefixLength);
    memcpy(line + prefixLength, piece, length);
    BlankLineEnds(line + prefixLength, length);
    memcpy(line + prefixLength + length, CRLF, 2);
    WriteBytes(handle, line, prefixLength + length + 2);
}

// The comment one line per line: note lines as they stand, every other line behind "* ". A
// clip name that no line of the comment names gets a line of its own, in front where editing
// systems write it; behind the comment when the two would not fit a record's comment together,
// since reading back keeps the lines that come first.
void WriteComment(EdlHandle* handle, const char* comment, const char* clipName, const char* keyword,
                  Lines lines) {
    if (handle->list.flags & EDL_LIST_NO_COMMENT_LINES) return;
    comment = comment ? comment : "";
    clipName = clipName ? clipName : "";
    const size_t commentLength = BoundedLength(comment, EDL_COMMENT_SIZE - 1);
    const char* end = comment + commentLength;

    bool named = false;
    for (const char* piece = comment; piece < end && !named;) {
        named = StartsPiece(piece, keyword);
        piece = PieceEnd(piece, end);
        if (piece < end) ++piece;
    }
    char text[EDL_CLIP_NAME_SIZE];
    CopyBounded(text, clipName, sizeof text);
    char prefix[32];
    snprintf(prefix, sizeof prefix, "* %s ", keyword);
    const bool nameLine = !named && text[0] && lines != Lines::OtherLines;
    // The line as reading keeps it ("FROM CLIP NAME: name"), a line feed and the comment.
    const size_t together = strlen(keyword) + 1 + strlen(text) + 1 + commentLength;
    const bool inFront = commentLength == 0 || together <= EDL_COMMENT_SIZE - 1;
    if (nameLine && inFront) WriteCommentPiece(handle, prefix, text, strlen(text));

    for (const char* piece = comment; piece < end;) {
        const char* pieceEnd = PieceEnd(piece, end);
        const size_t length = static_cast<size_t>(pieceEnd - piece);
        const bool clipNameLine = StartsPiece(piece, keyword);
        const bool wanted = lines == Lines::All || (lines == Lines::ClipNameLines) == clipNameLine;
        if (length && wanted)
            WriteCommentPiece(handle, IsStandardNoteLine(piece) ? "" : "* ", piece, length);
        if (pieceEnd == end) break;
        piece = pieceEnd + 1;
    }
    if (nameLine && !inFront) WriteCommentPiece(handle, prefix, text, strlen(text));
}

} // namespace

void WriteStandardEvent(EdlHandle* handle, const EdlLineStruct* event, const char* const times[4]) {
    const uint32_t number = EventNumber(handle, event);
    const char editType = static_cast<char>(toupper(static_cast<unsigned char>(event->editType)));
    const bool incoming = handle->holdsComment && event->clipNumber != 0 &&
                          number == handle->heldNumber && IsTransitionType(editType);
    if (handle->holdsComment && !incoming) FlushStandardEvent(handle);

    if (incoming) {
        // Lines of the outgoing record that the reader found between the two event lines.
        WriteComment(handle, handle->heldComment, handle->heldClipName, FROM_CLIP_KEYWORD,
                     Lines::OtherLines);
    }
    WriteEventLine(handle, event, number, times);
    if (incoming) {
        WriteComment(handle, handle->heldComment, handle->heldClipName, FROM_CLIP_KEYWORD,
                     Lines::ClipNameLines);
        WriteComment(handle, event->comment, event->clipName, TO_CLIP_KEYWORD, Lines::All);
        WriteText(handle, CRLF);
        handle->holdsComment = false;
        return;
    }
    handle->holdsComment = true;
    handle->heldNumber = number;
    CopyBounded(handle->heldComment, event->comment, sizeof handle->heldComment);
    CopyBounded(handle->heldClipName, event->clipName, sizeof handle->heldClipName);
}

void FlushStandardEvent(EdlHandle* handle) {
    if (!handle->holdsComment) return;
    handle->holdsComment = false;
    WriteComment(handle, handle->heldComment, handle->heldClipName, FROM_CLIP_KEYWORD, Lines::All);
    WriteText(handle, CRLF);
}
