// Header and trailer blocks as they land in files written through edlOpen and edlClose.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/handle.h"
#include "pellago/pellago.h"
#include "support.h"

using testing_support::ReadFile;
using testing_support::TempPath;

namespace {

// Compares whole files with expected text, so a changed blank or line end fails a test. A
// ListSetup becomes a list record in MakeList, and WriteEmptyList opens and closes a file with it,
// which leaves only header and trailer in the file. The expected text is put together by CmxBlock,
// DsHeader and the shared constants, so an edit to one of these changes what many rows expect.
// Tests that need sources or events open the handle themselves and add them between edlOpen and
// edlClose.
constexpr uint32_t ALL_COLUMNS = 0;

// The defaults let a table row name only what is special about it. Rows use designated
// initializers, which C++ accepts only in the order of declaration, so moving a field here breaks
// the rows that name it together with its neighbours.
struct ListSetup {
    uint32_t format = EDL_FORMAT_CMX3600;
    // Only the low byte counts for the header: 0x300 | EDL_TC_PAL writes the PAL lines. 0 is taken
    // as drop frame, and an unknown value such as 3 gives "FCM: NONE" in a CMX block but "SMPTE
    // FRAME CODE" in formats 44 and 45.
    uint32_t tcMode = EDL_TC_DF;
    uint32_t flags = 0;
    // Zero means no restriction, not no columns: with it the formats that have a title row write
    // all their titles.
    uint32_t columnMask = ALL_COLUMNS;
    // First choice for the name in a CMX block; the tape name comes next and then the default
    // reel. A title of blanks only counts as empty, so "REEL9" is shown in its place, and with
    // nothing left the block says "noname". Blanks, tabs and control characters at the end are cut
    // off.
    const char* title = "";
    const char* tapeName = "";
    const char* defaultReel = "";
    // Not used for the name of a CMX block, where a list with only this text is called "noname".
    // Formats 21 and 44 do show it.
    const char* logName = "";
    // In hundredths. The Heading block writes a whole number, normally by cutting: 5994 gives 59
    // and 3001 gives 30. 2997 is the exception and is written as 30, not 29.
    uint32_t frameRate = 2997;
    // In kHz. The Heading block writes 44 for a rate of 0 and pads to two places, so 8 appears as
    // " 8kHz".
    uint32_t audioRate = 44;
};

EdlListStruct MakeList(const ListSetup& setup) {
    EdlListStruct list;
    // Zeroes the whole record first, so that bytes which the initializer may not set have a known
    // value too. One test below compares complete records byte by byte.
    memset(&list, 0, sizeof list);
    edlInitEdlListStruct(&list);
    list.format = setup.format;
    list.tcMode = setup.tcMode;
    list.flags = setup.flags;
    list.columnMask = setup.columnMask;
    list.frameRate = setup.frameRate;
    list.audioRate = setup.audioRate;
    // Copies at most one character less than the field holds, since strncpy adds no ending zero
    // when a text uses up the whole count.
    strncpy(list.title, setup.title, sizeof list.title - 1);
    strncpy(list.tapeName, setup.tapeName, sizeof list.tapeName - 1);
    strncpy(list.defaultReel, setup.defaultReel, sizeof list.defaultReel - 1);
    strncpy(list.logName, setup.logName, sizeof list.logName - 1);
    return list;
}

// Opens for writing, closes at once, and returns the bytes of the file.
std::string WriteEmptyList(EdlListStruct list, const std::string& name) {
    const std::string path = TempPath(name);
    // The record is this function's own copy, so what edlOpen writes into it, such as fileTcMode,
    // does not reach the caller's list.
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    EXPECT_NE(handle, nullptr);
    // A failed open is only recorded, because ASSERT cannot be used in a function that returns a
    // string. The check keeps the null handle away from edlClose.
    if (handle) {
        EXPECT_EQ(edlClose(handle), EDL_OK);
    }
    // Read only after the close, because the trailer is written there and output may still be
    // buffered before it.
    return ReadFile(path);
}

std::string CmxBlock(const std::string& name, const std::string& formatLine,
                     const std::string& modeLines) {
    // The format line is passed without its line end and the mode lines with theirs, so the last
    // "\r\n" here is the empty line that closes the block.
    return "\r\nTITLE: " + name + "\r\n" + formatLine + "\r\n" + modeLines + "\r\n";
}

// The blank before each line end belongs to the expected output. headerCases uses these strings in
// its own initializer, and objects of one source file are initialized from top to bottom, so the
// strings have to stay above the table.
const std::string DROP_LINES = "FCM: DROP FRAME \r\n"
                               "REM  Record times are drop \r\n"
                               "REM  system timecode flags must be set to drop \r\n";
const std::string PAL_LINES = "FCM: PAL \r\n"
                              "REM  Record times are pal \r\n"
                              "REM  system timecode flags must be set to pal \r\n";
const std::string CMX3600 = "REM  Format: CMX 3400A / 3600";
const std::string CMX340 = "REM  Format: CMX 340";
const std::string GENERIC = "REM  Format: generic (CMX Like)";

// Begins with 81 bytes of value 0x1a and ends without a line end. Both are part of the comparison,
// so an editor or helper that tidies line ends would break it.
const std::string COMPACT_TRAILER = std::string(81, '\x1a') +
                                    "\r\n\r\n\r\n; comments by Vantrel:\r\n"
                                    ";Event Tapename Track Cuttype Timecodes...";

std::string DsHeader(const std::string& name, const std::string& fcmLine,
                     const std::string& rateLine) {
    // Both arguments come without a line end. The block closes without an empty line; the "\r\n"
    // that the format 45 rows add behind it is their trailer.
    return "TITLE: " + name + "\r\n" + fcmLine + "\r\n*DS type=header major=1 minor=0\r\n" +
           rateLine + "\r\n*DS type=header sort-order=none note-placement=below\r\n";
}

// The label is both the trace text and, with ".edl" added, the name of the written file, so it may
// hold only characters that are valid in a file name.
struct HeaderCase {
    const char* label;
    ListSetup setup;
    std::string expected;
};

// A mask bit does not always stand for one title. In the Heading block EDL_COL_SRC_IN gives
// "Start" and "Mark IN", and EDL_COL_NAME also brings "Log#". In format 22 EDL_COL_TAPE gives
// "Reel" and "Tape", with the width and type rows following the same choice. Format 6 writes
// "Duration" whatever the mask says, and format 23 ignores both the mask and the flag that turns
// titles off.
const HeaderCase headerCases[] = {
    // CMX title block: display name, trimming, format lines, mode lines.
    {"cmx3600_my_list", {.title = "My List"}, CmxBlock("My List", CMX3600, DROP_LINES)},
    {"cmx3600_trailing_blanks",
     {.title = "My List  \t \x01 "},
     CmxBlock("My List", CMX3600, DROP_LINES)},
    {"mode_0_taken_as_drop", {.tcMode = 0, .title = "X"}, CmxBlock("X", CMX3600, DROP_LINES)},
    {"cmx3400a_film_tape_name",
     {.format = 8, .tcMode = EDL_TC_FILM, .tapeName = "TAPE 7  "},
     CmxBlock("TAPE 7", "REM  Format: CMX 3400A",
              "FCM: FILM \r\nREM  Record times are film \r\n"
              "REM  system timecode flags must be set to film \r\n")},
    {"cmx3400_ndf_default_reel",
     {.format = 9, .tcMode = EDL_TC_NDF, .defaultReel = "R1"},
     CmxBlock("R1", "REM  Format: CMX 3400",
              "FCM: NON-DROP FRAME \r\nREM  Record times are non-drop \r\n"
              "REM  system timecode flags must be set to non-drop \r\n")},
    {"cmx340_log_name_not_shown",
     {.format = 10, .tcMode = EDL_TC_PAL, .logName = "LOG"},
     CmxBlock("noname", CMX340, PAL_LINES)},
    {"cmx_blank_title_gives_way",
     {.format = 11, .tcMode = EDL_TC_50, .title = "   ", .defaultReel = "REEL9"},
     CmxBlock("REEL9", "REM  Format: CMX",
              "FCM: PAL 50 \r\nREM  Record times are 50fps \r\n"
              "REM  system timecode flags must be set to 50fps \r\n")},
    {"generic_13_5994",
     {.format = 13, .tcMode = EDL_TC_5994, .title = "T"},
     CmxBlock("T", GENERIC,
              "FCM: NTSC 59.94 \r\nREM  Record times are 59.94fps \r\n"
              "REM  system timecode flags must be set to 59.94fps \r\n")},
    {"generic_14_60",
     {.format = 14, .tcMode = EDL_TC_60, .title = "T"},
     CmxBlock("T", GENERIC,
              "FCM: NTSC 60 \r\nREM  Record times are NTSC 60fps \r\n"
              "REM  system timecode flags must be set to NTSC 60fps \r\n")},
    {"generic_15_100ths",
     {.format = 15, .tcMode = EDL_TC_100THS, .title = "T"},
     CmxBlock("T", GENERIC,
              "FCM: 100ths \r\nREM  Record times are 100ths of a second \r\n"
              "REM  system timecode flags must be set to 100ths of a second \r\n")},
    {"generic_19_2398",
     {.format = 19, .tcMode = EDL_TC_NTSC_FILM, .title = "T"},
     CmxBlock("T", GENERIC,
              "FCM: NTSC FILM 23.98 \r\nREM  Record times are 23.98fps \r\n"
              "REM  system timecode flags must be set to 23.98fps \r\n")},
    {"generic_34_2398df",
     {.format = 34, .tcMode = EDL_TC_2398DF, .title = "T"},
     CmxBlock("T", GENERIC,
              "FCM: 23.98DF \r\nREM  Record times are film drop frame \r\n"
              "REM  system timecode flags must be set to film drop frame \r\n")},
    {"generic_35_unknown_mode",
     {.format = 35, .tcMode = 3, .title = "T"},
     CmxBlock("T", GENERIC, "FCM: NONE \r\nREM  Unknown time code type (non-drop assumed) \r\n")},
    {"only_low_byte_of_mode",
     {.format = 250, .tcMode = 0x300 | EDL_TC_PAL, .title = "T"},
     CmxBlock("T", GENERIC, PAL_LINES)},
    {"titled_251", {.format = 251, .title = "T"}, CmxBlock("T", GENERIC, DROP_LINES)},
    {"all_names_empty", {.format = 7}, CmxBlock("noname", CMX3600, DROP_LINES)},

    // Type blocks of the maker's own formats.
    {"kvx_list",
     {.format = 1, .title = "L"},
     "Type: VantrelKVXList\r\n"
     "; Example Line Pair(remove semicolon comments at start if copying)\r\n"
     "; 000 reel VAA C 00:00:00:00 00:00:30:00 00:01:01:00 01:01:30:00\r\n"
     "; This is a comment ; C:\\Share\\ClipNameFile.avi\r\n"
     ";\r\n"
     ";     Edit Number, Reel ID, Edit Presets, File/Edit In Point, File/Edit Out Point, "
     "Record/Run In Point, Record/Run Out Point\r\n"
     ";     Comment may be anything but must not contain semi colons, ClipFileName must point "
     "to a valid media file.\r\n" +
         CmxBlock("L", GENERIC, DROP_LINES)},
    {"kvx_clip",
     {.format = 2, .tcMode = EDL_TC_PAL},
     "Type: VantrelKVXClip\r\n"
     "; Example Line (remove semicolon comments at start if copying)\r\n"
     "; * ClipName 00:00:00:00 00:00:30:00 ; This is a comment ; C:\\Share\\ClipNameFile.avi\r\n"
     ";\r\n"
     ";     ClipName must be 8 characters or less followed by in and out point.\r\n"
     ";     Comment may be anything but must not contain semi colons.\r\n"
     ";     ClipFileName must point to a valid media file.\r\n" +
         CmxBlock("noname", GENERIC, PAL_LINES)},

    // Format 5: Heading block.
    {"heading_all_columns",
     {.format = 5},
     "Heading\r\nFIELD_DELIM TABS\r\nVIDEO_FORMAT NTSC\r\nAUDIO_FORMAT 44kHz\r\nTAPE noname\r\n"
     "FPS 30\r\n\r\nColumn\r\nNAME    Tracks    Start    End    Mark IN    Mark OUT    Tape    "
     "Comments    Log#    Auxiliary TC1\r\n\r\nData\r\n"},
    {"heading_name_and_src_in",
     {.format = 5,
      .tcMode = EDL_TC_PAL,
      .columnMask = EDL_COL_NAME | EDL_COL_SRC_IN,
      .tapeName = "T01",
      .frameRate = 2500,
      .audioRate = 48},
     "Heading\r\nFIELD_DELIM TABS\r\nVIDEO_FORMAT PAL\r\nAUDIO_FORMAT 48kHz\r\nTAPE T01\r\n"
     "FPS 25\r\n\r\nColumn\r\nNAME    Start    Mark IN    Log#\r\nData\r\n"},
    {"heading_without_titles",
     {.format = 5,
      .tcMode = EDL_TC_FILM,
      .flags = EDL_LIST_NO_COLUMN_TITLES,
      .frameRate = 5994,
      .audioRate = 0},
     "Heading\r\nFIELD_DELIM TABS\r\nVIDEO_FORMAT FILM\r\nAUDIO_FORMAT 44kHz\r\nTAPE noname\r\n"
     "FPS 59\r\n\r\nData\r\n"},
    {"heading_small_rates",
     {.format = 5,
      .tcMode = EDL_TC_2398DF,
      .columnMask = EDL_COL_AUX_TC1,
      .frameRate = 3001,
      .audioRate = 8},
     "Heading\r\nFIELD_DELIM TABS\r\nVIDEO_FORMAT NTSC\r\nAUDIO_FORMAT  8kHz\r\nTAPE noname\r\n"
     "FPS 30\r\n\r\nColumn\r\nAuxiliary TC1\r\n\r\nData\r\n"},

    // Format 6: frame-grab row.
    {"framegrab_all",
     {.format = 6},
     "FrameGrab    TimecodeIN    TimecodeOUT    Duration    Transcription\r\n"},
    {"framegrab_duration_always",
     {.format = 6, .columnMask = EDL_COL_COMMENT},
     "Duration    Transcription\r\n"},
    {"framegrab_without_titles", {.format = 6, .flags = EDL_LIST_NO_COLUMN_TITLES}, ""},

    // Formats 20, 21 and 24.
    {"smpte_20",
     {.format = 20, .title = "Reel List"},
     "\r\nReel List\r\nSMPTE FRAME CODE \r\n\r\n"},
    {"smpte_21_log_name",
     {.format = 21, .logName = "LOG1"},
     "\r\nLOG1\r\nSMPTE FRAME CODE \r\n\r\n"},
    {"smpte_24_noname", {.format = 24}, "TITLE: \r\nnoname\r\nSMPTE FRAME CODE \r\n\r\n"},

    // Format 22: OLEDB rows.
    {"oledb_all",
     {.format = 22},
     "\"OLEDB:Rev1\"\r\n\"OLEDB\"\r\n"
     "\"14\",\"14\",\"8\",\"12\",\"12\",\"14\",\"40\"\r\n"
     "\"TEXT\",\"TEXT\",\"TEXT\",\"TIMECODE\",\"TIMECODE\",\"TEXT\",\"TEXT\"\r\n"
     "\"Name\",\"Reel\",\"Chans\",\"Start time\",\"End time\",\"Tape\",\"Description\"\r\n"},
    {"oledb_tape_and_src_out",
     {.format = 22, .columnMask = EDL_COL_TAPE | EDL_COL_SRC_OUT},
     "\"OLEDB:Rev1\"\r\n\"OLEDB\"\r\n"
     "\"14\",\"12\",\"14\"\r\n\"TEXT\",\"TIMECODE\",\"TEXT\"\r\n\"Reel\",\"End "
     "time\",\"Tape\"\r\n"},
    {"oledb_without_titles",
     {.format = 22, .flags = EDL_LIST_NO_COLUMN_TITLES},
     "\"OLEDB:Rev1\"\r\n\"OLEDB\"\r\n"},

    // Format 23.
    {"media100_all_names",
     {.format = 23, .title = "T", .tapeName = "TP", .defaultReel = "R", .logName = "L"},
     "Title: T TapeName: TPDefaultReelName: RDefaultLogName L\r\nCreated by KVX Pellago\r\n\r\n"
     "Reel    Clip    Track    Start    End    Comments\r\n\r\n"},
    {"media100_no_names_ignores_mask_and_flag",
     {.format = 23, .flags = EDL_LIST_NO_COLUMN_TITLES, .columnMask = EDL_COL_SRC_IN},
     "\r\nCreated by KVX Pellago\r\n\r\nReel    Clip    Track    Start    End    Comments\r\n\r\n"},

    // Formats 27 to 33.
    {"edt_all",
     {.format = 27},
     "EDT    REL    MODE    TYP    P-VTR IN    P-VTR OUT    R-VTR IN    R-VTR OUT\r\n"},
    {"edt_event_and_rec_out",
     {.format = 33, .columnMask = EDL_COL_EVENT | EDL_COL_REC_OUT},
     "EDT    R-VTR OUT\r\n"},
    {"edt_without_titles", {.format = 30, .flags = EDL_LIST_NO_COLUMN_TITLES}, ""},

    // Format 40.
    {"field_names_all",
     {.format = 40},
     "Field Names\r\nTape\r\nName\r\nStart\r\nEnd\r\nTracks\r\nComment\r\n"
     "Tape    Name    Start    End    Tracks    Comment\r\nData\r\n"},
    {"field_names_two",
     {.format = 40, .columnMask = EDL_COL_NAME | EDL_COL_COMMENT},
     "Field Names\r\nName\r\nComment\r\nName    Comment\r\nData\r\n"},
    {"field_names_without_titles", {.format = 40, .flags = EDL_LIST_NO_COLUMN_TITLES}, "Data\r\n"},

    // Format 41.
    {"reel_clip_mask_0",
     {.format = 41},
     "\r\nReel    Clip    Track    Start    End    Comments\r\n\r\n"},
    {"reel_clip_two",
     {.format = 41, .columnMask = EDL_COL_CLIP | EDL_COL_SRC_IN},
     "\r\nClip    Start\r\n\r\n"},
    {"reel_clip_without_titles", {.format = 41, .flags = EDL_LIST_NO_COLUMN_TITLES}, ""},

    // FLEx.
    {"flex_vantrel",
     {.format = 42, .title = "Day 1"},
     "000 Manufacturer Vantrel    No. 021 Equip KVX      Version 3.00     Flex 1006\r\n"
     "010 Title Day 1\r\n\r\n012 Shoot    2000-00-00  Xfer Date   2005-07-01\r\n\r\n"},
    {"flex_aaton_title_only",
     {.format = 43, .tapeName = "TAPE"},
     "000 Manufacturer Aaton      No. 021 Equip Indaw    Version 7.60     Flex 1006\r\n"
     "010 Title \r\n\r\n012 Shoot    2000-00-00  Xfer Date   2005-07-01\r\n\r\n"},

    // Format 44, with its trailer.
    {"compact_drop",
     {.format = 44, .title = "Cut"},
     "TITLE:   Cut \r\nFCM: DROP FRAME \r\n" + COMPACT_TRAILER},
    {"compact_noname_film",
     {.format = 44, .tcMode = EDL_TC_FILM},
     "TITLE:   noname \r\nFCM: FILM \r\n" + COMPACT_TRAILER},
    {"compact_log_name_ndf",
     {.format = 44, .tcMode = EDL_TC_NDF, .logName = "LG"},
     "TITLE:   LG \r\nFCM: NON-DROP FRAME \r\n" + COMPACT_TRAILER},
    {"compact_pal",
     {.format = 44, .tcMode = EDL_TC_PAL, .title = "T"},
     "TITLE:   T \r\nFCM: PAL \r\n" + COMPACT_TRAILER},
    {"compact_50",
     {.format = 44, .tcMode = EDL_TC_50, .title = "T"},
     "TITLE:   T \r\nFCM: 50 \r\n" + COMPACT_TRAILER},
    {"compact_5994",
     {.format = 44, .tcMode = EDL_TC_5994, .title = "T"},
     "TITLE:   T \r\nFCM: 59.94 \r\n" + COMPACT_TRAILER},
    {"compact_60",
     {.format = 44, .tcMode = EDL_TC_60, .title = "T"},
     "TITLE:   T \r\nFCM: 60 \r\n" + COMPACT_TRAILER},
    {"compact_100ths",
     {.format = 44, .tcMode = EDL_TC_100THS, .title = "T"},
     "TITLE:   T \r\nFCM: 100ths \r\n" + COMPACT_TRAILER},
    {"compact_2398",
     {.format = 44, .tcMode = EDL_TC_NTSC_FILM, .title = "T"},
     "TITLE:   T \r\nFCM: NTSC FILM \r\n" + COMPACT_TRAILER},
    {"compact_2398df",
     {.format = 44, .tcMode = EDL_TC_2398DF, .title = "T"},
     "TITLE:   T \r\nFCM: 23.98 \r\n" + COMPACT_TRAILER},
    {"compact_unknown_mode",
     {.format = 44, .tcMode = 200, .title = "T"},
     "TITLE:   T \r\nSMPTE FRAME CODE \r\n" + COMPACT_TRAILER},

    // Format 45; no sources, so the trailer is one empty line.
    {"ds_film",
     {.format = 45, .tcMode = EDL_TC_FILM, .title = "T"},
     DsHeader("T", "FCM: FILM", "*DS type=header frame-rate=24 fcm=non-drop-frame") + "\r\n"},
    {"ds_ndf",
     {.format = 45, .tcMode = EDL_TC_NDF, .defaultReel = "DR"},
     DsHeader("DR", "FCM: NON-DROP FRAME", "*DS type=header frame-rate=30 fcm=non-drop-frame") +
         "\r\n"},
    {"ds_drop_noname",
     {.format = 45},
     DsHeader("noname", "FCM: DROP FRAME", "*DS type=header frame-rate=30 fcm=drop-frame") +
         "\r\n"},
    {"ds_pal",
     {.format = 45, .tcMode = EDL_TC_PAL, .title = "T"},
     DsHeader("T", "FCM: PAL", "*DS type=header frame-rate=25 fcm=non-drop-frame") + "\r\n"},
    {"ds_50",
     {.format = 45, .tcMode = EDL_TC_50, .title = "T"},
     DsHeader("T", "FCM: 50", "*DS type=header frame-rate=50 fcm=non-drop-frame") + "\r\n"},
    {"ds_5994",
     {.format = 45, .tcMode = EDL_TC_5994, .title = "T"},
     DsHeader("T", "FCM: 59.94", "*DS type=header frame-rate=60 fcm=drop-frame") + "\r\n"},
    {"ds_60",
     {.format = 45, .tcMode = EDL_TC_60, .title = "T"},
     DsHeader("T", "FCM: 60", "*DS type=header frame-rate=60 fcm=non-drop-frame") + "\r\n"},
    {"ds_100ths",
     {.format = 45, .tcMode = EDL_TC_100THS, .title = "T"},
     DsHeader("T", "FCM: 100ths", "*DS type=header frame-rate=100 fcm=non-drop-frame") + "\r\n"},
    {"ds_2398",
     {.format = 45, .tcMode = EDL_TC_NTSC_FILM, .title = "T"},
     DsHeader("T", "FCM: NTSC FILM", "*DS type=header frame-rate=24 fcm=drop-frame") + "\r\n"},
    {"ds_2398df",
     {.format = 45, .tcMode = EDL_TC_2398DF, .title = "T"},
     DsHeader("T", "FCM: 23.98", "*DS type=header frame-rate=24 fcm=drop-frame") + "\r\n"},
    {"ds_unknown_mode",
     {.format = 45, .tcMode = 2 | 1, .title = "T"},
     DsHeader("T", "SMPTE FRAME CODE", "*DS type=header frame-rate=30 fcm=non-drop-frame") +
         "\r\n"},
};

TEST(HeaderWriter, EachStyleByteForByte) {
    for (const HeaderCase& c : headerCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(WriteEmptyList(MakeList(c.setup), std::string(c.label) + ".edl"), c.expected);
    }
}

TEST(HeaderWriter, FormatsWithoutHeaderWriteNothing) {
    for (uint32_t format : {3u, 4u, 12u, 17u, 18u, 26u, 36u, 37u, 38u, 39u}) {
        SCOPED_TRACE(format);
        const ListSetup setup{.format = format, .title = "T", .tapeName = "TP"};
        // An empty file, without even a line end, although the title and tape name are set and a
        // header would have had something to show.
        EXPECT_EQ(WriteEmptyList(MakeList(setup), "none.edl"), "");
    }
}

TEST(HeaderWriter, OtherFormatsGetTheCmx340Header) {
    const std::string expected = CmxBlock("Other", CMX340, PAL_LINES);
    // Includes numbers on both sides of the generic formats 250 and 251, and some above one byte.
    // 257 shows that the format is not cut to its low byte: that would give 1 and the
    // VantrelKVXList block.
    for (uint32_t format : {0u, 16u, 25u, 46u, 47u, 100u, 249u, 252u, 255u, 256u, 257u}) {
        SCOPED_TRACE(format);
        const ListSetup setup{.format = format, .tcMode = EDL_TC_PAL, .title = "Other"};
        EXPECT_EQ(WriteEmptyList(MakeList(setup), "as340.edl"), expected);
    }
}

TEST(HeaderWriter, NoHeaderFlagLeavesOnlyTrailers) {
    for (uint32_t format = 0; format <= 257; ++format) {
        SCOPED_TRACE(format);
        const ListSetup setup{.format = format, .flags = EDL_LIST_NO_HEADER, .title = "T"};
        // The flag turns off the header alone. Formats 44 and 45 still write their trailers, and
        // with no sources added the one of format 45 is a single empty line.
        const std::string expected = format == EDL_FORMAT_COMPACT_CMX ? COMPACT_TRAILER
                                     : format == EDL_FORMAT_DS        ? "\r\n"
                                                                      : "";
        EXPECT_EQ(WriteEmptyList(MakeList(setup), "noheader.edl"), expected);
    }
}

// Texts that fill their arrays without a terminating zero: nothing past the array is shown.
TEST(HeaderWriter, UnterminatedTextsStayInsideTheirArrays) {
    // One character less than the array holds: when the array is full, its last place is still
    // counted as the ending zero and not shown.
    const std::string fullTitle(EDL_TITLE_SIZE - 1, 'A');
    const std::string fullTape(EDL_SHORT_TEXT_SIZE - 1, 'B');
    struct Case {
        uint32_t format;
        // When false the title stays empty, so in a CMX or Heading block the overfull tape name
        // becomes the name shown and its limit is tested there.
        bool fillTitle;
        std::string expected;
    } cases[] = {
        {7, true, CmxBlock(fullTitle, CMX3600, DROP_LINES)},
        {7, false, CmxBlock(fullTape, CMX3600, DROP_LINES)},
        {23, true,
         "Title: " + fullTitle + " TapeName: " + fullTape +
             "DefaultReelName: REEL\r\nCreated by KVX Pellago\r\n\r\n"
             "Reel    Clip    Track    Start    End    Comments\r\n\r\n"},
        {42, true,
         "000 Manufacturer Vantrel    No. 021 Equip KVX      Version 3.00     Flex 1006\r\n"
         "010 Title " +
             fullTitle + "\r\n\r\n012 Shoot    2000-00-00  Xfer Date   2005-07-01\r\n\r\n"},
        {44, true, "TITLE:   " + fullTitle + " \r\nFCM: DROP FRAME \r\n" + COMPACT_TRAILER},
        {5, false,
         "Heading\r\nFIELD_DELIM TABS\r\nVIDEO_FORMAT NTSC\r\nAUDIO_FORMAT 44kHz\r\nTAPE " +
             fullTape + "\r\nFPS 30\r\n\r\nData\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EdlListStruct list = MakeList({.format = c.format,
                                       .flags = c.format == 5 ? EDL_LIST_NO_COLUMN_TITLES : 0u,
                                       .defaultReel = "REEL"});
        // Fills the array to its last byte, so no zero is left inside. The tape name below is
        // filled in every case; where the title is full as well, the title wins in formats that
        // show one name.
        if (c.fillTitle) memset(list.title, 'A', sizeof list.title);
        memset(list.tapeName, 'B', sizeof list.tapeName);
        EXPECT_EQ(WriteEmptyList(list, "unterminated.edl"), c.expected);
    }
}

