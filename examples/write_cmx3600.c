/* Writes a short CMX 3600 list through the public API and prints it. */
#include <stdio.h>
#include <string.h>

#include "pellago/pellago.h"

/* The text buffers live on this call's stack, so the record and its pointers are valid only until
   the function returns. */
static void add_event(EdlHandle* list, const char* reel, uint32_t video, uint32_t audio,
                      uint32_t srcIn, uint32_t srcOut, uint32_t recIn, const char* comment) {
    char name[EDL_NAME_SIZE] = "";
    char clipName[EDL_CLIP_NAME_SIZE] = "";
    char commentText[EDL_COMMENT_SIZE];
    char reelName[EDL_REEL_NAME_SIZE];
    char fileName[EDL_FILE_NAME_SIZE] = "";
    EdlLineStruct event;
    memset(&event, 0, sizeof event);
    event.name = name;
    event.clipName = clipName;
    event.comment = commentText;
    event.reelName = reelName;
    event.fileName = fileName;
    edlInitEdlLineStruct(&event);
    /* These two buffers have no initializer, unlike the other three, so they must be filled before
       the event is written. */
    edlFixString(reelName, reel, sizeof reelName);
    edlFixString(commentText, comment, sizeof commentText);
    event.videoTracks = video;
    event.audioTracks = audio;
    event.srcIn = srcIn;
    event.srcOut = srcOut;
    event.recIn = recIn;
    /* The record length is taken from the source length, so the two cannot differ: 216000 to
       216150 placed at 108300 ends at 108450. */
    event.recOut = recIn + (srcOut - srcIn);
    event.editType = 'C';
    edlWriteLine(list, &event);
}

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "example.edl";
    EdlListStruct header;
    EdlHandle* list;
    FILE* written;
    /* An int, so that EOF stays distinct from every byte value getc can return. */
    int c;

    edlInitEdlListStruct(&header);
    header.format = EDL_FORMAT_CMX3600;
    header.tcMode = EDL_TC_NDF;
    edlFixString(header.title, "Pellago example", sizeof header.title);

    list = edlOpen(path, NULL, 1, &header);
    if (!list) {
        fprintf(stderr, "%s: cannot open for writing\n", path);
        return 1;
    }
    /* 30 fps non-drop: 108000 frames is one hour. */
    add_event(list, "A001", 1, 3, 108000, 108300, 108000, "opening shot");
    /* Each record in is the record out of the event before it: the first ends at 108300, and this
       one adds 150 frames, or 5 seconds, so the next starts at 108450. */
    add_event(list, "B002", 1, 0, 216000, 216150, 108300, "cutaway");
    add_event(list, "A001", 0, 3, 108600, 108900, 108450, "room tone");
    /* The list is closed before the file is opened again for printing, and a failure here ends the
       program before that. */
    if (edlClose(list) != 0) {
        fprintf(stderr, "%s: write failed\n", path);
        return 1;
    }

    written = fopen(path, "rb");
    if (!written) return 1;
    while ((c = getc(written)) != EOF)
        if (c != '\r') putchar(c);
    fclose(written);
    return 0;
}
