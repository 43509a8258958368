// Damaged container files and matrix payloads: refused with their messages, the matrix keeps
// its old content, and no read asks for more than a few megabytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/common/vq_test_damage.h"
#include "tests/common/vq_test_errors.h"
#include "tests/common/vq_test_files.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml_matrix.h"

namespace {

using vqtest::DamagedFile;
using vqtest::ReadMemoryWatch;
using vqtest::ScratchDir;

LDoubleMatrix Sample(int cols, int rows, int colBegin, int rowBegin)
{
    LDoubleMatrix m(cols, rows);
    m.SetColBegin(colBegin);
    m.SetRowBegin(rowBegin);
    for (int k = 0; k < cols * rows; ++k) m.GetData()[k] = (k + 1) / 7.0L;
    return m;
}

std::string Written(const ScratchDir& dir, LDoubleMatrix m, const std::string& format)
{
    return vqtest::WrittenBytes(dir, [&](VqBarnXml& xml) {
        xml.OpenRack("doc");
        ExchangeLDoubleMatrix(xml, "m", m, format);
        xml.CloseRack("doc");
    });
}

std::string Print(const LDoubleMatrix& m)
{
    std::string s = VqFormatC("%dx%d@%d,%d", m.GetColSize(), m.GetRowSize(), m.GetColBegin(),
                              m.GetRowBegin());
    for (int k = 0; k < m.GetCount(); ++k) s += VqFormatC(";%.21Lg", m.GetData()[k]);
    return s;
}

void ReadMatrix(const std::string& file, LDoubleMatrix& m)
{
    VqBarnFile xml(file, "r");
    xml.OpenRack("doc");
    ExchangeLDoubleMatrix(xml, "m", m, "t");
}

// Reads every damaged file into a matrix holding other values.
void ExpectRefused(const ScratchDir& dir, const std::vector<DamagedFile>& cases)
{
    vqtest::ExpectDamagesRefused<LDoubleMatrix>(dir, cases, Sample(2, 3, 1, -1), ReadMatrix, Print);
}

TEST(DamagedFiles, ContainerAndTextLayoutPayload)
{
    ScratchDir dir;
    const std::string good = Written(dir, Sample(3, 2, 0, 0), "t");
    std::vector<DamagedFile> cases = vqtest::StructureDamages(good, "RowSize");
    const std::string few = "\n1,2,\n3,4,\n";
    cases.push_back({"1e9 rows, a few values",
                     vqtest::ReplaceContent(vqtest::ReplaceContent(good, "RowSize", "1000000000"),
                                            "elements", few),
                     "Data is short"});
    cases.push_back({"begin at the int limit",
                     vqtest::ReplaceContent(good, "ColBegin", "2147483646"),
                     "Matrix Parameter Error"});
    // A size is read as a whole number: nan and inf read as 0, and the values are too many.
    cases.push_back({"ColSize nan", vqtest::ReplaceContent(good, "ColSize", "nan"), "Too manay data"});
    cases.push_back({"RowSize inf", vqtest::ReplaceContent(good, "RowSize", "inf"), "Too manay data"});
    ExpectRefused(dir, cases);
}

TEST(DamagedFiles, BinaryAndOlderRowLayoutPayloads)
{
    ScratchDir dir;
    const std::string good = Written(dir, Sample(3, 2, 0, 0), "b");
    std::vector<DamagedFile> cases = vqtest::StructureDamages(good, "base64");
    cases.push_back({"begin at the int limit", vqtest::ReplaceContent(good, "RowBegin", "2147483647"),
                     "Matrix Parameter Error"});
    // The older row layout: missing rows read as zeros, but a few bytes never declare 1e9 rows.
    const std::string rows =
        "<doc><m><LDoubleMatrix><ColSize>2</ColSize><RowSize>1000000000</RowSize><elements>"
        "<r>1,2</r><r>3,4</r></elements></LDoubleMatrix></m></doc>";
    cases.push_back({"rows layout, 1e9 rows", rows, "Data is short"});
    ExpectRefused(dir, cases);

    // A 1e9-element binary block announced over a few values: the block, not the declared
    // size, bounds what is taken (the short block gives the 1 x 1 zero matrix).
    const std::string big = vqtest::ReplaceContent(good, "ColSize", "1000000000");
    LDoubleMatrix m = Sample(2, 2, 0, 0);
    ReadMemoryWatch watch;
    ReadMatrix(dir.Write("big.xml", big), m);
    EXPECT_EQ(m.GetCount(), 1);
    EXPECT_LT(watch.Largest(), ReadMemoryWatch::kFewMegabytes);
}

TEST(DamagedFiles, MemoryThatRunsOutLeavesTheMatrix)
{
    ScratchDir dir;
    const std::string bytes = Written(dir, Sample(100, 100, 0, 0), "t");
    const std::string file = dir.Write("m.xml", bytes);
    const LDoubleMatrix old = Sample(2, 3, 1, -1);
    LDoubleMatrix m = old;
    // The file's text is given, its 10000 values of 16 bytes are more than the allocator gives.
    ASSERT_LT(bytes.size() + 10000, 160000u);
    ReadMemoryWatch refuse(bytes.size() + 10000);
    EXPECT_EQ(vqtest::LogicErrorText([&] { ReadMatrix(file, m); }), "Cannot Get Memory");
    EXPECT_EQ(Print(m), Print(old));
}

}  // namespace
