/* Prints every field of every record that each reader gives for a file, in both dialects, with
 * its place in the file (edlGetEventPlace), its whole texts (edlGetEventText), its notes and
 * markers (edlGetEventNotes, edlGetEventMarker) and the look over the file (edlGetFileLook), so
 * that two builds of the library can be compared byte for byte (bench/compare_dumps.sh).
 * Usage: dump_events [--setup WORK_FILE] FILE...
 * --setup reads each FILE as a fuzz_read input: its first 8 bytes choose the name (bit 0 of
 * the first byte: ".csv"), the caller's format, timecode mode and list flags, and the rest is
 * written to WORK_FILE (with ".csv" added when chosen) and read with them. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pellago/pellago.h"

/* Turns whatever the library reports about a list into plain text with a fixed layout, so that a
   change in behaviour shows up as a changed line. main makes six passes over a list, two dialects
   by three readers, and Dump opens the list afresh for each pass. Within a pass the event printers
   ask the handle about the read just made, so they must run before the next read. The look over
   the file comes after the last read and before the close. */
#define SETUP_SIZE 8

typedef struct {
    uint32_t format, tcMode, flags;
} Setup;

/* Size is the capacity of the buffer, and the scan stops there if no terminator is found; that
   case is marked after the closing quote. Quotes, backslashes and bytes outside printable ASCII
   become two-digit hex escapes, so a line feed prints as \x0a and cannot break the record's line. */
static void PrintText(const char* label, const char* text, size_t size) {
    size_t i;
    printf(" %s=\"", label);
    for (i = 0; i < size && text[i]; ++i) {
        /* Without the cast a byte such as 0xe9 could be negative where char is signed, and would
           print as ffffffe9. */
        const unsigned char c = (unsigned char)text[i];
        if (c < 32 || c >= 127 || c == '"' || c == '\\')
            printf("\\x%02x", c);
        else
            putchar(c);
    }
    printf("\"%s", i == size ? "(unterminated)" : "");
}

static void PrintList(const EdlListStruct* list) {
    unsigned i;
    printf("list format=%u flags=%08x mask=%08x tc=%u fileTc=%u rate=%u audio=%u order=%u:",
           list->format, list->flags, list->columnMask, list->tcMode, list->fileTcMode,
           list->frameRate, list->audioRate, list->columnOrderValid);
    for (i = 0; i < EDL_COLUMN_ORDER_COUNT; ++i) printf(" %x", list->columnOrder[i]);
    PrintText("title", list->title, sizeof list->title);
    PrintText("tape", list->tapeName, sizeof list->tapeName);
    PrintText("reel", list->defaultReel, sizeof list->defaultReel);
    PrintText("log", list->logName, sizeof list->logName);
    PrintText("titles", list->columnTitles, sizeof list->columnTitles);
    printf("\n");
}

static void PrintEvent(const EdlLineStruct* e) {
    printf("  src=%u-%u mark=%u-%u aux=%d clip=%u tracks=%x/%x res=%u flags=%08x mask=%08x "
           "rec=%u-%u type=%d wipe=%d/%d reader=%u list=%u",
           e->srcIn, e->srcOut, e->markIn, e->markOut, e->auxTime, e->clipNumber, e->videoTracks,
           e->audioTracks, e->reserved, e->eventFlags, e->fieldMask, e->recIn, e->recOut,
           e->editType, e->wipeNumber, e->wipeDuration, e->readerWord, e->listNumber);
    /* The sizes are the library's constants because name, clipName, comment, reelName and fileName
       are pointers, for which sizeof would give the size of the pointer. The caller must have
       aimed them at buffers of at least these sizes. */
    PrintText("name", e->name, EDL_NAME_SIZE);
    PrintText("clip", e->clipName, EDL_CLIP_NAME_SIZE);
    PrintText("comment", e->comment, EDL_COMMENT_SIZE);
    PrintText("reelName", e->reelName, EDL_REEL_NAME_SIZE);
    PrintText("file", e->fileName, EDL_FILE_NAME_SIZE);
    PrintText("extra", e->extraText, EDL_EXTRA_TEXT_SIZE);
    printf("\n");
}

static void PrintWholeTexts(const EdlHandle* handle) {
    static char text[EDL_WHOLE_TEXT_SIZE + 1];
    uint32_t field;
    printf("  texts");
    /* Walks the text fields by number, both ends included, so it relies on the constants between
       these two being consecutive. */
    for (field = EDL_TEXT_REEL; field <= EDL_TEXT_REC_OUT; ++field) {
        uint32_t length = 0;
        char label[16];
        const uint32_t result = edlGetEventText(handle, field, text, sizeof text, &length);
        /* The label joins field number, result code and reported length: field 3 read with result
           0 and length 12 prints as 3:0:12="...". */
        snprintf(label, sizeof label, "%u:%u:%u", field, result, length);
        PrintText(label, text, sizeof text);
    }
    printf("\n");
}

