// The figure dialog on a host model: the set-up of a run, the window's attributes, the control
// binding and the commands.
#include <algorithm>
#include <cmath>
#include <functional>
#include <QColor>
#include <QImage>
#include <QImageReader>

#include "pixtable/Bindcomponent.h"
#include "pixtable/Matrixnumeral.h"
#include "pixtable/Pixtable_M.h"
#include "pixtable/Printoutimage.h"
#include "tests/common/vq_test_damage.h"
#include "tests/pixtable/pixtable_test_support.h"
#include "vq_lib/vq_lib_matrix.h"

namespace {

VqFloatMatrix Ramp(int cols, int rows, int colBegin = 0)
{
    // Each cell holds the sum of its real column and row index, so with colBegin = 3 and 10
    // columns the column part runs from 3 to 12.
    VqFloatMatrix m(cols, rows);
    if (colBegin != 0) m.SetColBegin(colBegin);
    for (int r = m.GetRowBegin(); r < m.GetRowBegin() + rows; ++r)
        for (int c = m.GetColBegin(); c < m.GetColBegin() + cols; ++c) m.At(c, r) = float(c + r);
    return m;
}

// The image width and the four margins.
std::vector<long double> Layout(const VqMatrixNumeral& m)
{
    // The order matters to tests that compare with a literal list: width, left, right, top,
    // bottom. The image height is not part of it.
    return {m.ImageWidth_mm, m.LeftMargin_mm, m.RightMargin_mm_, m.TopMargin_mm, m.BottomMargin_mm};
}

// The layout that SetDefaultLayout gives for the mode, numeral type, pen, ticks and font of m.
std::vector<long double> DefaultLayoutOf(const VqMatrixNumeral& m)
{
    // Works on a fresh model and copies just the inputs of the layout rule, so m stays unchanged
    // and a stale width or margin in it cannot hide a wrong default.
    VqMatrixNumeral reference;
    reference.Mode = m.Mode;
    reference.NumeralType_ = m.NumeralType_;
    reference.PenWidth_mm = m.PenWidth_mm;
    reference.SubTickLength = m.SubTickLength;
    reference.MainTickLength = m.MainTickLength;
    reference.NumeralFont = m.NumeralFont;
    SetDefaultLayout(reference);
    return Layout(reference);
}

// Pixels of the picture's outermost rows and columns darker than `light` in any channel.
int InkOnTheEdge(const QImage& picture, int light = 255)
{
    // At the default threshold of 255 every pixel that is not pure white counts. The rows include
    // the corners and the columns run from 1 to h − 2, so no corner is counted twice.
    int ink = 0;
    const int w = picture.width(), h = picture.height();
    auto dark = [&](int x, int y) {
        const QColor c = picture.pixelColor(x, y);
        return std::min({c.red(), c.green(), c.blue()}) < light;
    };
    for (int x = 0; x < w; ++x) ink += dark(x, 0) + dark(x, h - 1);
    for (int y = 1; y < h - 1; ++y) ink += dark(0, y) + dark(w - 1, y);
    return ink;
}

// Each test starts with a new dialog and a host whose current window holds a 64 × 64 ramp, but the
// dialog has not been executed yet; that is left to Run. The member order matters: host keeps a
// reference to model and must come after it, and program is built first and destroyed last.
struct Dialog : ::testing::Test {
    void SetUp() override
    {
        window = model.NewWindow();
        model.SetImage(window, Ramp(64, 64));
        model.SetTitle(window, "scan.01.xml");
        model.SetCurrentWindow(window);
        form = new TFMPixtable(Application);
    }
    // A test that replaces the dialog must leave form pointing to the new one or to nullptr, since
    // it is deleted here.
    void TearDown() override { delete form; }
    void Run()
    {
        // Cleared first, so that host.calls describes the latest execution only.
        host.calls.clear();
        form->Execute(&host);
    }
    // Fetches the model at each use, so that no reference is kept across a replaced dialog.
    VqMatrixNumeral& M() { return *GetMatrixNumeral(); }
    void Refresh() { form->BitBtn1Click(form->BitBtn1); }

