// Header blocks: "Heading" logs, "*DS type=" lists and comma-separated title rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/handle.h"
#include "read/header_blocks.h"
#include "read/line_reader.h"
#include "file_handle.h"
#include "support.h"

namespace {

using testing_support::TempPath;
using testing_support::WriteFile;

using testing_support::FileHandle;

// ---- "Heading" block ------------------------------------------------------------------------

// Runs the block parser the way detection does: on the "Heading" line just read.
int ParseHeading(FileHandle& file) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns int. The read also moves the stream behind "Heading", where the parser takes
    // over.
    EXPECT_EQ(file.NextLine(), "Heading");
    return ParseHeadingBlock(file.get());
}

TEST(ParseHeadingBlock, FullBlock) {
    FileHandle file("Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\tNTSC\r\nAUDIO_FORMAT\t48kHz\r\n"
                    "FPS\t30\r\n\r\nColumn\r\nName\tTape\tStart\tEnd\r\n\r\nData\r\n"
                    "clip1\tT1\t01:00:00:00\t01:00:01:00\r\n");
    // Both bits are set before the call and expected again after it, together with the tab bit:
    // the parser adds to the flags and keeps what the caller had there.
    file.list().flags = EDL_LIST_COLUMN_TITLES | EDL_LIST_REFUSE_BLACK;
    EXPECT_EQ(ParseHeading(file), 1);
    EXPECT_EQ(file.list().tcMode, uint32_t{EDL_TC_NDF});
    EXPECT_EQ(file.list().audioRate, 48u);
    // The rate is held in hundredths of a frame per second, so "FPS 30" gives 30 * 100 = 3000.
    EXPECT_EQ(file.list().frameRate, 3000u);
    EXPECT_EQ(file.list().flags,
              EDL_LIST_TAB_FIELDS | EDL_LIST_COLUMN_TITLES | EDL_LIST_REFUSE_BLACK);
    EXPECT_STREQ(file.list().columnTitles, "Name\tTape\tStart\tEnd");
    // The parser consumes the "Data" line itself and stops there, so the next read must return the
    // first clip row. Reading one line more would lose a clip.
    EXPECT_EQ(file.NextLine(), "clip1\tT1\t01:00:00:00\t01:00:01:00");
}

// One setting line and the list values expected after it. Values that the line does not touch are
// expected at their defaults, so each row also shows that one setting does not disturb the others.
// The audio rate counts kHz, the frame rate hundredths of a frame per second.
struct HeadingLineCase {
    const char* line;
    uint32_t tcMode;
    uint32_t audioRate;
    uint32_t frameRate;
    bool tabFields;
};

