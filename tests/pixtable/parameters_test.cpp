// The figure model's defaults, its parameter file and the default layouts.
#include "pixtable/Matrixnumeral.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/common/vq_test_damage.h"
#include "tests/common/vq_test_errors.h"
#include "tests/common/vq_test_files.h"

namespace {

// Serves two ways: as the expected start of a saved file, and as the opening of the files written
// by hand in these tests.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";

// Builds a mark whose Y_ follows from x, while the other measures are fixed. With x = -2, Y_ is
// 2/3, which has no finite decimal form and so tests the rounding in the file; with x = 1.5 it is
// exactly -0.5.
VqMNMark Mark(const std::string& style, long double x, int32_t colour)
{
    VqMNMark m;
    m.Style_ = style;
    m.X_ = x;
    m.Y_ = -x / 3;
    m.R1_ = 0.25L;
    m.R2_ = 1e-7L;
    m.Angle_deg_ = 12.5L;
    m.PenWidth_mm_ = 0.3L;
    m.PenColor_ = colour;
    return m;
}

// The extended settings of the parameter file.
long double VqMatrixNumeral::* const kExtendedSettings[] = {
    &VqMatrixNumeral::Width_mm,         &VqMatrixNumeral::Height_mm,        &VqMatrixNumeral::ImageWidth_mm,
    &VqMatrixNumeral::ImageHeight_mm,   &VqMatrixNumeral::BottomMargin_mm,  &VqMatrixNumeral::LeftMargin_mm,
    &VqMatrixNumeral::TopMargin_mm,     &VqMatrixNumeral::RightMargin_mm_,  &VqMatrixNumeral::XMin,
    &VqMatrixNumeral::XMax,             &VqMatrixNumeral::YMin,             &VqMatrixNumeral::YMax,
    &VqMatrixNumeral::MainTickLength,   &VqMatrixNumeral::SubTickLength,    &VqMatrixNumeral::XNumeralDistance,
    &VqMatrixNumeral::YNumeralDistance, &VqMatrixNumeral::XTitleDistance_mm, &VqMatrixNumeral::YTitleDistance_mm,
    &VqMatrixNumeral::PenWidth_mm,      &VqMatrixNumeral::SmMaxAngle_deg,   &VqMatrixNumeral::SmTickMinorStep,
    &VqMatrixNumeral::SmTickMajorStep,  &VqMatrixNumeral::GridPenWidth_,
};

// Compares the fonts member by member, so a failure names the member that differs. A member added
// to VqFontSet needs a line here, or the save and load test will not notice its loss.
void ExpectSameFont(const VqFontSet& a, const VqFontSet& b)
{
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Color, b.Color);
    EXPECT_EQ(a.Size_pt, b.Size_pt);
    EXPECT_EQ(a.IsItalic, b.IsItalic);
    EXPECT_EQ(a.IsBold, b.IsBold);
    EXPECT_EQ(a.IsUnerline, b.IsUnerline);
}

// Fixes the values a model has before a file is loaded. Other tests rely on them: a partial file
// must leave ImageWidth_mm at 70, and a refused one must leave Mode at 0.
TEST(FigureParameters, NewModelDefaults)
{
    const VqMatrixNumeral m;
    EXPECT_EQ(m.ImageWidth_mm, 70);
    EXPECT_EQ(m.BottomMargin_mm, 15);
    EXPECT_EQ(m.LeftMargin_mm, 15);
    EXPECT_EQ(m.TopMargin_mm, 2);
    EXPECT_EQ(m.RightMargin_mm_, 2);
    EXPECT_EQ(m.PenColor, 0x808080);
    EXPECT_EQ(m.GridColor, 0x008000);
    EXPECT_EQ(m.SmTickMinorStep, 15);
    EXPECT_EQ(m.SmTickMajorStep, 30);
    EXPECT_TRUE(m.GridEnabled);
    // The plane vectors have three elements, indexed from 0. The normal lies along Z and the x
    // axis along X, so the default plane is seen straight on.
    EXPECT_EQ(m.PlaneNormal.GetVectorSize(), 3);
    EXPECT_EQ(m.PlaneNormal.GetVectorBegin(), 0);
    EXPECT_EQ(m.PlaneNormal.Z(), 1);
    EXPECT_EQ(m.PlaneNormal.X(), 0);
    EXPECT_EQ(m.PlaneXAxis.X(), 1);
    EXPECT_EQ(m.PlaneXAxis.Z(), 0);
    for (const VqFontSet* f : {&m.NumeralFont, &m.AxisTitleFont}) {
        EXPECT_EQ(f->Name, "Times New Roman");
        EXPECT_EQ(f->Color, 0);
        EXPECT_EQ(f->Size_pt, 10);
        EXPECT_FALSE(f->IsItalic || f->IsBold || f->IsUnerline);
    }
    // The braces value-initialise the mark, so its numbers are 0 even if the type gives them no
    // initialiser of its own. A mark element lacking keys must load with the same values.
    const VqMNMark mark{};
    EXPECT_EQ(mark.Style_, "");
    EXPECT_EQ(mark.X_, 0);
    EXPECT_EQ(mark.PenWidth_mm_, 0);
    EXPECT_EQ(mark.PenColor_, 0);
    const VqAtomAttribute atom;
    EXPECT_EQ(atom.Color, 0x00FF00);
    // The long double suffix is needed for an exact comparison: where long double is wider, 0.4
    // and 0.4L are different numbers.
    EXPECT_EQ(atom.PenWidth_mm, 0.4L);
    EXPECT_EQ(atom.Radius_m, 5e-11L);
    EXPECT_TRUE(atom.Visible);
}

