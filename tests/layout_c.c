/* The record layouts callers in other languages rely on, checked by a C99 compiler. */
#include <stddef.h>
#include <stdio.h>

#include "pellago/pellago.h"

/* A false condition gives the array a size of -1, which a C compiler must reject, so a moved field
   stops the build at the line that names it. A typedef makes no object, so the checks cost nothing
   at run time. The name is pasted into the type name and must be unique, since C99 forbids
   repeating a typedef. */
#define LAYOUT_CHECK(name, cond) typedef char layout_check_##name[(cond) ? 1 : -1]

/* Pointer size as a signed int, 8 on a 64-bit target and 4 on a 32-bit one, so one formula covers
   both. */
#define P ((int)sizeof(void*))

/* No offset in this record uses P: it has the same layout on 32-bit and 64-bit targets. */
LAYOUT_CHECK(list_format, offsetof(EdlListStruct, format) == 0);
LAYOUT_CHECK(list_flags, offsetof(EdlListStruct, flags) == 4);
LAYOUT_CHECK(list_columnMask, offsetof(EdlListStruct, columnMask) == 8);
LAYOUT_CHECK(list_tcMode, offsetof(EdlListStruct, tcMode) == 12);
LAYOUT_CHECK(list_fileTcMode, offsetof(EdlListStruct, fileTcMode) == 16);
LAYOUT_CHECK(list_frameRate, offsetof(EdlListStruct, frameRate) == 20);
LAYOUT_CHECK(list_audioRate, offsetof(EdlListStruct, audioRate) == 24);
LAYOUT_CHECK(list_columnOrderValid, offsetof(EdlListStruct, columnOrderValid) == 28);
LAYOUT_CHECK(list_columnOrder, offsetof(EdlListStruct, columnOrder) == 32);
LAYOUT_CHECK(list_title, offsetof(EdlListStruct, title) == 100);
/* An odd offset: the title takes 387 - 100 = 287 bytes and the next text follows without padding.
   Changing one text's size can move every field after it. */
LAYOUT_CHECK(list_tapeName, offsetof(EdlListStruct, tapeName) == 387);
LAYOUT_CHECK(list_listNumber, offsetof(EdlListStruct, listNumber) == 452);
LAYOUT_CHECK(list_defaultReel, offsetof(EdlListStruct, defaultReel) == 456);
LAYOUT_CHECK(list_reserved2, offsetof(EdlListStruct, reserved2) == 524);
LAYOUT_CHECK(list_logName, offsetof(EdlListStruct, logName) == 528);
LAYOUT_CHECK(list_columnTitles, offsetof(EdlListStruct, columnTitles) == 593);
LAYOUT_CHECK(list_size, sizeof(EdlListStruct) == 856);

LAYOUT_CHECK(line_srcIn, offsetof(EdlLineStruct, srcIn) == 0);
LAYOUT_CHECK(line_srcOut, offsetof(EdlLineStruct, srcOut) == 4);
LAYOUT_CHECK(line_markIn, offsetof(EdlLineStruct, markIn) == 8);
LAYOUT_CHECK(line_markOut, offsetof(EdlLineStruct, markOut) == 12);
LAYOUT_CHECK(line_auxTime, offsetof(EdlLineStruct, auxTime) == 16);
LAYOUT_CHECK(line_clipNumber, offsetof(EdlLineStruct, clipNumber) == 20);
LAYOUT_CHECK(line_videoTracks, offsetof(EdlLineStruct, videoTracks) == 24);
LAYOUT_CHECK(line_audioTracks, offsetof(EdlLineStruct, audioTracks) == 28);
LAYOUT_CHECK(line_reserved, offsetof(EdlLineStruct, reserved) == 32);
/* With 8-byte pointers, 36 is not a multiple of 8, so this holds only while the record is packed
   to 4 bytes or less. Natural alignment would put the pointer at 40. */
LAYOUT_CHECK(line_name, offsetof(EdlLineStruct, name) == 36);
LAYOUT_CHECK(line_clipName, offsetof(EdlLineStruct, clipName) == 36 + P);
LAYOUT_CHECK(line_comment, offsetof(EdlLineStruct, comment) == 36 + 2 * P);
LAYOUT_CHECK(line_reelName, offsetof(EdlLineStruct, reelName) == 36 + 3 * P);
/* Four pointers lie before this field, so it sits at 68 with 8-byte pointers and at 52 with 4-byte
   ones. */
