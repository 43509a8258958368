/*
 * Writes small matrices to scratch files as separated text and as Igor text, then compares the
 * files byte for byte with literal strings. TwoByThree supplies the numbers 1 to 6, so a swapped
 * row and column shows up at once, and its begins can be moved to prove that they don't affect the
 * output. The CSV tests go through both the free function and the writer object. The Igor tests
 * add scaling, units and notes, and end with the dimension limits and the error raised when a file
 * can't be opened.
 */
#include "vq_lib/Vq_lib_csv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "tests/common/vq_test_files.h"

namespace {

using vqtest::ReadBytes;
using vqtest::ScratchDir;

// 2 columns, 3 rows: (0,0)=1 (0,1)=2 (0,2)=3 (1,0)=4 (1,1)=5 (1,2)=6.
VqFloatMatrix TwoByThree(int colBegin = 0, int rowBegin = 0)
{
    VqFloatMatrix m(2, 3);
    m.SetColBegin(colBegin);
    m.SetRowBegin(rowBegin);
    // Values run down each column first: c = 1, r = 2 gives 1 + 3 + 2 = 6. At takes indices
    // counted from the begins, so both begins must be set before this loop.
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 3; ++r) m.At(colBegin + c, rowBegin + r) = float(1 + 3 * c + r);
    return m;
}