// Saves a model with changed settings and loads it into a fresh one, so a setting that is lost on
// the way shows up as the default. A new setting needs a value here that differs from its default,
// or its loss would go unseen.
TEST(FigureParameters, SaveAndLoadReproduceEverySetting)
{
    vqtest::ScratchDir dir("pixtable");
    VqMatrixNumeral a;
    a.Mode = 1;
    a.MapType = 2;
    a.NumeralType_ = 1;
    a.Width_mm = 87.125L;
    a.Height_mm = 66.5L;
    a.ImageWidth_mm = 55;
    a.ImageHeight_mm = 44.25L;
    a.BottomMargin_mm = 11;
    a.LeftMargin_mm = 12;
    a.TopMargin_mm = 3;
    a.RightMargin_mm_ = 4;
    a.XMin = -1.5L;
    a.XMax = 2.75L;
    a.YMin = -3;
    a.YMax = 1e-3L;
    a.MainTickLength = 3.5L;
    a.SubTickLength = 1.5L;
    a.XNumeralDistance = 0.5L;
    a.YNumeralDistance = 0.75L;
    a.XTitleDistance_mm = 6;
    a.YTitleDistance_mm = 9;
    // The angle brackets here, and the ampersand and quotation marks in XName, have a meaning of
    // their own in XML. They come back unchanged only if writing escapes them and reading undoes
    // it.
    a.XUnit = "<deg>";
    a.XName = "Polar & \"angle\"";
    a.YUnit = "eV";
    a.YName = "Energy";
    a.PenColor = 0x123456;
    a.PenWidth_mm = 0.25L;
    a.NumeralFont.Name = "Arial";
    a.NumeralFont.Color = 0xFF;
    a.NumeralFont.Size_pt = 10.5;
    a.NumeralFont.IsBold = true;
    a.AxisTitleFont.IsItalic = true;
    a.AxisTitleFont.IsUnerline = true;
    a.AxisTitleFont.Size_pt = 14;
    a.SmMaxAngle_deg = 45;
    a.SmTickMinorStep = 5;
    a.SmTickMajorStep = 20;
    a.GridEnabled = false;
    a.GridColor = 0xABCDEF;
    a.GridPenWidth_ = 0.2L;
    a.Marks = {Mark("c", 1.5L, 0xFF), Mark("r", -2, 0x00FF00)};
    const std::string file = dir.File("a.xml_pt");
    ASSERT_TRUE(SaveParameters(a, file));

    VqMatrixNumeral b;
    // Three marks are in place before the load, and the file holds two. A count of two afterwards
    // proves that the list is replaced; appending would give five.
    b.Marks = {Mark("s", 9, 1), Mark("s", 9, 1), Mark("s", 9, 1)};
    ASSERT_TRUE(LoadParameters(b, file));
    EXPECT_EQ(b.Mode, 1);
    EXPECT_EQ(b.MapType, 2);
    EXPECT_EQ(b.NumeralType_, 1);
    // Walks the table of member pointers, so a long double setting added to the table is compared
    // here without further change. Integers, texts, colours and fonts are not in it and have their
    // own lines.
    for (auto member : kExtendedSettings) EXPECT_EQ(b.*member, a.*member);
    EXPECT_EQ(b.SmTickMinorStep, 5);
    EXPECT_EQ(b.SmTickMajorStep, 20);
    EXPECT_EQ(b.XUnit, a.XUnit);
    EXPECT_EQ(b.XName, a.XName);
    EXPECT_EQ(b.YUnit, a.YUnit);
    EXPECT_EQ(b.YName, a.YName);
    EXPECT_EQ(b.PenColor, a.PenColor);
    EXPECT_EQ(b.GridEnabled, false);
    EXPECT_EQ(b.GridColor, a.GridColor);
    ExpectSameFont(b.NumeralFont, a.NumeralFont);
    ExpectSameFont(b.AxisTitleFont, a.AxisTitleFont);
    // Stops the test on a wrong count, since the loop below indexes both lists up to two.
    ASSERT_EQ(b.Marks.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(b.Marks[i].Style_, a.Marks[i].Style_);
        EXPECT_EQ(b.Marks[i].X_, a.Marks[i].X_);
        // The second mark has Y_ = 2/3, whose digits must be cut off in the text, so it returns
        // only approximately. The other members have short decimal forms and must return exactly.
        EXPECT_NEAR(static_cast<double>(b.Marks[i].Y_), static_cast<double>(a.Marks[i].Y_), 1e-7);
        EXPECT_EQ(b.Marks[i].R1_, a.Marks[i].R1_);
        EXPECT_EQ(b.Marks[i].R2_, a.Marks[i].R2_);
        EXPECT_EQ(b.Marks[i].Angle_deg_, a.Marks[i].Angle_deg_);
        EXPECT_EQ(b.Marks[i].PenWidth_mm_, a.Marks[i].PenWidth_mm_);
        EXPECT_EQ(b.Marks[i].PenColor_, a.Marks[i].PenColor_);
    }
}

