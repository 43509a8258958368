// SES text parser: header labels, data block, and the messages of malformed files.
#include "files/scanport/Filesestext.h"
#include "vq_lib/vq_lib_string.h"
#include "tests/common/vq_test_files.h"
#include "tests/files/scanport/ses_samples.h"

#include <gtest/gtest.h>
#include <stdexcept>

using vqtest::ScratchDir;
using filestest::SesFile;
using filestest::SesHeader;
using vqtest::WriteBytes;
using namespace filesestext;

namespace {

// Writes small SES texts to a scratch folder, loads them and compares the resulting fields or the
// exception's message. Replace derives most variants from one well-formed sample, so that a case
// differs from a loadable text in one spot. LoadText and LoadError go through the same ses.txt,
// each call overwriting the last one's text. The closing test hands a table of damaged texts to a
// shared helper, together with an already filled object and PrintSes, and then checks the memory
// taken for a header with a huge size.
VqFileSesText LoadText(const ScratchDir& dir, const std::string& text)
{
    const std::string file = dir.File("ses.txt");
    WriteBytes(file, text);
    VqFileSesText ses;
    ses.Load(file);
    return ses;
}

std::string LoadError(const ScratchDir& dir, const std::string& text)
{
    // Only std::logic_error is turned into its message; an exception of another kind leaves the
    // function and fails the test. A text that loads gives "(no error)", which matches none of the
    // expected messages.
    try {
        LoadText(dir, text);
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "(no error)";
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // Only the first match is replaced, and a text without a match comes back unchanged. A pattern
    // that no longer fits the sample thus shows up in the error tests as "(no error)".
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(SesText, ReadsHeaderAndDataWithEveryLineEnd)
{
    ScratchDir dir;
    std::string noFinalEol = SesFile();
    // Takes off just the final line feed, so the last data line ends with the file and must still
    // be stored.
    noFinalEol.pop_back();
    for (const std::string& text : {SesFile(), SesFile("\r\n"), noFinalEol}) {
        const VqFileSesText ses = LoadText(dir, text);
        EXPECT_EQ(ses.Dim1Name, "Kinetic Energy");
        EXPECT_EQ(ses.Dim1Unit, "eV");
        EXPECT_EQ(ses.Dim2Name, "Angle");
        EXPECT_EQ(ses.Dim2Unit, "deg");
        EXPECT_EQ(ses.Dim1Size, 3);
        EXPECT_EQ(ses.Dim2Size, 2);
        EXPECT_DOUBLE_EQ(ses.Dim1First, 84.0);
        EXPECT_DOUBLE_EQ(ses.Dim1Last, 85.0);
        EXPECT_DOUBLE_EQ(ses.Dim2First, -1.0);
        EXPECT_DOUBLE_EQ(ses.Dim2Last, 1.0);
        // Dimension 1 runs along the rows and dimension 2 along the columns, so the sizes 3 and 2
        // give an image 2 wide and 3 high.
        ASSERT_EQ(ses.Data.GetColSize(), 2);
        ASSERT_EQ(ses.Data.GetRowSize(), 3);
        EXPECT_EQ(ses.Data.GetColBegin(), 0);
        EXPECT_EQ(ses.Data.GetRowBegin(), 0);
        // Data line r gives row r; its first number (the energy) is not stored.
        const float expected[3][2] = {{1.5f, 2.5f}, {3.0f, 4.0f}, {50.0f, -6.0f}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(ses.Data.At(c, r), expected[r][c]) << "col " << c << " row " << r;
    }
}

TEST(SesText, ScaleTakesFirstAndLastValueIgnoringSurroundingBlanks)
{
    struct Case {
        const char* line;
        double first, last;
    };
    const Case cases[] = {
        {"Dimension 2 scale=10 5 0", 10, 0},           // descending: first and last, not min/max
        {"Dimension 2 scale= -1.0 1.0", -1, 1},        // blank after "="
        {"Dimension 2 scale=-1.0 1.0 ", -1, 1},        // blank before the line end
        {"Dimension 2 scale=\t-1.0  0  1.0 \t", -1, 1}, // runs of white space
        {"Dimension 2 scale=7", 7, 7},
        {"Dimension 2 scale=", 0, 0},
        {"Dimension 2 scale=  ", 0, 0},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        // The size of dimension 2 stays 2 in every case, while the scale lines hold three values,
        // two, one or none. All must load, so the number of scale values is not held against the
        // size.
        const VqFileSesText ses =
            LoadText(dir, Replace(SesFile(), "Dimension 2 scale=-1.0 1.0", c.line));
        EXPECT_DOUBLE_EQ(ses.Dim2First, c.first) << c.line;
        EXPECT_DOUBLE_EQ(ses.Dim2Last, c.last) << c.line;
    }
}

TEST(SesText, BlankLinesInsideTheDataBlockAreSkipped)
{
    ScratchDir dir;
    // Puts an empty line and a line of blanks before row 1 and a bare carriage return line after
    // it. Counted as data, they would make six lines for a size of 3; skipped, 4 stays in row 1
    // and 5e1 in row 2.
    const VqFileSesText ses =
        LoadText(dir, Replace(SesFile(), "  84.5  3 4\n", "\n   \n  84.5  3 4\n\r\n"));
    EXPECT_EQ(ses.Data.At(1, 1), 4.0f);
    EXPECT_EQ(ses.Data.At(0, 2), 50.0f);
}

TEST(SesText, FileWithoutLabelsAndMarkerGivesEmptyImage)
{
    ScratchDir dir;
    // The line "1 2 3" looks like data but follows no marker, so it is not read as such. Without
    // size labels both sizes are 0, which agrees with the absence of data lines, and no error
    // arises.
    const VqFileSesText ses = LoadText(dir, "[Info]\nSome other line\n1 2 3\n");
    EXPECT_EQ(ses.Data.GetColSize(), 0);
    EXPECT_EQ(ses.Data.GetRowSize(), 0);
    EXPECT_EQ(ses.Dim1First, 0);
    EXPECT_EQ(ses.Dim2Last, 0);
    EXPECT_EQ(ses.Dim1Name, "");
    EXPECT_EQ(ses.Dim2Unit, "");
}

TEST(SesText, MalformedFilesGiveTheirMessages)
{
    // Three lines of two values each. Against a header of 100000 by 100000 both dimensions are
    // wrong, and the expected message shows that the column count is reported first.
    const std::string data = "[Data 1]\n84.0 1 2\n84.5 3 4\n85.0 5 6\n";
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // After the marker every line that is not blank counts as data, so "[Region 2]" fails on its
    // number of values. The line with tabs fails likewise, because SplitAtBlanks does not split at
    // tabs and leaves it as one piece.
    const Case cases[] = {
        {"one value too many", Replace(SesFile(), "84.5  3 4", "84.5  3 4 9"),
         "ERROR IN TEXT: DIMENSION2 IS NOT CORRECT"},
        {"one value too few", Replace(SesFile(), "84.5  3 4", "84.5  3"),
         "ERROR IN TEXT: DIMENSION2 IS NOT CORRECT"},
        {"one data line too few", Replace(SesFile(), "  85.0  5e1 -6\n", ""),
         "ERROR IN TEXT: DIMENSION1 IS NOT CORRECT"},
        {"one data line too many", SesFile() + "85.5 7 8\n", "ERROR IN TEXT: DIMENSION1 IS NOT CORRECT"},
        {"values separated by tabs", Replace(SesFile(), "84.5  3 4", "84.5\t3\t4"),
         "ERROR IN TEXT: DIMENSION2 IS NOT CORRECT"},
        {"a second region after the data block",
         SesFile() + "[Region 2]\nDimension 1 size=3\n", "ERROR IN TEXT: DIMENSION2 IS NOT CORRECT"},
        {"labels but no marker", SesHeader(), "ERROR IN TEXT: DIMENSION1 IS NOT CORRECT"},
        {"name without unit", Replace(SesFile(), "Kinetic Energy [eV]", "Energy"), "ERROR IN TEXT"},
        {"name with two units", Replace(SesFile(), "[eV]", "[eV] [s]"), "ERROR IN TEXT"},
        {"size line with two =", Replace(SesFile(), "size=3", "size=3=4"), "ERROR IN TEXT"},
        {"scale line without =", Replace(SesFile(), "scale=84.0", "scale 84.0"), "ERROR IN TEXT"},
        {"bad data number", Replace(SesFile(), "3 4", "3 x4"), "This is not double"},
        {"bad scale number", Replace(SesFile(), "scale=84.0", "scale=abc"), "This is not double"},
        {"negative size", Replace(SesFile(), "Dimension 2 size=2", "Dimension 2 size=-2"),
         "Matrix Parameter Error"},
        // Sizes are checked against the data lines before any memory is taken.
        {"absurd sizes",
         "Dimension 1 size=100000\nDimension 2 size=100000\n" + data,
         "ERROR IN TEXT: DIMENSION2 IS NOT CORRECT"},
        {"sizes beyond 32 bits",
         "Dimension 1 size=99999999999\nDimension 2 size=99999999999\n" + data,
         "ERROR IN TEXT: DIMENSION2 IS NOT CORRECT"},
    };
    ScratchDir dir;
    for (const Case& c : cases)
        EXPECT_EQ(LoadError(dir, c.text), c.message) << c.what;
}

TEST(SesText, UnreadableFileCannotOpen)
{
    ScratchDir dir;
    VqFileSesText ses;
    // The folder is tried as well as the missing file, because on Linux a folder can be opened for
    // reading and fails only when it is read.
    for (const std::string& name : {dir.File("missing.txt"), dir.Folder()}) {
        try {
            ses.Load(name);
            ADD_FAILURE() << name;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "File cannot open") << name;
        }
    }
}

TEST(SesText, TextFunctions)
{
    using Pieces = std::vector<std::string>;
    // The library's SplitString as the reader's "=", "[" and "]" tests rely on it.
    const auto split = [](const std::string& text) {
        // The list starts with an entry in it, so the checks also show that SplitString replaces
        // the old contents instead of appending to them.
        Pieces pieces{"left over"};
        SplitString(pieces, text, "=");
        return pieces;
    };
    EXPECT_EQ(split("a==b"), (Pieces{"a", "", "b"}));
    EXPECT_EQ(split("=x="), (Pieces{"", "x", ""}));
    EXPECT_EQ(split("abc"), (Pieces{"abc"}));
    EXPECT_EQ(split(""), (Pieces{""}));
    // The tab stays inside "b\tc": only spaces separate the pieces, and runs of them yield no
    // empty ones.
    EXPECT_EQ(SplitAtBlanks("  a b\tc   d  "), (std::vector<std::string>{"a", "b\tc", "d"}));
    EXPECT_TRUE(SplitAtBlanks("   ").empty());
    EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
    // The number at the start counts and the rest is dropped: 12.5e1 gives 125 and "xyz" is
    // ignored. Blank text gives 0, while text that does not start with a number throws.
    EXPECT_DOUBLE_EQ(StringToDouble("  12.5e1xyz"), 125.0);
    EXPECT_DOUBLE_EQ(StringToDouble(""), 0.0);
    EXPECT_DOUBLE_EQ(StringToDouble(" \t\r\n"), 0.0);
    EXPECT_THROW(StringToDouble("x1"), std::logic_error);

    std::string name, unit;
    ParseNameLine("Dimension 1 name = Binding Energy [eV", name, unit); // no "]": rest is the unit
    EXPECT_EQ(name, "Binding Energy");
    EXPECT_EQ(unit, "eV");
    ParseNameLine("Dimension 1 name=X [mm] trailing", name, unit);
    EXPECT_EQ(unit, "mm");
    EXPECT_EQ(ParseSizeLine("Dimension 1 size= 17 \r\n"), 17);
    // A size that is not a number gives 0 without an exception, unlike a scale or data value,
    // which throws.
    EXPECT_EQ(ParseSizeLine("Dimension 1 size=abc"), 0);
}

#include "tests/common/vq_test_damage.h"

namespace {

// Puts the size and all values into one string, for example "2x1;7.000000;8.000000". Names, units
// and scales are left out, so a difference in those alone does not show.
std::string PrintSes(const VqFileSesText& ses)
{
    std::string s = std::to_string(ses.Data.GetColSize()) + "x" + std::to_string(ses.Data.GetRowSize());
    for (int i = 0; i < ses.Data.GetCount(); ++i) s += ";" + std::to_string(ses.Data.GetData()[i]);
    return s;
}

// Damaged SES files: refused with their messages, the image read so far is not replaced, and a
// header's sizes never take memory the data lines do not fill.
TEST(SesText, DamagedFilesAreRefusedAndTakeNoMemoryForTheirSizes)
{
    const std::string good = SesFile();
    // The marker has 8 characters and its line feed is the ninth, so data is the offset of the
    // first data line.
    const size_t data = good.find("[Data 1]") + 9;
    const std::string dim1 = "ERROR IN TEXT: DIMENSION1 IS NOT CORRECT";
    const std::string dim2 = "ERROR IN TEXT: DIMENSION2 IS NOT CORRECT";
    std::vector<vqtest::DamagedFile> cases;
    // The cuts leave no data line, a first line ending in "1.", two whole lines, and a last line
    // without its " -6". The first and third lack lines and give the dimension 1 message; the
    // second and fourth lack a value in a line and give the dimension 2 message.
    for (size_t cut : {data, data + 10, good.size() - 15, good.size() - 4})
        cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut),
                         cut == data + 10 || cut == good.size() - 4 ? dim2 : dim1});
    cases.push_back({"size nan", Replace(good, "Dimension 2 size=2", "Dimension 2 size=nan"), dim2});
    cases.push_back({"size inf", Replace(good, "Dimension 1 size=3", "Dimension 1 size=inf"), dim1});
    cases.push_back({"1e9 rows", Replace(good, "Dimension 1 size=3", "Dimension 1 size=1000000000"), dim1});
    cases.push_back({"1e9 columns", Replace(good, "Dimension 2 size=2", "Dimension 2 size=1000000000"), dim2});
    // Data values land in a float image, scale values in the window's axis numbers (double).
    const std::string notFloat = "Data value does not fit a float", notFinite = "Data value is not a finite number";
    // 1e39 is a valid double but beyond the largest float, about 3.4e38, whereas 1e999 is beyond
    // double too and counts as not finite.
    for (const auto& [value, message] : std::vector<std::pair<std::string, std::string>>{
             {"1e39", notFloat}, {"-3.5e38", notFloat}, {"1e999", notFinite}, {"nan", notFinite}, {"-inf", notFinite}})
        cases.push_back({"data value " + value, Replace(good, "3 4", "3 " + value), message});
    // Dimension 1 gets the bad number as its first scale value and dimension 2 as its last, so
    // both ends of a scale are covered.
    for (const char* value : {"1e999", "nan", "inf"}) {
        cases.push_back({std::string("dimension 1 scale ") + value,
                         Replace(good, "scale=84.0 ", std::string("scale=") + value + " "),
                         "Dimension 1 scale is not a finite number"});
        cases.push_back({std::string("dimension 2 scale ") + value,
                         Replace(good, "scale=-1.0 1.0", std::string("scale=-1.0 ") + value),
                         "Dimension 2 scale is not a finite number"});
    }
    // An image of 2 by 1 with the values 7 and 8, unlike the sample in size and content, so that a
    // replaced image can be told from the old one.
    VqFileSesText old;
    old.Data.SetSize(2, 1);
    old.Data.GetData()[0] = 7;
    old.Data.GetData()[1] = 8;
    ScratchDir dir;
    vqtest::ExpectDamagesRefused<VqFileSesText>(
        dir, cases, old, [](const std::string& f, VqFileSesText& ses) { ses.Load(f); }, PrintSes);

    // 1e9 columns over no data line at all: an empty image, and nothing is taken for it.
    vqtest::ReadMemoryWatch watch;
    const VqFileSesText empty = LoadText(
        dir, "Dimension 1 size=0\nDimension 2 size=1000000000\n[Data 1]\n");
    // 0 rows times 1e9 columns is 0 values, and no data lines agree with 0 rows, so the file is
    // accepted.
    EXPECT_EQ(empty.Data.GetCount(), 0);
    EXPECT_LT(watch.Largest(), vqtest::ReadMemoryWatch::kFewMegabytes);

    // The largest float still reads, as does a value that underflows to 0.
    const VqFileSesText edge = LoadText(dir, Replace(good, "3 4", "3.4028234e38 -1e-50"));
    EXPECT_EQ(edge.Data.At(0, 1), 3.4028234e38f);
    // -1e-50 is too small for a float and becomes negative zero. The comparison treats 0 and -0 as
    // equal, so the sign is not tested.
    EXPECT_EQ(edge.Data.At(1, 1), -0.0f);
}

}  // namespace