TEST(MatrixCsv, TablesByteForByte)
{
    ScratchDir dir;
    const std::string file = dir.File("m.csv");
    VqFloatMatrix m = TwoByThree(5, -2);  // begins appear nowhere
    // With begins 5 and -2, indices (6, -1) are the second column and second row, so this replaces
    // the 5. The file shows the float with eight significant digits.
    m.At(6, -1) = 1.23456789f;
    VqFloatMatrix empty;
    // The header line holds the column count and then the row count. The trailing option ends
    // every line with a separator, the header line included.
    struct Case {
        VqFloatMatrix* m;
        bool header, trailing;
        std::string separator, expected;
    } cases[] = {
        {&m, false, false, ",", "1,4\n2,1.2345679\n3,6\n"},
        {&m, true, false, ",", "2,3\n1,4\n2,1.2345679\n3,6\n"},
        {&m, true, true, "\t", "2\t3\t\n1\t4\t\n2\t1.2345679\t\n3\t6\t\n"},
        {&empty, false, false, ",", ""},
        {&empty, true, false, ",", "0,0\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteMatrixCsv(file.c_str(), c.m, c.header, c.trailing, c.separator));
        EXPECT_EQ(ReadBytes(file), c.expected);
    }
    VqCsv csv;
    csv.Header = true;
    csv.Separator = ";";
    // Replaces the semicolon set just before, which the comma in the expected header proves.
    csv.SetCommaSeparator();
    ASSERT_TRUE(csv.Write(file.c_str(), &empty));
    EXPECT_EQ(ReadBytes(file), "0,0\n");
    // A file that can't be opened is reported by a false return, unlike the Igor writer, which
    // throws.
    EXPECT_FALSE(csv.Write(dir.File("no/such.csv").c_str(), &m));
}

TEST(MatrixCsv, WriterObject)
{
    ScratchDir dir;
    const std::string file = dir.File("o.csv");
    VqCsv csv;
    EXPECT_EQ(csv.Separator, ",");
    EXPECT_EQ(csv.LineEnd, "\n");
    EXPECT_FALSE(csv.Header);
    EXPECT_FALSE(csv.TrailingSeparator);
    EXPECT_TRUE(csv.HeaderNames.empty());
    csv.SetSeparator(";");
    csv.TrailingSeparator = true;
    VqFloatMatrix m = TwoByThree();
    // Passes the matrix itself, where the earlier test passes a pointer.
    ASSERT_TRUE(csv.Write(file.c_str(), m));
    EXPECT_EQ(ReadBytes(file), "1;4;\n2;5;\n3;6;\n");
}

TEST(IgorText, WavesByteForByte)
{
    ScratchDir dir;
    const std::string file = dir.File("w.itx");
    VqFloatMatrix m = TwoByThree(1, 1);
    {
        VqIgorTextMatrix igor;
        igor.WriteIgorTextFile(file, &m);
        // Each text line holds one matrix column, so 1, 2, 3 are the three rows of the first
        // column. This is the transpose of the CSV layout, and lines end in a carriage return
        // alone.
        EXPECT_EQ(ReadBytes(file), "IGOR\rWAVES/D/N=(2,3)\twave0\rBEGIN\r\t1\t2\t3\r\t4\t5\t6\rEND\r");
    }
    {
        VqIgorTextMatrix igor;
        igor.SetXOffset(0);
        igor.SetXDelta(0.5);
        igor.SetYDelta(0.5);
        igor.SetXUnit("nm");
        igor.SetYUnit("nm");
        igor.Notes = {"first", "second"};
        // Both begins are 1, so this is the first element.
        m.At(1, 1) = 1.23456789f;
        igor.WriteIgorTextFile(file, &m);
        EXPECT_EQ(ReadBytes(file),
                  "IGOR\rWAVES/D/N=(2,3)\twave0\rBEGIN\r\t1.2345679\t2\t3\r\t4\t5\t6\rEND\r"
                  "X SetScale/P x 0,0.5,\"nm\", wave0; SetScale/P y 0,0.5,\"nm\", wave0; "
                  "SetScale d 0,0,\"\", wave0\r"
                  "X Note wave0, \"first\"\rX Note wave0, \"second\"\r");
    }
    {
        // A unit alone switches the scaling line on with the default offsets and deltas.
        VqIgorTextMatrix igor;
        igor.WaveName = "map";
        igor.SetYUnit("deg");
        igor.DataUnit = "counts";
        VqFloatMatrix empty;
        igor.WriteIgorTextFile(file, &empty);
        EXPECT_EQ(ReadBytes(file),
                  "IGOR\rWAVES/D/N=(0,0)\tmap\rBEGIN\rEND\r"
                  "X SetScale/P x 0,1,\"x\", map; SetScale/P y 0,1,\"deg\", map; "
                  "SetScale d 0,0,\"counts\", map\r");
    }
}

TEST(IgorText, DimensionsAndOpeningFailure)
{
    VqIgorTextCustom custom;
    EXPECT_EQ(custom.DimCount, 0);
    // These three are refused with an exception, and the same object then accepts 3 below.
    for (int n : {0, 4, -1}) {
        try {
            custom.SetDimension(n);
            ADD_FAILURE() << n;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "DIMENSION ERROR");
        }
    }
    VqIgorTextMatrix starts;
    // Setting a start is enough to switch Scaling on, and the untouched deltas stay at 1.
    starts.SetXStart(-1.5);
    starts.SetYStart(2);
    EXPECT_TRUE(starts.Scaling);
    EXPECT_EQ(starts.GetScaleText(),
              "X SetScale/P x -1.5,1,\"x\", wave0; SetScale/P y 2,1,\"y\", wave0; "
              "SetScale d 0,0,\"\", wave0\r");

    custom.SetDimension(3);
    EXPECT_EQ(custom.DimUnits, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(custom.GetScaleText(),
              "X SetScale/P x 0,1,\"x\", wave0; SetScale/P y 0,1,\"y\", wave0; "
              "SetScale/P z 0,1,\"z\", wave0; SetScale d 0,0,\"\", wave0\r");

    ScratchDir dir;
    VqIgorTextMatrix igor;
    VqFloatMatrix m(1, 1);
    try {
        igor.WriteIgorTextFile(dir.File("no/such.itx"), &m);
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        // The exception carries the system's own text for a missing path.
        EXPECT_STREQ(e.what(), std::strerror(ENOENT));
    }
}

}  // namespace