TEST(FigureParameters, FileText)
{
    // Colours in decimal, the font size as a double, no mark element without marks.
    vqtest::ScratchDir dir("pixtable");
    VqMatrixNumeral m;
    m.NumeralFont.Size_pt = 10.5;
    const std::string file = dir.File("m.xml_pt");
    ASSERT_TRUE(SaveParameters(m, file));
    const std::string text = vqtest::ReadBytes(file);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file begins with the header.
    EXPECT_EQ(text.rfind(kHeader, 0), 0u);
    // The default pen colour 0x808080 is 8421504 in decimal, and the grid colour 0x008000 is
    // 32768. Both sizes are looked for because the numeral font was set to 10.5 while the title
    // font keeps 10.
    for (const char* part : {"<pix_table><Mode>0</Mode>", "<PenColor>8421504</PenColor>",
                             "<GridColor>32768</GridColor>", "<Size_pt>10.5</Size_pt>",
                             "<Size_pt>10</Size_pt>", "<GridPenWidth_>0.1</GridPenWidth_>",
                             "<IsUnerline>false</IsUnerline>", "<GridEnabled>true</GridEnabled>",
                             "<Name>Times New Roman</Name>", "<list_mnmark></list_mnmark>"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // The list element itself is still written when there are no marks. That matters on loading,
    // where an empty list clears the marks and an absent one keeps them.
    EXPECT_EQ(text.find("<i>"), std::string::npos);
    VqMatrixNumeral back;
    ASSERT_TRUE(LoadParameters(back, file));
    EXPECT_EQ(back.NumeralFont.Size_pt, 10.5);
}

// Separates three outcomes of a load: true for a file with the right root element, even if it sets
// very little; false for a foreign root; and an exception for content that cannot be read. The
// same model goes through the first three files, so each step builds on the state left by the one
// before.
TEST(FigureParameters, PartialAndForeignFiles)
{
    vqtest::ScratchDir dir("pixtable");
    VqMatrixNumeral m;
    m.Marks = {Mark("c", 1, 2)};
    m.PenWidth_mm = 0.7L;
    // The file names Mode alone. The pen width of 0.7 and the single mark must survive, because an
    // absent element means "leave as it is" and not "reset to the default".
    ASSERT_TRUE(LoadParameters(m, dir.Write("mode.xml_pt", kHeader + "<pix_table><Mode>1</Mode></pix_table>\r\n")));
    EXPECT_EQ(m.Mode, 1);
    EXPECT_EQ(m.PenWidth_mm, 0.7L);
    EXPECT_EQ(m.Marks.size(), 1u);
    EXPECT_EQ(m.ImageWidth_mm, 70);

    // An empty list is a value in its own right and removes the mark, while Mode keeps the 1 from
    // the previous file.
    ASSERT_TRUE(LoadParameters(m, dir.Write("empty.xml_pt", kHeader + "<pix_table><list_mnmark></list_mnmark></pix_table>\r\n")));
    EXPECT_TRUE(m.Marks.empty());
    EXPECT_EQ(m.Mode, 1);

    // A mark element lacking keys gives value-initialised members.
    ASSERT_TRUE(LoadParameters(m, dir.Write("part.xml_pt", kHeader + "<pix_table><list_mnmark><i><X_>2</X_></i></list_mnmark></pix_table>\r\n")));
    ASSERT_EQ(m.Marks.size(), 1u);
    EXPECT_EQ(m.Marks[0].X_, 2);
    EXPECT_EQ(m.Marks[0].Style_, "");
    EXPECT_EQ(m.Marks[0].R1_, 0);
    EXPECT_EQ(m.Marks[0].PenColor_, 0);

    VqMatrixNumeral other;
    // A different root element is reported by the return value, without an exception, and the Mode
    // inside it is not taken over.
    EXPECT_FALSE(LoadParameters(other, dir.Write("other.xml", kHeader + "<other><Mode>1</Mode></other>\r\n")));
    EXPECT_EQ(other.Mode, 0);

    // A number that does not parse ends the load, and what was read before it is dropped too.
    VqMatrixNumeral bad;
    // The bad number stands between valid elements. Mode and MapType come before it and
    // ImageWidth_mm after it, so the checks below catch both a load that stores values as it reads
    // and one that carries on past the error.
    const std::string badFile = dir.Write("bad.xml_pt", kHeader +
        "<pix_table><Mode>1</Mode><MapType>3</MapType><Width_mm>abc</Width_mm><ImageWidth_mm>50</ImageWidth_mm></pix_table>\r\n");
    EXPECT_EQ(vqtest::LogicErrorText([&] { LoadParameters(bad, badFile); }), "This is not double");
    EXPECT_EQ(bad.Mode, 0);
    EXPECT_EQ(bad.MapType, 0);
    EXPECT_EQ(bad.ImageWidth_mm, 70);
}

// Every setting, with every digit, for comparing a model before and after a refused load.
std::string PrintSettings(const VqMatrixNumeral& m)
{
    // The semicolons keep neighbouring values apart: without them, 1 followed by 12 would print
    // like 11 followed by 2, and a change could go unnoticed.
    std::string s = std::to_string(m.Mode) + ";" + std::to_string(m.MapType) + ";" + std::to_string(m.NumeralType_) +
                    ";" + std::to_string(m.PenColor) + ";" + std::to_string(m.GridColor) + ";" +
                    std::to_string(m.GridEnabled) + ";" + m.XUnit + ";" + m.XName + ";" + m.YUnit + ";" + m.YName + ";";
    // Uses the same table as the save and load test, so an extended setting added there is covered
    // here too. A setting of another type must be added to this function by hand.
    for (auto member : kExtendedSettings) s += vqtest::PrintNumber(m.*member);
    for (const VqFontSet* f : {&m.NumeralFont, &m.AxisTitleFont})
        s += f->Name + ";" + std::to_string(f->Color) + ";" + vqtest::PrintNumber(f->Size_pt) +
             std::to_string(f->IsItalic) + std::to_string(f->IsBold) + std::to_string(f->IsUnerline) + ";";
    for (const VqMNMark& k : m.Marks)
        s += k.Style_ + vqtest::PrintNumber(k.X_) + vqtest::PrintNumber(k.Y_) + vqtest::PrintNumber(k.R1_) +
             vqtest::PrintNumber(k.R2_) + vqtest::PrintNumber(k.Angle_deg_) + vqtest::PrintNumber(k.PenWidth_mm_) +
             std::to_string(k.PenColor_) + ";";
    return s;
}

// A file of the project's own writer, damaged once per case: each is refused with its message
// (the bound for a number out of range) and the model keeps every old setting.
TEST(FigureParameters, RefusedFilesKeepTheOldParametersWhole)
{
    vqtest::ScratchDir dir("pixtable");
    // These values differ from those of the old model below: Mode is 1 against 0, XName "new"
    // against "old", and there are two marks against one. Any part of the file that leaks into the
    // model therefore changes the printed settings.
    VqMatrixNumeral saved;
    saved.Mode = 1;
    saved.MapType = 2;
    saved.ImageWidth_mm = 55;
    saved.XName = "new";
    saved.Marks = {Mark("c", 1.5L, 0xFF), Mark("e", 3, 0x00FF00)};
    ASSERT_TRUE(SaveParameters(saved, dir.File("good.xml_pt")));
    const std::string good = vqtest::ReadBytes(dir.File("good.xml_pt"));

    using vqtest::ReplaceContent;
    std::vector<vqtest::DamagedFile> cases = vqtest::StructureDamages(good, "GridPenWidth_");
    vqtest::Append(cases, vqtest::NumberDamages(good, "ImageWidth_mm"));
    vqtest::Append(cases, vqtest::NumberDamages(good, "XMin"));
    // Size_pt occurs in both fonts, so the last argument gives the text that leads to the intended
    // one, and the third gives the name expected in the message.
    vqtest::Append(cases, vqtest::NumberDamages(good, "Size_pt", "NumeralFont Size_pt", "<NumeralFont>"));
    // Marks are counted from 0 in the messages: the one with style e is the second in the file and
    // is called mark 1.
    vqtest::Append(cases, vqtest::NumberDamages(good, "Y_", "Y_ of mark 1", "<Style_>e"));
    // The range leaves out 0 but includes 200. The cases below therefore try 0 and 200.001 as
    // refused values, and 200 itself is loaded at the end.
    const std::string width = "ImageWidth_mm must be above 0 and at most 200 mm";
    const std::string margin = " must be at least 0 and at most 50 mm";
    // Each case changes one value of the good file and gives the full message expected. The ranges
    // differ in kind: a margin may be 0 but not negative, a tick length may go down to -50, and
    // the cone angle must stay below 180, so 180 itself is refused.
    vqtest::Append(cases, {
        {"image width 700 mm", ReplaceContent(good, "ImageWidth_mm", "700"), width},
        {"image width 200.001 mm", ReplaceContent(good, "ImageWidth_mm", "200.001"), width},
        {"image width 0", ReplaceContent(good, "ImageWidth_mm", "0"), width},
        {"left margin -1", ReplaceContent(good, "LeftMargin_mm", "-1"), "LeftMargin_mm" + margin},
        {"top margin 1e6", ReplaceContent(good, "TopMargin_mm", "1e6"), "TopMargin_mm" + margin},
        {"tick 60 mm", ReplaceContent(good, "MainTickLength", "60"), "MainTickLength must be at least -50 and at most 50 mm"},
        {"pen 11 mm", ReplaceContent(good, "PenWidth_mm", "11"), "PenWidth_mm must be at least 0 and at most 10 mm"},
        {"title font 0 pt", ReplaceContent(good, "Size_pt", "0", "<AxisTitleFont>"),
         "AxisTitleFont Size_pt must be above 0 and at most 200 pt"},
        {"cone 180 degrees", ReplaceContent(good, "SmMaxAngle_deg", "180"),
         "SmMaxAngle_deg must be above 0 and below 180 degrees"},
        {"minor step 0.5", ReplaceContent(good, "SmTickMinorStep", "0.5"),
         "SmTickMinorStep must be at least 1 and at most 360 degrees"},
        {"mark pen -0.1 mm", ReplaceContent(good, "PenWidth_mm_", "-0.1", "<Style_>e"),
         "PenWidth_mm_ of mark 1 must be at least 0 and at most 10 mm"},
        {"map type 4", ReplaceContent(good, "MapType", "4"), "MapType must be 0, 1, 2 or 3"},
        // After Mode, ImageWidth_mm and XName were read.
        {"late bad number", ReplaceContent(good, "GridPenWidth_", "thin"), "This is not double"},
    });
    // The settings that must survive each refusal. They are set apart from the defaults too, so a
    // model that was reset instead of kept would also be noticed.
    VqMatrixNumeral old;
    old.XName = "old";
    old.Marks = {Mark("s", 9, 1)};
    // The lambda swaps the arguments into the order the helper calls with, and drops the returned
    // bool, because a refusal is expected here as an exception with a message. PrintSettings turns
    // the model into text for the comparison.
    vqtest::ExpectDamagesRefused<VqMatrixNumeral>(
        dir, cases, old, [](const std::string& f, VqMatrixNumeral& m) { LoadParameters(m, f); }, PrintSettings);

    // The bounds themselves load.
    VqMatrixNumeral edge = old;
    // Puts three settings on an inclusive bound at once: the width on its upper one, the left
    // margin and the minor step on their lower ones. A comparison that is too strict by one sign
    // would refuse this file.
    std::string bounds = ReplaceContent(ReplaceContent(good, "ImageWidth_mm", "200"), "LeftMargin_mm", "0");
    ASSERT_TRUE(LoadParameters(edge, dir.Write("edge.xml_pt", ReplaceContent(bounds, "SmTickMinorStep", "1"))));
    EXPECT_EQ(edge.ImageWidth_mm, 200);
    EXPECT_EQ(edge.LeftMargin_mm, 0);
    // The new name and the two marks show that the rest of the file was taken over as well, not
    // just the three edited numbers.
    EXPECT_EQ(edge.XName, "new");
    EXPECT_EQ(edge.Marks.size(), 2u);
}

// Gives each mark two values derived from its position, so a mark that is lost, doubled or out of
// place is found by its number. The last one, k = 299, must have X_ 299 and colour 1299.
TEST(FigureParameters, ThreeHundredMarksLoadInFileOrder)
{
    vqtest::ScratchDir dir("pixtable");
    std::string text = kHeader + "<pix_table><list_mnmark>";
    for (int k = 0; k < 300; ++k)
        text += "<i><Style_>c</Style_><X_>" + std::to_string(k) + "</X_><PenColor_>" + std::to_string(1000 + k) + "</PenColor_></i>";
    text += "</list_mnmark></pix_table>\r\n";
    VqMatrixNumeral m;
    ASSERT_TRUE(LoadParameters(m, dir.Write("many.xml_pt", text)));
    ASSERT_EQ(m.Marks.size(), 300u);
    for (int k = 0; k < 300; ++k) {
        EXPECT_EQ(m.Marks[static_cast<size_t>(k)].X_, k);
        EXPECT_EQ(m.Marks[static_cast<size_t>(k)].PenColor_, 1000 + k);
    }
}

TEST(FigureParameters, DefaultLayoutTable)
{
    // P = pen width, S = sub tick, M = main tick, F = numeral font points.
    const long double P = 0.5L, S = 2, M = 3, F = 12;
    // With the values above, 2 * P + S is 3, the bottom S + M + 0.75 * F is 14 and S + P + 3 is
    // 5.5. Mode 0 gives the defaults of a new model whatever the type. Mode 2 is tried with type 0
    // and matches mode 1 there, while types 1 and 7 share one layout in mode 1.
    const struct {
        int32_t mode, type;
        long double width, top, bottom, left, right;
    } cases[] = {
        {0, 0, 70, 2, 15, 15, 2},
        {0, 1, 70, 2, 15, 15, 2},
        {1, 0, 50, 2 * P + S, S + M + 0.75L * F, 2 * P + S + 3, 2 * P + S + 3},
        {2, 0, 50, 2 * P + S, S + M + 0.75L * F, 2 * P + S + 3, 2 * P + S + 3},
        {1, 1, 50, 2 * P + S, S + P + 3, 12, 2 * P + S},
        {1, 7, 50, 2 * P + S, S + P + 3, 12, 2 * P + S},
    };
    for (const auto& c : cases) {
        VqMatrixNumeral m;
        m.Mode = c.mode;
        m.NumeralType_ = c.type;
        m.PenWidth_mm = P;
        m.SubTickLength = S;
        m.MainTickLength = M;
        // The font size is a double, unlike the other measures, hence the cast; 12 is converted
        // without loss.
        m.NumeralFont.Size_pt = static_cast<double>(F);
        // 99 appears in no row of the table, so a width or margin that the layout fails to set is
        // found at once.
        m.ImageWidth_mm = m.TopMargin_mm = m.BottomMargin_mm = m.LeftMargin_mm = m.RightMargin_mm_ = 99;
        SetDefaultLayout(m);
        // Exact comparison works because the inputs and the factor 0.75 are sums of powers of two,
        // so the formulas have no rounding error.
        EXPECT_EQ(m.ImageWidth_mm, c.width) << c.mode << "/" << c.type;
        EXPECT_EQ(m.TopMargin_mm, c.top) << c.mode << "/" << c.type;
        EXPECT_EQ(m.BottomMargin_mm, c.bottom) << c.mode << "/" << c.type;
        EXPECT_EQ(m.LeftMargin_mm, c.left) << c.mode << "/" << c.type;
        EXPECT_EQ(m.RightMargin_mm_, c.right) << c.mode << "/" << c.type;
        // The layout is computed from the pen width and the mode, and must leave both as they
        // were.
        EXPECT_EQ(m.PenWidth_mm, P);
        EXPECT_EQ(m.Mode, c.mode);
    }
}

}  // namespace
