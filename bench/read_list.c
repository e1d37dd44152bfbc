/* Reads every event of a list through the C API, as a caller would, and prints the number of
 * events and a checksum. --standard opens with list flag 0x10 (EDL_LIST_STANDARD_CMX), --infer
 * with list flag 0x20 (EDL_LIST_INFER_RATE), which looks over the file's record times first.
 * Usage: read_list [--standard] [--infer] FILE */
#include <stdio.h>
#include <string.h>

#include "pellago/pellago.h"

int main(int argc, char** argv) {
    const char* path = NULL;
    int standard = 0;
    int infer = 0;
    int i;
    EdlListStruct list;
    EdlLineStruct event;
    char name[EDL_NAME_SIZE], clipName[EDL_CLIP_NAME_SIZE], comment[EDL_COMMENT_SIZE];
    char reelName[EDL_REEL_NAME_SIZE], fileName[EDL_FILE_NAME_SIZE];
    EdlHandle* handle;
    unsigned long long events = 0, checksum = 0;
    uint32_t result;

    for (i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--standard") == 0)
            standard = 1;
        else if (strcmp(argv[i], "--infer") == 0)
            infer = 1;
        else if (!path)
            path = argv[i];
        else
            path = NULL, i = argc;
    }
    if (!path) {
        fprintf(stderr, "usage: read_list [--standard] [--infer] FILE\n");
        return 2;
    }
    memset(&list, 0, sizeof list);
    edlInitEdlListStruct(&list);
    if (standard) list.flags |= EDL_LIST_STANDARD_CMX;
    if (infer) list.flags |= EDL_LIST_INFER_RATE;
    handle = edlOpen(path, NULL, 0, &list);
    if (!handle) {
        fprintf(stderr, "read_list: %s: cannot open or not a list\n", path);
        return 1;
    }
    memset(&event, 0, sizeof event);
    event.name = name;
    event.clipName = clipName;
    event.comment = comment;
    event.reelName = reelName;
    event.fileName = fileName;
    edlInitEdlLineStruct(&event);
    while ((result = edlReadLine(handle, &event)) == EDL_OK) {
        ++events;
        checksum += event.srcIn + event.srcOut + event.recIn + event.recOut + event.clipNumber +
                    strlen(event.reelName) + strlen(event.clipName);
    }
    edlClose(handle);
    printf("%llu events, checksum %llu, format %u, mode %u, end %u\n", events, checksum,
           list.format, list.tcMode, result);
    return result == EDL_ERR_END_OF_FILE || result == EDL_ERR_NO_MORE_LINES ? 0 : 1;
}