    pixtest::HostProgram program;
    HostModel model;
    pixtest::RecordingHost host{model};
    int window = -1;
    TFMPixtable* form = nullptr;
};

TEST_F(Dialog, ExecuteCallsTheHostInOrderAndTheFirstRefreshWritesBack)
{
    // No parameter file exists yet, so the dialog starts from its defaults; the first refresh has
    // to create the file, which is checked further down.
    ASSERT_FALSE(FileExists(program.ParameterFile()));
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
    Run();
    // Guards the slice of the first five calls below.
    ASSERT_GE(host.calls.size(), 5u);
    const std::vector<std::string> head(host.calls.begin(), host.calls.begin() + 5);
    EXPECT_EQ(head, (std::vector<std::string>{"GetCurrentWindow", "SelectWindow", "GetImage", "GetBitmap",
                                              "GetString __SphereProjection.Name"}));
    std::vector<std::string> writes;
    for (const std::string& c : host.calls)
        if (c.rfind("Set", 0) == 0 && c != "SelectWindow") writes.push_back(c);
    EXPECT_EQ(writes, (std::vector<std::string>{
                          "SetNumber __Axis.X.Min", "SetNumber __Axis.X.Max", "SetNumber __Axis.Y.Min",
                          "SetNumber __Axis.Y.Max", "SetString __Axis.X.Unit", "SetString __Axis.X.Name",
                          "SetString __Axis.Y.Unit", "SetString __Axis.Y.Name"}));
    EXPECT_TRUE(FileExists(program.ParameterFile()));
    // The default axis counts pixels from 0, so 64 columns end at 63.
    EXPECT_EQ(model.GetNumber(window, "__Axis.X.Max", 0), 63);
    EXPECT_EQ(model.GetString(window, "__Axis.Y.Name", 0), "y");
    EXPECT_TRUE(pixtest::Messages().empty());
    ASSERT_NE(GetPrintoutImage()->Bitmap75, nullptr);
    // The dialog shows the low-resolution bitmap of the figure at the default zoom.
    EXPECT_EQ(form->Image1->Picture()->Bitmap()->Width(), GetPrintoutImage()->Bitmap75->Width());
    form->Widget()->ensurePolished();
    EXPECT_TRUE(form->Widget()->grab().toImage().save(QString(PIXTABLE_BUILD_DIR "/pixtable_dialog.png"), "PNG"));
}

TEST_F(Dialog, NoCurrentWindowOnlyWarns)
{
    model.SetCurrentWindow(-1);
    // The dialog is executed on a second host that has no windows at all. The window made in SetUp
    // must not be picked up in its place.
    HostModel empty;
    pixtest::RecordingHost none{empty};
    form->Execute(&none);
    EXPECT_EQ(pixtest::Messages(), std::vector<std::string>{"Please select window"});
    // Without a window no attribute may be read or written, and no modal question may follow the
    // warning.
    EXPECT_TRUE(none.AttributeCalls().empty());
    for (const auto& q : vcl::testing::asked()) EXPECT_NE(q.kind, vcl::testing::QuestionKind::Modal);
}

// Attributes of the window → the model fields they set.
struct AttributeCase {
    const char* what;
    // Mode of the figure before the dialog is opened; comparing it with the expected mode shows
    // whether the window or the previous figure decided.
    int modeBefore;
    std::function<void(HostModel&, int)> attributes;
    int mode, mapType;
    double maxAngle;
    double xmin, xmax, ymin, ymax;
    const char* xunit;
    const char* xname;
};

TEST_F(Dialog, WindowAttributesSetTheFigure)
{
    const auto none = [](HostModel&, int) {};
    const auto projection = [](const char* name, double angle, bool withAngle) {
        // Captures by value, because the returned function is called after projection has returned
        // and its parameters are gone.
        return [=](HostModel& h, int w) {
            h.SetString(w, "__SphereProjection.Name", 0, name);
            // With withAngle false the attribute is missing altogether, which is a different case
            // from an angle of 0.
            if (withAngle) h.SetNumber(w, "__SphereProjection.MaxAngle_deg", 0, angle);
        };
    };
    // The values −5, "u" and "n", map type 3 and angle 60 are preset before each run, so in the
    // expected columns they mean untouched. A projection name selects the sphere even for an
    // unknown projection, except the cylindrical one, which gives a plain map of 0–360 by 0–180
    // degrees. A stereographic angle that is absent, zero or negative becomes 90. An axis
    // attribute alone turns a sphere figure into a plain one, and the missing limits come from the
    // pixels.
    const AttributeCase cases[] = {
        {"no attribute, plain", 0, none, 0, 3, 60, 0, 63, 0, 63, "pixel", "x"},
        {"no attribute, sphere", 1, none, 1, 3, 60, -5, -5, -5, -5, "u", "n"},
        {"stereographic 0", 0, projection("Stereographic", 0, true), 1, 1, 90, -5, -5, -5, -5, "u", "n"},
        {"stereographic -3", 0, projection("Stereographic", -3, true), 1, 1, 90, -5, -5, -5, -5, "u", "n"},
        {"stereographic absent", 0, projection("Stereographic", 0, false), 1, 1, 90, -5, -5, -5, -5, "u", "n"},
        {"gnomonic 45", 0, projection("Gnomonic", 45, true), 1, 2, 45, -5, -5, -5, -5, "u", "n"},
        {"cylindrical", 1, projection("EquidistantCylindrical", 0, false), 0, 3, 60, 0, 360, 0, 180, "deg.", "t"},
        {"unknown name", 0, projection("Mercator", 10, true), 1, 3, 60, -5, -5, -5, -5, "u", "n"},
        {"only X min", 1, [](HostModel& h, int w) { h.SetNumber(w, "__Axis.X.Min", 0, 7); }, 0, 3, 60, 7, 63, 0, 63,
         "pixel", "x"},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets its own window, because a refresh writes axis attributes that would
        // change the outcome of the next case.
        const int w = model.NewWindow();
        model.SetImage(w, Ramp(64, 64));
        model.SetCurrentWindow(w);
        c.attributes(model, w);
        // The model outlives the previous case, so each field checked below is preset again before
        // Run.
        M().Mode = c.modeBefore;
        M().MapType = 3;
        M().SmMaxAngle_deg = 60;
        M().XMin = M().XMax = M().YMin = M().YMax = -5;
        M().XUnit = "u";
        M().XName = "n";
        M().PlaneNormal.Clear();
        M().PlaneNormal.SetZ(1);
        Run();
        EXPECT_EQ(M().Mode, c.mode);
        EXPECT_EQ(M().MapType, c.mapType);
        EXPECT_EQ(double(M().SmMaxAngle_deg), c.maxAngle);
        EXPECT_EQ(double(M().XMin), c.xmin);
        EXPECT_EQ(double(M().XMax), c.xmax);
        EXPECT_EQ(double(M().YMin), c.ymin);
        EXPECT_EQ(double(M().YMax), c.ymax);
        EXPECT_EQ(M().XUnit, c.xunit);
        EXPECT_EQ(M().XName, c.xname);
        // The recorded calls show whether the plane attributes were read. That is expected for a
        // plain figure, but not for one that became plain through the cylindrical projection.
        const bool planeRead =
            std::find(host.calls.begin(), host.calls.end(), "GetNumber __Plane.Nx") != host.calls.end();
        EXPECT_EQ(planeRead, c.mode == 0 && std::string(c.what) != "cylindrical");
    }
}

TEST_F(Dialog, SphereWindowSwitchesToPlainAfterTheFirstRefresh)
{
    M().Mode = 1;
    Run();
    EXPECT_EQ(M().Mode, 1);
    // The refresh inside the first run has written the axis attributes. At the second opening they
    // mark the window as plain, which is why the mode changes without any edit. A window that also
    // names a projection stays a sphere.
    EXPECT_TRUE(model.HasNumber(window, "__Axis.X.Min"));
    Run();
    EXPECT_EQ(M().Mode, 0);
}

TEST_F(Dialog, FirstColumnIndexMovesTheDefaultXMax)
{
    // Columns 3 to 12 and rows 0 to 4: X max becomes the last column index, while X min stays at
    // 0.
    model.SetImage(window, Ramp(10, 5, 3));
    Run();
    EXPECT_EQ(double(M().XMin), 0);
    EXPECT_EQ(double(M().XMax), 12);
    EXPECT_EQ(double(M().YMax), 4);
}

TEST_F(Dialog, BadYMaxStopsTheReadBackThere)
{
    Run();
    // Drops messages from the first run, so the later check sees just those of the refresh.
    vcl::testing::Reset();
    const std::string oldName = M().XName;
    const long double oldTick = M().MainTickLength, oldPen = M().PenWidth_mm;
    // The read-back goes through the fields in a fixed order and stops at the first text that is
    // not a number. X min and Y min come before Y max and are taken; the axis name, tick length
    // and pen width come after it and keep their old values, although their new texts are valid.
    // No message appears, and the figure is still drawn.
    form->LabeledEdit8->SetText("3");
    form->LabeledEdit9->SetText("abc");
    form->LabeledEdit18->SetText("changed");
    form->LabeledEdit10->SetText("9");
    form->ComboBox2->SetText("0.3");
    form->Edit11->SetText("5");
    form->LabeledEdit6->SetText("0.1234567");
    Refresh();
    EXPECT_EQ(double(M().YMin), 3);
    EXPECT_EQ(double(M().XMin), 0.1234567);
    EXPECT_EQ(double(M().YMax), 63);
    EXPECT_EQ(M().XName, oldName);
    EXPECT_EQ(M().MainTickLength, oldTick);
    EXPECT_EQ(M().PenWidth_mm, oldPen);
    EXPECT_TRUE(pixtest::Messages().empty());
    EXPECT_NE(GetPrintoutImage()->Bitmap75, nullptr);

    form->LabeledEdit9->SetText("63");
    // The model holds 0.1234567, but the field shows six significant digits. The next refresh
    // reads the shown text back, so the model ends with the rounded 0.123457.
    form->ShowParameters();
    EXPECT_EQ(form->LabeledEdit6->Text(), "0.123457");
    Refresh();
    EXPECT_EQ(double(M().XMin), 0.123457);
}

TEST_F(Dialog, ModeChangeResetsTheLayoutAndLosesThePlaneEdit)
{
    Run();
    // Typed together with a change of mode, the width of 33 is lost, since the new mode resets the
    // whole layout. The plane component typed below does not reach the model either.
    form->LabeledEdit1->SetText("33");
    form->RadioGroup5->SetItemIndex(1);
    form->Edit5->SetText("7");
    Refresh();
    EXPECT_EQ(M().Mode, 1);
    EXPECT_EQ(Layout(M()), DefaultLayoutOf(M()));
    // The edit field has to follow the reset layout; otherwise the next refresh would read the 33
    // back in.
    EXPECT_EQ(form->LabeledEdit1->Text(), FloatToStr(double(DefaultLayoutOf(M())[0])));
    EXPECT_EQ(double(M().PlaneNormal.X()), 0);
    EXPECT_EQ(form->Edit5->Text(), "0");
}

TEST_F(Dialog, FirstFigureOfASphereWindowKeepsItsScalesInThePicture)
{
    // A new dialog holds the plain layout; the window makes the figure a sphere map.
    model.SetString(window, "__SphereProjection.Name", 0, "AzimuthalEquidistant");
    // Precondition: the layout still belongs to the plain mode, so the equality after Run proves
    // that opening the window changed it.
    ASSERT_EQ(Layout(M()), DefaultLayoutOf(M()));
    Run();
    ASSERT_EQ(M().Mode, 1);
    EXPECT_EQ(M().NumeralType_, 0);
    EXPECT_EQ(Layout(M()), DefaultLayoutOf(M()));
    EXPECT_EQ(form->LabeledEdit1->Text(), "50");

    const VqPrintoutImage& s = *GetPrintoutImage();
    ASSERT_NE(s.Bitmap900, nullptr);
    const QImage canvas = s.Bitmap900->ToQImage();
    // Takes millimetres and returns the colour without its alpha byte. Outside the canvas it
    // returns 0x1000000, one more than the largest 24-bit colour, so such a point can never match.
    auto at = [&](long double x, long double y) {
        const int px = s.XToPixel(x), py = s.YToPixel(y);
        return canvas.valid(px, py) ? canvas.pixel(px, py) & 0xFFFFFFu : 0x1000000u;
    };
    // R is the radius of the map, half the image width, and the ring of scale cells with thickness
    // ring lies directly outside it. The centre is measured from the lower left corner of the
    // picture, margins included.
    const long double R = M().ImageWidth_mm / 2, ring = M().SubTickLength;
    const long double cx = M().LeftMargin_mm + R, cy = M().BottomMargin_mm + M().ImageHeight_mm / 2;
    // The ring's silver cells on the right (0 to 15 degrees) and at the top (90 to 105 degrees).
    for (long double deg : {7.5L, 97.5L}) {
        const long double a = deg * 3.14159265358979323846L / 180;
        // Samples the middle of a cell, half a ring thickness beyond the map and 7.5 degrees from
        // either side, away from the outlines.
        EXPECT_EQ(at(cx + (R + ring / 2) * std::cos(a), cy + (R + ring / 2) * std::sin(a)), 0xC0C0C0u) << double(deg);
    }
    // The right-hand "90" below the ruler's end.
    const long double y0 = M().BottomMargin_mm - ring - M().MainTickLength;
    // Counts pure black pixels in a box 3 mm wide, reaching from 1.2 to 4 mm below the ruler and
    // centred under the right edge of the map. Points off the canvas add nothing, so a numeral
    // that is cut off completely gives 0.
    int ink = 0;
    for (int py = s.YToPixel(y0 - 1.2L); py <= s.YToPixel(y0 - 4); ++py)
        for (int px = s.XToPixel(cx + R - 1.5L); px <= s.XToPixel(cx + R + 1.5L); ++px)
            ink += canvas.valid(px, py) && (canvas.pixel(px, py) & 0xFFFFFFu) == 0;
    EXPECT_GT(ink, 0);
    // Nothing of the scales reaches the edge of the preview, the exports or the drawing.
    EXPECT_EQ(InkOnTheEdge(canvas), 0);
    EXPECT_EQ(InkOnTheEdge(s.Bitmap300->ToQImage()), 0);
    EXPECT_EQ(InkOnTheEdge(form->Image1->Picture()->Bitmap()->ToQImage()), 0);
    vcl::testing::answers().File(program.dir.File("sphere.jpg"));
    form->Save300dpiimage1Click(nullptr);
    const QImage jpeg(QString::fromStdString(program.dir.File("sphere.jpg")));
    ASSERT_EQ(jpeg.width(), s.Bitmap300->Width());
    // JPEG compression can leave white slightly grey, so only channels below 0xE0 count as ink
    // here.
    EXPECT_EQ(InkOnTheEdge(jpeg, 0xE0), 0);
    EXPECT_TRUE(s.Bitmap300->ToQImage().save(QString(PIXTABLE_BUILD_DIR "/pixtable_sphere_window_first_figure.png"), "PNG"));
}

TEST_F(Dialog, LayoutSetForTheWindowsModeSurvivesTheNextOpen)
{
    model.SetString(window, "__SphereProjection.Name", 0, "AzimuthalEquidistant");
    Run();
    form->LabeledEdit1->SetText("60");
    form->LabeledEdit3->SetText("9");
    Refresh();
    // The edited layout differs from the default, so the comparisons below tell a kept layout from
    // a reset one.
    const std::vector<long double> mine = Layout(M());
    ASSERT_EQ(double(mine[0]), 60);
    Run();
    // The mode has not changed between the two openings, so no default layout may replace the
    // edited one.
    EXPECT_EQ(Layout(M()), mine);
    EXPECT_EQ(form->LabeledEdit3->Text(), "9");

    // A new dialog reads the layout from the parameter file.
    delete form;
    form = new TFMPixtable(Application);
    // Compared before Run: the values can only have come from the file, not from the window.
    EXPECT_EQ(Layout(M()), mine);
    Run();
    EXPECT_EQ(Layout(M()), mine);

    // Type B scales: the dialog resets the layout for them, and the window keeps what is set then.
    form->RadioGroup1->SetItemIndex(1);
    Refresh();
    EXPECT_EQ(Layout(M()), DefaultLayoutOf(M()));
    // Set after the reset for type B. Typed together with the change of type, it would have been
    // overwritten like the width in the mode change test.
    form->LabeledEdit1->SetText("55");
    Refresh();
    const std::vector<long double> typeB = Layout(M());
    Run();
    EXPECT_EQ(M().NumeralType_, 1);
    EXPECT_EQ(Layout(M()), typeB);

    // A plain window: its mode takes the plain layout; the sphere window then the sphere one.
    const int plain = model.NewWindow();
    model.SetImage(plain, Ramp(64, 64));
    // An axis attribute makes this window plain, although the figure is still in sphere mode from
    // the previous window.
    model.SetNumber(plain, "__Axis.X.Min", 0, 0);
    model.SetCurrentWindow(plain);
    Run();
    EXPECT_EQ(M().Mode, 0);
    // Width, left, right, top and bottom, in the order that Layout returns them.
    EXPECT_EQ(Layout(M()), (std::vector<long double>{70, 15, 2, 2, 15}));
    model.SetCurrentWindow(window);
    Run();
    EXPECT_EQ(M().Mode, 1);
    // Passing through the plain window costs the edited width of 55: returning to the sphere is a
    // change of mode and brings the default layout back.
    EXPECT_EQ(Layout(M()), DefaultLayoutOf(M()));
}

TEST_F(Dialog, PlaneValuesShowAndSurvive)
{
    // Both direction vectors are stored as zero vectors, which have no direction. The dialog shows
    // the defaults (0, 0, 1) and (1, 0, 0) in their place.
    for (const char* key : {"__Plane.Nx", "__Plane.Ny", "__Plane.Nz", "__Plane.Xx", "__Plane.Xy", "__Plane.Xz"})
        model.SetNumber(window, key, 0, 0);
    // Stored in metres and shown in ångström, hence the text "2". The refresh converts it back, so
    // the window's value survives the round trip.
    model.SetNumber(window, "__Plane.Distance_m", 0, 2e-10);
    Run();
    EXPECT_EQ(form->Edit11->Text(), "2");
    EXPECT_EQ((std::vector<std::string>{form->Edit5->Text(), form->Edit6->Text(), form->Edit7->Text()}),
              (std::vector<std::string>{"0", "0", "1"}));
    EXPECT_EQ((std::vector<std::string>{form->Edit8->Text(), form->Edit9->Text(), form->Edit10->Text()}),
              (std::vector<std::string>{"1", "0", "0"}));
    Refresh();
    EXPECT_NEAR(double(M().PlaneDistance_m), 2e-10, 1e-24);
}

TEST(MemoLines, SplitAtCarriageReturns)
{
    // A line feed after a carriage return belongs to the same line end. An empty line in the
    // middle is kept, but a final line end adds no empty line, and an empty text gives no lines at
    // all.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\rb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a", {"a"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Starts with old content to show that the lines are replaced and not appended to.
        std::vector<std::string> lines{"old"};
        TextToLines(c.text, lines);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST_F(Dialog, ItalicBoldNumeralFontSurvivesARefresh)
{
    // The flags pass through the label's font: Run writes them into its style and the refresh
    // reads them back. Both are set at once, so losing one while converting the other would show.
    M().NumeralFont.IsItalic = true;
    M().NumeralFont.IsBold = true;
    Run();
    EXPECT_EQ(form->Label4->Font()->Style(), TFontStyles(fsItalic | fsBold));
    Refresh();
    EXPECT_TRUE(M().NumeralFont.IsItalic);
    EXPECT_TRUE(M().NumeralFont.IsBold);
    EXPECT_FALSE(M().NumeralFont.IsUnerline);
}

TEST_F(Dialog, PenWidthItemOneDotDotFiveEndsTheReadBack)
{
    Run();
    vcl::testing::Reset();
    const long double pen = M().PenWidth_mm;
    // The text "1..5" is not a number, so the read-back ends at the pen width. The mark line below
    // is valid but comes later in the order and never reaches the model.
    form->ComboBox2->SetText("1..5");
    form->Memo1->Lines()->Add("c,1,2,3,4,0,0.5,00FF00");
    Refresh();
    EXPECT_EQ(M().PenWidth_mm, pen);
    EXPECT_TRUE(M().Marks.empty());
    EXPECT_TRUE(pixtest::Messages().empty());
}

TEST_F(Dialog, AutoRules)
{
    Run();
    // Three kinds of control: the mode group refreshes on exit even with the automatic update off,
    // ordinary fields refresh only with it on, and the tick lengths and plane vectors do not
    // refresh on exit at all. The events are fired through the control's own handler slot, so a
    // missing binding fails as well.
    const struct {
        const char* what;
        std::function<void(TFMPixtable*)> event;
        bool autoOn, refreshes;
    } cases[] = {
        {"RadioGroup5 exit, auto off", [](TFMPixtable* f) { vcl::Fire(f->RadioGroup5->OnExit, f->RadioGroup5); }, false, true},
        {"LabeledEdit1 exit", [](TFMPixtable* f) { vcl::Fire(f->LabeledEdit1->OnExit, f->LabeledEdit1); }, true, true},
        {"LabeledEdit1 exit, auto off", [](TFMPixtable* f) { vcl::Fire(f->LabeledEdit1->OnExit, f->LabeledEdit1); }, false, false},
        {"LabeledEdit22 exit", [](TFMPixtable* f) { vcl::Fire(f->LabeledEdit22->OnExit, f->LabeledEdit22); }, true, true},
        {"ComboBox2 exit", [](TFMPixtable* f) { vcl::Fire(f->ComboBox2->OnExit, f->ComboBox2); }, true, true},
        {"Edit2 exit", [](TFMPixtable* f) { vcl::Fire(f->Edit2->OnExit, f->Edit2); }, true, true},
        {"Edit11 exit", [](TFMPixtable* f) { vcl::Fire(f->Edit11->OnExit, f->Edit11); }, true, true},
        {"CheckBox1 click", [](TFMPixtable* f) { vcl::Fire(f->CheckBox1->OnClick, f->CheckBox1); }, true, true},
        {"RadioGroup2 click", [](TFMPixtable* f) { vcl::Fire(f->RadioGroup2->OnClick, f->RadioGroup2); }, true, true},
        {"ComboBox3 change", [](TFMPixtable* f) { vcl::Fire(f->ComboBox3->OnChange, f->ComboBox3); }, true, true},
        {"LabeledEdit10 exit", [](TFMPixtable* f) { vcl::Fire(f->LabeledEdit10->OnExit, f->LabeledEdit10); }, true, false},
        {"LabeledEdit11 exit", [](TFMPixtable* f) { vcl::Fire(f->LabeledEdit11->OnExit, f->LabeledEdit11); }, true, false},
        {"Edit5 exit", [](TFMPixtable* f) { vcl::Fire(f->Edit5->OnExit, f->Edit5); }, true, false},
        {"Edit10 exit", [](TFMPixtable* f) { vcl::Fire(f->Edit10->OnExit, f->Edit10); }, true, false},
    };
    for (const auto& c : cases) {
        form->CheckBox3->SetChecked(c.autoOn);
        host.calls.clear();
        c.event(form);
        // A refresh writes the axis attributes back to the window, so the first of these writes
        // serves as its sign.
        const bool refreshed =
            std::find(host.calls.begin(), host.calls.end(), "SetNumber __Axis.X.Min") != host.calls.end();
        EXPECT_EQ(refreshed, c.refreshes) << c.what;
    }
}

TEST_F(Dialog, AddAppendsTheMarkLineOnlyWithAShape)
{
    Run();
    // No shape is chosen yet, so the click must leave the memo empty.
    form->Button2Click(form->Button2);
    EXPECT_EQ(form->Memo1->Lines()->Count(), 0);
    form->ComboBox1->SetItemIndex(3);
    // The text is not a number, yet it goes into the mark line unchanged as the second item;
    // adding a line does not check its values.
    form->LabeledEdit12->SetText("ab");
    form->CheckBox3->SetChecked(false);
    form->Button2Click(form->Button2);
    ASSERT_EQ(form->Memo1->Lines()->Count(), 1);
    EXPECT_EQ(form->Memo1->Lines()->Strings(0), "r,ab,90,20,20,0,0.5,00FF00");
}

TEST_F(Dialog, ZoomChangeWithAutoOffKeepsTheImage)
{
    Run();
    const int width = form->Image1->Picture()->Bitmap()->Width();
    // Choosing another zoom changes nothing by itself while the automatic update is off; the next
    // refresh then shows the 300 dpi bitmap.
    form->CheckBox3->SetChecked(false);
    form->ComboBox3->SetItemIndex(2);
    form->ComboBox3Change(form->ComboBox3);
    EXPECT_EQ(form->Image1->Picture()->Bitmap()->Width(), width);
    Refresh();
    EXPECT_EQ(form->Image1->Picture()->Bitmap()->Width(), GetPrintoutImage()->Bitmap300->Width());
}

TEST_F(Dialog, ClusterFileFillsTheListsAndSitesAreEdited)
{
    Run();
    form->ListBox1Click(form->ListBox1);   // nothing loaded: nothing happens
    EXPECT_EQ(form->Edit3->Text(), "");

    // Well-formed XML with a foreign root element: it is refused with a message and the lists stay
    // empty.
    const std::string other = program.dir.Write("other.xml_cl", "<?xml version=\"1.0\"?>\r\n<other></other>\r\n");
    vcl::testing::answers().File(other);
    form->Button4Click(form->Button4);
    EXPECT_EQ(pixtest::Messages(), std::vector<std::string>{"This is not ZORV cluster file"});
    EXPECT_EQ(form->CheckListBox1->Count(), 0);

    vcl::testing::answers().File(std::string(VQ_SOURCE_DIR) + "/examples/cu_fcc_small.xml_cl");
    host.calls.clear();
    // Even with the automatic update off, a successful load redraws the figure, as the axis write
    // checked below shows.
    form->CheckBox3->SetChecked(false);
    form->Button4Click(form->Button4);
    EXPECT_GT(form->CheckListBox1->Count(), 0);
    ASSERT_GT(form->ListBox1->Count(), 0);
    EXPECT_EQ(form->Label15->Caption(), "cu_fcc_small.xml_cl");
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "SetNumber __Axis.X.Min"), host.calls.end());

