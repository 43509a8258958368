// 16-bit grey TIFF writer: samples, tags and the file handling, checked by reading the files
// back with libtiff.
#include "files/tagport/Vq_libtiff.h"
#include "tests/common/vq_test_files.h"
#include "tests/files/tagport/tiff_test_util.h"
#include "vq_lib/vq_lib_matrix.h"

#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>
#include <tiffio.h>
#include <vector>

using vqtest::ReadBytes;
using vqtest::ScratchDir;
using vqtest::WriteBytes;
using tifftest::ReadTiff;
using tifftest::Row;
using tifftest::TiffContent;

namespace {

// Turns the outcome of a write into a text. A write that succeeds gives "(no error)", which
// differs from the messages expected by the callers, so a missing refusal shows up as a failed
// comparison.
std::string WriteError(const std::string& file, const VqFloatMatrix& image, float min, float max)
{
    try {
        LibTiffInterface::WriteGray16(file, image, min, max);
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST(LibTiff, SamplesDirectAndRescaled)
{
    struct Case {
        const char* what;
        std::vector<float> values;
        float min, max;
        std::vector<uint16_t> expected;
    };
    const Case cases[] = {
        // Direct mode: factor exactly 1, clamped and truncated.
        {"direct", {-3.7f, 0.9f, 1.0f, 1234.56f, 65535.4f, 70000.0f}, 0, 65535,
         {0, 0, 1, 1234, 65535, 65535}},
        // 65535 / 100 in single precision is 655.349976, below 655.35: the maximum gives 65534.
        {"rescale 100..200", {100, 150, 200, 99, 250}, 100, 200, {0, 32767, 65534, 0, 65535}},
        {"rescale 0..1", {0, 0.5f, 1}, 0, 1, {0, 32767, 65535}},
        {"not a number", {std::nanf("")}, 0, 65535, {0}},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        const VqFloatMatrix image = Row(c.values);
        // The buffer starts filled with 7, a value that no case expects, so a sample that
        // ScaleToWord leaves untouched is noticed.
        std::vector<uint16_t> buffer(c.values.size(), 7);
        LibTiffInterface::ScaleToWord(buffer.data(), image, c.min, c.max);
        EXPECT_EQ(buffer, c.expected) << c.what;

        // All cases write to the same name, so from the second case on the writer also has to
        // replace an existing file.
        const std::string file = dir.File("row.tif");
        LibTiffInterface::WriteGray16(file, image, c.min, c.max);
        EXPECT_EQ(ReadTiff(file).samples, c.expected) << c.what;
    }
}

TEST(LibTiff, GreyOneStripTagsAndRowOrder)
{
    // 3 columns x 2 rows with non-zero begins: the first matrix row is the first image row.
    VqFloatMatrix image(3, 2);
    // Columns now run from 1 to 3 and rows from -1 to 0. A writer that indexed from zero would
    // read the wrong elements.
    image.SetColBegin(1);
    image.SetRowBegin(-1);
    const float values[2][3] = {{1, 2, 3}, {10, 20, 30}};
    // The loop shifts its zero-based counters to the matrix's own indices: the value 10 (r = 1, c
    // = 0) goes to column 1, row 0.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            image.At(c + 1, r - 1) = values[r][c];

    ScratchDir dir;
    const std::string file = dir.File("m.tif");
    LibTiffInterface::WriteGray16(file, image, 0, 65535);
    const TiffContent t = ReadTiff(file);
    EXPECT_EQ(t.width, 3u);
    EXPECT_EQ(t.length, 2u);
    // As many rows per strip as the image has rows means that the whole image lies in one strip.
    EXPECT_EQ(t.rowsPerStrip, 2u);
    EXPECT_EQ(t.bits, 16);
    EXPECT_EQ(t.samplesPerPixel, 1);
    EXPECT_EQ(t.photometric, PHOTOMETRIC_MINISBLACK);
    EXPECT_EQ(t.compression, COMPRESSION_NONE);
    EXPECT_EQ(t.sampleFormat, SAMPLEFORMAT_UINT);
    EXPECT_EQ(t.planar, PLANARCONFIG_CONTIG);
    EXPECT_EQ(t.resolutionUnit, RESUNIT_INCH);
    EXPECT_FLOAT_EQ(t.xResolution, 72.0f);
    EXPECT_FLOAT_EQ(t.yResolution, 72.0f);
    // 3 columns * 2 rows * 2 bytes per sample.
    EXPECT_EQ(t.stripBytes, 12);
    EXPECT_EQ(t.samples, (std::vector<uint16_t>{1, 2, 3, 10, 20, 30}));
    EXPECT_EQ(dir.Listing(), "m.tif;"); // no temporary file left beside it
}

TEST(LibTiff, TargetNameAtTheLengthLimit)
{
    ScratchDir dir;
    // A temporary name made by adding a suffix to this one would exceed the limit, so the writer
    // has to name its temporary file independently of the target's length.
    const std::string name = std::string(251, 'n') + ".tif"; // 255 bytes, the longest name
    LibTiffInterface::WriteGray16(dir.File(name), Row({1, 2}), 0, 65535);
    EXPECT_EQ(ReadTiff(dir.File(name)).samples, (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(dir.Listing(), name + ";");
}

TEST(LibTiff, RefusedWritesCreateNoFileAndKeepTheOldOne)
{
    ScratchDir dir;
    // The old file has known contents, so the checks below can tell a refused write from one that
    // truncated it first.
    const std::string old = dir.File("old.tif");
    WriteBytes(old, "previous contents");
    // The pixels are equal, yet the refusal depends on the min and max passed in: the same image
    // is written without complaint at the end with 0 and 65535.
    VqFloatMatrix flat(2, 2);
    flat.Fill(5);
    const VqFloatMatrix empty;

    EXPECT_EQ(WriteError(dir.File("flat.tif"), flat, 5, 5),
              "LibTiffInterface::Bad parameter. min and max is same");
    EXPECT_EQ(WriteError(old, flat, 5, 5), "LibTiffInterface::Bad parameter. min and max is same");
    EXPECT_EQ(WriteError(dir.File("empty.tif"), empty, 0, 65535),
              "LibTiffInterface::Bad parameter. image is empty");
    // The folder "none" does not exist, so nothing can be created in it.
    EXPECT_EQ(WriteError(dir.File("none/x.tif"), flat, 0, 65535),
              "Error: File cannot write: " + dir.File("none/x.tif"));
    // A folder as the target: the temporary file cannot replace it.
    std::filesystem::create_directory(dir.File("folder.tif"));
    EXPECT_EQ(WriteError(dir.File("folder.tif"), flat, 0, 65535),
              "Error: File cannot write: " + dir.File("folder.tif"));

    EXPECT_EQ(ReadBytes(old), "previous contents");
    EXPECT_EQ(dir.Listing(), "folder.tif;old.tif;");

    // With a usable range the same target is replaced; the factor is 1, so the fives come back
    // unchanged.
    LibTiffInterface::WriteGray16(old, flat, 0, 65535);
    EXPECT_EQ(ReadTiff(old).samples, (std::vector<uint16_t>{5, 5, 5, 5}));
}

TEST(LibTiff, FailedWriteLeavesNoPartialFile)
{
    ScratchDir dir;
    const std::string target = dir.File("big.tif");
    WriteBytes(target, "previous contents");
    // The samples take 200 * 200 * 2 = 80000 bytes, far beyond the limit set below.
    VqFloatMatrix image(200, 200);
    image.Fill(1);

    // Files may not grow beyond 1000 bytes: libtiff's strip write fails part-way.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    rlimit small = saved;
    small.rlim_cur = 1000;
    // By default SIGXFSZ ends the process. Ignored, it lets the oversized write return an error
    // that libtiff can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = WriteError(target, image, 0, 65535);
    // Limit and handler apply to the whole process, so they are restored before the checks, where
    // an early return or further file output could otherwise meet them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error, "Error: File cannot write: " + target);
    // The failure struck the temporary file, so the target keeps its old contents.
    EXPECT_EQ(ReadBytes(target), "previous contents");
    EXPECT_EQ(dir.Listing(), "big.tif;");
}
