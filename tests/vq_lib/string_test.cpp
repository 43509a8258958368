/*
 * Pins down the text helpers behind the file formats and label markup: trimming, number
 * conversion, path extensions, splitting and hexadecimal text. Most tests run a table of inputs
 * through one helper and compare the results exactly, because stored files depend on these texts.
 * Output containers are often filled with old content first, to show that a helper replaces it
 * instead of appending. Number reading is lenient about trailing text, but the long double reader
 * throws when nonblank text does not start with a number.
 */
#include "vq_lib/vq_lib_string.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>

#include <stdexcept>

namespace {

TEST(StringHelpers, TrimKeepsMultiByteText)
{
    struct Case {
        std::string in, left, right;
    } cases[] = {
        {" \t\r\n abc \x01 ", "abc \x01 ", " \t\r\n abc"},
        {"\xe6\x97\xa5 ", "\xe6\x97\xa5 ", "\xe6\x97\xa5"},        // UTF-8
        {" \x82\xa0", "\x82\xa0", " \x82\xa0"},                    // Shift_JIS
        {std::string("\0 x", 3), "x", std::string("\0 x", 3)},
        {"   ", "", ""},
    };
    // Control characters, including a null byte, are trimmed like blanks, but bytes from 0x80 up
    // must stay. Where char is signed those bytes are negative, so a plain comparison with ' '
    // would cut into multi-byte characters.
    for (const auto& c : cases) {
        EXPECT_EQ(TrimLeft(c.in), c.left);
        EXPECT_EQ(TrimRight(c.in), c.right);
    }
}

TEST(StringHelpers, NumberTexts)
{
    // The smallest int is written as a difference because 2147483648 itself does not fit an int.
    EXPECT_EQ(LongToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(LongToZeroPaddedString(7, 4), "0007");
    EXPECT_EQ(LongToZeroPaddedString(12345, 3), "12345");
    // The width is a minimum and counts the sign. Zeros go in front of the finished text, so -7 at
    // width 4 becomes "00-7".
    EXPECT_EQ(LongToZeroPaddedString(-7, 4), "00-7");
    // All three types print eight significant digits, which rounds 1.23456789 to 1.2345679.
    EXPECT_EQ(FloatToString(1.23456789f), "1.2345679");
    EXPECT_EQ(DoubleToString(1.23456789), "1.2345679");
    EXPECT_EQ(LongDoubleToString(1.23456789L), "1.2345679");
    EXPECT_EQ(LongDoubleToString(1e-20L), "1e-20");
    EXPECT_EQ(StringToLong("12ab"), 12);
    EXPECT_EQ(StringToLong("x"), 0);
    EXPECT_EQ(StringToLong(" -5"), -5);
    // Too large a number stops at the 32-bit maximum, even where long has 64 bits.
    EXPECT_EQ(StringToLong("99999999999"), 2147483647);
    EXPECT_EQ(StringToLongDouble(""), 0);
    EXPECT_EQ(StringToLongDouble("  "), 0);
    EXPECT_EQ(StringToLongDouble(" 2.5e1z"), 25);
    // The inner handler checks the message and then rethrows, since EXPECT_THROW needs to see the
    // exception to check its type.
    EXPECT_THROW(
        {
            try {
                StringToLongDouble("abc");
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "This is not double");
                throw;
            }
        },
        std::logic_error);
    EXPECT_EQ(SafeAtan2(0, 0), 0);
    EXPECT_EQ(SafeAtan2(1, 0), std::atan2(1.0L, 0.0L));
}

TEST(StringHelpers, DoublePrecisionReadingOfLongDoubles)
{
    // The double reading widens the nearest double; the extended reading keeps the nearest
    // extended value. Both share the empty, blank and error rules.
    EXPECT_EQ(StringToLongDouble("0.1", VqReadPrecision::Double), static_cast<long double>(0.1));
    // 0.1 has no finite binary form, so the double nearest to it, once widened, differs from the
    // nearest extended value.
    EXPECT_NE(StringToLongDouble("0.1", VqReadPrecision::Double), 0.1L);
    EXPECT_EQ(StringToLongDouble("0.1"), 0.1L);
    EXPECT_EQ(StringToLongDouble("", VqReadPrecision::Double), 0);
    EXPECT_EQ(StringToLongDouble(" \t", VqReadPrecision::Double), 0);
    EXPECT_EQ(StringToLongDouble(" 2.5e1z", VqReadPrecision::Double), 25);
    try {
        StringToLongDouble("x", VqReadPrecision::Double);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "This is not double");
    }
}

TEST(StringHelpers, NumbersIgnoreTheUserLocale)
{
    locale_t de = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0));
    if (de == locale_t(0)) GTEST_SKIP() << "no de_DE locale";
    // German text uses a decimal comma, so a conversion that followed the locale would print "0,5"
    // and stop reading "0.25" at the dot. uselocale affects this thread alone.
    locale_t old = uselocale(de);
    EXPECT_EQ(LongDoubleToString(0.5L), "0.5");
    EXPECT_EQ(StringToLongDouble("0.25"), 0.25L);
    // The old locale must be back in place before the German one is freed, as a locale in use must
    // not be released.
    uselocale(old);
    freelocale(de);
}

