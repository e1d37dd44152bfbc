// edlFixString, edlDefExtension and TrimText.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "pellago/pellago.h"
#include "text/text.h"

namespace {

// No source text in these tests contains this byte, so finding it in a buffer after a call shows
// that the call left that place alone.
constexpr char UNTOUCHED = '#';
// A text in trimCases has to stay shorter than this, since it is copied in whole and needs a zero
// left behind it.
constexpr size_t SPACE = 32;

// The size counts the terminating zero: size 5 keeps four characters of "ABCDEFG". Dropped line
// ends take none of it, so "A\r\nBCDEF" with size 4 still gives "ABC".
struct FixCase {
    const char* label;
    const char* source;
    uint32_t size;
    std::string expected;
};

const FixCase fixCases[] = {
    {"size_1_is_empty", "ABC", 1, ""},
    {"size_5_keeps_4", "ABCDEFG", 5, "ABCD"},
    {"fits", "ABC", 10, "ABC"},
    {"tab_becomes_mark", "A\tB", 10, "A!B"},
    {"control_bytes_become_marks", "\x01X\x1f", 10, "!X!"},
    {"byte_255_becomes_mark", "A\xff", 10, "A!"},
    {"printable_edges_kept", " \x7f\x80\xfe", 10, " \x7f\x80\xfe"},
    {"line_ends_dropped_without_gap", "AB\r\nCD\n", 10, "ABCD"},
    {"line_ends_do_not_use_up_room", "A\r\nBCDEF", 4, "ABC"},
    {"only_line_ends", "\r\n\r\n", 10, ""},
    {"null_source_is_empty", nullptr, 10, ""},
};

TEST(FixString, CopiesBoundedAndPrintable) {
    for (const FixCase& c : fixCases) {
        SCOPED_TRACE(c.label);
        char dst[SPACE];
        // Filling the whole buffer first lets the loop below catch a copy that pads or overruns
        // the text.
        memset(dst, UNTOUCHED, sizeof dst);
        edlFixString(dst, c.source, c.size);
        EXPECT_EQ(std::string(dst), c.expected);
        // Nothing behind the terminating zero is written.
        for (size_t i = c.expected.size() + 1; i < sizeof dst; ++i) ASSERT_EQ(dst[i], UNTOUCHED);
    }
}

// With no room even for a terminating zero, the old text must survive complete.
TEST(FixString, SizeZeroWritesNothing) {
    char dst[4] = {'X', 'Y', 'Z', 0};
    edlFixString(dst, "ABC", 0);
    EXPECT_STREQ(dst, "XYZ");
}

TEST(FixString, FillsExactlyItsField) {
    char field[EDL_NAME_SIZE];
    edlFixString(field, "ABCDEFGHIJKLMNOP", sizeof field);
    EXPECT_STREQ(field, "ABCDEFGHIJ");
}

// A source whose whole length may be read is taken in blocks: each kind of byte on every place
// of them, and fields that cut it there, give what the byte-by-byte rule gives.
TEST(FixString, ReadableTextIsFixedByteForByte) {
    // These bytes sit on both sides of each limit of the rule: zero ends the text, CR and LF are
    // dropped, 1, 31 and 255 become marks, while 254 and the blank are kept.
    const char specials[] = {'\0', '\x01', '\r', '\n', '\x1f', '\xff', '\xfe', ' '};
    for (size_t length = 0; length <= 40; ++length) {
        // The last round, with at equal to length, leaves the text without a special byte.
        for (size_t at = 0; at <= length; ++at) {
            for (const char special : specials) {
                std::string source(length, 'a');
                // Running letters instead of one repeated letter make a block copied to the wrong
                // place visible.
                for (size_t i = 0; i < length; ++i) source[i] = static_cast<char>('A' + i % 26);
                if (at < length) source[at] = special;
                // Size 1 has room for the zero alone, at + 1 fills the field just in front of the
                // special byte, length + 1 fits the plain text exactly, and 64 leaves room to
                // spare and is all that dst holds.
                for (const size_t size : {size_t{1}, at + 1, length + 1, size_t{64}}) {
                    SCOPED_TRACE(testing::Message()
                                 << length << " " << at << " " << int(special) << " " << size);
                    std::string expected;
                    // Counts source bytes used up, including dropped line ends but not an ending
                    // zero. "A\rC" with size 4 gives "AC" and 3; with size 2 the field is full
                    // after "A", so the count is 1.
                    size_t read = 0;
                    for (; read < length && expected.size() + 1 < size; ++read) {
                        // Where char is signed, 254 would be negative and pass for a control byte
                        // without this cast.
                        const auto c = static_cast<unsigned char>(source[read]);
                        if (c == 0) break;
                        if (c == '\r' || c == '\n') continue;
                        expected += c < 32 || c == 255 ? '!' : static_cast<char>(c);
                    }
                    char dst[64];
                    EXPECT_EQ(FixReadableText(dst, source.data(), length, size), read);
                    EXPECT_EQ(std::string(dst), expected);
                }
            }
        }
    }
}

// A record's field is copied in blocks, each of them within the field: a field of exactly its
// size (the address sanitizer sees a byte read behind it) with its zero on every place, or none,
// gives the text up to the zero, at most size - 1 characters, and that length.
TEST(CopyFieldText, CopiesTheTextUpToItsZeroWithinTheField) {
    for (size_t size = 1; size <= 70; ++size) {
        for (size_t zero = 0; zero <= size; ++zero) {
            SCOPED_TRACE(testing::Message() << size << " " << zero);
            std::unique_ptr<char[]> field(new char[size]);
            for (size_t i = 0; i < size; ++i) field[i] = static_cast<char>('A' + i % 26);
            if (zero < size) field[zero] = 0;
            // The shorter of the text and the room: with size 5, a zero at 2 gives 2, while a zero
            // at 4 or none at all gives 4.
            const size_t length = zero < size - 1 ? zero : size - 1;
            std::unique_ptr<char[]> copy(new char[size]);
            memset(copy.get(), UNTOUCHED, size);
            EXPECT_EQ(CopyFieldText(copy.get(), field.get(), size), length);
            // The copy is read up to its own zero, so this also checks termination. The source may
            // have no zero and is therefore taken by length.
            EXPECT_EQ(std::string(copy.get()), std::string(field.get(), length));
        }
    }
}

TEST(CopyFieldText, SizeZeroCopiesNothing) {
    char copy[1] = {UNTOUCHED};
    EXPECT_EQ(CopyFieldText(copy, "ABC", 0), 0u);
    EXPECT_EQ(copy[0], UNTOUCHED);
}

struct ExtensionCase {
    uint32_t format;
    const char* extension;
    const char* second;
};

// The rows from format 0 on, up to the largest 32-bit value, expect the common pair "edl" and
// "log".
const ExtensionCase extensionCases[] = {
    {3, "txt", "*"},    {36, "txt", "*"},    {37, "txt", "*"},    {38, "txt", "*"},
    {39, "txt", "*"},   {4, "edl", "txt"},   {5, "alg", "ale"},   {6, "cbi", ""},
    {12, "log", "edl"}, {17, "log", "edl"},  {26, "log", "edl"},  {41, "log", "edl"},
    {18, "emc", "log"}, {22, "odb", ""},     {23, "pl*", "log"},  {25, "omf", "omfi"},
    {40, "scx", "log"}, {42, "flx", "flex"}, {43, "flx", "flex"}, {0, "edl", "log"},
    {1, "edl", "log"},  {7, "edl", "log"},   {44, "edl", "log"},  {45, "edl", "log"},
    {46, "edl", "log"}, {251, "edl", "log"}, {256, "edl", "log"}, {0xFFFFFFFFu, "edl", "log"},
};

TEST(DefExtension, NamesEachFormatsExtensions) {
    for (const ExtensionCase& c : extensionCases) {
        SCOPED_TRACE(c.format);
        // Exactly the documented capacities; anything more would overflow them.
        char extension[4];
        // One byte more than the first, because a second extension can have four letters, as
        // "omfi" and "flex" do.
        char second[5];
        // With no zero in the arrays beforehand, an empty second extension passes only if its
        // terminator is really written.
        memset(extension, UNTOUCHED, sizeof extension);
        memset(second, UNTOUCHED, sizeof second);
        EXPECT_EQ(edlDefExtension(c.format, extension, second), 0u);
        EXPECT_STREQ(extension, c.extension);
        EXPECT_STREQ(second, c.second);
    }
}

// Unlike in FixCase, the size counts characters without the zero: "ABCDE" with 3 gives "ABC". The
// cut comes before the trimming, so "AB CD" with 3 becomes "AB " and then "AB".
struct TrimCase {
    const char* label;
    std::string text;
    uint32_t size;
    std::string expected;
};

const TrimCase trimCases[] = {
    {"trailing_blanks", "A001   ", 64, "A001"},
    {"one_letter", "A", 64, "A"},
    {"only_blanks", "    ", 64, ""},
    {"empty", "", 64, ""},
    {"inner_blanks_kept", " A B  ", 64, " A B"},
    {"cut_to_size", "ABCDE", 3, "ABC"},
    {"cut_then_trimmed", "AB CD", 3, "AB"},
    {"control_bytes_trimmed", "AB \t\r\n\x1d", 64, "AB"},
    {"bytes_30_31_kept", "AB\x1e", 64, "AB\x1e"},
    {"byte_31_kept", "AB\x1f", 64, "AB\x1f"},
    {"byte_127_kept", "AB\x7f", 64, "AB\x7f"},
    {"high_bytes_trimmed", "AB\x80\xff\xe9", 64, "AB"},
    {"all_trimmed", "\x80 \x01", 64, ""},
};

TEST(TrimText, CutsTrailingBlanksAndControls) {
    for (const TrimCase& c : trimCases) {
        SCOPED_TRACE(c.label);
        // The zeros behind the copied text end it, which matters because most rows pass a size
        // larger than this array.
        char text[SPACE] = {};
        memcpy(text, c.text.data(), c.text.size());
        TrimText(text, c.size);
        EXPECT_EQ(std::string(text), c.expected);
    }
}

// A title that fills its array without a zero is cut to the size it is trimmed with.
TEST(TrimText, UnterminatedFieldStaysInsideTheSize) {
    // The size passed is one less than the array because the ending zero goes to the place at that
    // index, here the last element.
    char title[EDL_TITLE_SIZE];
    memset(title, 'T', sizeof title);
    TrimText(title, EDL_TITLE_SIZE - 1);
    EXPECT_EQ(strlen(title), size_t{EDL_TITLE_SIZE - 1});
}

TEST(TextHelpers, BoundedCopiesAndComparisons) {
    char small[4];
    CopyBounded(small, "ABCDEFG", sizeof small);
    EXPECT_STREQ(small, "ABC");
    CopyBounded(small, nullptr, sizeof small);
    EXPECT_STREQ(small, "");

    // Without a zero in the array, only the limit ends the count.
    const char unterminated[3] = {'X', 'Y', 'Z'};
    EXPECT_EQ(BoundedLength(unterminated, sizeof unterminated), 3u);
    EXPECT_EQ(BoundedLength("AB", 10), 2u);
    EXPECT_EQ(BoundedLength(nullptr, 10), 0u);

    // Case is ignored on both sides, and a text shorter than the prefix, or a null one, does not
    // match.
    EXPECT_TRUE(StartsWithNoCase("TITLE: x", "title"));
    EXPECT_TRUE(StartsWithNoCase("*ds Type=source", "*DS type="));
    EXPECT_FALSE(StartsWithNoCase("TIT", "title"));
    EXPECT_FALSE(StartsWithNoCase(nullptr, "title"));
}

} // namespace
