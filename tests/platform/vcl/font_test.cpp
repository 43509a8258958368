// Font faces: the faces of the forms and figures resolve to the installed families of one table,
// sizes and styles stay, a family the machine has is drawn as picked, Japanese glyphs of a Latin
// face come from the IPA faces, and a sample picture is the same under a font configuration that
// points every face and generic family at another installed family.
#include "platform/vcl/vcl.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QProcess>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <vector>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The families that ./run installs for the table.
const QStringList kTableFamilies = {"Liberation Serif", "Liberation Sans", "Liberation Mono", "IPAGothic",
                                    "IPAPGothic",       "IPAMincho",       "IPAPMincho",      "DejaVu Sans"};

void ExpectTableFamiliesInstalled()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& f : kTableFamilies)
        EXPECT_TRUE(installed.contains(f)) << f.toStdString() << " is missing: ./run installs its package";
}

QFont FontOf(const String& face, TFontPitch pitch = fpDefault)
{
    TFont f;
    f.SetName(face);
    f.SetPitch(pitch);
    return f.ToQFont();
}

// The families whose glyphs draw a text in a font.
QSet<QString> FamiliesDrawing(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QSet<QString> families;
    for (const QGlyphRun& run : layout.glyphRuns()) families.insert(run.rawFont().familyName());
    return families;
}

// Every face of the forms, the figures and their parameter files, with sizes, styles and
// rotations as they use them, and mixed Latin and Japanese captions. Returns the lines' tops.
std::vector<int> DrawSample(TBitmap& bmp)
{
    struct Line { const char* face; int height; TFontStyles style; int orientation; const char* text; };
    const Line lines[] = {
        {"Times", -13, 0, 0, "Times 0.5 1.0 1.5 Intensity (arb. units) ≤ 2 ⌀"},
        {"Times", -13, fsItalic, 0, "k  E<sub>k</sub> 2/3"},
        {"Times New Roman", -12, 0, 0, "Printout image  Polar angle 90"},
        {"Times New Roman", -38, fsBold, 0, "Azimuth 45"},
        {"Century", -13, 0, 0, "Century 123.456"},
        {"Tahoma", -11, 0, 0, "Processing  Cancel  ZORV　[ 中断 ]"},
        {"MS Sans Serif", -11, fsBold, 0, "MS Sans Serif OK"},
        {"Arial", -15, fsUnderline, 0, "Arial blue 0000FF"},
        {"Courier New", -12, 0, 0, "Courier 0123456789"},
        {"ＭＳ Ｐゴシック", -12, 0, 0, "ZORV　[ Simulation ] 散乱 中断"},
        {"ＭＳ 明朝", -12, 0, 0, "明朝体  0.000  1.234"},
    };
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(420, 40 + 26 * int(std::size(lines)));
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, bmp.Width(), bmp.Height()));
    c->Brush()->SetStyle(bsClear);
    std::vector<int> tops;
    int y = 4;
    for (const Line& l : lines) {
        tops.push_back(y);
        c->Font()->SetName(l.face);
        c->Font()->SetHeight(l.height);
        c->Font()->SetStyle(l.style);
        c->Font()->SetColor(clBlack);
        c->TextOut(4, y, l.text);
        y += std::max(26, -l.height + 6);
    }
    c->Font()->SetName("Times");
    c->Font()->SetHeight(-13);
    c->Font()->SetStyle(0);
    c->Font()->SetOrientation(900);
    c->TextOut(400, bmp.Height() - 4, "Polar angle");
    return tops;
}

// Ink left of the rotated line.
bool HasInk(const TBitmap& bmp, int top, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < 380; ++x)
            if (bmp.Canvas()->Pixels(x, y) != clWhite) return true;
    return false;
}

} // namespace

TEST(Fonts, FacesOfTheFormsAndFiguresResolveToTheTablesFamilies)
{
    ExpectTableFamiliesInstalled();
    struct { String face; TFontPitch pitch; const char* family; QFont::StyleHint kind; } cases[] = {
        {"Times", fpDefault, "Liberation Serif", QFont::Serif},
        {"Times New Roman", fpDefault, "Liberation Serif", QFont::Serif},
        {"times new roman", fpDefault, "Liberation Serif", QFont::Serif},
        {"Century", fpDefault, "Liberation Serif", QFont::Serif},
        {"Tahoma", fpDefault, "Liberation Sans", QFont::SansSerif},
        {"MS Sans Serif", fpDefault, "Liberation Sans", QFont::SansSerif},
        {"Arial", fpDefault, "Liberation Sans", QFont::SansSerif},
        {"Helvetica", fpDefault, "Liberation Sans", QFont::SansSerif},
        {"Courier", fpDefault, "Liberation Mono", QFont::TypeWriter},
        {"Courier New", fpDefault, "Liberation Mono", QFont::TypeWriter},
        {"ＭＳ Ｐゴシック", fpDefault, "IPAPGothic", QFont::SansSerif},
        {"ＭＳ ゴシック", fpDefault, "IPAGothic", QFont::SansSerif},
        {"ＭＳ 明朝", fpDefault, "IPAMincho", QFont::Serif},
        {"ＭＳ Ｐ明朝", fpDefault, "IPAPMincho", QFont::Serif},
        // Faces the table does not name and the machine lacks: by their kind.
        {"", fpDefault, "Liberation Sans", QFont::SansSerif},
        {"Unknown Face", fpDefault, "Liberation Sans", QFont::SansSerif},
        {"Unknown Face", fpFixed, "Liberation Mono", QFont::TypeWriter},
        {"Unknown Roman", fpDefault, "Liberation Serif", QFont::Serif},
        {"Unknown Sans Serif", fpDefault, "Liberation Sans", QFont::SansSerif},
        {"Unknown Mono", fpDefault, "Liberation Mono", QFont::TypeWriter},
    };
    for (const auto& c : cases) {
        TFont f;
        f.SetName(c.face);
        f.SetPitch(c.pitch);
        f.SetSize(12);
        f.SetStyle(fsBold | fsItalic);
        const QFont q = f.ToQFont();
        SCOPED_TRACE("\"" + c.face + "\"");
        EXPECT_EQ(q.families().value(0).toStdString(), c.family);
        EXPECT_EQ(QFontInfo(q).family().toStdString(), c.family);
        EXPECT_EQ(q.styleHint(), c.kind);
        for (const QString& family : q.families()) EXPECT_TRUE(kTableFamilies.contains(family)) << family.toStdString();
        EXPECT_EQ(q.pointSize(), 12);
        EXPECT_TRUE(q.bold());
        EXPECT_TRUE(q.italic());
        EXPECT_EQ(f.Height(), -16);
    }
}

