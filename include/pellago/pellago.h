/*
 * Pellago: reading and writing edit decision lists and clip logs.
 * Licensed under the Apache License, Version 2.0 (the LICENSE file).
 *
 * Plain C interface, usable from C99 and C++. Every record crossing this boundary has a fixed
 * layout (4-byte packing) so that callers in other languages can declare it themselves.
 *
 * Threading: a handle is used by one thread at a time; different handles may be used by
 * different threads at once. Every working buffer belongs to a handle or to the calling thread
 * (the default text buffers of edlInitEdlLineStruct), and the other functions keep no state.
 *
 * Results: the functions on files and handles return one of the EDL_OK / EDL_ERR_* codes below
 * (edlOpen: a handle or NULL); the tests of texts and codes answer 1 or 0. The comment behind
 * each function names what it returns and when. A function that refuses its arguments (a null
 * pointer, a handle opened the other way) changes none of them; only edlReadLineVB without a
 * handle still empties the record's inline buffers.
 */
#ifndef PELLAGO_PELLAGO_H
#define PELLAGO_PELLAGO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && defined(PELLAGO_BUILDING)
#define EDL_API __declspec(dllexport)
#elif defined(_WIN32)
#define EDL_API __declspec(dllimport)
#elif defined(__GNUC__)
#define EDL_API __attribute__((visibility("default")))
#else
#define EDL_API
#endif

#define PELLAGO_VERSION_MAJOR 1
#define PELLAGO_VERSION_MINOR 0
#define PELLAGO_VERSION_PATCH 0
/* MAJOR * 10000 + MINOR * 100 + PATCH; compare with edlVersion() at run time. */
#define PELLAGO_VERSION                                                                        \
    (PELLAGO_VERSION_MAJOR * 10000 + PELLAGO_VERSION_MINOR * 100 + PELLAGO_VERSION_PATCH)

/* ---- Format codes ------------------------------------------------------------------------- */
#define EDL_FORMAT_KVX_LIST 1            /* maker's list type, "Type: VantrelKVXList" */
#define EDL_FORMAT_KVX_CLIP 2            /* maker's clip type, "Type: VantrelKVXClip" */
#define EDL_FORMAT_CMX_TXT 3
#define EDL_FORMAT_CMX_PLAIN 4
#define EDL_FORMAT_HEADING_LOG 5         /* tab log with a "Heading" block */
#define EDL_FORMAT_FRAMEGRAB_LOG 6
#define EDL_FORMAT_CMX3600 7             /* "CMX 3400A / 3600" */
#define EDL_FORMAT_CMX3400A 8
#define EDL_FORMAT_CMX3400 9
#define EDL_FORMAT_CMX340 10
#define EDL_FORMAT_CMX 11
#define EDL_FORMAT_LETTER_LOG 12
#define EDL_FORMAT_GENERIC_13 13
#define EDL_FORMAT_GENERIC_14 14
#define EDL_FORMAT_GENERIC_15 15
#define EDL_FORMAT_AS_CMX340_16 16
#define EDL_FORMAT_PLAIN_LOG_17 17
#define EDL_FORMAT_EMC 18
#define EDL_FORMAT_GENERIC_19 19
#define EDL_FORMAT_SMPTE_20 20           /* four-digit events, "SMPTE FRAME CODE" */
#define EDL_FORMAT_SMPTE_21 21
#define EDL_FORMAT_OLEDB 22              /* quoted OLEDB text; never read back */
#define EDL_FORMAT_MEDIA100 23
#define EDL_FORMAT_SMPTE_TITLE 24
#define EDL_FORMAT_OMF 25
#define EDL_FORMAT_LETTER_LOG_26 26
#define EDL_FORMAT_EDT_FIRST 27          /* 27 to 33: EDT/REL/MODE/TYP/VTR title row */
#define EDL_FORMAT_EDT_LAST 33
#define EDL_FORMAT_GENERIC_34 34
#define EDL_FORMAT_GENERIC_35 35
#define EDL_FORMAT_FIXED_TXT_36 36
#define EDL_FORMAT_FIXED_TXT_37 37
#define EDL_FORMAT_NUMBERED_TXT_38 38
#define EDL_FORMAT_NUMBERED_TXT_39 39
#define EDL_FORMAT_FIELD_NAMES 40        /* "Field Names" rows */
#define EDL_FORMAT_REEL_CLIP_LOG 41
#define EDL_FORMAT_FLEX 42               /* FLEx, maker's equipment line */
#define EDL_FORMAT_FLEX_AATON 43         /* FLEx, Aaton equipment line */
#define EDL_FORMAT_COMPACT_CMX 44
#define EDL_FORMAT_DS 45                 /* "*DS type=" header and source lines */
#define EDL_FORMAT_CSV 46                /* comma-separated; 47 to 249 are written like 46 */
#define EDL_FORMAT_GENERIC_250 250
#define EDL_FORMAT_TITLED 251            /* a title or FCM line came before the first event */
#define EDL_FORMAT_UNKNOWN 256           /* not determined; the default of a new list record */

/* ---- List flags (EdlListStruct.flags) ---------------------------------------------------- */
#define EDL_LIST_NO_TC_SEPARATOR_MODE 0x00000001u /* token separators select no timecode mode */
#define EDL_LIST_NO_TC_SEPARATORS 0x00000002u     /* mode word without 0x10000; no mode change */
#define EDL_LIST_NO_DROP_SEPARATOR 0x00000004u    /* mode word without 0x20000 */
#define EDL_LIST_WRAP_24_HOURS 0x00000008u        /* mode word with 0x40000 */
/* CMX 3600 as editing systems write it, for reading and writing. Reading (every line-structured
 * format but 2, 5, 42, 43 and 45): event lines by position (number, reel of any text, possibly
 * none, channel code such as V, A2, AA/V, B or NONE, edit type C, D 030, W001 015, K B, then the
 * times as written: source times of digits only are frame numbers, EDL_EVENT_SOURCE_FRAMES, and
 * a record out in front of its in stays so); a number too long for its field takes the field's
 * largest value (EDL_PLACE_NUMBER_TOO_LARGE); "A" fields of several digits name the set of their
 * digits ("A12" is A1 and A2) unless some field of the list names a track number ("A10"), as
 * edlGetFileLook tells; "*" lines are always comments; AUD lines add A3/A4; M2 and other note
 * lines stay in the event's comment as they stood; comment lines are joined with a line feed;
 * a line kept in the comment is understood (edlGetEventPlace); the clip name comes from "FROM
 * CLIP NAME:" ("TO CLIP NAME:" for the incoming half of a transition pair, which gives two
 * records), the name is its first 10 characters or empty; FCM lines switch only drop and
 * non-drop frame (EDL_EVENT_COUNTING). Writing (formats 7 to 11, 13 to 15, 19, 34, 35, 44, 250,
 * 251): a header of "TITLE:" and "FCM: DROP FRAME" or "FCM: NON-DROP FRAME" alone, the standard
 * columns (widened by the texts of edlSetEventText), AUD lines and one comment line per line, no
 * trailer; an FCM line where a record's counting changes; a pair's comment lines stand behind
 * both its event lines, so edlClose writes those of the last event; a source or record out in
 * front of its in stays as it is, frame-number sources stay numbers. */
