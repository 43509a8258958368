// Host files: an image file (root vq_image, matrix payload text form) and the series index file.
#include "platform/host/host_files.h"
#include "tests/common/vq_test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// A file in a folder of this test process, removed when the process ends.
std::string TempPath(const std::string& name)
{
    // Static, so calls share one folder, made on first use and kept until the process ends.
    static const vqtest::ScratchDir folder("host_files_test");
    return folder.File(name);
}

std::string MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    // An empty string means that f threw nothing. Exceptions not derived from std::exception pass
    // through.
    return "";
}

TEST(HostFilesTest, ImageFileWritesAndReadsBack)
{
    VqFloatMatrix m(3, 2);
    // 0.001f has no exact binary form, and the values span many magnitudes. The exact comparison
    // below therefore fails if the file holds too few digits.
    const float values[] = {0.5f, -2.25f, 1234.5f, 0.001f, 0, -7e10f};
    for (int i = 0; i < 6; ++i) m.GetData()[i] = values[i];
    // Origins other than zero show that the first column and row indices are saved along with the
    // values.
    m.SetColBegin(-1);
    m.SetRowBegin(4);
    const std::string path = TempPath("image.xml");
    SaveHostImageFile(path, m);

    const std::string text = vqtest::ReadBytes(path);
    EXPECT_NE(text.find("<vq_image>"), std::string::npos);
    EXPECT_NE(text.find("<vq_matrix>"), std::string::npos);
    EXPECT_LT(text.find("<vq_image>"), text.find("<vq_matrix>"));

    const VqFloatMatrix back = LoadHostImageFile(path);
    // The sizes are asserted before the loop reads six values.
    ASSERT_EQ(back.GetColSize(), 3);
    ASSERT_EQ(back.GetRowSize(), 2);
    EXPECT_EQ(back.GetColBegin(), -1);
    EXPECT_EQ(back.GetRowBegin(), 4);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back.GetData()[i], values[i]) << i;

    // An empty matrix is still written as one, so it loads with a count of 0. That differs from a
    // file without a matrix, which is refused in the next test.
    SaveHostImageFile(path, VqFloatMatrix());
    EXPECT_EQ(LoadHostImageFile(path).GetCount(), 0);
}

TEST(HostFilesTest, RefusesOtherFiles)
{
    const std::string other = TempPath("other.xml");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is loaded.
    std::ofstream(other) << "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<zorv_cluster>\r\n</zorv_cluster>\r\n";
    EXPECT_EQ(MessageOf([&] { LoadHostImageFile(other); }), "This is not image file");
    EXPECT_EQ(MessageOf([&] { LoadSeriesIndexFile(other); }), "This is not series index file");

    // The right root element with no matrix inside gets an error of its own.
    const std::string empty = TempPath("empty_image.xml");
    std::ofstream(empty) << "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<vq_image>\r\n</vq_image>\r\n";
    EXPECT_EQ(MessageOf([&] { LoadHostImageFile(empty); }), "Image data is not found");

    EXPECT_NE(MessageOf([&] { LoadHostImageFile(TempPath("missing.xml")); }), "");
}

TEST(HostFilesTest, SeriesIndexFileKeepsFrameOrder)
{
    const std::string path = TempPath("_index.xml");
    // The second entry has no file name and must keep its place. The third holds characters that
    // XML has to escape, and they must come back unchanged.
    const std::vector<HostSeriesEntry> frames = {{"/data/a_100.xml", 100}, {"", 0}, {"b & <c>.xml", -2.5f}};
    SaveSeriesIndexFile(path, frames);
    const std::string text = vqtest::ReadBytes(path);
    EXPECT_NE(text.find("<vq_series>"), std::string::npos);
    EXPECT_LT(text.find("a_100"), text.find("b &amp;"));

    const std::vector<HostSeriesEntry> back = LoadSeriesIndexFile(path);
    // Asserted first, because the loop indexes back by the length of frames.
    ASSERT_EQ(back.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(back[i].file, frames[i].file);
        EXPECT_EQ(back[i].value, frames[i].value);
    }
}

}  // namespace