TEST(Fonts, AFamilyTheMachineHasIsDrawnAsPicked)
{
    // fonts-dejavu-core comes with ./run; the table names none of its families.
    for (QString family : {"DejaVu Serif", "DejaVu Sans", "DejaVu Sans Mono", "Liberation Mono"}) {
        QFont picked(family, 14);
        picked.setBold(true);
        TFont f;
        f.FromQFont(picked);   // what the font dialog hands back
        f.SetPitch(fpFixed);
        const QFont q = f.ToQFont();
        EXPECT_EQ(q.families().value(0), family);
        EXPECT_EQ(QFontInfo(q).family(), family);
        EXPECT_TRUE(QFontInfo(q).bold()) << family.toStdString();
    }
    EXPECT_EQ(QFontInfo(FontOf("dejavu serif")).family(), "DejaVu Serif");
}

TEST(Fonts, JapaneseAndSymbolGlyphsInEveryFaceAreDrawnByNamedFamilies)
{
    ExpectTableFamiliesInstalled();
    // A diameter sign, which only the symbol family has, and a "≤", which the IPA faces lack.
    const QString caption = QString::fromUtf8("ZORV　[ Simulation ] 中断 散乱強度 明朝体 ⌀ 2 ≤ 3");
    struct { String face; QSet<QString> families; } cases[] = {
        {"ＭＳ Ｐゴシック", {"IPAPGothic", "Liberation Sans", "DejaVu Sans"}},
        {"ＭＳ 明朝", {"IPAMincho", "Liberation Serif", "DejaVu Sans"}},
        {"Tahoma", {"Liberation Sans", "IPAPGothic", "DejaVu Sans"}},
        {"Arial", {"Liberation Sans", "IPAPGothic", "DejaVu Sans"}},
        {"Times", {"Liberation Serif", "IPAPMincho", "DejaVu Sans"}},
        {"Times New Roman", {"Liberation Serif", "IPAPMincho", "DejaVu Sans"}},
        {"Courier", {"Liberation Mono", "IPAGothic", "DejaVu Sans"}},
    };
    for (const auto& c : cases) {
        const QFont q = FontOf(c.face);
        EXPECT_EQ(FamiliesDrawing(q, caption), c.families) << c.face;
        const QFontMetrics fm(q);
        for (char32_t ch : caption.toStdU32String())
            EXPECT_TRUE(fm.inFontUcs4(ch)) << c.face << " lacks U+" << std::hex << unsigned(ch);
    }
}

// Draws the sample; saved into the file that VQ_FONT_SAMPLE names (the other configuration's
// run) or into the build folder.
TEST(Fonts, SampleOfEveryFaceIsDrawn)
{
    TBitmap bmp;
    const std::vector<int> tops = DrawSample(bmp);
    for (size_t i = 0; i < tops.size(); ++i)
        EXPECT_TRUE(HasInk(bmp, tops[i], i + 1 < tops.size() ? tops[i + 1] : bmp.Height())) << "line " << i;
    const char* out = std::getenv("VQ_FONT_SAMPLE");
    bmp.SaveToFile(out ? out : "fonts_sample.png");
}

TEST(Fonts, TheSamplesPixelsStayUnderAnotherFontConfiguration)
{
    ExpectTableFamiliesInstalled();
    // Every family asked of fontconfig, also the generic ones, is first matched to one of the
    // installed faces that the table does not use, as other installed fonts would.
    const char* base = std::getenv("FONTCONFIG_FILE");
    const std::string config = std::filesystem::absolute("fonts_other_config.conf").string();
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                             "<fontconfig>\n  <include ignore_missing=\"yes\">"
                          << (base ? base : "/etc/fonts/fonts.conf")
                          << "</include>\n"
                             "  <match target=\"pattern\">\n"
                             "    <edit name=\"family\" mode=\"prepend_first\" binding=\"strong\">"
                             "<string>DejaVu Sans Mono</string></edit>\n"
                             "  </match>\n</fontconfig>\n";
    const QString other = "fonts_sample_other_config.png";
    QFile::remove(other);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FONTCONFIG_FILE", QString::fromStdString(config));
    env.insert("VQ_FONT_SAMPLE", other);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Fonts.SampleOfEveryFaceIsDrawn"});
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();

    TBitmap bmp;
    DrawSample(bmp);
    const QImage here = bmp.Image().convertToFormat(QImage::Format_RGB32);
    const QImage there = QImage(other).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(there.size(), here.size());
    int differing = 0;
    for (int y = 0; y < here.height(); ++y)
        for (int x = 0; x < here.width(); ++x) differing += here.pixel(x, y) != there.pixel(x, y);
    EXPECT_EQ(differing, 0);
}
