// Host files: an image file (root vq_image, matrix payload binary layout) and the series index
// file.
#include "host/host_files.h"
#include "tests/common/vq_test_damage.h"
#include "tests/common/vq_test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// A file in a folder of this test process, removed when the process ends.
std::string TempPath(const std::string& name)
{
    // Built on the first call and shared by all tests in this file. A name used twice is therefore
    // the same file, so each test picks its own names, and missing.xml must never be written.
    static const vqtest::ScratchDir folder("host_files_test");
    return folder.File(name);
}

// Runs f and turns its outcome into text: the what() of a std::exception, or an empty string when
// nothing was thrown. A refusal that does not happen thus shows up as a mismatch with the expected
// message.
std::string MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(HostFilesTest, ImageFileWritesAndReadsBack)
{
    VqFloatMatrix m(3, 2);
    // Fractions, a zero, a large negative value and a negative column start, so that a lost sign
    // or offset cannot go unnoticed.
    const float values[] = {0.5f, -2.25f, 1234.5f, 0.001f, 0, -7e10f};
    for (int i = 0; i < 6; ++i) m.GetData()[i] = values[i];
    m.SetColBegin(-1);
    m.SetRowBegin(4);
    const std::string path = TempPath("image.xml");
    SaveHostImageFile(path, m);

    const std::string text = vqtest::ReadBytes(path);
    EXPECT_NE(text.find("<vq_image>"), std::string::npos);
    EXPECT_NE(text.find("<LDoubleMatrixBinary>"), std::string::npos);
    // The root has to open before the matrix payload. This comparison relies on the two checks
    // above it, since a missing tag gives npos, the largest position.
    EXPECT_LT(text.find("<vq_image>"), text.find("<LDoubleMatrixBinary>"));

    const VqFloatMatrix back = LoadHostImageFile(path);
    ASSERT_EQ(back.GetColSize(), 3);
    ASSERT_EQ(back.GetRowSize(), 2);
    EXPECT_EQ(back.GetColBegin(), -1);
    EXPECT_EQ(back.GetRowBegin(), 4);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back.GetData()[i], values[i]) << i;

    // Written over the file just read. An image without elements is valid and loads as an empty
    // matrix, unlike a file that has no matrix at all, which is refused.
    SaveHostImageFile(path, VqFloatMatrix());
    EXPECT_EQ(LoadHostImageFile(path).GetCount(), 0);
}