LAYOUT_CHECK(line_eventFlags, offsetof(EdlLineStruct, eventFlags) == 36 + 4 * P);
LAYOUT_CHECK(line_fieldMask, offsetof(EdlLineStruct, fieldMask) == 40 + 4 * P);
LAYOUT_CHECK(line_recIn, offsetof(EdlLineStruct, recIn) == 44 + 4 * P);
LAYOUT_CHECK(line_recOut, offsetof(EdlLineStruct, recOut) == 48 + 4 * P);
LAYOUT_CHECK(line_editType, offsetof(EdlLineStruct, editType) == 52 + 4 * P);
LAYOUT_CHECK(line_wipeNumber, offsetof(EdlLineStruct, wipeNumber) == 56 + 4 * P);
LAYOUT_CHECK(line_wipeDuration, offsetof(EdlLineStruct, wipeDuration) == 60 + 4 * P);
LAYOUT_CHECK(line_extraText, offsetof(EdlLineStruct, extraText) == 64 + 4 * P);
LAYOUT_CHECK(line_readerWord, offsetof(EdlLineStruct, readerWord) == 128 + 4 * P);
LAYOUT_CHECK(line_listNumber, offsetof(EdlLineStruct, listNumber) == 132 + 4 * P);
LAYOUT_CHECK(line_fileName, offsetof(EdlLineStruct, fileName) == 136 + 4 * P);
/* The fifth pointer ends the record with no padding after it: 176 bytes on a 64-bit target, 156 on
   a 32-bit one. */
LAYOUT_CHECK(line_size, sizeof(EdlLineStruct) == 136 + 5 * P);

LAYOUT_CHECK(vb_line, offsetof(EdlLineStructVB, line) == 0);
/* The texts start right where the event record ends, so these offsets are relative to its size and
   follow the pointer size through it. */
LAYOUT_CHECK(vb_nameText, offsetof(EdlLineStructVB, nameText) == sizeof(EdlLineStruct));
LAYOUT_CHECK(vb_clipNameText, offsetof(EdlLineStructVB, clipNameText) == sizeof(EdlLineStruct) + 11);
LAYOUT_CHECK(vb_commentText, offsetof(EdlLineStructVB, commentText) == sizeof(EdlLineStruct) + 274);
LAYOUT_CHECK(vb_reelNameText, offsetof(EdlLineStructVB, reelNameText) == sizeof(EdlLineStruct) + 1047);
LAYOUT_CHECK(vb_fileNameText, offsetof(EdlLineStructVB, fileNameText) == sizeof(EdlLineStruct) + 1112);
/* The texts end 1885 bytes after the event record, and the total is rounded up to a multiple of 4.
   With a 176-byte record that is 2061, rounded to 2064; with 156 it is 2041, rounded to 2044. */
LAYOUT_CHECK(vb_size, sizeof(EdlLineStructVB) == ((sizeof(EdlLineStruct) + 1885 + 3) / 4) * 4);

LAYOUT_CHECK(format_code, offsetof(EdlFormatInfo, code) == 0);
LAYOUT_CHECK(format_readsAs, offsetof(EdlFormatInfo, readsAs) == 4);
LAYOUT_CHECK(format_trackStyle, offsetof(EdlFormatInfo, trackStyle) == 8);
LAYOUT_CHECK(format_reserved, offsetof(EdlFormatInfo, reserved) == 12);
/* The texts take 48, 8, 8 and 48 bytes from here, which ends the record at 128 on either pointer
   size. */
LAYOUT_CHECK(format_name, offsetof(EdlFormatInfo, name) == 16);
LAYOUT_CHECK(format_extension, offsetof(EdlFormatInfo, extension) == 64);
LAYOUT_CHECK(format_secondExtension, offsetof(EdlFormatInfo, secondExtension) == 72);
LAYOUT_CHECK(format_readNote, offsetof(EdlFormatInfo, readNote) == 80);
LAYOUT_CHECK(format_size, sizeof(EdlFormatInfo) == 128);

LAYOUT_CHECK(place_size, offsetof(EdlEventPlace, size) == 0);
LAYOUT_CHECK(place_problems, offsetof(EdlEventPlace, problems) == 4);
/* The two 4-byte slots before this one put it at 8, so the 8-byte slots from here on need no
   padding under 4-byte or 8-byte packing. */
LAYOUT_CHECK(place_firstLine, offsetof(EdlEventPlace, firstLine) == 8);
LAYOUT_CHECK(place_lastLine, offsetof(EdlEventPlace, lastLine) == 16);
LAYOUT_CHECK(place_skippedLines, offsetof(EdlEventPlace, skippedLines) == 24);
LAYOUT_CHECK(place_firstSkippedLine, offsetof(EdlEventPlace, firstSkippedLine) == 32);
LAYOUT_CHECK(place_fcmLines, offsetof(EdlEventPlace, fcmLines) == 40);
/* Named apart from the check of the member called size, which already uses place_size. */
LAYOUT_CHECK(place_record_size, sizeof(EdlEventPlace) == 48);

