/* Reads every event of a list through the C API and writes it to another list in one format, as
 * a converting caller would: the yardstick of `pellago convert`. --standard reads and writes
 * with list flag 0x10 (EDL_LIST_STANDARD_CMX), as the tool does by default.
 * Usage: convert_list [--standard] IN OUT FORMAT */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pellago/pellago.h"

int main(int argc, char** argv) {
    const char* args[3] = {NULL, NULL, NULL};
    int count = 0, standard = 0, i;
    EdlListStruct in, out;
    EdlLineStruct event;
    char name[EDL_NAME_SIZE], clipName[EDL_CLIP_NAME_SIZE], comment[EDL_COMMENT_SIZE];
    char reelName[EDL_REEL_NAME_SIZE], fileName[EDL_FILE_NAME_SIZE];
    EdlHandle *reader, *writer;
    uint32_t result, written = 0;

    for (i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--standard") == 0)
            standard = 1;
        else if (count < 3)
            args[count++] = argv[i];
        else
            count = 4;
    }
    if (count != 3) {
        fprintf(stderr, "usage: convert_list [--standard] IN OUT FORMAT\n");
        return 2;
    }
    edlInitEdlListStruct(&in);
    if (standard) in.flags |= EDL_LIST_STANDARD_CMX;
    reader = edlOpen(args[0], NULL, 0, &in);
    if (!reader) {
        fprintf(stderr, "convert_list: %s: cannot open or not a list\n", args[0]);
        return 1;
    }
    edlInitEdlListStruct(&out);
    out.format = (uint32_t)strtoul(args[2], NULL, 10);
    out.tcMode = in.tcMode;
    out.flags = standard ? EDL_LIST_STANDARD_CMX : 0;
    memcpy(out.title, in.title, sizeof out.title);
    writer = edlOpen(args[1], NULL, 1, &out);
    if (!writer) {
        fprintf(stderr, "convert_list: %s: cannot create\n", args[1]);
        edlClose(reader);
        return 1;
    }
    memset(&event, 0, sizeof event);
    event.name = name;
    event.clipName = clipName;
    event.comment = comment;
    event.reelName = reelName;
    event.fileName = fileName;
    edlInitEdlLineStruct(&event);
    while ((result = edlReadLine(reader, &event)) == EDL_OK) {
        if (edlWriteLine(writer, &event) != EDL_OK) break;
        ++written;
    }
    edlClose(reader);
    if (edlClose(writer) != EDL_OK) {
        fprintf(stderr, "convert_list: %s: write failed\n", args[1]);
        return 1;
    }
    printf("%u events written\n", written);
    return result == EDL_ERR_END_OF_FILE || result == EDL_ERR_NO_MORE_LINES ? 0 : 1;
}