// Setting names match in any case, but the video and delimiter values only as written:
// "video_format PAL" is read, "VIDEO_FORMAT pal" leaves the default. "PAL FILM" counts as film,
// and "32 bit 48kHz" gives 48 because the number has to belong to the kHz text. An unlisted rate
// such as 96kHz or 23.976 falls back to the default and is not stored.
TEST(ParseHeadingBlock, SettingLines) {
    // Defaults: mode 2, 44 kHz, 29.97 fps, tab fields.
    const HeadingLineCase cases[] = {
        {"VIDEO_FORMAT\tNTSC", EDL_TC_NDF, 44, 2997, true},
        {"VIDEO_FORMAT NTSC DROP", EDL_TC_DF, 44, 2997, true},
        {"video_format\tPAL", EDL_TC_PAL, 44, 2997, true},
        {"VIDEO_FORMAT\tFILM", EDL_TC_FILM, 44, 2997, true},
        {"VIDEO_FORMAT\tPAL FILM", EDL_TC_FILM, 44, 2997, true},
        {"VIDEO_FORMAT\tSECAM", EDL_TC_NDF, 44, 2997, true},
        {"VIDEO_FORMAT\tpal", EDL_TC_NDF, 44, 2997, true},
        {"AUDIO_FORMAT\t48khz", EDL_TC_NDF, 48, 2997, true},
        {"AUDIO_FORMAT\t32 kHz", EDL_TC_NDF, 32, 2997, true},
        {"AUDIO_FORMAT\t22kHz", EDL_TC_NDF, 22, 2997, true},
        {"AUDIO_FORMAT\t11kHz", EDL_TC_NDF, 11, 2997, true},
        {"AUDIO_FORMAT\t32 bit 48kHz", EDL_TC_NDF, 48, 2997, true},
        {"AUDIO_FORMAT 48000", EDL_TC_NDF, 44, 2997, true},
        {"AUDIO_FORMAT\t48KHZ", EDL_TC_NDF, 44, 2997, true},
        {"AUDIO_FORMAT\t96kHz", EDL_TC_NDF, 44, 2997, true},
        {"FPS\t24", EDL_TC_NDF, 44, 2400, true},
        {"fps\t25", EDL_TC_NDF, 44, 2500, true},
        {"FPS\t2997", EDL_TC_NDF, 44, 2997, true},
        {"FPS\t30", EDL_TC_NDF, 44, 3000, true},
        {"FPS 29.97", EDL_TC_NDF, 44, 2997, true},
        {"FPS\t23.976", EDL_TC_NDF, 44, 2997, true},
        {"FIELD_DELIM COMMAS", EDL_TC_NDF, 44, 2997, false},
        {"FIELD_DELIM\tTABS", EDL_TC_NDF, 44, 2997, true},
        {"FIELD_DELIM\ttabs", EDL_TC_NDF, 44, 2997, false},
        // Keywords must open the line.
        {" FPS\t24", EDL_TC_NDF, 44, 2997, true},
        {"X VIDEO_FORMAT PAL", EDL_TC_NDF, 44, 2997, true},
    };
    for (const HeadingLineCase& c : cases) {
        // The setting stands alone between "Heading" and "Data" with one row behind, so the last
        // check of the loop shows that the parser stops at the same place whatever it made of the
        // setting.
        FileHandle file(std::string("Heading\n") + c.line + "\nData\nrow\n");
        // Neither value is a default: the mode is one that no row expects, and the tab bit is
        // clear. A row that expects the default therefore proves that the parser wrote it.
        file.list().tcMode = EDL_TC_60;
        file.list().flags = 0;
        ParseHeading(file);
        EXPECT_EQ(file.list().tcMode, c.tcMode) << c.line;
        EXPECT_EQ(file.list().audioRate, c.audioRate) << c.line;
        EXPECT_EQ(file.list().frameRate, c.frameRate) << c.line;
        EXPECT_EQ((file.list().flags & EDL_LIST_TAB_FIELDS) != 0, c.tabFields) << c.line;
        EXPECT_EQ(file.list().flags & EDL_LIST_COLUMN_TITLES, 0u) << c.line;
        EXPECT_EQ(file.NextLine(), "row") << c.line;
    }
}

TEST(ParseHeadingBlock, ResultSaysWhetherASettingWasRead) {
    FileHandle bare("Heading\nColumn\nName\nData\n");
    // Titles do not count as a setting. The result is 0 here although the title row was stored, so
    // a caller cannot use it to learn whether titles were found.
    EXPECT_EQ(ParseHeading(bare), 0);
    EXPECT_STREQ(bare.list().columnTitles, "Name");
    FileHandle withFps("Heading\nFPS\t60\nData\n");
    EXPECT_EQ(ParseHeading(withFps), 1);
}

TEST(ParseHeadingBlock, TitleRowBehindEmptyLines) {
    // With CR LF line ends every empty line is returned as one.
    FileHandle two("Heading\r\nColumn\r\n\r\n\r\nName\tTape\r\nData\r\nrow\r\n");
    ParseHeading(two);
    EXPECT_STREQ(two.list().columnTitles, "Name\tTape");
    EXPECT_NE(two.list().flags & EDL_LIST_COLUMN_TITLES, 0u);
    EXPECT_EQ(two.NextLine(), "row");

    // At most five empty lines are passed over; a sixth one is taken as the title row.
    FileHandle six("Heading\r\nColumn\r\n\r\n\r\n\r\n\r\n\r\n\r\nName\r\nData\r\nrow\r\n");
    // Must be overwritten. Of the six empty lines behind "Column" five are skipped and the sixth
    // becomes the title row, so the titles end up empty while the flag is still set. "Name" is
    // then passed over like a line that holds no setting, and reading goes on to "Data".
    strcpy(six.list().columnTitles, "caller");
    ParseHeading(six);
    EXPECT_STREQ(six.list().columnTitles, "");
    EXPECT_NE(six.list().flags & EDL_LIST_COLUMN_TITLES, 0u);
    EXPECT_EQ(six.NextLine(), "row");
}