#define EDL_LIST_STANDARD_CMX 0x00000010u
/* Set by the caller before edlOpen for reading (either dialect): the rate is taken from the
 * frames fields of the file's record times, which edlOpen looks over once before the first event
 * (record in and out, the last two of the four times of an event line; logs, 5 and 46, name
 * their rate and are not looked over). With F the largest
 * frames field and N the number of record labels, the opened mode (list->tcMode once the
 * header's FCM line is read) becomes: for F at or above its rate, the faster one: 59.94 drop
 * (32) from 4, 60 (64) from 2, 50 (16) from 25 when F is below 50, else 60, and 30 (2; 4 from
 * 132) from the 24-frame modes when F is below 30, else 60 (64; 32 from 132); for F of 60 or
 * more it stays. For F below the rate and N of 400 or more, F = 23 gives 23.976 (128, 132 when
 * the opened mode is drop frame) from the NTSC modes 2, 4, 32, 64, 128 and 132, else 24 (1);
 * F = 24 gives 25 (8); otherwise the mode stays. list->frameRate follows (59.94 from 29.97, 60
 * from 30). FCM lines then switch only drop and non-drop frame in either dialect. Without it
 * nothing changes. */
#define EDL_LIST_INFER_RATE 0x00000020u
/* Set by edlOpen in list->flags when EDL_LIST_INFER_RATE changed the timecode mode; list->tcMode,
 * list->fileTcMode and list->frameRate then describe the inferred rate (edlGetFileLook tells
 * what it was inferred from). */
#define EDL_LIST_RATE_INFERRED 0x00000040u
#define EDL_LIST_SKIP_REC_TIMES 0x00000100u       /* reader ignores the 3rd and 4th timecode */
#define EDL_LIST_SKIP_SRC_TIMES 0x00000200u       /* reader ignores the 1st and 2nd timecode */
#define EDL_LIST_SWAP_SRC_REC 0x00000400u         /* record times come before source times */
#define EDL_LIST_NO_WRITE_MODE_BIT 0x00000800u    /* writing mode word without 0x2000 */
#define EDL_LIST_NO_COMMENT_NAMES 0x00001000u     /* no names derived from comments */
#define EDL_LIST_REFUSE_BLACK 0x00002000u         /* event lines with a "bl" token are refused */
#define EDL_LIST_NO_COMMENT_LINES 0x00010000u     /* the writer writes no comment lines */
#define EDL_LIST_NO_HEADER 0x00080000u            /* edlOpen writes no header block */
#define EDL_LIST_NO_COLUMN_TITLES 0x00100000u     /* headers without their column-title rows */
#define EDL_LIST_COMMA_COLUMNS 0x08000000u        /* columns separated by commas */
#define EDL_LIST_COLUMN_TITLES 0x40000000u        /* title row present; column-line reader */
#define EDL_LIST_TAB_FIELDS 0x80000000u           /* data-line fields separated by tabs */

/* ---- Column bits (column mask, column order, event field mask) ---------------------------- */
#define EDL_COL_SRC_IN 0x00000001u
#define EDL_COL_SRC_OUT 0x00000002u
#define EDL_COL_REC_IN 0x00000004u
#define EDL_COL_REC_OUT 0x00000008u
#define EDL_COL_AUX_TC1 0x00000010u
#define EDL_COL_DURATION 0x00000020u
#define EDL_COL_CLIP_ENTRY 0x00000100u /* field mask only: a clip entry, not an edit */
#define EDL_COL_TYPE 0x00001000u
#define EDL_COL_TRACKS 0x00020000u
#define EDL_COL_REEL 0x00040000u
#define EDL_COL_TAPE 0x00080000u
#define EDL_COL_CLIP 0x00100000u
#define EDL_COL_NAME 0x00200000u
#define EDL_COL_FRAMEGRAB 0x01000000u
#define EDL_COL_METADATA_FILE 0x02000000u
#define EDL_COL_CSV_FILE 0x08000000u /* column mask only: the file is comma-separated */
#define EDL_COL_COMMENT 0x10000000u
#define EDL_COL_EVENT 0x20000000u

/* Field-mask bits of the edit-type group, set by the event reader. */
#define EDL_FIELD_TYPE_NUMBER 0x00002000u /* the edit-type token carried a number */
#define EDL_FIELD_WIPE_NUMBERS 0x00004000u /* numbers followed a "D" or "W" */
#define EDL_FIELD_KEY_TEXT 0x00008000u    /* a "K" took the next token as extra text */

/* Key kinds: extraText[0] of a "K" edit read with EDL_LIST_STANDARD_CMX ("K B", "KO"); empty
 * for a plain key. */
#define EDL_KEY_BACKGROUND 'B'
#define EDL_KEY_OUT 'O'

/* Event flags (EdlLineStruct.eventFlags). */
#define EDL_EVENT_CLIP_ENTRY 0x00000100u   /* format 2 writes the event as a clip line */
#define EDL_EVENT_NAME_UNQUOTED 0x01000000u /* format 2 writes the name without quotes */
/* Standard dialect: both source times of the event line were frame numbers (digits only, as VFX
 * pulls write them) and are frame counts; the standard writer writes them back as numbers. */
#define EDL_EVENT_SOURCE_FRAMES 0x00000200u
/* Standard dialect: the record's times count as EDL_EVENT_DROP_FRAME says, drop or non-drop
 * frame of the list's rate (29.97, 59.94 or 23.976), not as the list's mode does. The standard
 * reader sets it where an FCM line switched the counting away from the list's mode (and sets
 * EDL_EVENT_DROP_FRAME for the drop-frame modes 4, 32 and 132); the standard writer writes such
 * a record in that counting, behind an FCM line where the counting changes, and every other
 * record in the list's mode. */
#define EDL_EVENT_COUNTING 0x00000400u
#define EDL_EVENT_DROP_FRAME 0x40000000u   /* set by the reader when the file's timecode mode
                                              has bit 0x04 (modes 4, 68 and 132) */

/* ---- Timecode modes (low byte of EdlListStruct.tcMode) ----------------------------------- */
#define EDL_TC_FILM 1
#define EDL_TC_NDF 2
#define EDL_TC_DF 4
#define EDL_TC_PAL 8
#define EDL_TC_50 16
#define EDL_TC_5994 32
#define EDL_TC_60 64
#define EDL_TC_100THS 68
#define EDL_TC_NTSC_FILM 128
#define EDL_TC_2398DF 132

