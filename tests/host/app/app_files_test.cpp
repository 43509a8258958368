// Reading TIFF pictures and host image files into windows, saving them, the plug-in menu plan
// and the attribute list.
#include "tests/common/vq_test_damage.h"
#include "host/app/image_files.h"
#include "host/app/plugin_menus.h"
#include "host/app/tiff_image.h"
#include "host/app/window_attributes.h"
#include "host/host_files.h"
#include "host/host_model.h"
#include "tests/host/app/app_test_util.h"
#include "vq_lib/vq_lib_attribute_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace {

// Element (col, row) of a 0-based image.
float At(const VqFloatMatrix& m, int col, int row) { return m.GetData()[static_cast<size_t>(row) * m.GetColSize() + col]; }

// Each vector is written in its own sample format and read back as floats; the expected value is
// the source sample cast to float, so the checks are exact, not approximate. The values are picked
// at the edges of each type, where a wrong sign or width would show.
TEST(TiffImage, SampleKindsKeepTheirValuesAndRowOrder)
{
    const std::string dir = apptest::ScratchDir("tiff_kinds");
    // 3 columns x 2 rows; TIFF row 0 is the first row written.
    const std::vector<uint8_t> u8 = {0, 1, 2, 253, 254, 255};
    const std::vector<uint16_t> u16 = {0, 1000, 65535, 7, 8, 9};
    // Read as unsigned, -1 would come back as 65535 and -32768 as 32768.
    const std::vector<int16_t> s16 = {-32768, -1, 0, 1, 2, 32767};
    // 4000000000 is above the signed 32-bit maximum, so a signed read would turn it negative;
    // 70000 does not fit in 16 bits. Both are exactly representable as float.
    const std::vector<uint32_t> u32 = {0, 70000, 4000000000u, 1, 2, 3};
    const std::vector<float> f32 = {-1.5f, 0.25f, 1e30f, std::numeric_limits<float>::quiet_NaN(), 3, 4};
    const std::vector<double> f64 = {-2.5, 0.125, 1e10, 5, 6, 7};
    ASSERT_TRUE(apptest::WriteTiff(dir + "u8.tif", 3, 2, 1, SAMPLEFORMAT_UINT, u8));
    ASSERT_TRUE(apptest::WriteTiff(dir + "u16.tif", 3, 2, 1, SAMPLEFORMAT_UINT, u16));
    ASSERT_TRUE(apptest::WriteTiff(dir + "s16.tif", 3, 2, 1, SAMPLEFORMAT_INT, s16));
    ASSERT_TRUE(apptest::WriteTiff(dir + "u32.tif", 3, 2, 1, SAMPLEFORMAT_UINT, u32));
    ASSERT_TRUE(apptest::WriteTiff(dir + "f32.tif", 3, 2, 1, SAMPLEFORMAT_IEEEFP, f32));
    ASSERT_TRUE(apptest::WriteTiff(dir + "f64.tif", 3, 2, 1, SAMPLEFORMAT_IEEEFP, f64));

    // The auto parameter lets one body serve every sample type. A failed ASSERT returns from the
    // lambda only, so the remaining files are still checked.
    auto check = [&](const std::string& name, auto samples) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsTiffFile(dir + name));
        const VqFloatMatrix m = LoadTiffImage(dir + name);
        ASSERT_EQ(m.GetColSize(), 3);
        ASSERT_EQ(m.GetRowSize(), 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                // Samples are stored row by row, so column 2 of row 1 is index 1 * 3 + 2 = 5, the
                // last one. A reader that flipped the rows would deliver index 2 there.
                const float expected = static_cast<float>(samples[static_cast<size_t>(r * 3 + c)]);
                // NaN compares unequal even to itself, so EXPECT_EQ would fail on a correct read.
                // The f32 data has its NaN at column 0, row 1.
                if (std::isnan(expected)) EXPECT_TRUE(std::isnan(At(m, c, r)));
                else EXPECT_EQ(At(m, c, r), expected) << c << "," << r;
            }
    };
    check("u8.tif", u8);
    check("u16.tif", u16);
    check("s16.tif", s16);
    check("u32.tif", u32);
    check("f32.tif", f32);
    check("f64.tif", f64);
}