TEST(ParseHeadingBlock, TitleRowIsCutTo259Characters) {
    const std::string row(300, 'n');
    FileHandle file("Heading\nColumn\n" + row + "\nData\n");
    ParseHeading(file);
    // Building a string from the field reads up to its ending zero, so the comparison also shows
    // that the shortened row is terminated.
    EXPECT_EQ(std::string(file.list().columnTitles), row.substr(0, 259));
}

TEST(ParseHeadingBlock, StopsQuietlyAtTheEndOfTheFile) {
    FileHandle noData("Heading\nFPS\t24\nVIDEO_FORMAT\tPAL\n");
    // A missing "Data" line is no error: the settings read before the end of the file are kept and
    // the result is still 1.
    EXPECT_EQ(ParseHeading(noData), 1);
    EXPECT_EQ(noData.list().frameRate, 2400u);
    EXPECT_EQ(noData.list().tcMode, uint32_t{EDL_TC_PAL});

    // The last line of a file without a line end is not looked at.
    FileHandle unended("Heading\nFPS\t25");
    EXPECT_EQ(ParseHeading(unended), 0);
    // The default 2997 and not 2500, since "FPS 25" was dropped together with its unfinished line.
    EXPECT_EQ(unended.list().frameRate, 2997u);

    FileHandle columnAtEnd("Heading\nColumn\n");
    // Must survive, because no line follows "Column" and so there is no title row. That differs
    // from an empty title row, which clears the text and sets the flag.
    strcpy(columnAtEnd.list().columnTitles, "caller");
    ParseHeading(columnAtEnd);
    EXPECT_STREQ(columnAtEnd.list().columnTitles, "caller");
    EXPECT_EQ(columnAtEnd.list().flags & EDL_LIST_COLUMN_TITLES, 0u);
}

TEST(ParseHeadingBlock, StreamAtItsEndSetsOnlyTheDefaults) {
    FileHandle file("Heading");
    EXPECT_EQ(file.NextLine(), "Heading");
    // Not the default, so finding 44 afterwards proves that the defaults are written even when no
    // line is left to read. The result is 0 all the same, since defaults are not settings that
    // were read.
    file.list().audioRate = 96;
    EXPECT_EQ(ParseHeadingBlock(file.get()), 0);
    EXPECT_EQ(file.list().audioRate, 44u);
    EXPECT_EQ(file.list().tcMode, uint32_t{EDL_TC_NDF});
    EXPECT_NE(file.list().flags & EDL_LIST_TAB_FIELDS, 0u);
}

// ---- "*DS type=" lines ----------------------------------------------------------------------

using Sources = std::vector<std::pair<std::string, std::string>>;

TEST(ParseDsHeader, SourceLines) {
    FileHandle file("TITLE: ds\n"
                    "*DS type=source A001=C:\\clips\\a001.mov\n"
                    "*DS type=source A002\n"
                    "*DS type=source A001=D:\\again.mov\n"
                    "*ds TYPE=SOURCE b=\n"
                    "*DS type=source =nameless=x\n"
                    "*DS type=sourceX=y\n"
                    "* DS type=source C=z\n"
                    "*DS type=note text=1\n"
                    "001 AX V C 01:00:00:00 01:00:01:00\n");
    file.NextLine();
    EXPECT_EQ(ParseDsHeader(file.get()), 1);
    // The text behind "type=source " is split at its first "=", so "=nameless=x" has an empty name
    // and the value "nameless=x", and "b=" an empty value. A002 has no "=" and makes no entry. The
    // second A001 is kept beside the first, in file order. "sourceX" and "* DS" do not match the
    // prefix.
    EXPECT_EQ(file.Sources(), (Sources{{"A001", "C:\\clips\\a001.mov"},
                                       {"A001", "D:\\again.mov"},
                                       {"b", ""},
                                       {"", "nameless=x"}}));
}