/* Bits of the timecode mode word that every conversion takes (built by edlOpen). */
#define EDL_TCW_ALWAYS 0x00000100u     /* always set */
#define EDL_TCW_WRITING 0x00002000u    /* handle opened for writing; no effect on the text */
#define EDL_TCW_SEPARATORS 0x00010000u /* "HH:MM:SS:FF"; clear: digits only "HHMMSSFF" */
#define EDL_TCW_DROP_SEMICOLON 0x00020000u /* drop-frame modes write ";" before the frames */
#define EDL_TCW_WRAP_24H 0x00040000u   /* hours wrap at 24; clear: hours count on past 23 */

/* ---- Result codes ------------------------------------------------------------------------- */
/* The codes of every function that can fail. A null handle gives EDL_ERR_NULL_HANDLE from
 * edlReadLine, edlReadLineVB and the handle queries, EDL_ERR_NO_HANDLE from edlReadColumnLine
 * and the writers, EDL_ERR_CLOSE_NULL from edlClose. */
#define EDL_OK 0u
#define EDL_ERR_END_OF_FILE 32768u     /* the stream was already at its end */
#define EDL_ERR_WRONG_DIRECTION 32769u /* read on a writing handle, or the reverse */
#define EDL_ERR_CLOSE_NULL 32771u      /* edlClose received a null handle */
#define EDL_ERR_NO_HANDLE 32773u       /* no handle, no line buffer, or a null record or result */
#define EDL_ERR_NO_MORE_LINES 32774u   /* no further line could be read */
#define EDL_ERR_WRITE_FAILED 32775u    /* the stream refused bytes of the handle */
#define EDL_ERR_READ_FAILED 32776u     /* the stream reported an error, not the end of the file */
#define EDL_ERR_CLOSE_FAILED 32777u    /* closing the stream failed */
#define EDL_ERR_RECORD_SIZE 32778u     /* a record's size field is smaller than the record */
#define EDL_ERR_UNKNOWN_FIELD 32779u   /* a text field or index the function does not know */
#define EDL_ERR_NULL_HANDLE 0xFFFFFFFFu /* a null handle; a comma-separated list without titles */

/* ---- Text capacities (bytes, terminating zero included) ----------------------------------- */
#define EDL_NAME_SIZE 11
#define EDL_CLIP_NAME_SIZE 263
#define EDL_COMMENT_SIZE 773
#define EDL_REEL_NAME_SIZE 65
#define EDL_FILE_NAME_SIZE 773
#define EDL_EXTRA_TEXT_SIZE 64
#define EDL_TITLE_SIZE 287
#define EDL_SHORT_TEXT_SIZE 65 /* tape name, default reel, log name */
#define EDL_COLUMN_TITLES_SIZE 260
#define EDL_COLUMN_ORDER_COUNT 17
#define EDL_MAX_PATH 260 /* a path must be shorter than this */
#define EDL_TIMECODE_TEXT_SIZE 16 /* every text of edlFormatTimecode */
#define EDL_FORMAT_NAME_SIZE 48   /* EdlFormatInfo.name, EdlFormatInfo.readNote */
#define EDL_CHANNEL_CODE_SIZE 64  /* every text of edlChannelCode */
#define EDL_EXTENSION_SIZE 8      /* EdlFormatInfo.extension, EdlFormatInfo.secondExtension */
#define EDL_WHOLE_TEXT_SIZE 65536 /* every whole text holds at least this (edlGetEventText) */
#define EDL_NOTE_TEXT_SIZE 1024   /* EdlEventNotes and EdlMarker texts */
#define EDL_MARKER_COLOR_SIZE 64  /* EdlMarker.color, EdlMarker.colorName */

/* ---- Whole texts (edlGetEventText, edlSetEventText) --------------------------------------- */
#define EDL_TEXT_REEL 1u
#define EDL_TEXT_CLIP_NAME 2u
#define EDL_TEXT_COMMENT 3u
#define EDL_TEXT_SRC_IN 4u  /* the time tokens as the event line wrote them */
#define EDL_TEXT_SRC_OUT 5u
#define EDL_TEXT_REC_IN 6u
#define EDL_TEXT_REC_OUT 7u

/* ---- Notes of an event (EdlEventNotes.have) ----------------------------------------------- */
#define EDL_NOTES_MARKERS 0x01u     /* markerCount markers: edlGetEventMarker */
#define EDL_NOTES_SLOPE 0x02u       /* an ASC_SOP line gave slope ... */
#define EDL_NOTES_OFFSET 0x04u      /* ... offset ... */
#define EDL_NOTES_POWER 0x08u       /* ... and power */
#define EDL_NOTES_SATURATION 0x10u  /* an ASC_SAT line */
#define EDL_NOTES_SPEED 0x20u       /* an M2 line */
#define EDL_NOTES_SOURCE_FILE 0x40u /* a "SOURCE FILE:" line */
#define EDL_NOTES_EFFECT 0x80u      /* a line naming an effect ("EFFECTS NAME IS", "EFF2_") */
#define EDL_NOTES_BAD_CDL 0x100u    /* an ASC_SOP or ASC_SAT line whose numbers did not read
                                       (a placeholder, a line cut short): it gives nothing */
/* EdlEventNotes.speedFlags */
#define EDL_SPEED_REVERSE 0x1u /* a negative speed: the source runs backwards */
#define EDL_SPEED_FREEZE 0x2u  /* a speed of 0: one source frame held */
#define EDL_SPEED_ENTRY_SIGNED 0x4u /* the entry time was written with a sign ("+00:00:00:10"):
                                       speedEntry holds the label behind it, no source time */
/* EdlMarker.flags */
#define EDL_MARKER_DURATION 0x1u /* the line gave a duration */
#define EDL_MARKER_RESOLVE 0x2u  /* a " |C:... |M:... |D:..." line; else a "LOC:" line */

/* ---- Track styles (EdlFormatInfo.trackStyle): how event lines show the two track masks ---- */
#define EDL_TRACKS_NUMBERED 1       /* "V1".."V8" then "A1".."A16", each set track */
#define EDL_TRACKS_SLASH 2          /* "AA/V", "A1", "A2/V", "V" */
#define EDL_TRACKS_LETTER 3         /* "AV", "A", "V" */
#define EDL_TRACKS_DIGIT 4          /* "A12V", "A1", "V"; format 21 also "3" and "4" */
#define EDL_TRACKS_FIXED_WIDTH 5    /* five characters: "V" "A1" "A2" or blanks in their place */
#define EDL_TRACKS_NONE 6           /* the track field stays empty */
#define EDL_TRACKS_SHORT_NUMBERED 7 /* "V" then "A1".."A4", each set track */
#define EDL_TRACKS_NOT_USED 8       /* the event lines have no track field (clip lines) */
/* Styles of EDL_LIST_STANDARD_CMX (edlGetFormatInfoFlags only). */
#define EDL_TRACKS_STANDARD 9 /* channel codes ("V", "AA/V", "NONE" ...), edlChannelCode */
#define EDL_TRACKS_LOG 10     /* "V" (or "V1V2"...) then "A1".."A16", as logs write them */