    form->ListBox1->SetItemIndex(0);
    form->ListBox1Click(form->ListBox1);
    // A copy, because the map entry itself is edited below. The attributes are ordered by key, so
    // the first entry belongs to row 0 of the list.
    const VqAtomAttribute loaded = M().AtomAttributes.begin()->second;
    EXPECT_EQ(form->Edit3->Text(), FloatToStr(double(loaded.PenWidth_mm)));
    EXPECT_EQ(form->Edit4->Text(), FloatToStr(double(loaded.Radius_m * 1e10L)));
    EXPECT_EQ(form->CheckBox2->Checked(), loaded.Visible);
    // Selection is set apart from the item index: the button applies the edits to the selected
    // rows, while the index above served to show one.
    form->ListBox1->SetSelected(0, true);
    form->Edit3->SetText("1.5");
    form->Edit4->SetText("2");
    form->CheckBox2->SetChecked(false);
    form->Button5Click(form->Button5);
    const VqAtomAttribute& first = M().AtomAttributes.begin()->second;
    EXPECT_EQ(double(first.PenWidth_mm), 1.5);
    // The radius is typed in ångström and stored in metres.
    EXPECT_NEAR(double(first.Radius_m), 2e-10, 1e-22);
    EXPECT_FALSE(first.Visible);
}