TEST(ParseDsHeader, LongNamesAndValuesAreCutTo259Characters) {
    // Both parts are too long, so each limit is tested on its own: the value still begins behind
    // the "=" in the line, not where the shortened name ends.
    const std::string name(300, 'n');
    const std::string value(300, 'v');
    FileHandle file("*DS type=source " + name + "=" + value + "\n");
    ParseDsHeader(file.get());
    EXPECT_EQ(file.Sources(), (Sources{{name.substr(0, 259), value.substr(0, 259)}}));
}

TEST(ParseDsHeader, EntryThatCannotBeAllocatedIsSkipped) {
    FileHandle file("*DS type=source A=1\n*DS type=source B=2\n");
    // Makes the first allocation fail, which costs entry A. The parser goes on with the next line,
    // stores B and still returns 1, so a lost entry is not reported through the result.
    kxTestFailNthHeapAlloc(1);
    EXPECT_EQ(ParseDsHeader(file.get()), 1);
    // Switched off before the comparison, so that the setting does not reach code that runs later.
    kxTestFailNthHeapAlloc(0);
    EXPECT_EQ(file.Sources(), (Sources{{"B", "2"}}));
}

TEST(ParseDsHeader, LeavesTheStreamAtTheStart) {
    FileHandle file("*DS type=header major=1 minor=0\n*DS type=source A=1\n001 x\n");
    // Two lines are read first, so the stream really stands away from the start and the parser has
    // to put it back.
    file.NextLine();
    file.NextLine();
    ParseDsHeader(file.get());
    EXPECT_EQ(file.get()->lineStart, 0);
    EXPECT_EQ(file.get()->lineEnd, 0);
    EXPECT_EQ(file.NextLine(), "*DS type=header major=1 minor=0");
}

struct DsModeCase {
    const char* lines;
    uint32_t mode; // low byte of the handle's mode word
};

// The frame rate and "fcm=" decide together. 23 and 24 give NTSC_FILM with drop-frame and FILM
// without, 25 and 50 give PAL whatever "fcm=" says, and the other rates, also unreadable or
// overflowing ones, give plain DF or NDF. A rate of 24 without "fcm=" counts as non-drop.
TEST(ParseDsHeader, HeaderModeGoesToTheModeWordOnly) {
    const DsModeCase cases[] = {
        {"*DS type=header frame-rate=30 fcm=drop-frame\n", EDL_TC_DF},
        {"*DS type=header frame-rate=30 fcm=non-drop-frame\n", EDL_TC_NDF},
        {"*DS type=header frame-rate=24 fcm=drop-frame\n", EDL_TC_NTSC_FILM},
        {"*DS type=header frame-rate=24 fcm=non-drop-frame\n", EDL_TC_FILM},
        {"*DS type=header frame-rate=23 fcm=non-drop-frame\n", EDL_TC_FILM},
        {"*DS type=header frame-rate=23 fcm=drop-frame\n", EDL_TC_NTSC_FILM},
        {"*DS type=header frame-rate=25 fcm=non-drop-frame\n", EDL_TC_PAL},
        {"*DS type=header frame-rate=50 fcm=drop-frame\n", EDL_TC_PAL},
        {"*DS type=header frame-rate=60 fcm=drop-frame\n", EDL_TC_DF},
        {"*DS type=header frame-rate=100 fcm=non-drop-frame\n", EDL_TC_NDF},
        {"*DS type=header frame-rate=99999999999 fcm=drop-frame\n", EDL_TC_DF},
        {"*DS type=header frame-rate=24\n", EDL_TC_FILM},
        {"*DS type=header frame-rate=x fcm=non-drop-frame\n", EDL_TC_NDF},
        {"*DS type=header fcm=drop-frame\n", EDL_TC_DF},
        {"*DS type=header fcm=non-drop-frame\n", EDL_TC_NDF},
        // "fcm=" alone works on the mode of an earlier header line.
        {"*DS type=header frame-rate=24 fcm=non-drop-frame\n*DS type=header fcm=drop-frame\n",
         EDL_TC_NTSC_FILM},
        // Lines that name neither key leave the mode alone.
        {"*DS type=header major=1 minor=0\n*DS type=header frame-rate=24 fcm=non-drop-frame\n"
         "*DS type=header sort-order=none note-placement=below\n",
         EDL_TC_FILM},
        // Keys are searched case-sensitively, and only on header lines.
        {"*DS type=header FRAME-RATE=24 FCM=non-drop-frame\n", 0x07},
        {"*DS type=source frame-rate=24\n", 0x07},
        {"*DS type=headerframe-rate=24\n", 0x07},
    };
    for (const DsModeCase& c : cases) {
        FileHandle file(c.lines);
        // Splits into 0x30100, which must survive, and the low byte 0x07, which a header line may
        // replace. With a mode m the word becomes 0x30100 | m; rows that expect 0x07 show that the
        // parser left the byte alone.
        file.get()->modeWord = 0x30107;
        file.list().tcMode = EDL_TC_60;
        ParseDsHeader(file.get());
        EXPECT_EQ(file.get()->modeWord, 0x30100u | c.mode) << c.lines;
        EXPECT_EQ(file.list().tcMode, uint32_t{EDL_TC_60}) << c.lines;
    }
}