/* Reader word that every reader stores in EdlLineStruct.readerWord. */
#define EDL_READER_WORD 65520u

/* ---- Records ------------------------------------------------------------------------------ */
#pragma pack(push, 4)

typedef struct EdlListStruct {
    uint32_t format;
    uint32_t flags;
    uint32_t columnMask;
    uint32_t tcMode;
    uint32_t fileTcMode; /* the timecode mode that reading found in the file */
    uint32_t frameRate;  /* frames per second times 100 */
    uint32_t audioRate;  /* kilohertz */
    uint32_t columnOrderValid;
    uint32_t columnOrder[EDL_COLUMN_ORDER_COUNT];
    char title[EDL_TITLE_SIZE];
    char tapeName[EDL_SHORT_TEXT_SIZE];
    uint32_t listNumber;
    char defaultReel[EDL_SHORT_TEXT_SIZE];
    uint32_t reserved2;
    char logName[EDL_SHORT_TEXT_SIZE];
    char columnTitles[EDL_COLUMN_TITLES_SIZE];
} EdlListStruct;

typedef struct EdlLineStruct {
    uint32_t srcIn;
    uint32_t srcOut;
    uint32_t markIn;
    uint32_t markOut;
    int32_t auxTime;
    uint32_t clipNumber;
    uint32_t videoTracks; /* bit 0 = V1 ... bit 7 = V8 */
    uint32_t audioTracks; /* bit 0 = A1 ... bit 15 = A16 */
    uint32_t reserved;
    char* name;     /* EDL_NAME_SIZE bytes */
    char* clipName; /* EDL_CLIP_NAME_SIZE bytes */
    char* comment;  /* EDL_COMMENT_SIZE bytes */
    char* reelName; /* EDL_REEL_NAME_SIZE bytes */
    uint32_t eventFlags;
    uint32_t fieldMask;
    uint32_t recIn;
    uint32_t recOut; /* smaller than recIn: a duration */
    char editType;   /* 'C', 'D', 'W' or 'K' */
    int32_t wipeNumber;
    int32_t wipeDuration;
    char extraText[EDL_EXTRA_TEXT_SIZE];
    uint32_t readerWord;
    uint32_t listNumber;
    char* fileName; /* EDL_FILE_NAME_SIZE bytes */
} EdlLineStruct;

/* An event record followed by its own text buffers (edlReadLineVB, edlWriteLineVB). */
typedef struct EdlLineStructVB {
    EdlLineStruct line;
    char nameText[EDL_NAME_SIZE];
    char clipNameText[EDL_CLIP_NAME_SIZE];
    char commentText[EDL_COMMENT_SIZE];
    char reelNameText[EDL_REEL_NAME_SIZE];
    char fileNameText[EDL_FILE_NAME_SIZE];
} EdlLineStructVB;

/* One entry of the format catalogue (edlGetFormatInfo, edlGetFormatInfoAt). */
typedef struct EdlFormatInfo {
    uint32_t code;       /* the entry's format code */
    uint32_t readsAs;    /* the code that reading a file written in this format gives; 0: such a
                            file cannot be read back as a list with times */
    uint32_t trackStyle; /* EDL_TRACKS_* */
    uint32_t reserved;   /* 0 */
    char name[EDL_FORMAT_NAME_SIZE];          /* plain name, such as "CMX 3600" */
    char extension[EDL_EXTENSION_SIZE];       /* preferred extension, as edlDefExtension */
    char secondExtension[EDL_EXTENSION_SIZE]; /* "*": any; empty: none */
    char readNote[EDL_FORMAT_NAME_SIZE];      /* qualifies readsAs; empty: nothing to add */
} EdlFormatInfo;

/* Where the event read last stood in the file (edlGetEventPlace). Lines are numbered from 1 as a
 * text editor numbers them: a CR, an LF and a CR LF pair each end one line. */
typedef struct EdlEventPlace {
    uint32_t size;             /* the caller sets sizeof(EdlEventPlace) */
    uint32_t problems;         /* EDL_PLACE_* bits */
    uint64_t firstLine;        /* the event's own line: event line, clip line or row */
    uint64_t lastLine;         /* the last line read with it that holds text (its comment, note
                                  and keyword lines); firstLine or more */
    uint64_t skippedLines;     /* lines behind the event returned before (or the start of the
                                  file) up to lastLine that no reader understood */
    uint64_t firstSkippedLine; /* the first of them; 0 when none */
    uint64_t fcmLines;         /* frame-code-mode lines read so far in the file */
} EdlEventPlace;

/* What the comment lines of the event read last say, as data (edlGetEventNotes). The comment
 * keeps those lines as they stood. With EDL_LIST_STANDARD_CMX, a log's ASC_SOP, ASC_SAT and
 * Source File columns give a row the same fields as those lines, and count no lines. A field
 * whose EDL_NOTES_* bit is clear holds 0 or "". Each text ends with a zero; the bytes behind it
 * are not written. */
typedef struct EdlEventNotes {
    uint32_t size;        /* the caller sets sizeof(EdlEventNotes) */
    uint32_t have;        /* EDL_NOTES_* bits */
    uint32_t markerCount; /* markers of the event: indexes 0 to markerCount - 1 */
    uint32_t speedFlags;  /* EDL_SPEED_* */
    double slope[3];      /* ASC CDL, red green blue */
    double offset[3];
    double power[3];
    double saturation;
    double speedFps;      /* source frames a second as the M2 line writes them: 48.0, -25.0, 0.0 */
    double speedRatio;    /* speedFps over the list's frames a second: 2.0, -1.0, 0.0 */
    uint32_t speedEntry;  /* the M2 line's entry time, frames in the event's timecode mode */
    uint32_t lines;       /* the event's lines read as notes: markers, ASC_SOP and ASC_SAT lines
                             (also those that did not read), M2, SOURCE FILE and effect lines,
                             also those whose field a line before had given */
    char speedReel[EDL_NOTE_TEXT_SIZE];  /* the M2 line's reel */
    char sourceFile[EDL_NOTE_TEXT_SIZE]; /* behind "SOURCE FILE:" */
    char effectName[EDL_NOTE_TEXT_SIZE]; /* the effect a line names */
    /* Where in the file, for a caller that points at the line (numbered as in EdlEventPlace);
     * 0 under a clear bit. A log's row is the line of its columns. */
    uint64_t cdlLine;    /* the first ASC_SOP or ASC_SAT line that gave a value */
    uint64_t badCdlLine; /* the first that did not read (EDL_NOTES_BAD_CDL) */
    uint64_t speedLine;  /* the M2 line of the speed */
} EdlEventNotes;

/* One marker of the event read last (edlGetEventMarker): a "LOC:" line or a Resolve marker
 * line. */