VqAtomPosition Site(const std::string& name, long double z_angstrom)
{
    // Sites lie on the z axis, so the distance between two of them is simply the difference of
    // their z values.
    VqAtomPosition a;
    LDoubleMatrix p(3);
    p.X() = 0;
    p.Y() = 0;
    p.Z() = z_angstrom;
    a.SetPositionAngstrom(p);
    a.name = name;
    a.atom = "Cu";
    return a;
}

std::vector<std::string> Lines(const TStrings* items)
{
    std::vector<std::string> out;
    for (int i = 0; i < items->Count(); ++i) out.push_back(items->Strings(i));
    return out;
}

// A file whose last cluster fails the distance check: the clusters read are kept, and the
// structure list, the atom attributes and the dialog's lists are rebuilt from them.
TEST_F(Dialog, ClusterFileFailingTheDistanceCheckListsTheClustersKept)
{
    Run();
    form->CheckBox3->SetChecked(false);
    // The file object goes out of scope when the lambda returns, before the dialog opens the path.
    const auto write = [&](const std::string& name, VqDocCluster clusters) {
        VqBarnFile file(program.dir.File(name), "w");
        ExchangeClusterList(clusters, file);
        return program.dir.File(name);
    };
    vcl::testing::answers().File(write("two.xml_cl", {{Site("A", 0), Site("B", 2)}, {Site("A", 0), Site("B", 2)}}));
    form->Button4Click(form->Button4);
    ASSERT_EQ(M().StructureNames, (std::vector<std::string>{"Cluster 0", "Cluster 1"}));
    // Leaves a changed attribute behind; after the next load every site must be visible again.
    M().AtomAttributes.begin()->second.Visible = false;

    vcl::testing::Reset();
    host.calls.clear();
    // Clusters of two, one and two sites. The pair in the first is 2.5 Å apart and passes; the
    // pair in the last is 0.4 Å apart, below the limit of 0.5 Å, and fails.
    const std::string close = write("close.xml_cl", {{Site("C", 0), Site("D", 2.5L)}, {Site("E", 0)},
                                                     {Site("F", 0), Site("G", 0.4L)}});
    vcl::testing::answers().File(close);
    form->Button4Click(form->Button4);
    EXPECT_EQ(pixtest::Messages(), std::vector<std::string>{"Atomic distance should be larger thatn 0.5A 0.vs.1"});
    // The failing cluster is kept too, not just the two before it.
    ASSERT_EQ(M().Clusters.size(), 3u);
    const std::vector<std::string> names = {"Cluster 0", "Cluster 1", "Cluster 2"};
    EXPECT_EQ(M().StructureNames, names);
    EXPECT_EQ(M().StructureVisible, (std::vector<bool>{true, true, true}));
    // A key joins the structure name and the site name, so equal site names in different clusters
    // stay separate.
    const std::vector<std::string> keys = {"Cluster 0:C", "Cluster 0:D", "Cluster 1:E", "Cluster 2:F", "Cluster 2:G"};
    std::vector<std::string> modelKeys;
    for (const auto& [key, attribute] : M().AtomAttributes) {
        modelKeys.push_back(key);
        EXPECT_TRUE(attribute.Visible) << key;
        EXPECT_EQ(attribute.PenWidth_mm, 0.5L) << key;
    }
    EXPECT_EQ(modelKeys, keys);
    EXPECT_EQ(Lines(form->CheckListBox1->Items()), names);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(form->CheckListBox1->Checked(i)) << i;
    EXPECT_EQ(Lines(form->ListBox1->Items()), keys);
    // The caption changes to the new file although its check failed, since the lists now show its
    // clusters.
    EXPECT_EQ(form->Label15->Caption(), "close.xml_cl");
    // No REFRESH after a failed load.
    EXPECT_TRUE(host.AttributeCalls().empty());
}