// ---- Comma-separated title row --------------------------------------------------------------

constexpr uint32_t UNTOUCHED = 0xABABABABu;

// Lets the tests tell three results apart: a column bit for a known title, 0 for an unknown one,
// and this filler for an entry that was not written at all.
void FillColumnOrder(EdlListStruct& list) {
    for (uint32_t& entry : list.columnOrder) entry = UNTOUCHED;
}

TEST(ParseCsvHeader, RefusesWhatItCannotRead) {
    EXPECT_EQ(ParseCsvHeader(nullptr), EDL_ERR_NO_HANDLE);

    FileHandle noBuffer("a,b\n");
    // A handle without a line buffer is refused with the same code as a null handle.
    noBuffer.get()->line = nullptr;
    EXPECT_EQ(ParseCsvHeader(noBuffer.get()), EDL_ERR_NO_HANDLE);

    FileHandle writing("a,b\n");
    writing.get()->reading = 0;
    EXPECT_EQ(ParseCsvHeader(writing.get()), EDL_ERR_WRONG_DIRECTION);

    // The two ways to have no line are told apart. Here the only line has been read and the stream
    // is at its end, which gives EDL_ERR_END_OF_FILE; the empty file below has not been read yet
    // and gives EDL_ERR_NO_MORE_LINES.
    FileHandle atEnd("a,b");
    atEnd.NextLine();
    EXPECT_EQ(ParseCsvHeader(atEnd.get()), EDL_ERR_END_OF_FILE);

    FileHandle empty("");
    EXPECT_EQ(ParseCsvHeader(empty.get()), EDL_ERR_NO_MORE_LINES);
}

TEST(ParseCsvHeader, PlainFileKeepsTheCallersTitlesAndOrder) {
    FileHandle file("Clip ID,Clip Name,TC In,TC Out,Duration\n1,a,01:00:00:00,01:00:01:00,25\n"
                    "2,b\n3,c\n4,d\n5,e\n6,f\n");
    FillColumnOrder(file.list());
    EXPECT_EQ(ParseCsvHeader(file.get()), EDL_OK);
    // The row in the file holds known titles, yet no entry is written: for a plain file the order
    // comes from the caller's titles, which are empty here. The row is only skipped, and reading
    // goes on with line two.
    EXPECT_EQ(file.list().columnOrder[0], UNTOUCHED);
    EXPECT_EQ(file.list().columnOrderValid, 0u);
    EXPECT_EQ(file.list().flags, 0u);
    EXPECT_EQ(file.NextLine(), "1,a,01:00:00:00,01:00:01:00,25");
}

TEST(ParseCsvHeader, ShortPlainFileStillReadsFromItsSecondLine) {
    FileHandle file("Name,In\nclip,01:00:00:00\n");
    strcpy(file.list().columnTitles, "Name,In");
    FillColumnOrder(file.list());
    // The file ends before five lines could be searched for the XFile3 mark. That is no error, and
    // the stream still goes back to the second line.
    EXPECT_EQ(ParseCsvHeader(file.get()), EDL_OK);
    EXPECT_EQ(file.list().columnOrder[0], EDL_COL_NAME);
    EXPECT_EQ(file.list().columnOrder[1], EDL_COL_SRC_IN);
    EXPECT_EQ(file.list().columnOrder[2], UNTOUCHED);
    EXPECT_EQ(file.NextLine(), "clip,01:00:00:00");
}