typedef struct EdlMarker {
    uint32_t size;     /* the caller sets sizeof(EdlMarker) */
    uint32_t flags;    /* EDL_MARKER_* */
    uint32_t frames;   /* record time: the timecode of a LOC line, the event's record in for a
                          Resolve marker line (0 ahead of the events); frames in the event's
                          timecode mode */
    uint32_t duration; /* frames; 0 when the line gives none */
    char color[EDL_MARKER_COLOR_SIZE];     /* as written: "YELLOW", "ResolveColorBlue" */
    char colorName[EDL_MARKER_COLOR_SIZE]; /* plain, lower case: "yellow", "blue"; "" for a
                                              colour that is none of red green blue cyan
                                              magenta yellow black white pink purple fuchsia
                                              rose lavender sky mint lemon sand cocoa cream */
    char name[EDL_NOTE_TEXT_SIZE];         /* the marker's text; "|M:" of a Resolve line */
    char comment[EDL_NOTE_TEXT_SIZE];      /* a Resolve marker's note: the text in front of
                                              "|C:" (see edlGetEventNotes); "" for LOC */
    uint64_t line;                         /* the marker's line in the file */
} EdlMarker;

#pragma pack(pop)

/* EdlEventPlace.problems: the label of a time does not exist in the timecode mode it was read in
 * (a frames field at or above the rate, seconds or minutes above 59, or a drop-frame label that
 * drop frame skips). Set for a time that the record holds from a label of the file, named by
 * the field it landed in (after list flag EDL_LIST_SWAP_SRC_REC). */
#define EDL_PLACE_BAD_SRC_IN 0x1u
#define EDL_PLACE_BAD_SRC_OUT 0x2u
#define EDL_PLACE_BAD_REC_IN 0x4u
#define EDL_PLACE_BAD_REC_OUT 0x8u
/* Also in EdlEventPlace.problems: the event line's record out stood in front of its record in,
 * both labels that exist. The default dialect holds the record in plus the length of the source
 * instead, so that its times do not show the fault; with EDL_LIST_STANDARD_CMX the record holds
 * both times as written (a record across midnight, "23:59:59:01 00:00:06:09", among them). */
#define EDL_PLACE_REC_OUT_BEFORE_IN 0x10u
/* Also in EdlEventPlace.problems, for a row of a comma-separated log read with
 * EDL_LIST_STANDARD_CMX: a quoted field of the row was still open at the end of the file, so
 * its closing quote is missing and every line from its opening quote to the end of the file
 * (lastLine) was read into that field. The rows before it read as they stand. */
#define EDL_PLACE_OPEN_QUOTE 0x20u
/* Also in EdlEventPlace.problems, standard dialect: a number of the event line (its event
 * number, a wipe code or a transition's duration) does not fit its field, which holds the
 * largest value it can (0xFFFFFFFF for the event number, 2147483647 for the others); the rest
 * of the line reads as written. */
#define EDL_PLACE_NUMBER_TOO_LARGE 0x40u

/* What edlOpen found when it looked over the event lines of a file before reading them
 * (edlGetFileLook): with EDL_LIST_INFER_RATE the frames fields of the record times, and in the
 * standard dialect how the list numbers its "A" channel fields of several digits (looked at
 * when the first such field is read, or at open with EDL_LIST_INFER_RATE). */
typedef struct EdlFileLook {
    uint32_t size;          /* the caller sets sizeof(EdlFileLook) */
    uint32_t looked;        /* EDL_LOOK_* bits */
    uint32_t openedMode;    /* the timecode mode the list opened in, before any inference */
    uint32_t inferredMode;  /* the mode after it: list->tcMode; openedMode when it was kept */
    uint64_t recordLabels;  /* record in and out labels looked at */
    uint32_t lowestFrames;  /* the smallest frames field among them; 0 when there were none */
    uint32_t highestFrames; /* the largest */
} EdlFileLook;

/* EdlFileLook.looked */
#define EDL_LOOK_RATES 0x1u         /* the record labels were looked at (EDL_LIST_INFER_RATE) */
#define EDL_LOOK_RATE_INFERRED 0x2u /* ... and changed the mode (EDL_LIST_RATE_INFERRED) */
#define EDL_LOOK_CHANNELS 0x4u      /* the channel fields were looked at */
/* ... and some "A" field of two or more digits is no rising set of the digits 1 to 4 ("A10",
 * "A21"): every "A" field with digits names one track ("A12" is A12). Without it such a field
 * names the set of its digits ("A12" is A1 and A2, "A1234" A1 to A4). */
#define EDL_LOOK_TRACK_NUMBERS 0x8u

typedef struct EdlHandle EdlHandle;

/* ---- Functions ---------------------------------------------------------------------------- */

/* ---- Version ---- */

EDL_API uint32_t edlVersion(void);
/*
 * MAJOR * 10000 + MINOR * 100 + PATCH of the library loaded at run time; compare it with
 * PELLAGO_VERSION to check that header and library belong together. Never fails.
 */

/* ---- Opening and closing ---- */

EDL_API EdlHandle* edlOpen(const char* path, void* reserved, unsigned char mode,
                           EdlListStruct* list);
/*
 * Opens the list file at path. When any of the mode bits 0x07 is set, the file is created (or
 * emptied) for writing and, unless list flag EDL_LIST_NO_HEADER is set, receives the header
 * block of list->format; *list describes the file to be written. Otherwise the file is opened
 * for reading: its format is detected and *list receives what opening learnt (format, title,
 * timecode mode, rates, column titles and order). reserved is not used; pass NULL.
 *
 * Once the file is open, a timecode mode whose low byte is 0 becomes EDL_TC_DF in *list and
 * list->fileTcMode takes list->tcMode, before the format is looked for: also when it then is not
 * recognised. With list flag EDL_LIST_INFER_RATE the file's event lines are then looked over
 * once, and the rate their record times show goes to *list (EDL_LIST_RATE_INFERRED). The handle
 * belongs to the caller until it passes it to edlClose.
 *
 * Returns the handle, or NULL when path or list is NULL, path has EDL_MAX_PATH characters or
 * more, the file cannot be opened (or is a folder), the format of a file opened for reading is
 * not recognised, or memory ran out.
 */

EDL_API uint32_t edlClose(EdlHandle* handle);
/*
 * Writes the trailer of formats 44 and 45 on a handle opened for writing, closes the file and
 * frees the handle. The handle is invalid afterwards, whatever the result.
 *
 * Returns EDL_OK on success; EDL_ERR_CLOSE_NULL for a NULL handle; EDL_ERR_WRITE_FAILED when
 * the stream refused any write of the handle (header, events, trailer or the final flush): the
 * file is incomplete; EDL_ERR_CLOSE_FAILED when the writes went through but closing the stream
 * failed, so that the file may still be incomplete.
 */

/* ---- Records ---- */

EDL_API void edlInitEdlListStruct(EdlListStruct* list);
/*
 * Sets every field of *list, whatever the memory held: format EDL_FORMAT_UNKNOWN, timecode
 * mode EDL_TC_DF, frame rate 2997, audio rate 44, and 0 in every other field (flags, column
 * mask, fileTcMode, column order, list number, the reserved word and every text). A NULL list is
 * ignored.
 */