LAYOUT_CHECK(notes_size, offsetof(EdlEventNotes, size) == 0);
LAYOUT_CHECK(notes_have, offsetof(EdlEventNotes, have) == 4);
LAYOUT_CHECK(notes_markerCount, offsetof(EdlEventNotes, markerCount) == 8);
LAYOUT_CHECK(notes_speedFlags, offsetof(EdlEventNotes, speedFlags) == 12);
LAYOUT_CHECK(notes_slope, offsetof(EdlEventNotes, slope) == 16);
LAYOUT_CHECK(notes_offset, offsetof(EdlEventNotes, offset) == 40);
LAYOUT_CHECK(notes_power, offsetof(EdlEventNotes, power) == 64);
LAYOUT_CHECK(notes_saturation, offsetof(EdlEventNotes, saturation) == 88);
LAYOUT_CHECK(notes_speedFps, offsetof(EdlEventNotes, speedFps) == 96);
LAYOUT_CHECK(notes_speedRatio, offsetof(EdlEventNotes, speedRatio) == 104);
LAYOUT_CHECK(notes_speedEntry, offsetof(EdlEventNotes, speedEntry) == 112);
LAYOUT_CHECK(notes_lines, offsetof(EdlEventNotes, lines) == 116);
LAYOUT_CHECK(notes_speedReel, offsetof(EdlEventNotes, speedReel) == 120);
LAYOUT_CHECK(notes_sourceFile, offsetof(EdlEventNotes, sourceFile) == 1144);
LAYOUT_CHECK(notes_effectName, offsetof(EdlEventNotes, effectName) == 2168);
LAYOUT_CHECK(notes_cdlLine, offsetof(EdlEventNotes, cdlLine) == 3192);
LAYOUT_CHECK(notes_badCdlLine, offsetof(EdlEventNotes, badCdlLine) == 3200);
LAYOUT_CHECK(notes_speedLine, offsetof(EdlEventNotes, speedLine) == 3208);
LAYOUT_CHECK(notes_record_size, sizeof(EdlEventNotes) == 3216);

LAYOUT_CHECK(marker_size, offsetof(EdlMarker, size) == 0);
LAYOUT_CHECK(marker_flags, offsetof(EdlMarker, flags) == 4);
LAYOUT_CHECK(marker_frames, offsetof(EdlMarker, frames) == 8);
LAYOUT_CHECK(marker_duration, offsetof(EdlMarker, duration) == 12);
LAYOUT_CHECK(marker_color, offsetof(EdlMarker, color) == 16);
LAYOUT_CHECK(marker_colorName, offsetof(EdlMarker, colorName) == 80);
LAYOUT_CHECK(marker_name, offsetof(EdlMarker, name) == 144);
LAYOUT_CHECK(marker_comment, offsetof(EdlMarker, comment) == 1168);
LAYOUT_CHECK(marker_line, offsetof(EdlMarker, line) == 2192);
LAYOUT_CHECK(marker_record_size, sizeof(EdlMarker) == 2200);

LAYOUT_CHECK(look_size, offsetof(EdlFileLook, size) == 0);
LAYOUT_CHECK(look_looked, offsetof(EdlFileLook, looked) == 4);
LAYOUT_CHECK(look_openedMode, offsetof(EdlFileLook, openedMode) == 8);
LAYOUT_CHECK(look_inferredMode, offsetof(EdlFileLook, inferredMode) == 12);
LAYOUT_CHECK(look_recordLabels, offsetof(EdlFileLook, recordLabels) == 16);
LAYOUT_CHECK(look_lowestFrames, offsetof(EdlFileLook, lowestFrames) == 24);
LAYOUT_CHECK(look_highestFrames, offsetof(EdlFileLook, highestFrames) == 28);
LAYOUT_CHECK(look_record_size, sizeof(EdlFileLook) == 32);

/* The layout checks have passed once this compiles; what is left for run time is the library
   version, and a mismatch exits with 1. */
int main(void) {
    /* The library linked at run time must be the one these headers describe. */
    if (edlVersion() != PELLAGO_VERSION) {
        printf("header version %d, library %u\n", PELLAGO_VERSION, (unsigned)edlVersion());
        return 1;
    }
    /* The casts make each size match %u, since size_t can be wider than unsigned. */
    printf("layout ok: list %u, line %u, vb %u, format %u bytes\n", (unsigned)sizeof(EdlListStruct),
           (unsigned)sizeof(EdlLineStruct), (unsigned)sizeof(EdlLineStructVB),
           (unsigned)sizeof(EdlFormatInfo));
    return 0;
}