// Both wordings have to be recognised at the start of a line; the second shows that case does not
// matter.
const char* const xfile3Prelude[] = {"Storyboard EVS XFile3", "xfile3 VERSION 2.1"};

TEST(ParseCsvHeader, XFile3ExportTakesItsSeventhLine) {
    for (const char* mark : xfile3Prelude) {
        FileHandle file(std::string("a\nb\nc\nd\n") + mark +
                        "\nf\nClip ID,Clip Name,TC In,TC Out,Duration,Reel Name\nrow\n");
        FillColumnOrder(file.list());
        EXPECT_EQ(ParseCsvHeader(file.get()), EDL_OK) << mark;
        EXPECT_STREQ(file.list().columnTitles, "Clip ID,Clip Name,TC In,TC Out,Duration,Reel Name");
        const uint32_t expected[] = {EDL_COL_CLIP,    EDL_COL_NAME,     EDL_COL_SRC_IN,
                                     EDL_COL_SRC_OUT, EDL_COL_DURATION, EDL_COL_TAPE,
                                     UNTOUCHED};
        for (size_t i = 0; i < std::size(expected); ++i)
            EXPECT_EQ(file.list().columnOrder[i], expected[i]) << mark << " " << i;
        EXPECT_EQ(file.list().columnOrderValid, 1u);
        EXPECT_EQ(file.list().flags, EDL_LIST_COLUMN_TITLES | EDL_LIST_COMMA_COLUMNS);
        EXPECT_EQ(file.NextLine(), "row");
    }
}

TEST(ParseCsvHeader, MarkMustOpenOneOfTheFirstFiveLines) {
    FileHandle sixth("a\nb\nc\nd\ne\nXFile3 version 2\nClip ID\nrow\n");
    EXPECT_EQ(ParseCsvHeader(sixth.get()), EDL_OK);
    EXPECT_EQ(sixth.list().columnOrderValid, 0u);
    EXPECT_EQ(sixth.NextLine(), "b");

    FileHandle inside("a, XFile3 version 2\nb\nc\nd\ne\nf\nClip ID\nrow\n");
    EXPECT_EQ(ParseCsvHeader(inside.get()), EDL_OK);
    EXPECT_EQ(inside.list().columnOrderValid, 0u);
}

TEST(ParseCsvHeader, XFile3ExportWithoutTitleRow) {
    FileHandle file("XFile3 version 2\nb\nc\nd\ne\nf\n");
    FillColumnOrder(file.list());
    EXPECT_EQ(ParseCsvHeader(file.get()), EDL_ERR_NO_MORE_LINES);
    EXPECT_EQ(file.list().columnOrder[0], UNTOUCHED);
    EXPECT_EQ(file.list().columnOrderValid, 0u);
}

struct ColumnTitleCase {
    const char* title;
    uint32_t entry;
};