// The header works on its own view of the record: the caller's record and the handle's copy
// keep the caller's title, mask and format.
TEST(HeaderWriter, CallerRecordIsNotChangedByTheHeader) {
    // Formats whose header needs something other than the record holds: 7 shows the title without
    // its trailing blanks, 25 uses another format's header, and 41 and 5 turn mask 0 into all
    // columns. None of this may be written back.
    for (uint32_t format : {7u, 25u, 41u, 5u}) {
        SCOPED_TRACE(format);
        EdlListStruct list = MakeList({.format = format, .title = "My List   "});
        list.fileTcMode = list.tcMode; // edlOpen copies the mode there
        const EdlListStruct before = list;
        const std::string path = TempPath("unchanged.edl");
        EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
        ASSERT_NE(handle, nullptr);
        // Compares all bytes, so a change to a field that nobody thought of shows as well. The
        // second check does the same for the copy inside the handle, which later writes rely on.
        EXPECT_EQ(memcmp(&list, &before, sizeof list), 0);
        EXPECT_EQ(memcmp(&handle->list, &list, sizeof list), 0);
        EXPECT_EQ(edlClose(handle), EDL_OK);
    }
}

// ASSERT leaves only this helper. A failed append marks the test as failed, but the calling test
// goes on. The lengths do not count the ending zero.
void AddSource(EdlHandle* handle, const char* name, const char* value) {
    ASSERT_TRUE(AppendSource(handle, name, strlen(name), value, strlen(value)));
}