EDL_API void edlInitEdlLineStruct(EdlLineStruct* event);
/*
 * Clears every field of *event but its five text pointers. A text pointer that is NULL receives
 * a default buffer of that text's capacity, emptied; the caller's own buffers are kept as they
 * are. The default buffers belong to the calling thread: records initialised in one thread share
 * them (and so their texts), records of other threads do not, and they last until the thread
 * ends. A NULL event is ignored.
 */

/* ---- Text helpers ---- */

EDL_API void edlFixString(char* dst, const char* src, uint32_t size);
/*
 * Copies at most size - 1 characters of src into dst and ends dst with a zero: carriage returns
 * and line feeds are left out, other bytes below 32 and the byte 255 become "!". A NULL src
 * copies as empty; a NULL dst or a size of 0 stores nothing.
 */

EDL_API uint32_t edlDefExtension(uint32_t format, char* ext, char* second);
/*
 * Stores the preferred file extension of format in ext (at most 3 characters and a zero, so 4
 * bytes) and the second one in second (at most 4 characters, 5 bytes; "*" means any, an empty
 * text none). A code outside the catalogue gets "edl" and "log". A NULL buffer is not filled.
 *
 * Returns EDL_OK (0) always.
 */

/* ---- Reading ---- */

EDL_API uint32_t edlReadLine(EdlHandle* handle, EdlLineStruct* event);
/*
 * Reads the next event of a list opened for reading into *event: its times as frame counts in
 * the list's timecode mode, tracks, edit type, reel, name, clip name, comment and the line it
 * came from. Comma-separated lists (format 46) and logs with list flag EDL_LIST_COLUMN_TITLES
 * are handed to their own readers. NULL text pointers first receive the default buffers, as by
 * edlInitEdlLineStruct.
 *
 * Returns EDL_OK with one event; EDL_ERR_END_OF_FILE or EDL_ERR_NO_MORE_LINES at the end of the
 * list, and on every later call; EDL_ERR_NULL_HANDLE for a NULL handle, and for a
 * comma-separated list whose title row was not found (its record is reset); EDL_ERR_NO_HANDLE
 * for a NULL event or a handle without line buffer; EDL_ERR_WRONG_DIRECTION for a handle opened
 * for writing. The refusals leave *event unchanged.
 */

EDL_API uint32_t edlReadColumnLine(EdlHandle* handle, EdlLineStruct* event);
/*
 * Reads the next tab-separated data line of a log whose column titles the list holds (list
 * flag EDL_LIST_COLUMN_TITLES; edlReadLine comes here by itself for such lists). An empty line,
 * a "Data" line or a list without titles gives a reset record and EDL_OK.
 *
 * Returns EDL_OK with one line; EDL_ERR_END_OF_FILE or EDL_ERR_NO_MORE_LINES at the end;
 * EDL_ERR_NO_HANDLE for a NULL handle, a handle without line buffer or a NULL event;
 * EDL_ERR_WRONG_DIRECTION for a handle opened for writing. The refusals leave *event unchanged.
 */

EDL_API uint32_t edlReadLineVB(EdlHandle* handle, EdlLineStructVB* event);
/*
 * edlReadLine for a record that carries its text buffers: points the record's text pointers at
 * its inline buffers, empties them, reads, and cuts trailing blanks and control characters from
 * them. The reader is chosen by the handle's list flags: EDL_LIST_COMMA_COLUMNS the
 * comma-separated reader, EDL_LIST_COLUMN_TITLES edlReadColumnLine, otherwise edlReadLine.
 *
 * Returns what that reader returns; EDL_ERR_NULL_HANDLE for a NULL handle (the inline buffers
 * are attached and emptied all the same) or for a NULL handle and event; EDL_ERR_NO_HANDLE for a
 * NULL event or a handle without line buffer; EDL_ERR_WRONG_DIRECTION for a handle opened for
 * writing. The refusals with a handle leave *event unchanged.
 */

EDL_API uint32_t edlGetReadPosition(const EdlHandle* handle, uint64_t* position);
/*
 * *position receives the number of bytes of the file that lie behind the last line reading
 * took: where the next read begins. It grows with every event read; against the file's size it
 * measures progress. Right after edlOpen it stands where reading the events begins.
 *
 * Returns EDL_OK; EDL_ERR_NULL_HANDLE for a NULL handle; EDL_ERR_NO_HANDLE for a NULL position;
 * EDL_ERR_WRONG_DIRECTION for a handle opened for writing. *position changes only on EDL_OK.
 */

EDL_API uint32_t edlGetEventTcMode(const EdlHandle* handle, uint32_t* mode);
/*
 * *mode receives the timecode mode (EDL_TC_*) in which the times of the event read last were
 * read. A frame-code-mode line may change it in the middle of a list, so it can differ from
 * the list record's; before the first event it is the mode the list starts in.
 *
 * Returns EDL_OK; EDL_ERR_NULL_HANDLE for a NULL handle; EDL_ERR_NO_HANDLE for a NULL mode;
 * EDL_ERR_WRONG_DIRECTION for a handle opened for writing. *mode changes only on EDL_OK.
 */

EDL_API uint32_t edlGetEventPlace(const EdlHandle* handle, EdlEventPlace* place);
/*
 * *place receives where the record returned last by a reader of the handle (edlReadLine,
 * edlReadLineVB, edlReadColumnLine) stood in the file, in either dialect: its line numbers, the
 * lines before it that were not understood, the labels of its times that do not exist, and the
 * frame-code-mode lines seen so far. A line is understood when it is an event line, a clip line
 * or a log row, a comment line with its marker (";", "*", "REM", "NOTE"), a keyword line (TITLE,
 * FCM, AUD, M2, SPLIT, GPI, SWM, M/S, "*DS", FROM or TO CLIP NAME, FINAL CUT PRO REEL, the
 * header blocks of logs ...) or blank; in the standard dialect every line kept in an event's
 * comment, also one that says something as data without a marker (a Resolve marker line,
 * "LOC:", "ASC_SOP", "SOURCE FILE:"; edlGetEventNotes), but for a line that begins with an
 * event number (digits, a blank and more) and could not be read as an event line, which is
 * kept in the comment and counts as not understood; a line the default dialect takes into a
 * comment without a marker counts as not understood. Each line is counted once: the lines that
 * are not understood count toward the next record returned, and both records of a transition pair have the same
 * lastLine, with skippedLines counted on the first. After a read that ended the list (an end
 * code or EDL_ERR_READ_FAILED), firstLine, lastLine and problems are 0 and skippedLines counts
 * the lines behind the last record. Before the first read every field but fcmLines is 0. The
 * caller sets place->size to sizeof(EdlEventPlace); a larger size (a newer header) gets the
 * fields this library knows, and the bytes behind them stay as they were.
 *
 * Returns EDL_OK; EDL_ERR_NULL_HANDLE for a NULL handle; EDL_ERR_NO_HANDLE for a NULL place;
 * EDL_ERR_RECORD_SIZE when place->size is smaller than sizeof(EdlEventPlace);
 * EDL_ERR_WRONG_DIRECTION for a handle opened for writing. *place changes only on EDL_OK.
 */

