/* Writes a CMX 3600 list of EVENTS events (default 1000000), either through the C API or with
 * a plain fprintf loop that writes the same lines, so that the two can be timed side by side.
 * Usage: write_list api|fprintf FILE [EVENTS] */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pellago/pellago.h"

#define FPS 30u
#define HOUR (3600u * FPS)
#define EVENT_FRAMES 150u

/* The hour cycles through 1 to 8 and the offset grows by one second per event, up to 2999 seconds.
   Event 9 starts at 2 * 108000 + 9 * 30 = 216270 frames. Both writers take their times from here
   and from RecordIn, which keeps their lists comparable. */
static unsigned SourceIn(unsigned i) { return HOUR * (1u + i % 8u) + (i % 3000u) * FPS; }
/* Each event starts where the one before it ends, until the times start over after 10000 events.
   Event 9999 begins at 108000 + 1499850 = 1607850 frames, or 14:53:15:00, so the hours stay below
   24. */
static unsigned RecordIn(unsigned i) { return HOUR + (i % 10000u) * EVENT_FRAMES; }

/* Returns 0 on success and 1 when the open, an event or the close fails. A failed event is only
   noted, so the loop runs on and the handle still gets closed. */
static int WriteThroughApi(const char* path, unsigned events) {
    EdlListStruct list;
    EdlLineStruct event;
    char name[EDL_NAME_SIZE] = "", clipName[EDL_CLIP_NAME_SIZE] = "";
    char comment[EDL_COMMENT_SIZE] = "", reelName[EDL_REEL_NAME_SIZE] = "";
    char fileName[EDL_FILE_NAME_SIZE] = "";
    EdlHandle* handle;
    unsigned i;
    int failed = 0;

    memset(&list, 0, sizeof list);
    edlInitEdlListStruct(&list);
    list.format = EDL_FORMAT_CMX3600;
    list.tcMode = EDL_TC_NDF;
    edlFixString(list.title, "BENCH LIST", sizeof list.title);
    handle = edlOpen(path, NULL, 1, &list);
    if (!handle) return 1;
    memset(&event, 0, sizeof event);
    event.name = name;
    event.clipName = clipName;
    event.comment = comment;
    event.reelName = reelName;
    event.fileName = fileName;
    for (i = 0; i < events; ++i) {
        edlInitEdlLineStruct(&event);
        snprintf(reelName, sizeof reelName, "R%05u", i % 100000u);
        /* Every fourth event (i = 3, 7, ...) has audio only, the others video only.
           WriteWithFprintf spells the same choice as AA and V, so the two must change together. */
        event.videoTracks = i % 4u == 3u ? 0u : 1u;
        event.audioTracks = i % 4u == 3u ? 3u : 0u;
        event.editType = 'C';
        event.srcIn = SourceIn(i);
        event.srcOut = event.srcIn + EVENT_FRAMES;
        event.recIn = RecordIn(i);
        event.recOut = event.recIn + EVENT_FRAMES;
        if (edlWriteLine(handle, &event) != EDL_OK) failed = 1;
    }
    /* The close stands on the left of || so that it runs even when an event has failed. */
    return edlClose(handle) != EDL_OK || failed;
}

/* text needs 12 bytes: eleven characters and the terminating zero. 216270 frames give 2 hours, 120
   % 60 = 0 minutes, 7209 % 60 = 9 seconds and 0 frames, so 02:00:09:00. */
static void Timecode(unsigned frames, char* text) {
    snprintf(text, 12, "%02u:%02u:%02u:%02u", frames / HOUR, frames / (60u * FPS) % 60u,
             frames / FPS % 60u, frames % FPS);
}

/* The bytes that the API writes for the same events. */
static int WriteWithFprintf(const char* path, unsigned events) {
    /* Binary mode keeps each \r\n as written; text mode on Windows would add another \r. */
    FILE* out = fopen(path, "wb");
    char si[12], so[12], ri[12], ro[12];
    unsigned i;
    if (!out) return 1;
    fputs("\r\nTITLE: BENCH LIST\r\nREM  Format: CMX 3400A / 3600\r\nFCM: NON-DROP FRAME \r\n"
          "REM  Record times are non-drop \r\nREM  system timecode flags must be set to "
          "non-drop \r\n\r\n",
          out);
    for (i = 0; i < events; ++i) {
        Timecode(SourceIn(i), si);
        Timecode(SourceIn(i) + EVENT_FRAMES, so);
        Timecode(RecordIn(i), ri);
        Timecode(RecordIn(i) + EVENT_FRAMES, ro);
        fprintf(out, "%u  R%05u   %-6sC        %s %s %s %s  \r\n* \r\n\r\n", i + 1u, i % 100000u,
                i % 4u == 3u ? "AA" : "V", si, so, ri, ro);
    }
    return ferror(out) | (fclose(out) != 0);
}

int main(int argc, char** argv) {
    unsigned events = 1000000u;
    if (argc < 3 || argc > 4 || (strcmp(argv[1], "api") != 0 && strcmp(argv[1], "fprintf") != 0)) {
        fprintf(stderr, "usage: write_list api|fprintf FILE [EVENTS]\n");
        return 2;
    }
    /* Text that does not start with a number counts as 0, and then no event is written. */
    if (argc == 4) events = (unsigned)strtoul(argv[3], NULL, 10);
    if ((strcmp(argv[1], "api") == 0 ? WriteThroughApi : WriteWithFprintf)(argv[2], events)) {
        fprintf(stderr, "write_list: writing %s failed\n", argv[2]);
        return 1;
    }
    return 0;
}