TEST(TiffImage, ColourPicturesGiveTheMeanOfRedGreenBlue)
{
    const std::string dir = apptest::ScratchDir("tiff_rgb");
    // Three samples per pixel, in row order: (30 + 60 + 90) / 3 = 60, 255 / 3 = 85, 6 / 3 = 2 and
    // 27 / 3 = 9. The pure red pixel tells a plain mean from a brightness-weighted grey, which
    // would not give 85.
    const std::vector<uint8_t> rgb = {30, 60, 90, 255, 0, 0, 1, 2, 3, 9, 9, 9};  // 2 x 2
    ASSERT_TRUE(apptest::WriteTiff(dir + "rgb.tif", 2, 2, 3, SAMPLEFORMAT_UINT, rgb));
    const VqFloatMatrix m = LoadTiffImage(dir + "rgb.tif");
    ASSERT_EQ(m.GetColSize(), 2);
    ASSERT_EQ(m.GetRowSize(), 2);
    EXPECT_FLOAT_EQ(At(m, 0, 0), 60);
    EXPECT_FLOAT_EQ(At(m, 1, 0), 85);
    EXPECT_FLOAT_EQ(At(m, 0, 1), 2);
    EXPECT_FLOAT_EQ(At(m, 1, 1), 9);
}

TEST(TiffImage, UnreadableFilesFailWithAReason)
{
    const std::string dir = apptest::ScratchDir("tiff_bad");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(dir + "text.tif") << "not a picture";
    // The explicit length 8 is needed because the literal contains zero bytes; without it the
    // string would end after "II*". The header points to a directory at offset 8, which is exactly
    // where the file stops.
    std::ofstream(dir + "cut.tif", std::ios::binary) << std::string("II*\0\x08\0\0\0", 8);
    const std::vector<uint8_t> two = {1, 2, 3, 4};  // two samples per pixel: neither grey nor colour
    ASSERT_TRUE(apptest::WriteTiff(dir + "two.tif", 1, 2, 2, SAMPLEFORMAT_UINT, two));
    const std::vector<uint8_t> cmyk = {1, 2, 3, 4, 5, 6, 7, 8};  // a colour space other than RGB
    ASSERT_TRUE(apptest::WriteTiff(dir + "cmyk.tif", 1, 2, 4, SAMPLEFORMAT_UINT, cmyk, PHOTOMETRIC_SEPARATED));
    EXPECT_FALSE(IsTiffFile(dir + "text.tif"));
    EXPECT_FALSE(IsTiffFile(dir + "missing.tif"));
    // Every failure has to be a std::logic_error whose text contains the file name. An exception
    // of another type is not caught here and fails the test.
    for (const char* name : {"text.tif", "cut.tif", "two.tif", "cmyk.tif", "missing.tif"}) {
        SCOPED_TRACE(name);
        try {
            LoadTiffImage(dir + name);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

// A TIFF whose header declares more than 2^31 pixels over 16 bytes of data.
std::string HugeTiff()
{
    std::string t("II*\0\x08\0\0\0", 8);
    // Low byte first, matching the "II" mark that declares the file little-endian. put32 builds on
    // put16, so it also writes its low half first.
    auto put16 = [&t](unsigned v) { t += static_cast<char>(v & 255); t += static_cast<char>(v >> 8); };
    auto put32 = [&](uint32_t v) { put16(v & 0xffff); put16(v >> 16); };
    struct Entry { unsigned tag, type; uint32_t value; };
    // Offset of the sample bytes: 8 for the header, 2 for the entry count, 9 entries of 12 bytes
    // and 4 for the next-directory offset, 122 in all. Adding or removing an entry means changing
    // the 9 here and in put16(9) below.
    const uint32_t data = 8 + 2 + 9 * 12 + 4;
    // Entries stay in ascending tag order, as TIFF demands. 60000 * 40000 gives 2,400,000,000
    // pixels, above 2^31 = 2,147,483,648.
    const Entry entries[] = {{256, 4, 60000}, {257, 4, 40000}, {258, 3, 8},  {259, 3, 1},
                             {262, 3, 1},     {273, 4, data},  {277, 3, 1},  {278, 4, 40000},
                             {279, 4, 16}};
    put16(9);
    for (const Entry& e : entries) {
        put16(e.tag);
        put16(e.type);
        put32(1);
        // Type 3 is a 16-bit value placed at the start of the four-byte value field; the zero
        // padding keeps the entry at the 12 bytes that the data offset counts on.
        if (e.type == 3) {
            put16(e.value);
            put16(0);
        } else {
            put32(e.value);
        }
    }
    // A zero offset ends the chain of directories. The 16 sample bytes then start at offset 122,
    // as the entry for tag 273 says.
    put32(0);
    t += std::string(16, '\x01');
    return t;
}

TEST(TiffImage, MoreThan2To31PixelsAreRefusedBeforeAnyRowIsRead)
{
    const std::string dir = apptest::ScratchDir("tiff_huge");
    std::ofstream(dir + "huge.tif", std::ios::binary) << HugeTiff();
    // Created after the file is written and before the load starts, and read after the load has
    // failed, so its largest value covers the whole refused attempt. One float per pixel would
    // take 9.6 GB.
    vqtest::ReadMemoryWatch watch;
    try {
        LoadTiffImage(dir + "huge.tif");
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), dir + "huge.tif: the TIFF picture is too large");
    }
    EXPECT_LT(watch.Largest(), vqtest::ReadMemoryWatch::kFewMegabytes);
}

TEST(ImageFiles, OpenMakesAWindowFromATiffOrAHostImageFile)
{
    const std::string dir = apptest::ScratchDir("open");
    // The sample type is spelled out because a braced list cannot deduce a template argument.
    ASSERT_TRUE(apptest::WriteTiff<uint16_t>(dir + "scan.tiff", 2, 3, 1, SAMPLEFORMAT_UINT, {1, 2, 3, 4, 5, 6}));
    VqFloatMatrix pattern(4, 2);
    // Runs from -1 at i = 0 to 0.5 * 7 - 1 = 2.5 at i = 7, the minimum and maximum expected at the
    // end. All the steps are exact in binary, so the values can be compared with EXPECT_EQ after
    // the round trip through the file.
    for (int i = 0; i < 8; ++i) pattern.GetData()[i] = 0.5f * i - 1;
    SaveHostImageFile(dir + "pattern.xml", pattern);

    HostModel model;
    const int a = OpenImageFile(model, dir + "scan.tiff");
    const int b = OpenImageFile(model, dir + "pattern.xml");
    EXPECT_NE(a, b);
    EXPECT_EQ(model.GetWindowList(), (std::vector<int>{a, b}));
    const auto ia = model.GetImage(a);
    ASSERT_EQ(ia->GetColSize(), 2);
    ASSERT_EQ(ia->GetRowSize(), 3);
    // Index 2 * 2 + 1 = 5, the last sample written, which fixes both the row stride and the row
    // order.
    EXPECT_EQ(At(*ia, 1, 2), 6);
    // The title keeps the extension while the file name drops it; neither includes the folder.
    EXPECT_EQ(model.GetTitle(a), "scan.tiff");
    EXPECT_EQ(model.GetFileName(a), "scan");
    const auto ib = model.GetImage(b);
    ASSERT_EQ(ib->GetColSize(), 4);
    ASSERT_EQ(ib->GetRowSize(), 2);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ib->GetData()[i], pattern.GetData()[i]);
    EXPECT_EQ(model.GetTitle(b), "pattern.xml");
    EXPECT_EQ(model.GetFileName(b), "pattern");
    EXPECT_FLOAT_EQ(model.GetMinimum(b), -1);
    EXPECT_FLOAT_EQ(model.GetMaximum(b), 2.5f);
}