/* ---- Writing ---- */

EDL_API uint32_t edlWriteLine(EdlHandle* handle, EdlLineStruct* event);
/*
 * Writes one event in the format of a handle opened for writing, with its comment line where
 * the format has one. Changes the record: out points given as durations (smaller than their in
 * point) become absolute, and over-long texts are cut to their capacity.
 *
 * Returns EDL_OK; EDL_ERR_WRITE_FAILED when the stream refused bytes of this event (output is
 * buffered, so a refusal may first show at a later event or at edlClose: check both);
 * EDL_ERR_NO_HANDLE for a NULL handle, a handle without line buffer or a NULL event;
 * EDL_ERR_WRONG_DIRECTION for a handle opened for reading. The refusals leave *event unchanged.
 */

EDL_API uint32_t edlWriteLineVB(EdlHandle* handle, EdlLineStructVB* event);
/*
 * edlWriteLine for a record that carries its text buffers: cuts trailing blanks and control
 * characters from the inline buffers, points the record's text pointers at them and writes.
 *
 * Returns what edlWriteLine returns. The refusals (EDL_ERR_NO_HANDLE, EDL_ERR_WRONG_DIRECTION)
 * leave *event unchanged.
 */

/* ---- Timecodes ---- */

EDL_API uint32_t edlParseTimecode(const char* text, uint32_t modeWord, uint32_t* frames);
/*
 * Reads a timecode text into a frame count, in the timecode mode of modeWord's low byte (an
 * EDL_TC_* mode or a whole mode word; an unknown mode counts 30 non-drop labels a second). The
 * fields are taken from the right (frames, seconds, minutes, hours) with any of ":;.-+,="
 * between them; a text of digits only is taken in pairs from the right. Blanks around the text
 * are passed over and a NULL text reads as empty. Fields past their range add up
 * ("00:00:75:00" is 75 seconds), and a count past 32 bits stops at 0xFFFFFFFF. The EDL_TCW_*
 * bits do not change reading. *frames (unless NULL) receives the count in every case.
 *
 * Returns 1 when text is a well-formed timecode (one to four fields, none empty, each within
 * its range, nothing else in the text), 0 otherwise.
 */

EDL_API uint32_t edlFormatTimecode(uint32_t frames, uint32_t modeWord, char* text, uint32_t size);
/*
 * Writes the timecode of a frame count in the timecode mode of modeWord's low byte, shaped by
 * its bits: EDL_TCW_SEPARATORS gives "HH:MM:SS:FF", without it "HHMMSSFF" (hours modulo 100);
 * EDL_TCW_DROP_SEMICOLON puts ";" in front of the frames of a drop-frame mode; EDL_TCW_WRAP_24H
 * makes the hours wrap at 24, without it they count on with as many digits as they need.
 * EDL_TIMECODE_TEXT_SIZE bytes hold every text. At most size - 1 characters and a zero are
 * stored; a NULL text or a size of 0 stores nothing.
 *
 * Returns the length of the whole text: a result of size or more means that it was cut.
 */

EDL_API uint32_t edlGetTimecodeRate(uint32_t mode);
/*
 * The frame labels a second that the timecode mode in mode's low byte counts (a mode or a mode
 * word): 24 for EDL_TC_FILM, EDL_TC_NTSC_FILM and EDL_TC_2398DF, 25 for EDL_TC_PAL, 30 for
 * EDL_TC_NDF and EDL_TC_DF, 50 for EDL_TC_50, 60 for EDL_TC_5994 and EDL_TC_60, 100 for
 * EDL_TC_100THS, and 30 for a mode the library does not know.
 */

EDL_API uint32_t edlIsDropFrame(uint32_t mode);
/*
 * 1 for the timecode modes named drop frame (EDL_TC_DF, EDL_TC_5994 and EDL_TC_2398DF, which
 * counts like EDL_TC_NTSC_FILM and differs only in the ";" it may write), 0 for every other
 * value of mode's low byte.
 */

/* ---- Format catalogue ---- */

EDL_API uint32_t edlGetFormatInfo(uint32_t format, EdlFormatInfo* info);
/*
 * Fills *info with the catalogue entry of a format code. The codes 47 to 249, written like 46,
 * give the entry of 46 (info->code is 46). For a code outside the catalogue, *info holds that
 * code, the extensions and the track style the library would write it with, an empty name and
 * readsAs 0.
 *
 * Returns 1 for a catalogue code (47 to 249 included), 0 for any other code or a NULL info.
 */

EDL_API uint32_t edlGetFormatInfoAt(uint32_t index, EdlFormatInfo* info);
/*
 * Fills *info with the catalogue entry at position index, counted from 0 in the order of the
 * codes: every format the library writes, without 47 to 249. Past the last entry *info is
 * zero-filled.
 *
 * Returns 1 for an entry, 0 past the last one or for a NULL info.
 */

EDL_API uint32_t edlGetFormatInfoFlags(uint32_t format, uint32_t listFlags, EdlFormatInfo* info);
/*
 * edlGetFormatInfo for a list written with the list flags listFlags: *info tells what such a
 * list holds and gives back. Without EDL_LIST_STANDARD_CMX the entry is that of
 * edlGetFormatInfo. With it, the CMX formats that write the standard dialect have track style
 * EDL_TRACKS_STANDARD; format 5 is a tab log and 46 (with 47 to 249) a comma-separated log with
 * extension "csv", both of track style EDL_TRACKS_LOG and read back as themselves (46 from a
 * path that ends in ".csv"), their readNote saying what the code writes without the flag; a
 * clip log (2) reads back as 2, since the dialect would take its clip lines for comments.
 *
 * Returns 1 for a catalogue code (47 to 249 included), 0 for any other code or a NULL info.
 */

/* ---- Standard CMX 3600 dialect ---- */

EDL_API uint32_t edlChannelCode(uint32_t video, uint32_t audio, char* text, uint32_t size);
/*
 * Writes the channel field that an event line of the standard dialect (EDL_LIST_STANDARD_CMX)
 * gives these track masks: "V", "A", "A2", "AA", "B", "AA/V", "A2/V" or "NONE" for V1, A1 and
 * A2, with A3 and A4 on an "AUD" line behind the event line; where a track has no code (V2 and
 * up, A5 and up), the numbered form of every track ("V12A1A5"), which needs no AUD line.
 * EDL_CHANNEL_CODE_SIZE bytes hold every text. At most size - 1 characters and a zero are
 * stored; a NULL text or a size of 0 stores nothing.
 *
 * Returns the tracks that the AUD line names: 0x4 for A3, 0x8 for A4, 0xC for both, 0 when
 * the event gets no AUD line.
 */