TEST(HostFilesTest, ImageFileRoundTripIsExactAndTextLayoutFilesStillOpen)
{
    // Values that seven digits cannot hold.
    VqFloatMatrix m(64, 32);
    // Steps of about 3.6e-7 starting at 1/3, where neighbouring floats lie only about 3e-8 apart.
    for (int i = 0; i < m.GetCount(); ++i) m.GetData()[i] = 1.0f / 3.0f + static_cast<float>(i) * 1.1920929e-7f * 3;
    // The float just above 1, about 1.00000012; seven digits would write 1.000000 and read back
    // exactly 1.
    m.GetData()[5] = std::nextafter(1.0f, 2.0f);
    const std::string path = TempPath("exact.xml");
    SaveHostImageFile(path, m);
    const VqFloatMatrix back = LoadHostImageFile(path);
    ASSERT_EQ(back.GetCount(), m.GetCount());
    for (int i = 0; i < m.GetCount(); ++i) ASSERT_EQ(back.GetData()[i], m.GetData()[i]) << i;

    // A file of the text layout, as the host wrote it before.
    const std::string text = TempPath("text.xml");
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete before it is loaded. Binary mode keeps the line ends as spelled here.
    std::ofstream(text, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<vq_image><vq_matrix><ColSize>2</ColSize>"
           "<ColBegin>0</ColBegin><RowSize>1</RowSize><RowBegin>3</RowBegin><elements>\r\n"
           "1.500000e+00,-2.000000e+00,\r\n</elements></vq_matrix></vq_image>\r\n";
    const VqFloatMatrix old = LoadHostImageFile(text);
    ASSERT_EQ(old.GetColSize(), 2);
    EXPECT_EQ(old.GetRowBegin(), 3);
    EXPECT_EQ(old.GetData()[0], 1.5f);
    EXPECT_EQ(old.GetData()[1], -2.0f);

    // Infinities and NaN are image data; a finite number beyond float range is refused.
    const auto textImage = [&](const std::string& name, const std::string& values) {
        // Writes a two-column, one-row text image and returns its path, so the call can stand
        // directly as the loader's argument.
        const std::string file = TempPath(name);
        std::ofstream(file, std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<vq_image><vq_matrix><ColSize>2</ColSize>"
               "<ColBegin>0</ColBegin><RowSize>1</RowSize><RowBegin>0</RowBegin><elements>\r\n"
            << values << ",\r\n</elements></vq_matrix></vq_image>\r\n";
        return file;
    };
    const VqFloatMatrix special = LoadHostImageFile(textImage("special.xml", "inf,nan"));
    EXPECT_TRUE(std::isinf(special.GetData()[0]));
    // NaN compares unequal even to itself, so an equality check could not be used here.
    EXPECT_TRUE(std::isnan(special.GetData()[1]));
    // Float ends near 3.4028235e38. One value lies beyond it on each side, once as the first
    // element and once as the last, so both the sign and the position are covered.
    for (const char* values : {"1e39,0", "0,-3.5e38"})
        EXPECT_EQ(MessageOf([&] { LoadHostImageFile(textImage("huge.xml", values)); }),
                  "Image data does not fit a float")
            << values;
}

TEST(HostFilesTest, RefusesOtherFiles)
{
    const std::string other = TempPath("other.xml");
    std::ofstream(other) << "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<zorv_cluster>\r\n</zorv_cluster>\r\n";
    // Well-formed XML with a foreign root: each loader names the kind of file it expected.
    EXPECT_EQ(MessageOf([&] { LoadHostImageFile(other); }), "This is not image file");
    EXPECT_EQ(MessageOf([&] { LoadSeriesIndexFile(other); }), "This is not series index file");

    const std::string empty = TempPath("empty_image.xml");
    std::ofstream(empty) << "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<vq_image>\r\n</vq_image>\r\n";
    EXPECT_EQ(MessageOf([&] { LoadHostImageFile(empty); }), "Image data is not found");

    // Only some message is required for a file that cannot be opened; its wording is left open.
    EXPECT_NE(MessageOf([&] { LoadHostImageFile(TempPath("missing.xml")); }), "");
}

TEST(HostFilesTest, SeriesIndexFileKeepsFrameOrder)
{
    const std::string path = TempPath("_index.xml");
    // The middle frame has neither name nor value and must still keep its place, or later frames
    // would shift. The last name holds characters that XML has to escape.
    const std::vector<HostSeriesEntry> frames = {{"/data/a_100.xml", 100}, {"", 0}, {"b & <c>.xml", -2.5f}};
    SaveSeriesIndexFile(path, frames);
    const std::string text = vqtest::ReadBytes(path);
    EXPECT_NE(text.find("<vq_series>"), std::string::npos);
    EXPECT_LT(text.find("a_100"), text.find("b &amp;"));

    const std::vector<HostSeriesEntry> back = LoadSeriesIndexFile(path);
    ASSERT_EQ(back.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(back[i].file, frames[i].file);
        EXPECT_EQ(back[i].value, frames[i].value);
    }
}

TEST(HostFilesTest, DamagedImageFilesAreRefusedAndTakeNoMemory)
{
    VqFloatMatrix m(4, 3);
    for (int i = 0; i < m.GetCount(); ++i) m.GetData()[i] = 0.1f * static_cast<float>(i);
    const std::string path = TempPath("good.xml");
    SaveHostImageFile(path, m);
    const std::string good = vqtest::ReadBytes(path);
    std::vector<vqtest::DamagedFile> cases = vqtest::StructureDamages(good, "base64");
    // A size that disagrees with the block: nan and inf read as 0, or 1e9.
    const std::string lost = "Image data is not found";
    // The good block holds 4 x 3 = 12 values. A size read as 0 promises none, while 1000000000 x 3
    // promises 3e9, more than a 32-bit int can count and about 12 GB as floats, so the size must
    // be checked before memory is taken.
    cases.push_back({"ColSize nan", vqtest::ReplaceContent(good, "ColSize", "nan"), lost});
    cases.push_back({"RowSize inf", vqtest::ReplaceContent(good, "RowSize", "inf"), lost});
    cases.push_back({"ColSize 1e9", vqtest::ReplaceContent(good, "ColSize", "1000000000"), lost});
    // What the target holds before each load. It differs from the good image in size and values,
    // and the assignment in the loading lambda is reached only if the loader returns, so a throw
    // leaves it untouched.
    VqFloatMatrix old(2, 1);
    old.GetData()[0] = 5;
    old.GetData()[1] = 6;
    vqtest::ScratchDir dir;
    vqtest::ExpectDamagesRefused<VqFloatMatrix>(
        dir, cases, old, [](const std::string& f, VqFloatMatrix& image) { image = LoadHostImageFile(f); },
        [](const VqFloatMatrix& image) {
            // Text form of an image, size first; the old one gives 2x1;5.000000;6.000000.
            std::string s = std::to_string(image.GetColSize()) + "x" + std::to_string(image.GetRowSize());
            for (int i = 0; i < image.GetCount(); ++i) s += ";" + std::to_string(image.GetData()[i]);
            return s;
        });
}

TEST(HostFilesTest, DamagedSeriesIndexFilesAreRefused)
{
    const std::string path = TempPath("series.xml");
    // Three frames, so that damage can hit one in the middle with intact neighbours on both sides.
    SaveSeriesIndexFile(path, {{"a.xml", 100}, {"b.xml", 101}, {"c.xml", 102}});
    const std::string good = vqtest::ReadBytes(path);
    std::vector<vqtest::DamagedFile> cases = vqtest::StructureDamages(good, "value");
    vqtest::Append(cases, vqtest::NumberDamages(good, "value"));
    // A frame value is kept as a float.
    vqtest::Append(cases, vqtest::FloatDamages(good, "value", "b.xml"));
    vqtest::ScratchDir dir;
    vqtest::ExpectDamagesRefused<std::vector<HostSeriesEntry>>(
        dir, cases, {{"old.xml", 1}},
        [](const std::string& f, std::vector<HostSeriesEntry>& list) { list = LoadSeriesIndexFile(f); },
        [](const std::vector<HostSeriesEntry>& list) {
            std::string s;
            // The starting list gives old.xml=1.000000; in this form.
            for (const HostSeriesEntry& e : list) s += e.file + "=" + std::to_string(e.value) + ";";
            return s;
        });
    // The largest float still reads.
    const std::vector<HostSeriesEntry> largest =
        LoadSeriesIndexFile(dir.Write("largest.xml", vqtest::ReplaceContent(good, "value", "-3.4028234e38")));
    // Just the first frame's value was replaced, and all three frames still load.
    ASSERT_EQ(largest.size(), 3u);
    // Floats at this size are about 2e31 apart and the decimal lies about 0.7e31 from the limit,
    // so it rounds to the lowest finite float instead of overflowing.
    EXPECT_EQ(largest[0].value, -3.4028234e38f);
}

}  // namespace