TEST(ImageFiles, ABadFileMakesNoWindow)
{
    const std::string dir = apptest::ScratchDir("open_bad");
    std::ofstream(dir + "other.xml") << "<?xml version=\"1.0\"?>\r\n<other></other>\r\n";
    std::ofstream(dir + "empty.xml");
    HostModel model;
    for (const char* name : {"other.xml", "empty.xml", "missing.xml"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(OpenImageFile(model, dir + name), std::logic_error);
    }
    // The model is shared by the three attempts, so this one check shows that none of them left a
    // window behind.
    EXPECT_TRUE(model.GetWindowList().empty());
}

TEST(ImageFiles, SaveWritesTheDisplayedImageAndRenamesTheWindow)
{
    const std::string dir = apptest::ScratchDir("save");
    HostModel model;
    const int w = model.NewWindow();
    EXPECT_THROW(SaveImageFile(model, w, dir + "empty.xml"), std::logic_error);  // no image yet
    // The refused save must not leave an empty file on disk either.
    EXPECT_FALSE(std::filesystem::exists(dir + "empty.xml"));
    VqFloatMatrix m(3, 2);
    for (int i = 0; i < 6; ++i) m.GetData()[i] = static_cast<float>(i * i);
    model.SetImage(w, m);
    // Gives the window a title unlike the file name, so that the change to "saved.xml" after
    // saving can be seen.
    model.SetTitle(w, "Pattern");
    SaveImageFile(model, w, dir + "saved.xml");
    const VqFloatMatrix back = LoadHostImageFile(dir + "saved.xml");
    ASSERT_EQ(back.GetCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back.GetData()[i], m.GetData()[i]);
    EXPECT_EQ(model.GetTitle(w), "saved.xml");
    EXPECT_EQ(model.GetFileName(w), "saved");
    // A folder that does not exist: the error names the file and the window keeps its name.
    EXPECT_THROW(SaveImageFile(model, w, dir + "no/such/dir.xml"), std::logic_error);
    EXPECT_EQ(model.GetTitle(w), "saved.xml");
    EXPECT_THROW(SaveImageFile(model, 99, dir + "x.xml"), std::logic_error);

    // A series window saves the frame it shows.
    const int s = model.NewSeriesWindow("");
    VqFloatMatrix f0(1, 1), f1(1, 1);
    f0.Fill(10);
    f1.Fill(20);
    model.SetFrameImage(s, 0, f0);
    model.SetFrameImage(s, 1, f1);
    // Frame 0 holds 10 and frame 1 holds 20, so reading back 20 shows that the displayed frame was
    // written and not the first.
    model.SetDisplayedFrame(s, 1);
    SaveImageFile(model, s, dir + "frame.xml");
    EXPECT_EQ(LoadHostImageFile(dir + "frame.xml").GetData()[0], 20);
}

TEST(PluginMenus, EntriesAreFiledUnderCategoriesAndSubCategories)
{
    std::vector<PluginMenuEntry> entries = {
        {0, 0, "ZORV", "Holography", ""},
        {1, 0, "Tiff", "File", ""},
        {1, 1, "Tiff series", "File", "SeriesOfImages"},
        {2, 0, "Fluor", "Holography", ""},
        {3, 0, "SES series", "File", "SeriesOfImages"},
        {4, 0, "Loose", "", ""},
    };
    const auto menus = PlanPluginMenus(entries);
    // Menus come in the order in which their categories first appear in the entries, not
    // alphabetically: Holography is met before File.
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_EQ(menus[0].title, "Holography");
    ASSERT_EQ(menus[0].nodes.size(), 2u);
    EXPECT_EQ(menus[0].nodes[0].title, "ZORV");
    EXPECT_EQ(menus[0].nodes[0].entry, 0);
    // entry is the position in the entries vector, not a number taken from the entry itself: Fluor
    // is at position 3 though its first field is 2.
    EXPECT_EQ(menus[0].nodes[1].entry, 3);
    EXPECT_EQ(menus[1].title, "File");
    ASSERT_EQ(menus[1].nodes.size(), 2u);
    EXPECT_EQ(menus[1].nodes[0].entry, 1);
    // -1 marks a node that is a submenu and starts no plug-in itself; its items carry the
    // positions. It stands where its first member, entry 2, was met, and entry 4 joins it later.
    EXPECT_EQ(menus[1].nodes[1].entry, -1);
    EXPECT_EQ(menus[1].nodes[1].title, "SeriesOfImages");
    ASSERT_EQ(menus[1].nodes[1].items.size(), 2u);
    EXPECT_EQ(menus[1].nodes[1].items[0].entry, 2);
    EXPECT_EQ(menus[1].nodes[1].items[1].entry, 4);
    EXPECT_EQ(menus[1].nodes[1].items[1].title, "SES series");
    EXPECT_EQ(menus[2].title, kUncategorisedMenu);
    // In Qt menu text a single ampersand marks a shortcut key and a doubled one is shown as a
    // character. Each ampersand is doubled without regard to its neighbours, so the pair becomes
    // four.
    EXPECT_EQ(MenuText("R&D && more"), "R&&D &&&& more");
}

TEST(WindowAttributes, TheWindowsKeysAreListedWithTheirValues)
{
    HostModel model;
    const int w = model.NewWindow();
    EXPECT_TRUE(ListWindowAttributes(model, w).empty());
    model.SetImage(w, VqFloatMatrix(3, 2));
    model.SetNumber(w, VqKeyAxisXMin, 0, -1.5);
    model.SetString(w, VqKeyAxisXUnit, 0, "deg");
    model.SetNumber(w, VqKeyAxisXListValue, 0, 10);
    // Index 1 is left unset on purpose: the list still has a row for it, with the value "0".
    model.SetNumber(w, VqKeyAxisXListValue, 2, 30);
    model.SetNumber(w, "unrelated", 3, 1);
    model.SetString(w, "a.note", 1, "text");
    const auto list = ListWindowAttributes(model, w);
    // One row each for the minimum and the unit, three for the list values of the 3 columns, and
    // one for each of the two other keys: 1 + 1 + 3 + 2 = 7.
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[0].key, VqKeyAxisXMin);
    EXPECT_EQ(list[0].value, "-1.5");
    EXPECT_EQ(list[1].key, VqKeyAxisXUnit);
    EXPECT_EQ(list[1].value, "deg");
    // One entry per column of the image.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[static_cast<size_t>(2 + i)].key, VqKeyAxisXListValue);
        EXPECT_EQ(list[static_cast<size_t>(2 + i)].index, i);
    }
    EXPECT_EQ(list[2].value, "10");
    EXPECT_EQ(list[3].value, "0");
    EXPECT_EQ(list[4].value, "30");
    // Keys outside the shared vocabulary follow with the indices they hold.
    EXPECT_EQ(list[5].key, "unrelated");
    EXPECT_EQ(list[5].index, 3);
    EXPECT_EQ(list[5].value, "1");
    EXPECT_EQ(list[6].key, "a.note");
    EXPECT_EQ(list[6].index, 1);
    EXPECT_EQ(list[6].value, "text");
    model.CloseWindow(w);
    // A closed window gives an empty list and not an exception, whereas SaveImageFile throws for a
    // window that does not exist.
    EXPECT_TRUE(ListWindowAttributes(model, w).empty());
}

}  // namespace