// Titles are compared whole and without regard to case. An unknown title writes 0 into its entry,
// while "Auxiliary TC1" is recognised but leaves its entry unwritten, hence the filler as its
// expected value.
TEST(ParseCsvHeader, TitleTable) {
    const ColumnTitleCase cases[] = {
        {"Clip ID", EDL_COL_CLIP},
        {"clipid", EDL_COL_CLIP},
        {"Clip Name", EDL_COL_NAME},
        {"NAME", EDL_COL_NAME},
        {"TC In", EDL_COL_SRC_IN},
        {"in", EDL_COL_SRC_IN},
        {"Start", EDL_COL_SRC_IN},
        {"Mark In", EDL_COL_SRC_IN},
        {"TC Out", EDL_COL_SRC_OUT},
        {"Out", EDL_COL_SRC_OUT},
        {"End", EDL_COL_SRC_OUT},
        {"mark out", EDL_COL_SRC_OUT},
        {"Dur", EDL_COL_DURATION},
        {"Duration", EDL_COL_DURATION},
        {"DURATION (frames)", EDL_COL_DURATION},
        {"Descript", EDL_COL_COMMENT},
        {"Description", EDL_COL_COMMENT},
        {"Commments", EDL_COL_COMMENT},
        {"Notes", EDL_COL_COMMENT},
        {"keywords", EDL_COL_COMMENT},
        {"ReelName", EDL_COL_TAPE},
        {"Reel Name", EDL_COL_TAPE},
        {"reel", EDL_COL_TAPE},
        {"Metadata Filename", EDL_COL_METADATA_FILE},
        {"filename", EDL_COL_FRAMEGRAB},
        {"FILE", EDL_COL_FRAMEGRAB},
        {"TAPE", 0},
        {"Log#", 0},
        {"Creation Date Time", 0},
        {"Backup Date Time", 0},
        {"File Size", 0},
        {"Auxiliary TC1", UNTOUCHED},
        {"auxiliary tc1", UNTOUCHED},
        // Whole titles only, with blanks and quotes as part of them.
        {"Clip IDs", 0},
        {" Clip ID", 0},
        {"\"Clip ID\"", 0},
        {"Reels", 0},
        {"Files", 0},
        {"Du", 0},
        {"Comment", 0},
        {"Auxiliary TC2", 0},
        {"Anything", 0},
    };
    for (const ColumnTitleCase& c : cases) {
        // The file's own row holds no known title, so a column bit can come only from the caller's
        // titles.
        FileHandle file("title row\n");
        FillColumnOrder(file.list());
        strcpy(file.list().columnTitles, c.title);
        EXPECT_EQ(ParseCsvHeader(file.get()), EDL_OK) << c.title;
        EXPECT_EQ(file.list().columnOrder[0], c.entry) << c.title;
        EXPECT_EQ(file.list().columnOrder[1], UNTOUCHED) << c.title;
    }
}

TEST(ParseCsvHeader, PositionsSkipEmptyTitlesAndStopAtSeventeen) {
    FileHandle file("title row\n");
    FillColumnOrder(file.list());
    // Empty titles take no position: Name gets 0 and In gets 1. "Auxiliary TC1" uses up position 2
    // without writing it, so Out lands in 3, and the comma at the end adds nothing.
    strcpy(file.list().columnTitles, ",,Name,,,In,Auxiliary TC1,Out,");
    EXPECT_EQ(ParseCsvHeader(file.get()), EDL_OK);
    EXPECT_EQ(file.list().columnOrder[0], EDL_COL_NAME);
    EXPECT_EQ(file.list().columnOrder[1], EDL_COL_SRC_IN);
    EXPECT_EQ(file.list().columnOrder[2], UNTOUCHED);
    EXPECT_EQ(file.list().columnOrder[3], EDL_COL_SRC_OUT);
    EXPECT_EQ(file.list().columnOrder[4], UNTOUCHED);

    FileHandle many("title row\n");
    FillColumnOrder(many.list());
    std::string titles;
    // Twenty titles for seventeen entries: the last three must be dropped, not written behind the
    // array.
    for (int i = 0; i < 20; ++i) titles += "In,";
    strcpy(many.list().columnTitles, titles.c_str());
    EXPECT_EQ(ParseCsvHeader(many.get()), EDL_OK);
    for (uint32_t entry : many.list().columnOrder) EXPECT_EQ(entry, EDL_COL_SRC_IN);
    // The titles still hold their commas, so splitting them must not put zeros into the caller's
    // text.
    EXPECT_STREQ(many.list().columnTitles, titles.c_str());
}

TEST(ParseCsvHeader, UnterminatedCallerTitlesAreReadWithinTheField) {
    FileHandle file("title row\n");
    FillColumnOrder(file.list());
    // Leaves no zero anywhere in the field. Behind "Name," the rest of the field is one long
    // unknown title, which gives 0 in entry 1. Entry 2 stays unwritten, so the scan ended with the
    // field.
    memset(file.list().columnTitles, 'x', sizeof file.list().columnTitles);
    memcpy(file.list().columnTitles, "Name,", 5);
    EXPECT_EQ(ParseCsvHeader(file.get()), EDL_OK);
    EXPECT_EQ(file.list().columnOrder[0], EDL_COL_NAME);
    EXPECT_EQ(file.list().columnOrder[1], 0u);
    EXPECT_EQ(file.list().columnOrder[2], UNTOUCHED);
}

} // namespace