// A refused default parameter file is reported at start-up, and the dialog goes on with the
// defaults; a good one loads without a word.
TEST_F(Dialog, RefusedDefaultParameterFileIsReportedAtStartUp)
{
    VqMatrixNumeral saved;
    // Width 55 and the name "saved" differ from the defaults of 70 and an empty name, so the
    // checks can tell a loaded file from a refused one.
    saved.ImageWidth_mm = 55;
    saved.XName = "saved";
    ASSERT_TRUE(SaveParameters(saved, program.ParameterFile()));
    const std::string good = vqtest::ReadBytes(program.ParameterFile());
    const std::string prefix = "The parameter file " + program.ParameterFile() + " is refused: ";
    const std::string suffix = ". The default parameters are used.";
    // Each refused text is the good file with one defect or a foreign or truncated one. With the
    // late bad number the width of 55 has already been read when the error comes, and the defaults
    // must still apply in full: a refused file leaves no partial values.
    const struct {
        std::string what, text, message;
    } cases[] = {
        {"good", good, ""},
        {"nan width", vqtest::ReplaceContent(good, "ImageWidth_mm", "nan"), "ImageWidth_mm is not a finite number"},
        {"700 mm", vqtest::ReplaceContent(good, "ImageWidth_mm", "700"), "ImageWidth_mm must be above 0 and at most 200 mm"},
        {"late bad number", vqtest::ReplaceContent(good, "GridPenWidth_", "thin"), "This is not double"},
        {"other root", "<?xml version=\"1.0\"?>\r\n<other><Mode>1</Mode></other>\r\n", "it is not a parameter file"},
        {"broken", good.substr(0, good.size() / 2), "Illigal Tag Structure"},
    };
    for (const auto& c : cases) {
        delete form;
        // Keeps TearDown from deleting the old dialog again if a step before the new one throws.
        form = nullptr;
        vqtest::WriteBytes(program.ParameterFile(), c.text);
        // Must precede the constructor, because that is where the file is read and the refusal
        // reported.
        vcl::testing::Reset();
        form = new TFMPixtable(Application);
        const bool refused = !c.message.empty();
        EXPECT_EQ(pixtest::Messages(), refused ? std::vector<std::string>{prefix + c.message + suffix}
                                               : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(M().ImageWidth_mm, refused ? 70 : 55) << c.what;
        EXPECT_EQ(M().XName, refused ? "" : "saved") << c.what;
    }
}

TEST_F(Dialog, SetDefaultParameter)
{
    Run();
    // Changed directly in the model, so the command has to restore the model and also update the
    // field.
    M().ImageWidth_mm = 5;
    form->Setdefaultparameter1Click(nullptr);
    EXPECT_EQ(double(M().ImageWidth_mm), 70);
    EXPECT_EQ(double(M().LeftMargin_mm), 15);
    EXPECT_EQ(form->LabeledEdit1->Text(), "70");

    // The defaults depend on the figure: with the sphere mode, type B scales and these pen and
    // tick values the command gives another width and other margins than above.
    form->RadioGroup5->SetItemIndex(1);
    form->RadioGroup1->SetItemIndex(1);
    form->ComboBox2->SetText("0.5");
    form->LabeledEdit11->SetText("2");
    Refresh();
    form->Setdefaultparameter1Click(nullptr);
    EXPECT_EQ(double(M().ImageWidth_mm), 50);
    EXPECT_EQ(double(M().TopMargin_mm), 3);
    EXPECT_EQ(double(M().BottomMargin_mm), 5.5);
    EXPECT_EQ(double(M().LeftMargin_mm), 12);
    EXPECT_EQ(double(M().RightMargin_mm_), 3);
}

TEST_F(Dialog, ExportsAndClipboard)
{
    // Before any drawing: refused.
    vcl::testing::answers().File(program.dir.File("early.jpg"));
    // Nothing has been drawn, so there is no bitmap. Both commands refuse with one message each,
    // and no file is created.
    form->Save300dpiimage1Click(nullptr);
    form->Copy300dpiimagetoClipbord1Click(nullptr);
    EXPECT_FALSE(FileExists(program.dir.File("early.jpg")));
    ASSERT_EQ(pixtest::Messages().size(), 2u);
    vcl::testing::Reset();

    Run();
    const TBitmap* b300 = GetPrintoutImage()->Bitmap300;
    const TBitmap* b75 = GetPrintoutImage()->Bitmap75;
    // Removes just the last extension, and a dot in the directory part does not count as one.
    EXPECT_EQ(ProposedExportName("scan.01.xml"), "scan.01");
    EXPECT_EQ(ProposedExportName("dir.v2/scan"), "dir.v2/scan");
    TFMPixtable* f = form;
    // The commands named 72 dpi export the same bitmap that the dialog shows, Bitmap75. Reading
    // the files back compares their size with the source bitmap.
    const struct {
        std::function<void()> command;
        const char* file;
        const TBitmap* bitmap;
    } cases[] = {
        {[f] { f->Save300dpiimage1Click(nullptr); }, "a300.jpg", b300},
        {[f] { f->Save72dpiimage1Click(nullptr); }, "a75.jpg", b75},
        {[f] { f->SaveBMP300dpiimage1Click(nullptr); }, "b300.bmp", b300},
        {[f] { f->SaveBMP72dipimage1Click(nullptr); }, "b75.bmp", b75},
    };
    for (const auto& c : cases) {
        vcl::testing::answers().File(program.dir.File(c.file));
        c.command();
        const QImage read(QString::fromStdString(program.dir.File(c.file)));
        EXPECT_EQ(read.width(), c.bitmap->Width()) << c.file;
        EXPECT_EQ(read.height(), c.bitmap->Height()) << c.file;
    }
    // The two BMP exports ran after this one and have not changed the name, so the JPEG dialog
    // keeps its own.
    EXPECT_EQ(form->SaveDialog1->FileName(), program.dir.File("a75.jpg"));
    EXPECT_EQ(b300->Width(), 4 * b75->Width());

    form->Copy300dpiimagetoClipbord1Click(nullptr);
    TBitmap clip;
    Clipboard()->GetBitmap(&clip);
    EXPECT_EQ(clip.Width(), b300->Width());
    EXPECT_EQ(clip.Height(), b300->Height());
}

TEST_F(Dialog, LoadParametersShowsTheValues)
{
    Run();
    VqMatrixNumeral saved;
    // Differs from the current width, so both the field and the redrawn figure have to change.
    saved.ImageWidth_mm = 44;
    saved.MainTickLength = 4.5;
    const std::string file = program.dir.File("saved.xml_pt");
    ASSERT_TRUE(SaveParameters(saved, file));
    vcl::testing::answers().File(file);
    form->Loadparameters1Click(nullptr);
    EXPECT_EQ(form->LabeledEdit1->Text(), "44");
    EXPECT_EQ(form->LabeledEdit10->Text(), "4.5");
    EXPECT_EQ(double(M().ImageWidth_mm), 44);
    // Loading also redraws: the width of the new picture is the image width plus the left and
    // right margins.
    EXPECT_NEAR(GetPrintoutImage()->WidthMm, 44 + M().LeftMargin_mm + M().RightMargin_mm_, 1e-9);
}

}  // namespace