TEST(HeaderWriter, SourceTrailerListsEntriesLastFirst) {
    EdlListStruct list = MakeList({.format = 45, .title = "DS"});
    const std::string path = TempPath("sources.edl");
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    ASSERT_NE(handle, nullptr);
    AddSource(handle, "first", "/media/first.mov");
    AddSource(handle, "second", "C:\\media\\second.avi");
    // An entry with an empty name and value is not skipped: it gives the line "*DS type=source =",
    // and comes first because it was added last.
    AddSource(handle, "", "");
    EXPECT_EQ(edlClose(handle), EDL_OK);
    EXPECT_EQ(ReadFile(path),
              DsHeader("DS", "FCM: DROP FRAME", "*DS type=header frame-rate=30 fcm=drop-frame") +
                  "*DS type=source =\r\n"
                  "*DS type=source second=C:\\media\\second.avi\r\n"
                  "*DS type=source first=/media/first.mov\r\n"
                  "\r\n");
}

// A source keeps at most 259 characters of its name and of its value.
TEST(HeaderWriter, SourceTrailerBoundsOverlongEntries) {
    // Without the header the file holds only the trailer, so the expected text is the one long
    // source line and the closing empty line.
    EdlListStruct list = MakeList({.format = 45, .flags = EDL_LIST_NO_HEADER});
    const std::string path = TempPath("full_sources.edl");
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    ASSERT_NE(handle, nullptr);
    // Both texts are 41 characters over the limit of 259, and each has to be cut on its own, with
    // the "=" still between them.
    AddSource(handle, std::string(300, 'N').c_str(), std::string(300, 'V').c_str());
    EXPECT_EQ(edlClose(handle), EDL_OK);
    EXPECT_EQ(ReadFile(path), "*DS type=source " + std::string(259, 'N') + "=" +
                                  std::string(259, 'V') + "\r\n\r\n");
}