EDL_API uint32_t edlGetFileLook(const EdlHandle* handle, EdlFileLook* look);
/*
 * *look receives what edlOpen and the reader found when they looked over the file's event lines
 * (EdlFileLook): the record labels counted and their frames fields, the mode opened and the mode
 * inferred. A file not looked over gives looked 0, and openedMode and inferredMode the list's
 * mode. The caller sets look->size to sizeof(EdlFileLook); a larger size gets the fields this
 * library knows, and the bytes behind them stay as they were.
 *
 * Returns EDL_OK; EDL_ERR_NULL_HANDLE for a NULL handle; EDL_ERR_NO_HANDLE for a NULL look;
 * EDL_ERR_RECORD_SIZE when look->size is smaller than sizeof(EdlFileLook);
 * EDL_ERR_WRONG_DIRECTION for a handle opened for writing. *look changes only on EDL_OK.
 */

/* ---- Whole texts ---- */

EDL_API uint32_t edlGetEventText(const EdlHandle* handle, uint32_t field, char* text,
                                 uint32_t size, uint32_t* length);
/*
 * On a reading handle: an EDL_TEXT_* field of the record returned last as the file had it,
 * without the record's capacity: the whole reel, the whole clip name, every comment line of the
 * event (joined by a line feed), a time's token as the event line wrote it ("" when the line had
 * none). Each text holds at least EDL_WHOLE_TEXT_SIZE bytes; a longer comment keeps its first
 * whole lines. The logs of the standard dialect give the whole field of their reel, clip name
 * and comment columns (a tab log's field ends with its line, at 4,195 characters) and empty
 * times; the default dialect's readers, which keep no more than the record, give the record's
 * reel, clip name and comment, and empty times. *length (unless NULL) receives the whole length
 * in bytes; when size is not 0, at most size - 1 bytes and a zero go to text (a small buffer
 * gets the start). Before the first read, and after a read that ended the list, every text is
 * empty.
 *
 * Returns EDL_OK; EDL_ERR_NULL_HANDLE for a NULL handle; EDL_ERR_NO_HANDLE for a NULL text with
 * a size that is not 0; EDL_ERR_WRONG_DIRECTION for a handle opened for writing;
 * EDL_ERR_UNKNOWN_FIELD for a field that is not an EDL_TEXT_* code. Nothing changes unless
 * EDL_OK.
 */

EDL_API uint32_t edlSetEventText(EdlHandle* handle, uint32_t field, const char* text);
/*
 * On a writing handle: the text that the next edlWriteLine (or edlWriteLineVB) writes in place
 * of the record's EDL_TEXT_* field, beyond the record's capacity (the standard writer and the
 * log writers; their columns widen); for a time, the token written in place of the timecode.
 * Forgotten after that write. A NULL text reads as empty, which takes back a text set before.
 *
 * Returns EDL_OK; EDL_ERR_NULL_HANDLE for a NULL handle; EDL_ERR_WRONG_DIRECTION for a handle
 * opened for reading; EDL_ERR_UNKNOWN_FIELD for a field that is not an EDL_TEXT_* code.
 */

/* ---- Notes ---- */

EDL_API uint32_t edlGetEventNotes(const EdlHandle* handle, EdlEventNotes* notes);
/*
 * *notes receives what the comment lines of the record returned last say as data: its markers
 * (counted), its ASC CDL (ASC_SOP, ASC_SAT), its speed (M2), its source file and effect name.
 * Every comment line of the event counts, also those the record's comment had no room for;
 * the comment keeps the lines as they stood. The lines are read by their words, in any case,
 * with or without the comment marker and the blanks behind it ("* LOC:", "*LOC:", "LOC:"):
 *   LOC: 01:01:03:00 YELLOW  YA0010 shot note     a marker at that record timecode; a word
 *                                                 that is no marker colour begins the name;
 *                                                 a "|D:464" at its end is a duration
 *   note |C:ResolveColorBlue |M:Marker 1 |D:1     a Resolve marker at the event's record in
 *   ASC_SOP (1.02 0.97 1.0)(-0.001 0.004 0.0)(1.0 1.0 1.0)   also "ASC_SOP:", blanks inside
 *   ASC_SAT 0.95                                  also "ASC_SAT:"
 *   M2   A001C004       048.0                01:00:43:09   reel, frames a second, entry
 *   SOURCE FILE: A502_C014_0327NX                 Avid's "(NULL)" names no file
 *   EFFECTS NAME IS CROSS DISSOLVE, EFF2_BLEND_DISSOLVE, EFF_PAINT   the effect's name
 * The first line of a kind gives the record its values (a list of sources behind the last
 * event does not replace its file); markers are kept in any number, in the order of their
 * lines. speedRatio is speedFps over the labels a second of the event's timecode mode
 * (edlGetTimecodeRate: 24 for 23.976, 30 for 29.97), the rate that M2 lines count in.
 * Numbers are read as written, whatever the C locale. The two halves of a transition pair
 * share out the lines as their comments do (the incoming half takes all but "FROM CLIP NAME:"),
 * but each M2 line goes to the half whose reel it names (its source in, where both or neither
 * have that reel). In the standard dialect (EDL_LIST_STANDARD_CMX) a Resolve marker's comment
 * also holds the lines of the comment in front of it that say nothing as data, as Resolve
 * writes a note of several lines. The default dialect ends an event at its M2 line and gives
 * no speed; its notes follow its comment lines. Before the first read, the notes are those of
 * the lines in front of the first event line (a list of markers ahead of the events, or with
 * no event at all), which belong to no record; after a read that ended the list there are
 * none. The caller sets notes->size to sizeof(EdlEventNotes); a larger size gets the fields
 * this library knows, and the bytes behind them stay as they were.
 *
 * Returns EDL_OK; EDL_ERR_NULL_HANDLE for a NULL handle; EDL_ERR_NO_HANDLE for a NULL notes;
 * EDL_ERR_RECORD_SIZE when notes->size is smaller than sizeof(EdlEventNotes);
 * EDL_ERR_WRONG_DIRECTION for a handle opened for writing. *notes changes only on EDL_OK.
 */

EDL_API uint32_t edlGetEventMarker(const EdlHandle* handle, uint32_t index, EdlMarker* marker);
/*
 * *marker receives marker number index (from 0, in the order of its lines) of the record
 * returned last (before the first read: of the lines in front of the first event);
 * edlGetEventNotes counts them. Its texts are cut to their fields. The caller sets
 * marker->size to sizeof(EdlMarker), as for edlGetEventNotes.
 *
 * Returns EDL_OK; EDL_ERR_NULL_HANDLE for a NULL handle; EDL_ERR_NO_HANDLE for a NULL marker;
 * EDL_ERR_RECORD_SIZE when marker->size is smaller than sizeof(EdlMarker);
 * EDL_ERR_WRONG_DIRECTION for a handle opened for writing; EDL_ERR_UNKNOWN_FIELD when the
 * record has no marker of that index. *marker changes only on EDL_OK.
 */

#ifdef __cplusplus
}
#endif

#endif /* PELLAGO_PELLAGO_H */