static void PrintNotes(const EdlHandle* handle) {
    static EdlEventNotes notes;
    static EdlMarker marker;
    uint32_t i;
    memset(&notes, 0, sizeof notes);
    /* Must follow the memset, which would set the size back to zero. */
    notes.size = sizeof notes;
    printf("  notes result=%u", edlGetEventNotes(handle, &notes));
    /* The fields are read in a later printf than the call that fills them, since C leaves the
       order in which one call's arguments are evaluated open. */
    printf(" have=%x markers=%u speed=%x entry=%u lines=%u", notes.have, notes.markerCount,
           notes.speedFlags, notes.speedEntry, notes.lines);
    /* Seventeen significant digits are enough to tell any two different doubles apart, so even a
       last-bit change in a parsed number shows. */
    for (i = 0; i < 3; ++i)
        printf(" sop%u=%.17g/%.17g/%.17g", i, notes.slope[i], notes.offset[i], notes.power[i]);
    printf(" sat=%.17g fps=%.17g ratio=%.17g", notes.saturation, notes.speedFps, notes.speedRatio);
    PrintText("speedReel", notes.speedReel, sizeof notes.speedReel);
    PrintText("source", notes.sourceFile, sizeof notes.sourceFile);
    PrintText("effect", notes.effectName, sizeof notes.effectName);
    printf("\n");
    /* The notes were cleared first, so if the call above leaves them untouched the count is 0 and
       no marker is asked for. */
    for (i = 0; i < notes.markerCount; ++i) {
        memset(&marker, 0, sizeof marker);
        marker.size = sizeof marker;
        printf("  marker %u result=%u", i, edlGetEventMarker(handle, i, &marker));
        printf(" flags=%x frames=%u duration=%u", marker.flags, marker.frames, marker.duration);
        PrintText("color", marker.color, sizeof marker.color);
        PrintText("colorName", marker.colorName, sizeof marker.colorName);
        PrintText("name", marker.name, sizeof marker.name);
        PrintText("comment", marker.comment, sizeof marker.comment);
        printf("\n");
    }
}

static void PrintLook(const EdlHandle* handle) {
    EdlFileLook look;
    memset(&look, 0, sizeof look);
    look.size = sizeof look;
    printf("look result=%u looked=%x opened=%u inferred=%u labels=%llu frames=%u-%u\n",
           edlGetFileLook(handle, &look), look.looked, look.openedMode, look.inferredMode,
           (unsigned long long)look.recordLabels, look.lowestFrames, look.highestFrames);
}

/* Reads path to its end with one reader (0 edlReadLine, 1 edlReadLineVB, 2 edlReadColumnLine). */
static void Dump(const char* path, const Setup* setup, int reader, long most) {
    static EdlLineStructVB record;
    EdlListStruct list;
    EdlHandle* handle;
    uint32_t result = EDL_OK;
    long events = 0;
    memset(&list, 0, sizeof list);
    edlInitEdlListStruct(&list);
    /* A format of 0 keeps the value that edlInitEdlListStruct chose, whereas the timecode mode and
       flags below replace theirs even when 0. */
    if (setup->format) list.format = setup->format;
    list.tcMode = setup->tcMode;
    list.flags = setup->flags;
    printf("== reader %d flags %08x format %u tc %u\n", reader, setup->flags, setup->format,
           setup->tcMode);
    handle = edlOpen(path, NULL, 0, &list);
    /* Printed before the handle is checked, so the state in which edlOpen leaves the list is
       compared for refused files too. */
    PrintList(&list);
    if (!handle) {
        printf("not opened\n");
        return;
    }
    memset(&record, 0, sizeof record);
    /* The record is static and was just cleared, pointers included, so they are aimed again at its
       own text buffers before the first read. */
    record.line.name = record.nameText;
    record.line.clipName = record.clipNameText;
    record.line.comment = record.commentText;
    record.line.reelName = record.reelNameText;
    record.line.fileName = record.fileNameText;
    /* The read that ends the loop is still reported, with its result code. The bound stops a
       reader that never reports an end: main passes the file size plus 2, so a 100-byte file gets
       at most 103 reads. */
    for (; result == EDL_OK && events <= most; ++events) {
        /* Both start at 0 for each read, so a call that leaves them alone cannot show the previous
           event's values. */
        uint64_t position = 0;
        uint32_t mode = 0;
        if (reader == 1)
            result = edlReadLineVB(handle, &record);
        else if (reader == 2)
            result = edlReadColumnLine(handle, &record.line);
        else
            result = edlReadLine(handle, &record.line);
        EdlEventPlace place;
        memset(&place, 0, sizeof place);
        place.size = sizeof place;
        edlGetReadPosition(handle, &position);
        edlGetEventTcMode(handle, &mode);
        edlGetEventPlace(handle, &place);
        printf(" result=%u position=%llu mode=%u place=%x:%llu-%llu skipped=%llu@%llu fcm=%llu\n",
               result, (unsigned long long)position, mode, place.problems,
               (unsigned long long)place.firstLine, (unsigned long long)place.lastLine,
               (unsigned long long)place.skippedLines, (unsigned long long)place.firstSkippedLine,
               (unsigned long long)place.fcmLines);
        /* The record's fields are printed after a successful read alone, while the texts and notes
           below are asked for after a failed one as well. */
        if (result == EDL_OK) PrintEvent(&record.line);
        PrintWholeTexts(handle);
        PrintNotes(handle);
    }
    PrintLook(handle);
    printf("close=%u\n", edlClose(handle));
}