// Only formats 44 and 45 have trailers; a format 7 list with sources left over ends after its
// header.
TEST(HeaderWriter, OtherFormatsHaveNoTrailer) {
    EdlListStruct list = MakeList({.format = 7, .title = "T"});
    const std::string path = TempPath("no_trailer.edl");
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    ASSERT_NE(handle, nullptr);
    AddSource(handle, "a", "b");
    EXPECT_EQ(edlClose(handle), EDL_OK);
    EXPECT_EQ(ReadFile(path), CmxBlock("T", CMX3600, DROP_LINES));
}

// Builds the event afresh for each call, so nothing that a write changes in one event carries over
// to the next.
EdlLineStruct PalEvent() {
    EdlLineStruct event;
    memset(&event, 0, sizeof event);
    edlInitEdlLineStruct(&event);
    // The event holds only a pointer to its reel name, so the buffer has to outlive this function.
    // All events made here share it; changing the name through one changes it for the others.
    static char reel[EDL_REEL_NAME_SIZE];
    strcpy(reel, "AX");
    event.reelName = reel;
    // Frame counts at 25 per second: 250 frames are ten seconds, written as 00:00:10:00, and 90000
    // = 3600 * 25 is 01:00:00:00. In another mode the same counts would give other times.
    event.srcIn = 0;
    event.srcOut = 250;
    event.recIn = 90000;
    event.recOut = 90250;
    event.videoTracks = 1;
    event.audioTracks = 3;
    event.editType = 'C';
    return event;
}