TEST(StringHelpers, PathsAndWords)
{
    struct Case {
        std::string path, ext, out;
    } cases[] = {
        {"a/b.c/file.txt", ".xml", "a/b.c/file.xml"},
        {"a/b.c/file", ".xml", "a/b.c/file.xml"},
        {"a\\b.c\\file", "_1", "a\\b.c\\file_1"},
        {".hidden", ".x", ".hidden.x"},
        {"f.tar.gz", "", "f.tar"},
    };
    // A dot counts as the start of an extension only behind the last separator of either kind, and
    // not as the first character of the name. Just the last extension is replaced, so "f.tar.gz"
    // with an empty one gives "f.tar".
    for (const auto& c : cases) EXPECT_EQ(ReplaceFileExtension(c.path, c.ext), c.out) << c.path;

    std::vector<std::string> words{"old"};
    SplitAtWhiteSpace(" Fe\t0.5  1e-3\r\n", words);
    EXPECT_EQ(words, (std::vector<std::string>{"Fe", "0.5", "1e-3"}));
    SplitAtWhiteSpace("", words);
    EXPECT_TRUE(words.empty());
    EXPECT_TRUE(IsQuoteChar('\'') && IsQuoteChar('"') && !IsQuoteChar('`'));
}

TEST(StringHelpers, MarkupPieces)
{
    struct Case {
        std::string text, before, tag, rest;
    } cases[] = {
        {"plain", "plain", "", ""},
        {"a< sub x=1 >b<c>", "a", "sub x=1", "b<c>"},
        {"a<open", "a", "open", ""},
    };
    // The tag comes back without its brackets and outer blanks. When '>' is missing, everything
    // after '<' becomes the tag and rest is empty.
    for (const auto& c : cases) {
        std::string before, tag, rest;
        SplitAtMarkupTag(c.text, before, tag, rest);
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(tag, c.tag);
        EXPECT_EQ(rest, c.rest);
    }
    EXPECT_EQ(MarkupTagName("font size=3"), "font");
    EXPECT_EQ(MarkupTagName("b"), "b");
    EXPECT_EQ(StripMarkupTagName("font size=3 color=1  "), "size=3 color=1");
    EXPECT_EQ(StripMarkupTagName("b"), "");
    std::string first, rest, key, value;
    // The blank inside the quotes does not split; the run of blanks after them does, and is
    // dropped from both parts.
    SplitAtUnquotedBlank("name=\"a b\"  c=2", first, rest);
    EXPECT_EQ(first, "name=\"a b\"");
    EXPECT_EQ(rest, "c=2");
    SplitAtUnquotedBlank("single", first, rest);
    EXPECT_EQ(first, "single");
    EXPECT_EQ(rest, "");
    // The split is at the first '=', so a later one stays in the value. Every double quote is
    // removed, inner ones included.
    SplitKeyValue("face=\"Times \"New\"\"=x", key, value);
    EXPECT_EQ(key, "face");
    EXPECT_EQ(value, "Times New=x");
    SplitKeyValue("size=", key, value);
    EXPECT_EQ(key, "size");
    EXPECT_EQ(value, "");
    // An attribute without '=' ends the label parse with the library's out-of-range error.
    EXPECT_THROW(SplitKeyValue("bold", key, value), std::out_of_range);
}

TEST(StringHelpers, SplitStringKeepsEmptyPieces)
{
    using Pieces = std::vector<std::string>;
    struct Case {
        std::string text, separator;
        Pieces pieces;
    } cases[] = {
        {"a==b", "=", {"a", "", "b"}},
        {"=x=", "=", {"", "x", ""}},
        {"abc", "=", {"abc"}},
        {"", "=", {""}},
        {"k :: v ::", "::", {"k ", " v ", ""}},
        {"a=b", "", {"a=b"}},
    };
    // There is one piece more than there are separators: "=x=" holds two and gives three pieces.
    // An empty separator splits nothing, and blanks around a separator stay in the pieces.
    for (const auto& c : cases) {
        Pieces pieces{"old"};
        SplitString(pieces, c.text, c.separator);
        EXPECT_EQ(pieces, c.pieces) << c.text << " / " << c.separator;
    }
}

TEST(StringHelpers, HexTexts)
{
    struct Case {
        int32_t value;
        int digits;
        std::string text;
    } cases[] = {
        {0xff, 6, "0000FF"},
        {0x12345678, 4, "5678"},  // cut to the last digits
        {-1, 8, "FFFFFFFF"},      // the 32-bit value
        {0, 1, "0"},
        {0xabc, 0, ""},
    };
    // The digit count is an exact width: shorter values are padded with zeros and longer ones lose
    // their leading digits.
    for (const auto& c : cases) EXPECT_EQ(LongToHexString(c.value, c.digits), c.text) << c.value;

    struct Back {
        std::string text;
        int32_t value;
    } backs[] = {
        {"0000FF", 0xff}, {"ff", 0xff}, {" 1aZ", 0x1a}, {"0x10", 16},
        {"FFFFFFFF", -1}, {"", 0},      {"xyz", 0},
    };
    // Reading skips leading blanks, accepts a 0x prefix and stops at the first character that is
    // not a hexadecimal digit, so " 1aZ" gives 0x1a = 26. Eight digits fill all 32 bits, which
    // makes FFFFFFFF -1. Text without a readable digit gives 0, not an error.
    for (const auto& b : backs) EXPECT_EQ(HexStringToLong(b.text), b.value) << b.text;
}

}  // namespace