static long FileSize(const char* path) {
    FILE* file = fopen(path, "rb");
    long size;
    /* A file that cannot be opened counts as empty, which still leaves Dump a small positive
       bound. */
    if (!file) return 0;
    fseek(file, 0, SEEK_END);
    size = ftell(file);
    fclose(file);
    return size;
}

/* The setup bytes of a fuzz input, and its list written to work (+ ".csv"); 0 when it fails. */
static int TakeSetup(const char* input, const char* work, Setup* setup, char* path, size_t size) {
    /* Zeroed so that an input shorter than 8 bytes gives 0 for the missing ones; a 3-byte input
       sets format and timecode mode, has flags 0 and yields an empty list. */
    unsigned char bytes[SETUP_SIZE] = {0};
    char buffer[1 << 16];
    size_t got;
    FILE* in = fopen(input, "rb");
    FILE* out;
    if (!in) return 0;
    got = fread(bytes, 1, SETUP_SIZE, in);
    (void)got;
    setup->format = bytes[1];
    setup->tcMode = bytes[2];
    /* Lowest byte first, whatever the machine's byte order: 10 00 00 00 in hex gives 0x10, the
       standard CMX flag. The casts keep a top byte of 0x80 or more from being shifted into the
       sign bit of an int. */
    setup->flags = (uint32_t)bytes[4] | (uint32_t)bytes[5] << 8 | (uint32_t)bytes[6] << 16 |
                   (uint32_t)bytes[7] << 24;
    snprintf(path, size, "%s%s", work, (bytes[0] & 1) ? ".csv" : "");
    /* Truncates what the previous input left under this name, so an input must be dumped
       completely before the next is taken. */
    out = fopen(path, "wb");
    if (!out) {
        fclose(in);
        return 0;
    }
    while ((got = fread(buffer, 1, sizeof buffer, in)) > 0) fwrite(buffer, 1, got, out);
    fclose(in);
    fclose(out);
    return 1;
}

int main(int argc, char** argv) {
    const char* work = NULL;
    int i = 1;
    /* Needs a word after --setup; alone on the command line, --setup is taken as the name of a
       file to dump. */
    if (argc > 2 && strcmp(argv[1], "--setup") == 0) {
        work = argv[2];
        i = 3;
    }
    if (i >= argc) {
        fprintf(stderr, "usage: dump_events [--setup WORK_FILE] FILE...\n");
        return 2;
    }
    for (; i < argc; ++i) {
        Setup setup = {0, 0, 0};
        char path[4096];
        int dialect, reader;
        if (work) {
            /* An input that fails here is passed over before its heading is printed, and the run
               goes on. */
            if (!TakeSetup(argv[i], work, &setup, path, sizeof path)) continue;
        } else {
            snprintf(path, sizeof path, "%s", argv[i]);
        }
        /* Names the input rather than path, which under --setup would be the same work file for
           many inputs. */
        printf("### %s\n", argv[i]);
        for (dialect = 0; dialect < 2; ++dialect) {
            Setup chosen = setup;
            /* The file's own flags first, then the other dialect. */
            if (dialect) chosen.flags ^= EDL_LIST_STANDARD_CMX;
            for (reader = 0; reader < 3; ++reader) Dump(path, &chosen, reader, FileSize(path) + 2);
        }
    }
    return 0;
}