// The CMX 340 header is only borrowed: the events are written in format 25's own layout.
TEST(HeaderWriter, Format25KeepsItsEventLayout) {
    EdlListStruct list = MakeList({.format = 25, .tcMode = EDL_TC_PAL, .title = "OMF"});
    const std::string path = TempPath("omf.edl");
    EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
    ASSERT_NE(handle, nullptr);
    EdlLineStruct event = PalEvent();
    EXPECT_EQ(edlWriteLine(handle, &event), EDL_OK);
    EXPECT_EQ(edlClose(handle), EDL_OK);
    // The event follows directly on the empty line that ends the header. The line "; " belongs to
    // the event and is no trailer, since a format 25 list without events ends after its header.
    EXPECT_EQ(ReadFile(path), CmxBlock("OMF", CMX340, PAL_LINES) +
                                  "000  AX  C        00:00:00:00 00:00:10:00 01:00:00:00 "
                                  "01:00:10:00\r\n; \r\n");
}

TEST(HeaderWriter, EveryFormatWritesHeaderEventsAndTrailer) {
    // Runs through all one-byte format numbers and two above them, known or not. No text is
    // compared; the point is that opening, writing and closing succeed for each of them.
    for (uint32_t format = 0; format <= 257; ++format) {
        SCOPED_TRACE(format);
        EdlListStruct list = MakeList({.format = format, .title = "Every"});
        const std::string path = TempPath("every.edl");
        EdlHandle* handle = edlOpen(path.c_str(), nullptr, 1, &list);
        ASSERT_NE(handle, nullptr);
        // Two events, so that the second is written with whatever state the first one left in the
        // handle.
        for (int i = 0; i < 2; ++i) {
            EdlLineStruct event = PalEvent();
            event.fieldMask = EDL_COL_CLIP_ENTRY;
            EXPECT_EQ(edlWriteLine(handle, &event), EDL_OK);
        }
        EXPECT_EQ(edlClose(handle), EDL_OK);
        // Has to hold even for formats that are written with another format's header, since the
        // caller may use the record again.
        EXPECT_EQ(list.format, format);
    }
}

} // namespace

// A line end inside a list text would start a line of its own in the header.
TEST(HeaderWriter, LineEndsInListTextsStayInsideTheLine) {
    EdlListStruct list;
    edlInitEdlListStruct(&list);
    list.format = EDL_FORMAT_SMPTE_20;
    // CR and LF are replaced one by one, each with a blank, so two blanks stand between "Reel 1"
    // and "FCM: PAL" in the expected line. Otherwise a reader would take the second part for a
    // real mode line.
    strcpy(list.title, "Reel 1\r\nFCM: PAL");
    EXPECT_EQ(WriteEmptyList(list, "line_ends.edl"),
              "\r\nReel 1  FCM: PAL\r\nSMPTE FRAME CODE \r\n\r\n");
}
