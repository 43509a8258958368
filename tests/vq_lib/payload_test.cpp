/*
 * Checks how matrices travel through barn files, from the raw bytes up to whole XML documents. The
 * first tests drive the codec alone: Encode turns a block into an eight-digit hexadecimal byte
 * count followed by four characters per group of three bytes, and Decode reverses that or throws.
 * The matrix tests then go through ExchangeLDoubleMatrix, which writes or reads depending on the
 * mode the VqBarnFile was opened in. WriteMatrix and ReadMatrix wrap that call in a "doc" rack,
 * and hand-written documents cover input the writer does not produce. A file has to be finished by
 * its writer before it is read back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>

#include "tests/common/vq_test_errors.h"
#include "tests/common/vq_test_files.h"
#include "vq_lib/vq_lib_binary_data_to_text.h"
#include "vq_lib/vq_lib_xml_matrix.h"

namespace {

using vqtest::ReadBytes;
using vqtest::ScratchDir;
using vqtest::WriteBytes;

// Turns a thrown logic error into its text, so that success and failure can share one table: a
// case that should pass expects "(no exception)".
std::string MessageOf(const std::function<void()>& f) { return vqtest::LogicErrorText(f, "(no exception)"); }

TEST(BinaryDataToText, GoldenEncodings)
{
    struct Case {
        std::string bytes;
        bool base64;
        std::string text;
    } cases[] = {
        {"abc", true, "00000003hJ2Y"},
        {"abc", false, "00000003x9So"},
        {"", true, "00000000AAAA"},
        {"", false, "000000000000"},
        {"abcd", true, "00000004hJ2YkBAA"},
    };
    VqBinaryDataToText codec;
    // The output vector is filled in whole groups of three, so its size is not the byte count.
    // "abcd" needs (4 - 1) / 3 + 1 = 2 groups, which makes 6 output bytes with count 4. An empty
    // block still carries one group, hence 3 bytes with count 0.
    for (const auto& c : cases) {
        std::string text;
        codec.Encode(c.bytes.data(), c.bytes.size(), text, c.base64);
        EXPECT_EQ(text, c.text);
        std::vector<unsigned char> out;
        // Starts at a value no case expects, so the empty block shows that Decode stores 0 itself.
        uint32_t count = 99;
        codec.Decode(text, out, count, c.base64);
        EXPECT_EQ(count, c.bytes.size());
        EXPECT_EQ(out.size(), (c.bytes.empty() ? 1 : (c.bytes.size() - 1) / 3 + 1) * 3);
        EXPECT_EQ(std::string(out.begin(), out.begin() + count), c.bytes);
    }
}

TEST(BinaryDataToText, RoundTripsOfOddAndLargeBlocks)
{
    VqBinaryDataToText codec;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 gen(7);
    // 255 fills its 85 groups exactly; the other sizes end in a partly filled group of one or two
    // bytes.
    for (size_t n : {1u, 2u, 4u, 5u, 255u, 256u, 100001u}) {
        std::vector<unsigned char> block(n);
        for (auto& b : block) b = static_cast<unsigned char>(gen());
        for (bool base64 : {true, false}) {
            std::string text;
            codec.Encode(block.data(), n, text, base64);
            // Eight header characters plus four per group. For n = 4 that is 8 + 4 * 2 = 16.
            EXPECT_EQ(text.size(), 8 + 4 * ((n - 1) / 3 + 1));
            std::vector<unsigned char> out;
            uint32_t count = 0;
            codec.Decode(text, out, count, base64);
            ASSERT_EQ(count, n);
            EXPECT_TRUE(std::equal(block.begin(), block.end(), out.begin())) << n;
            // The bytes that pad the last group must decode to zero. For n = 4 these are out[4]
            // and out[5].
            for (size_t k = n; k < out.size(); ++k) EXPECT_EQ(out[k], 0);
        }
    }
}

TEST(BinaryDataToText, DamagedBlocksAreRejected)
{
    VqBinaryDataToText codec;
    struct Case {
        std::string text;
        bool base64;
        std::string message;
    } cases[] = {
        {"00000003hJ2Y0", true, "Illigal Data"},      // length 13
        {"00000007hJ2Y", true, "Size Error"},         // 7 bytes need three groups
        {"00000003hJ2YAAAA", true, "Size Error"},     // one group too many
        {"00000003hJ.Y", true, "Illigal Data"},       // '.' is not in the base64 alphabet
        {"00000003hJ+Y", false, "Illigal Data"},      // '+' is not in the binary alphabet
        {"00000003hJ2\n", true, "Illigal Data"},
        {"0000x003hJ2Y", true, "Illigal Data"},       // header not hexadecimal
        {"0000", true, "Illigal Data"},
        {"", true, "Illigal Data"},
    };
    // Two messages separate two kinds of damage. Text that cannot be read as a block, through its
    // length, header or alphabet, is "Illigal Data"; well-formed text whose group count disagrees
    // with the header is "Size Error". The spelling is part of what is compared. The case ending
    // in a newline has a valid length of 12, so it is the character itself that gets refused.
    for (const auto& c : cases) {
        std::vector<unsigned char> out;
        uint32_t count = 0;
        EXPECT_EQ(MessageOf([&] { codec.Decode(c.text, out, count, c.base64); }), c.message)
            << c.text;
    }
}

// Fills the storage with 1/3, 2/3, 1 and so on. Most thirds have no exact binary or decimal form,
// so lost digits show up. All values are positive, which the relative tolerance in the round-trip
// test relies on.
LDoubleMatrix Sample(int cols, int rows, int colBegin, int rowBegin)
{
    LDoubleMatrix m(cols, rows);
    m.SetColBegin(colBegin);
    m.SetRowBegin(rowBegin);
    for (int k = 0; k < cols * rows; ++k) m.GetData()[k] = (k + 1) / 3.0L;
    return m;
}

// The matrix is not const because the same exchange function also fills it when reading. The
// writer is destroyed on return, so callers may open the file straight afterwards.
void WriteMatrix(const std::string& file, LDoubleMatrix& m, const std::string& format)
{
    VqBarnFile xml(file, "w");
    xml.OpenRack("doc");
    ExchangeLDoubleMatrix(xml, "m", m, format);
    xml.CloseRack("doc");
}

// The "t" does not select the layout here: files written with "b" are read through this helper as
// well, so the element found in the file decides. The argument still has to be a known format,
// since an unknown one throws even in read mode.
bool ReadMatrix(const std::string& file, LDoubleMatrix& m)
{
    VqBarnFile xml(file, "r");
    xml.OpenRack("doc");
    return ExchangeLDoubleMatrix(xml, "m", m, "t");
}

TEST(MatrixPayload, TextLayoutAsWritten)
{
    ScratchDir dir;
    const std::string file = dir.File("t.xml");
    LDoubleMatrix m(2, 2);
    // At takes the column first, then the row, so the values 1 and 2 form the first row of the
    // written text.
    m.At(0, 0) = 1, m.At(1, 0) = 2, m.At(0, 1) = 3, m.At(1, 1) = 4;
    WriteMatrix(file, m, "t");
    // The comma after the last value of a row belongs to the format. The reader counts a value by
    // its comma and reports short data without it.
    EXPECT_EQ(ReadBytes(file),
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
              "<doc><m><vq_matrix><ColSize>2</ColSize>\r\n<ColBegin>0</ColBegin>\r\n"
              "<RowSize>2</RowSize>\r\n<RowBegin>0</RowBegin>\r\n<elements>\r\n"
              "1.000000e+00,2.000000e+00,\r\n3.000000e+00,4.000000e+00,\r\n</elements>\r\n"
              "</vq_matrix>\r\n</m>\r\n</doc>\r\n");
}

TEST(MatrixPayload, RoundTripsOfBothWrittenLayouts)
{
    ScratchDir dir;
    const std::string file = dir.File("rt.xml");
    struct Case {
        int cols, rows, colBegin, rowBegin;
    } shapes[] = {{0, 0, 0, 0}, {3, 2, 1, -1}, {1, 7, 0, 5}, {40, 30, -3, 2}};
    // The shapes include an empty matrix, a single column and negative origins, which must survive
    // as signed numbers.
    for (const auto& s : shapes) {
        LDoubleMatrix m = Sample(s.cols, s.rows, s.colBegin, s.rowBegin);
        for (const char* format : {"t", "b"}) {
            WriteMatrix(file, m, format);
            // Starts with a size that matches none of the shapes, so the read has to resize the
            // matrix, down to 0 x 0 in the first case.
            LDoubleMatrix back(9, 9);
            ASSERT_TRUE(ReadMatrix(file, back)) << format;
            ASSERT_EQ(back.GetColSize(), s.cols);
            ASSERT_EQ(back.GetRowSize(), s.rows);
            EXPECT_EQ(back.GetColBegin(), s.colBegin);
            EXPECT_EQ(back.GetRowBegin(), s.rowBegin);
            for (int k = 0; k < s.cols * s.rows; ++k) {
                // Text keeps seven significant digits: 1/3 is written as 3.333333e-01, about
                // 3.3e-8 off, within the tolerance of 3.3e-7. Binary must give the same value
                // back.
                if (format[0] == 'b') EXPECT_EQ(back.GetData()[k], m.GetData()[k]);
                else EXPECT_NEAR(back.GetData()[k], m.GetData()[k], 1e-6L * m.GetData()[k]);
            }
        }
    }
}

TEST(MatrixPayload, BinaryLayoutIsBitExact)
{
    ScratchDir dir;
    const std::string file = dir.File("b.xml");
    LDoubleMatrix m(5, 1);
    // Values that a detour through text or double would lose or change: a signed zero, the
    // smallest denormal, the largest finite value, a repeating fraction and an infinity.
    const long double values[] = {-0.0L, std::numeric_limits<long double>::denorm_min(),
                                  std::numeric_limits<long double>::max(), 1.0L / 3.0L,
                                  -std::numeric_limits<long double>::infinity()};
    for (int k = 0; k < 5; ++k) m.GetData()[k] = values[k];
    WriteMatrix(file, m, "b");
    EXPECT_NE(ReadBytes(file).find("<LDoubleMatrixBinary>"), std::string::npos);
    EXPECT_NE(ReadBytes(file).find("<base64>00000032"), std::string::npos);  // 50 bytes
    LDoubleMatrix back;
    ASSERT_TRUE(ReadMatrix(file, back));
    // Compares the 10 bytes that hold an x87 extended value and leaves out the padding that
    // follows them in memory. A byte comparison also tells -0.0 from 0.0, which == does not.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(std::memcmp(&back.GetData()[k], &values[k], 10), 0) << k;
}

TEST(MatrixPayload, ExactLayoutInTheBinaryAlphabetAndShortBlocks)
{
    ScratchDir dir;
    const std::string file = dir.File("bin.xml");
    VqBinaryDataToText codec;
    long double v[2] = {1.5L, -2.25L};
    // Elements are stored back to back at 10 bytes each, without the padding of a long double in
    // memory, so two of them make 20 bytes.
    unsigned char bytes[20];
    std::memcpy(bytes, &v[0], 10);
    std::memcpy(bytes + 10, &v[1], 10);
    std::string text;
    codec.Encode(bytes, 20, text, false);
    // The column count is passed apart from the payload so that the two can disagree. RowBegin is
    // left out, and the first document must still read successfully.
    auto doc = [&](int cols, const std::string& payload) {
        return "<doc><m><LDoubleMatrixBinary><ColSize>" + std::to_string(cols) +
               "</ColSize><RowSize>1</RowSize><ColBegin>4</ColBegin>" + payload +
               "</LDoubleMatrixBinary></m></doc>";
    };
    WriteBytes(file, doc(2, "<binary>" + text + "</binary>"));
    LDoubleMatrix m;
    ASSERT_TRUE(ReadMatrix(file, m));
    EXPECT_EQ(m.GetColBegin(), 4);
    // With ColBegin 4 the two columns are addressed as 4 and 5, not 0 and 1.
    EXPECT_EQ(m.At(4, 0), 1.5L);
    EXPECT_EQ(m.At(5, 0), -2.25L);

    // Three elements announced, two in the block: a 1 x 1 zero matrix and false.
    WriteBytes(file, doc(3, "<binary>" + text + "</binary>"));
    ASSERT_FALSE(ReadMatrix(file, m));
    EXPECT_EQ(m.GetColSize(), 1);
    EXPECT_EQ(m.GetRowSize(), 1);
    // The matrix still had ColBegin 4 from the previous read, so the 0 shows that the origin is
    // reset together with the size.
    EXPECT_EQ(m.GetColBegin(), 0);
    EXPECT_EQ(m.At(0, 0), 0);

    // No payload element: false, matrix unchanged.
    WriteBytes(file, doc(2, ""));
    LDoubleMatrix kept = Sample(2, 2, 0, 0);
    ASSERT_FALSE(ReadMatrix(file, kept));
    EXPECT_EQ(kept.GetColSize(), 2);

    // A damaged payload is an error, never a silent 0.
    text[12] = '+';
    // Index 12 lies behind the eight header characters and the first group, so the header and
    // length stay valid and the alphabet check has to catch the '+'.
    WriteBytes(file, doc(2, "<binary>" + text + "</binary>"));
    EXPECT_EQ(MessageOf([&] { ReadMatrix(file, m); }), "Illigal Data");
}

TEST(MatrixPayload, TextLayoutMessagesAndOlderRowLayout)
{
    ScratchDir dir;
    const std::string file = dir.File("x.xml");
    auto text_doc = [](const std::string& elements) {
        return "<doc><m><vq_matrix><ColSize>2</ColSize><RowSize>2</RowSize><elements>" +
               elements + "</elements></vq_matrix></m></doc>";
    };
    struct Case {
        std::string elements, message;
    } cases[] = {
        {"\n1,2,\n3,4,\n", "(no exception)"},
        {"\n1,2,\n3,4,\n5,", "Too manay data"},
        {"\n1,2,\n3,", "Data is short"},
        {"\n1,2,\n3,4", "Data is short"},  // the last value has no ','
        {"1,\x82\xa0,x,4,", "(no exception)"},
    };
    // Values are counted by commas, not by lines: the last case has no line breaks at all and
    // still fills the 2 x 2 matrix, while "3,4" without a final comma yields three values instead
    // of four.
    for (const auto& c : cases) {
        WriteBytes(file, text_doc(c.elements));
        LDoubleMatrix m;
        EXPECT_EQ(MessageOf([&] { ReadMatrix(file, m); }), c.message) << c.elements;
    }
    // Bad data leaves the matrix as it was.
    for (const char* bad : {"\n1,2,\n3,4,\n5,", "\n1,2,\n3,"}) {
        WriteBytes(file, text_doc(bad));
        // Size and origin both differ from what the document describes, so even a partial update
        // before the error would be noticed.
        LDoubleMatrix kept = Sample(3, 1, 2, 7);
        EXPECT_NE(MessageOf([&] { ReadMatrix(file, kept); }), "(no exception)");
        ASSERT_EQ(kept.GetColSize(), 3);
        EXPECT_EQ(kept.GetRowSize(), 1);
        EXPECT_EQ(kept.GetColBegin(), 2);
        EXPECT_EQ(kept.GetRowBegin(), 7);
        // Column 4 is the third one when counting starts at 2, and Sample stored 3/3 there.
        EXPECT_EQ(kept.At(4, 7), 1.0L);
    }

    WriteBytes(file, text_doc("1,\x82\xa0,x,4,"));
    LDoubleMatrix m;
    ReadMatrix(file, m);
    EXPECT_EQ(m.At(0, 0), 1);
    EXPECT_EQ(m.At(1, 0), 0);  // the skipped bytes leave an empty value
    EXPECT_EQ(m.At(0, 1), 0);  // unreadable
    EXPECT_EQ(m.At(1, 1), 4);

    WriteBytes(file,
               "<doc><m><LDoubleMatrix><ColSize>3</ColSize><RowSize>3</RowSize><RowBegin>1"
               "</RowBegin><elements><r>1,2,3</r><r>4,5</r></elements></LDoubleMatrix></m></doc>");
    ASSERT_TRUE(ReadMatrix(file, m));
    // Values sit in nested r elements here, without a trailing comma. The short second row and the
    // absent third one are filled with zeros, so five values cover the nine places.
    const long double expected[] = {1, 2, 3, 4, 5, 0, 0, 0, 0};
    ASSERT_EQ(m.GetRowBegin(), 1);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(m.GetData()[k], expected[k]) << k;
}

TEST(MatrixPayload, FormatAndMissingElement)
{
    ScratchDir dir;
    const std::string file = dir.File("f.xml");
    LDoubleMatrix m = Sample(2, 2, 0, 0);
    {
        // The inner scope destroys the writer before the bytes are compared.
        VqBarnFile xml(file, "w");
        xml.OpenRack("doc");
        EXPECT_EQ(MessageOf([&] { ExchangeLDoubleMatrix(xml, "m", m, "x"); }),
                  "Undefined write format");
        xml.CloseRack("doc");
    }
    // The empty doc element shows that the bad format was refused before any part of "m" reached
    // the file.
    EXPECT_EQ(ReadBytes(file), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<doc></doc>\r\n");
    VqBarnFile xml(file, "r");
    xml.OpenRack("doc");
    // The format is checked ahead of the lookup: "m" is absent from this file, yet an unknown
    // format throws, whereas a known one returns false.
    EXPECT_EQ(MessageOf([&] { ExchangeLDoubleMatrix(xml, "m", m, "x"); }),
              "Undefined write format");
    EXPECT_FALSE(ExchangeLDoubleMatrix(xml, "m", m, "b"));
    EXPECT_EQ(m.GetColSize(), 2);
}

}  // namespace
