/*
 * Turns a computed image and its settings into a printed figure: picture, frame, ticks, numerals,
 * titles, marks and atom outlines, laid out in millimetres with y growing upwards from the bottom
 * margin. Render drives the drawing: it derives the sheet size from the bitmap, sizes and
 * allocates the surface, paints the image and then, by Mode, either the plain overlays with linear
 * axes or the sphere overlays with an angular scale. The drawing steps share the layout members,
 * so ComputeLayout has to run before them, and what is drawn later covers what was drawn earlier.
 * Settings travel through one exchange method for both loading and saving, and a loaded set is
 * checked in full before it replaces the current one.
 */
#include "pixtable/Matrixnumeral.h"

#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "physics/Docspheremap.h"
#include "pixtable/Printoutimage.h"
#include "pixtable/Quaternion.h"
#include "pixtable/Rotcatozx.h"
#include "platform/vcl/Graphics.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"

namespace {

// Loading and saving both open this root, so a changed name makes LoadParameters return false for
// files written under the old one.
const char* const kParameterRoot = "pix_table";

// The range of a setting read from a parameter file. Lengths are bounded so that the largest
// figure of a square image, 300 x 300 mm, takes about 400 MB at 900 dpi.
struct SettingRange {
    long double lo;
    bool aboveLo;  // lo itself is refused
    long double hi;
    bool belowHi;  // hi itself is refused
    const char* unit;
};

// Both ends are chosen per setting: an image width of 0 is refused and 200 accepted, a margin of 0
// is accepted, and a cone angle of exactly 180 is refused.
constexpr SettingRange kImageWidth{0, true, 200, false, "mm"};
constexpr SettingRange kMargin{0, false, 50, false, "mm"};
constexpr SettingRange kLength{-50, false, 50, false, "mm"};
constexpr SettingRange kPenWidth{0, false, 10, false, "mm"};
constexpr SettingRange kFontSize{0, true, 200, false, "pt"};
constexpr SettingRange kConeAngle{0, true, 180, true, "degrees"};
// The sphere-mode drawing refuses minor steps below 1 degree.
constexpr SettingRange kMinorStep{1, false, 360, false, "degrees"};
constexpr SettingRange kMajorStep{0, true, 360, false, "degrees"};

// Throws a message built from the same range it tests, for example "ImageWidth_mm must be above 0
// and at most 200 mm". Finiteness is tested first, so the range comparisons see ordinary numbers.
void RequireRange(long double value, const std::string& name, const SettingRange& r)
{
    RequireFinite(value, name);
    // The tests are written as negated acceptances, so a value that compares false with everything
    // would count as out of range.
    const bool low = r.aboveLo ? !(value > r.lo) : !(value >= r.lo);
    const bool high = r.belowHi ? !(value < r.hi) : !(value <= r.hi);
    if (low || high)
        throw std::logic_error(name + " must be " + (r.aboveLo ? "above " : "at least ") + VqFormatC("%.8Lg", r.lo) +
                               (r.belowHi ? " and below " : " and at most ") + VqFormatC("%.8Lg", r.hi) + " " +
                               r.unit);
}

// Every number of the settings finite, and the sizes within the ranges above; the axis range and
// the derived sizes, which the next run and render replace, need only be finite.
void CheckParameters(const VqMatrixNumeral& m)
{
    if (m.MapType < 0 || m.MapType > 3) throw std::logic_error("MapType must be 0, 1, 2 or 3");
    const std::pair<const char*, long double> finite[] = {
        {"Width_mm", m.Width_mm}, {"Height_mm", m.Height_mm}, {"ImageHeight_mm", m.ImageHeight_mm},
        {"XMin", m.XMin},         {"XMax", m.XMax},           {"YMin", m.YMin},
        {"YMax", m.YMax},
    };
    for (const auto& [name, value] : finite) RequireFinite(value, name);
    // The tuples refer to the range constants rather than copying them. A number added to
    // ExchangeParameters needs a row here or in the list above, or it is loaded unchecked.
    const std::tuple<const char*, long double, const SettingRange&> ranged[] = {
        {"ImageWidth_mm", m.ImageWidth_mm, kImageWidth},
        {"BottomMargin_mm", m.BottomMargin_mm, kMargin},
        {"LeftMargin_mm", m.LeftMargin_mm, kMargin},
        {"TopMargin_mm", m.TopMargin_mm, kMargin},
        {"RightMargin_mm_", m.RightMargin_mm_, kMargin},
        {"MainTickLength", m.MainTickLength, kLength},
        {"SubTickLength", m.SubTickLength, kLength},
        {"XNumeralDistance", m.XNumeralDistance, kLength},
        {"YNumeralDistance", m.YNumeralDistance, kLength},
        {"XTitleDistance_mm", m.XTitleDistance_mm, kLength},
        {"YTitleDistance_mm", m.YTitleDistance_mm, kLength},
        {"PenWidth_mm", m.PenWidth_mm, kPenWidth},
        {"NumeralFont Size_pt", m.NumeralFont.Size_pt, kFontSize},
        {"AxisTitleFont Size_pt", m.AxisTitleFont.Size_pt, kFontSize},
        {"SmMaxAngle_deg", m.SmMaxAngle_deg, kConeAngle},
        {"SmTickMinorStep", m.SmTickMinorStep, kMinorStep},
        {"SmTickMajorStep", m.SmTickMajorStep, kMajorStep},
        {"GridPenWidth_", m.GridPenWidth_, kPenWidth},
    };
    for (const auto& [name, value, range] : ranged) RequireRange(value, name, range);
    // Marks are counted from 0 in the messages, as in "X_ of mark 2". Positions, radii and the
    // angle may take any finite value; the pen width alone has a range.
    for (size_t k = 0; k < m.Marks.size(); ++k) {
        const VqMNMark& mark = m.Marks[k];
        const std::string of = " of mark " + std::to_string(k);
        for (const auto& [name, value] : {std::pair<const char*, long double>{"X_", mark.X_}, {"Y_", mark.Y_},
                                          {"R1_", mark.R1_}, {"R2_", mark.R2_}, {"Angle_deg_", mark.Angle_deg_}})
            RequireFinite(value, name + of);
        RequireRange(mark.PenWidth_mm_, "PenWidth_mm_" + of, kPenWidth);
    }
}

}  // namespace

// Starts with the plane normal (0, 0, 1) and the in-plane axis (1, 0, 0), the pair DrawAtomsPlain
// hands to its rotation. Each vector is sized and cleared before its one non-zero component is
// set.
VqMatrixNumeral::VqMatrixNumeral()
{
    PlaneNormal.SetVectorSize(3);
    PlaneNormal.Clear();
    PlaneNormal.SetZ(1);
    PlaneXAxis.SetVectorSize(3);
    PlaneXAxis.Clear();
    PlaneXAxis.SetX(1);
}

// Serves both directions: LoadParameters passes a file opened for reading, SaveParameters one
// opened for writing, and the same calls run in the same order. That is why it takes the members
// by reference and cannot be const. Returns false, with no setting exchanged, when the root cannot
// be opened. The plane vectors, clusters and atom attributes are not part of the exchange.
bool VqMatrixNumeral::ExchangeParameters(VqBarnXml& xml, const std::string& root)
{
    if (!xml.OpenRack(root)) return false;
    auto exchangeLong = [&](const char* key, int32_t& v) { xml.ExchangeLong(key, v, v); };
    auto exchangeExtended = [&](const char* key, long double& v) { xml.ExchangeLongDouble(key, v, v); };
    auto exchangeText = [&](const char* key, std::string& v) { xml.ExchangeString(key, v, v); };

    exchangeLong("Mode", Mode);
    exchangeLong("MapType", MapType);
    exchangeLong("NumeralType_", NumeralType_);
    exchangeExtended("Width_mm", Width_mm);
    exchangeExtended("Height_mm", Height_mm);
    exchangeExtended("ImageWidth_mm", ImageWidth_mm);
    exchangeExtended("ImageHeight_mm", ImageHeight_mm);
    exchangeExtended("BottomMargin_mm", BottomMargin_mm);
    exchangeExtended("LeftMargin_mm", LeftMargin_mm);
    exchangeExtended("TopMargin_mm", TopMargin_mm);
    exchangeExtended("RightMargin_mm_", RightMargin_mm_);
    exchangeExtended("XMin", XMin);
    exchangeExtended("XMax", XMax);
    exchangeExtended("YMin", YMin);
    exchangeExtended("YMax", YMax);
    exchangeExtended("MainTickLength", MainTickLength);
    exchangeExtended("SubTickLength", SubTickLength);
    exchangeExtended("XNumeralDistance", XNumeralDistance);
    exchangeExtended("YNumeralDistance", YNumeralDistance);
    exchangeExtended("XTitleDistance_mm", XTitleDistance_mm);
    exchangeExtended("YTitleDistance_mm", YTitleDistance_mm);
    exchangeText("XUnit", XUnit);
    exchangeText("XName", XName);
    exchangeText("YUnit", YUnit);
    exchangeText("YName", YName);
    exchangeLong("PenColor", PenColor);
    exchangeExtended("PenWidth_mm", PenWidth_mm);
    NumeralFont.Exchange(xml, "NumeralFont");
    AxisTitleFont.Exchange(xml, "AxisTitleFont");
    exchangeExtended("SmMaxAngle_deg", SmMaxAngle_deg);
    exchangeExtended("SmTickMinorStep", SmTickMinorStep);
    exchangeExtended("SmTickMajorStep", SmTickMajorStep);
    xml.ExchangeBool("GridEnabled", GridEnabled, GridEnabled);
    exchangeLong("GridColor", GridColor);
    exchangeExtended("GridPenWidth_", GridPenWidth_);
    ExchangeMarkList(xml, "list_mnmark", "i", Marks);
    xml.CloseRack(root);
    return true;
}

bool LoadParameters(VqMatrixNumeral& model, const std::string& fileName)
{
    // Read into a copy and checked there, so that a refused file leaves every setting as it was.
    VqMatrixNumeral loaded = model;
    {
        // The inner block ends the file object's life before the checks run and before the model
        // is replaced.
        VqBarnFile file(fileName, "r");
        if (!loaded.ExchangeParameters(file, kParameterRoot)) return false;
    }
    // Throws on the first bad value; the model is assigned after this line, so an exception leaves
    // it as it was.
    CheckParameters(loaded);
    model = std::move(loaded);
    return true;
}

bool SaveParameters(VqMatrixNumeral& model, const std::string& fileName)
{
    VqBarnFile file(fileName, "w");
    return model.ExchangeParameters(file, kParameterRoot);
}

// Overwrites the image width and the four margins, choosing by Mode and, outside mode 0, by
// NumeralType_. The margins of the other modes are computed from pen width, tick lengths and
// numeral size, so those have to be set beforehand. The sheet size itself follows later, in
// ComputeLayout.
void SetDefaultLayout(VqMatrixNumeral& model)
{
    const long double P = model.PenWidth_mm, S = model.SubTickLength, M = model.MainTickLength;
    const long double F = model.NumeralFont.Size_pt;
    if (model.Mode == 0) {
        model.ImageWidth_mm = 70;
        model.TopMargin_mm = 2;
        model.BottomMargin_mm = 15;
        model.LeftMargin_mm = 15;
        model.RightMargin_mm_ = 2;
    } else if (model.NumeralType_ == 0) {  // TYPE A
        model.ImageWidth_mm = 50;
        model.TopMargin_mm = 2 * P + S;
        // Room for the ruler of DrawSphereScaleA, which lies S + M below the image, plus the
        // numerals under it. With S = 2, M = 2 and a 10 pt font this gives 2 + 2 + 7.5 = 11.5 mm.
        model.BottomMargin_mm = S + M + 0.75L * F;
        model.LeftMargin_mm = 2 * P + S + 3;
        model.RightMargin_mm_ = 2 * P + S + 3;
    } else {  // TYPE B
        model.ImageWidth_mm = 50;
        model.TopMargin_mm = 2 * P + S;
        model.BottomMargin_mm = S + P + 3;
        model.LeftMargin_mm = 12;
        model.RightMargin_mm_ = 2 * P + S;
    }
}

bool SetDefaultLayoutOnChange(VqMatrixNumeral& model, int32_t mode, int32_t numeralType)
{
    if (model.Mode == mode && model.NumeralType_ == numeralType) return false;
    SetDefaultLayout(model);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The figure

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// XMin and XMax are the values at the centres of the first and last of n pixel columns: the
// image rectangle reaches half a step further on each side. False when the axis has no scale
// (a single column or an empty range).
bool AxisEdges(long double vmin, long double vmax, int32_t n, long double& lo, long double& hi)
{
    // One column would divide by zero below, and equal ends would give a scale of zero length. For
    // 11 columns from 0 to 10 the step is 1 and the edges become -0.5 and 10.5.
    if (n < 2 || !(vmax != vmin)) return false;
    const long double d = (vmax - vmin) / (n - 1);
    lo = vmin - 0.5L * d;
    hi = vmax + 0.5L * d;
    // Catches infinite or NaN ends as well as an overflow in the step. Callers must not use lo and
    // hi after a false.
    return std::isfinite(lo) && std::isfinite(hi);
}

// Calls tick(t) for t = k s in [lo, hi), t accumulating step by step.
template <class F>
void WalkTicks(long double lo, long double hi, long double s, F&& tick)
{
    // A step of 0, which ChooseTickSteps gives for an empty range, draws no ticks here instead of
    // looping for ever.
    if (!(s > 0) || !std::isfinite(lo) || !std::isfinite(hi)) return;
    // The first multiple of s not below lo: for lo = 0.7 and s = 0.5 the floor gives 0.5, which is
    // too low, so the walk starts at 1.0. With a descending axis lo exceeds hi and the loop does
    // not run.
    long double t = std::floor(lo / s) * s;
    if (t < lo) t = t + s;
    while (t < hi) {
        tick(t);
        const long double next = t + s;
        if (next == t) return;  // the step is lost against the value
        t = next;
    }
}

}  // namespace

// Ticks are summed step by step, so the one at zero may arrive as a tiny remainder. Anything
// smaller than a ten-thousandth of the axis length is written as 0: on an axis of length 10,
// anything under 0.001.
std::string TickNumeralText(long double t, long double lo, long double hi)
{
    if (std::fabs(static_cast<double>(t)) < std::fabs(static_cast<double>(hi) - static_cast<double>(lo)) * 0.0001)
        t = 0;
    return LongDoubleToString(t);
}

std::string AxisTitleText(const std::string& name, const std::string& unit)
{
    if (unit.empty()) return name;
    return name + " (" + unit + ")";
}

// Splits the range into a power of ten p and a factor r from 1 up to 10, then picks the steps from
// r. A range of 50 gives p = 10 and r = 5, so main 10 and sub 2; a range of 10 gives r = 1, so
// main 2 and sub 1; a range of 95 gives r = 9.5, so main 20 and sub 5. The sign of b - a does not
// matter.
void ChooseTickSteps(long double& main, long double& sub, long double a, long double b)
{
    const double range = std::fabs(static_cast<double>(b) - static_cast<double>(a));
    // An empty, NaN or infinite range has no logarithm to work with; both steps become 0, which
    // WalkTicks takes as no ticks.
    if (!(range > 0) || !std::isfinite(range)) {
        main = sub = 0;
        return;
    }
    double p = std::pow(10.0, std::floor(std::log10(range)));
    // log10 may land a hair below a whole power of ten.
    if (range / p >= 10) p *= 10;
    // The opposite correction, for a logarithm that lands a hair too high. Together the two lines
    // keep r at 1 or above and below 10, as the thresholds below expect.
    if (range / p < 1) p /= 10;
    const double r = range / p;
    if (r < 1.2) {
        main = 0.2 * p;
        sub = 0.1 * p;
    } else if (r < 2.5) {
        main = 0.5 * p;
        sub = 0.1 * p;
    } else if (r < 9) {
        main = 1 * p;
        sub = 0.2 * p;
    } else {
        main = 2 * p;
        sub = 0.5 * p;
    }
}

// Keeps the pixels square: the width in millimetres is a setting and the height follows from the
// bitmap. A bitmap of 200 x 100 pixels at 70 mm becomes 35 mm high, and with mode 0's default
// margins the sheet is 87 x 52 mm. Needs a bitmap of non-zero width, which Render checks first.
void VqMatrixNumeral::ComputeLayout()
{
    const long double w = ImageBitmap->Width(), h = ImageBitmap->Height();
    ImageHeight_mm = h * (ImageWidth_mm / w);
    Height_mm = (ImageHeight_mm + TopMargin_mm) + BottomMargin_mm;
    Width_mm = (ImageWidth_mm + LeftMargin_mm) + RightMargin_mm_;
}

// Throws before touching the surface when there is no bitmap or the image has no columns or rows.
// A Mode other than 0 or 1 yields the bare image.
void VqMatrixNumeral::Render(VqPrintoutImage& surface)
{
    if (!ImageBitmap || ImageBitmap->Width() <= 0 || ImageBitmap->Height() <= 0 || ImageColumns < 1 ||
        ImageRows < 1)
        throw std::logic_error("Image is empty");
    // The order is fixed: the layout gives the sheet size, the size must be set before the surface
    // is allocated, and the drawing needs the allocated surface. The image comes first because the
    // overlays lie on top of it.
    ComputeLayout();
    surface.SetSizeMm(Width_mm, Height_mm);
    surface.Allocate();
    DrawImage(surface);
    if (Mode == 0) {
        // The steps are recomputed from the current axis range on each render, ahead of
        // DrawTicksAndNumerals, which reads them.
        ChooseTickSteps(XMainStep, XSubStep, XMin, XMax);
        ChooseTickSteps(YMainStep, YSubStep, YMin, YMax);
        DrawFrame(surface);
        DrawAtomsPlain(surface);
        DrawMarks(surface);
        DrawTicksAndNumerals(surface);
        DrawAxisTitles(surface);
    } else if (Mode == 1) {
        DrawSphereMode(surface);
    }
    surface.Reduce();
}

// Stretches the whole bitmap over the image rectangle, whose lower left corner is set by the left
// and bottom margins.
void VqMatrixNumeral::DrawImage(VqPrintoutImage& surface)
{
    const long double L = LeftMargin_mm, B = BottomMargin_mm;
    surface.CopyImage({L, B}, {L + ImageWidth_mm, B + ImageHeight_mm}, ImageBitmap->Canvas(),
                      TRect(0, 0, ImageBitmap->Width(), ImageBitmap->Height()));
}

void VqMatrixNumeral::DrawFrame(VqPrintoutImage& surface)
{
    const long double L = LeftMargin_mm, B = BottomMargin_mm;
    surface.SetBrushClear();
    surface.SetPenColor(PenColor);
    surface.SetPenWidthMm(PenWidth_mm);
    surface.SetPenSolid();
    surface.Rectangle(L, B, L + ImageWidth_mm, B + ImageHeight_mm);
}

// Marks are given in axis units and mapped with the edges of the image, not the centres of the
// outer pixels, so they sit on the same scale as the ticks. If either axis has no scale, no mark
// is drawn.
void VqMatrixNumeral::DrawMarks(VqPrintoutImage& surface)
{
    const long double L = LeftMargin_mm, B = BottomMargin_mm, W = ImageWidth_mm, H = ImageHeight_mm;
    long double xa, xb, ya, yb;
    if (!AxisEdges(XMin, XMax, ImageColumns, xa, xb) || !AxisEdges(YMin, YMax, ImageRows, ya, yb)) return;
    surface.SetBrushClear();
    surface.SetPenSolid();
    for (const VqMNMark& m : Marks) {
        const long double x = LinearMap(L, L + W, m.X_, xa, xb);
        const long double y = LinearMap(B, B + H, m.Y_, ya, yb);
        // A length is scaled without the axis offset: R1_ = 2 on an axis 10 units long and 50 mm
        // wide becomes 10 mm. R2_ uses the vertical scale in the same way.
        const long double u = W * m.R1_ / (xb - xa);
        const long double v = H * m.R2_ / (yb - ya);
        const long double angle = m.Angle_deg_ * kPi * (1 / 180.0L);
        surface.SetPenColor(m.PenColor_);
        surface.SetPenWidthMm(m.PenWidth_mm_);
        // Circles and squares take their size from R1_ on the horizontal scale alone, so they keep
        // their shape when the two axes differ in scale. R2_ matters for "e" and "r"; a style
        // outside these four draws nothing.
        if (m.Style_ == "c") surface.Circle(x, y, u);
        else if (m.Style_ == "s") surface.RotatedRectangle(x, y, u, u, angle);
        else if (m.Style_ == "e") surface.RotatedEllipse(x, y, u, v, angle);
        else if (m.Style_ == "r") surface.RotatedRectangle(x, y, u, v, angle);
    }
}

// Draws each axis in two passes, sub ticks first, then main ticks with their numerals. Ticks point
// inwards from both opposite edges, while numerals stand at the bottom and the left. An axis
// without a scale is left out by itself; the other is still drawn.
void VqMatrixNumeral::DrawTicksAndNumerals(VqPrintoutImage& surface)
{
    const long double L = LeftMargin_mm, R = ImageWidth_mm + LeftMargin_mm;
    const long double B = BottomMargin_mm, T = ImageHeight_mm + BottomMargin_mm;
    ApplyFont(surface, NumeralFont);
    surface.SetPenColor(PenColor);
    surface.SetPenWidthMm(PenWidth_mm);
    surface.SetPenSolid();
    // Tick lengths are cut to whole millimetres here, so 1.5 draws as 1 and 0.8 as nothing.
    const long double ls = std::trunc(SubTickLength), lm = std::trunc(MainTickLength);
    // A tick of length 0 draws nothing, as a line to its own start draws nothing.
    auto line = [&](long double x0, long double y0, long double x1, long double y1) {
        if (x0 == x1 && y0 == y1) return;
        surface.MoveTo(x0, y0);
        surface.LineTo(x1, y1);
    };
    long double lo, hi;
    if (AxisEdges(XMin, XMax, ImageColumns, lo, hi)) {
        WalkTicks(lo, hi, XSubStep, [&](long double t) {
            const long double x = LinearMap(L, R, t, lo, hi);
            line(x, B, x, B + ls);
            line(x, T, x, T - ls);
        });
        WalkTicks(lo, hi, XMainStep, [&](long double t) {
            const long double x = LinearMap(L, R, t, lo, hi);
            line(x, B, x, B + lm);
            line(x, T, x, T - lm);
            surface.TextOutCentredBelow(x, B - XNumeralDistance, TickNumeralText(t, lo, hi));
        });
    }
    if (AxisEdges(YMin, YMax, ImageRows, lo, hi)) {
        WalkTicks(lo, hi, YSubStep, [&](long double t) {
            const long double y = LinearMap(B, T, t, lo, hi);
            line(L, y, L + ls, y);
            line(R, y, R - ls, y);
        });
        WalkTicks(lo, hi, YMainStep, [&](long double t) {
            const long double y = LinearMap(B, T, t, lo, hi);
            line(L, y, L + lm, y);
            line(R, y, R - lm, y);
            surface.TextOutLeftOf(L - YNumeralDistance, y, TickNumeralText(t, lo, hi));
        });
    }
}

void VqMatrixNumeral::DrawAxisTitles(VqPrintoutImage& surface)
{
    const long double L = LeftMargin_mm, B = BottomMargin_mm;
    ApplyFont(surface, AxisTitleFont);
    surface.TextOutCentredBelow(L + 0.5L * ImageWidth_mm, B - XTitleDistance_mm, AxisTitleText(XName, XUnit));
    // The angle stays in the surface's state, so it goes back to 0 after the vertical title;
    // otherwise later text would be turned too.
    surface.TextAngle = 90;
    surface.TextOutCentredAbove(L - YTitleDistance_mm, B + 0.5L * ImageHeight_mm, AxisTitleText(YName, YUnit));
    surface.TextAngle = 0;
}

// ---------------------------------------------------------------------------------------------
// The atom overlay

void VqMatrixNumeral::RebuildStructureList()
{
    const size_t n = Clusters.size();
    StructureNames.resize(n);
    StructureVisible.resize(n, false);
    // Makes each cluster visible again, so earlier choices to hide one are lost on a rebuild.
    for (size_t i = 0; i < n; ++i) {
        StructureNames[i] = "Cluster " + LongToString(static_cast<int32_t>(i));
        StructureVisible[i] = true;
    }
}

namespace {

// The key that ties a site to its attributes. RebuildAtomAttributes stores under it and
// ForEachVisibleAtom looks up with it, so both have to go through this function.
std::string SiteKey(size_t cluster, const VqAtomPosition& site)
{
    return "Cluster " + LongToString(static_cast<int32_t>(cluster)) + ":" + site.name;
}

}  // namespace

// Discards the attributes in use and gives each distinct key the same defaults. Sites of one
// cluster that share a name also share one entry.
void VqMatrixNumeral::RebuildAtomAttributes()
{
    AtomAttributes.clear();
    for (size_t i = 0; i < Clusters.size(); ++i)
        for (const VqAtomPosition& site : Clusters[i]) {
            const std::string key = SiteKey(i, site);
            if (AtomAttributes.count(key)) continue;
            VqAtomAttribute a;
            a.Name = key;
            a.Color = 0x00FF00;
            a.PenWidth_mm = 0.5L;
            a.Radius_m = 5e-11L;
            a.Visible = true;
            AtomAttributes.emplace(key, a);
        }
}

// Calls draw(site, attribute) in cluster order, then site order, leaving out hidden clusters and
// hidden atoms. It works even when the lists were not rebuilt after the clusters changed: a
// cluster beyond the end of StructureVisible counts as visible, and a site without an entry gets a
// default-constructed attribute.
template <class F>
void VqMatrixNumeral::ForEachVisibleAtom(F&& draw) const
{
    for (size_t i = 0; i < Clusters.size(); ++i) {
        if (i < StructureVisible.size() && !StructureVisible[i]) continue;
        for (const VqAtomPosition& site : Clusters[i]) {
            const auto found = AtomAttributes.find(SiteKey(i, site));
            const VqAtomAttribute a = found != AtomAttributes.end() ? found->second : VqAtomAttribute();
            if (!a.Visible) continue;
            draw(site, a);
        }
    }
}

void VqMatrixNumeral::DrawAtoms(VqPrintoutImage& surface)
{
    if (Mode == 0) DrawAtomsPlain(surface);
    else if (Mode == 1) DrawAtomsSphere(surface);
}

// Builds the rotation into the plane's frame once and reuses it for all atoms. The plane normal
// and the in-plane axis must be set before the build.
void VqMatrixNumeral::DrawAtomsPlain(VqPrintoutImage& surface)
{
    if (Clusters.empty()) return;
    VqRotCAtoZX rotation;
    rotation.SetVectorC(PlaneNormal);
    rotation.SetVectorA(PlaneXAxis);
    rotation.Build();
    ForEachVisibleAtom([&](const VqAtomPosition& site, const VqAtomAttribute& a) {
        DrawAtomPlain(surface, site, a, rotation);
    });
}

// Outlines an atom that lies in the displayed plane. The axis ranges are compared with positions
// in angstrom, so XMin to YMax must be in that unit for atoms to land in the right place.
void VqMatrixNumeral::DrawAtomPlain(VqPrintoutImage& surface, const VqAtomPosition& site,
                                    const VqAtomAttribute& attribute, const VqRotCAtoZX& rotation)
{
    const long double left = LeftMargin_mm, right = left + ImageWidth_mm;
    const long double bottom = BottomMargin_mm, top = bottom + ImageHeight_mm;
    long double xlo, xhi, ylo, yhi;
    if (!AxisEdges(XMin, XMax, ImageColumns, xlo, xhi) || !AxisEdges(YMin, YMax, ImageRows, ylo, yhi)) return;
    LDoubleMatrix p = rotation.Apply(site.position);
    // After the rotation Z is the height along the plane normal, still in metres here as
    // PlaneDistance_m is. Atoms more than 1e-11 m off the plane are skipped, so this test has to
    // come before the change of unit.
    if (std::fabs(PlaneDistance_m - p.Z()) > 1e-11L) return;
    p *= 1e10L;  // metres to angstrom
    // The centre must lie within the pixel centres' range, half a pixel inside the image edges. An
    // atom centred outside is dropped whole, even if its circle would reach into the image.
    if (!(XMin <= p.X() && p.X() <= XMax && YMin <= p.Y() && p.Y() <= YMax)) return;
    const long double X = LinearMap(left, right, p.X(), xlo, xhi);
    const long double Y = LinearMap(bottom, top, p.Y(), ylo, yhi);
    // Maps a point one radius right of the edge and subtracts the edge, which leaves a pure
    // length. A radius of 5e-11 m is 0.5 angstrom; on a 50 mm image spanning 10 angstrom it
    // becomes 2.5 mm.
    const long double R = LinearMap(left, right, xlo + attribute.Radius_m * 1e10L, xlo, xhi) - left;
    surface.SetBrushClear();
    surface.SetPenColor(attribute.Color);
    surface.SetPenWidthMm(attribute.PenWidth_mm);
    surface.Circle(X, Y, R);
}

// ---------------------------------------------------------------------------------------------
// Sphere mode

namespace {

// The four projections as locals of one call; the cone angle rules the stereographic and the
// gnomonic map.
struct SphereMaps {
    VqConvertAzimuthalEquidistantMap azimuthal;
    VqConvertStereographicMap stereographic;
    VqConvertGnomonicMap gnomonic;
    VqConvertOrthographicMap orthographic;

    explicit SphereMaps(long double coneAngle_deg)
    {
        stereographic.SetMaxAngle(coneAngle_deg);
        gnomonic.SetMaxAngle(coneAngle_deg);
    }
    // The pointer leads into this object, so the SphereMaps must outlive its use. A type outside 0
    // to 3 gives null, which each caller handles itself.
    const VqConvertMapping* ByType(int32_t type) const
    {
        switch (type) {
        case 0: return &azimuthal;
        case 1: return &stereographic;
        case 2: return &gnomonic;
        case 3: return &orthographic;
        default: return nullptr;
        }
    }
};

long double Radians(long double deg) { return deg * kPi * (1 / 180.0L); }

// The next angle of a ring loop: whole degrees whatever the step.
long double NextWholeDegree(long double angle, long double step) { return std::trunc(angle + step); }

void Segment(VqPrintoutImage& surface, long double x0, long double y0, long double x1, long double y1)
{
    surface.MoveTo(x0, y0);
    surface.LineTo(x1, y1);
}

// Solid pen of the outlines, clear brush.
void SetOutlinePen(VqPrintoutImage& surface, TColor colour, long double width_mm)
{
    surface.SetPenSolid();
    surface.SetPenWidthMm(width_mm);
    surface.SetPenColor(colour);
    surface.SetBrushClear();
}

// The numeral of a polar angle: |a| in single precision and the degree sign.
std::string AngleNumeral(long double a)
{
    // Single precision hides the small rounding left by summing the steps, and the sign is
    // dropped, so both sides of a scale show the same numerals.
    return FloatToString(static_cast<float>(std::fabs(a))) + "\u00B0";
}

}  // namespace

// The image rectangle, its centre and the radius of the disc, all in millimetres, with the
// projection in use. map may be null while just the lengths are needed, but it must be set before
// Place is called.
struct VqMatrixNumeral::SphereGeometry {
    long double L, B, W, H, Rt, T, Cx, Cy, R;
    const VqConvertMapping* map;
    // Places the direction on the image rectangle; false when it falls outside.
    bool Place(long double& x, long double& y, long double vx, long double vy, long double vz) const
    {
        return map->AngleToPixelInRange(x, y, L, Rt, B, T, vx, vy, vz);
    }
};

VqMatrixNumeral::SphereGeometry VqMatrixNumeral::SphereLayout(const VqConvertMapping* map) const
{
    SphereGeometry g;
    g.L = LeftMargin_mm;
    g.B = BottomMargin_mm;
    g.W = ImageWidth_mm;
    g.H = ImageHeight_mm;
    g.Rt = g.L + g.W;
    g.T = g.B + g.H;
    g.Cx = g.L + g.W * 0.5L;
    g.Cy = g.B + g.H * 0.5L;
    // The disc's radius follows the width alone, also when the image is not square.
    g.R = g.W * 0.5L;
    g.map = map;
    return g;
}

// Draws from the inside outwards: grid, atoms and marks first, then the rim, which covers whatever
// reaches past the disc, and the scale last, on the area the rim has cleared.
void VqMatrixNumeral::DrawSphereMode(VqPrintoutImage& surface)
{
    // Steps that would never end the loops are refused before anything is drawn.
    if (!(SmTickMinorStep >= 1) || !(SmTickMajorStep > 0))
        throw std::logic_error("Illegal tick step");
    DrawSphereGrid(surface);
    DrawAtoms(surface);
    DrawMarks(surface);
    DrawSphereRim(surface);
    if (NumeralType_ == 0) DrawSphereScaleA(surface);
    else if (NumeralType_ == 1) DrawSphereScaleB(surface);
    else throw std::logic_error("INTERNAL ERROR");
}

// Draws circles of equal polar angle and radial lines at the same step. The circles use a square
// box around the centre rather than the image rectangle, so the radius measured along x holds in
// all directions.
void VqMatrixNumeral::DrawSphereGrid(VqPrintoutImage& surface)
{
    if (!GridEnabled) return;
    const SphereMaps maps(SmMaxAngle_deg);
    const VqConvertMapping* map = maps.ByType(MapType);
    if (!map) throw std::logic_error("Projection is not selected.");
    const SphereGeometry g = SphereLayout(map);
    const long double s = SmTickMinorStep;
    surface.SetBrushClear();
    surface.SetPenColor(GridColor);
    surface.SetPenSolid();
    surface.SetPenWidthMm(GridPenWidth_);
    long double rIn = 0;  // with no circle drawn the lines start at the centre
    // Runs from the outermost circle inwards, so rIn ends as the radius of the innermost one
    // drawn. With a step of 10 the circles lie at 80 down to 10 degrees and the lines start at the
    // 10 degree circle, leaving the pole free. A step above 45 draws no circle. Angles the map
    // cannot place are skipped.
    for (long double theta = 90 - s; theta >= s; theta -= s) {
        long double x, y;
        if (!map->AngleToPixelInRange(x, y, g.Cx - g.R, g.Cx + g.R, g.Cy - g.R, g.Cy + g.R,
                                      std::sin(Radians(theta)), 0, std::cos(Radians(theta))))
            continue;
        const long double r = x - g.Cx;
        surface.Circle(g.Cx, g.Cy, r);
        rIn = r;
    }
    for (long double phi = 0; phi < 360; phi += s) {
        // Sine goes with x and cosine with y, so phi = 0 points up and the lines advance
        // clockwise.
        const long double sx = std::sin(Radians(phi)), sy = std::cos(Radians(phi));
        surface.MoveTo(g.Cx + rIn * sx, g.Cy + rIn * sy);
        surface.LineTo(g.Cx + g.R * sx, g.Cy + g.R * sy);
    }
}

void VqMatrixNumeral::DrawSphereRim(VqPrintoutImage& surface)
{
    const SphereGeometry g = SphereLayout(nullptr);
    surface.SetBrushSolid();
    surface.SetPenClear();
    // The corners of a square image lie at 1.414 R from the centre, so a filled ring from R to 1.5
    // R covers them. It is drawn without a pen; the outline at R follows separately, once the
    // outline pen is back.
    surface.Ring(g.Cx, g.Cy, g.R, 1.5L * g.R);
    SetOutlinePen(surface, PenColor, PenWidth_mm);
    surface.Circle(g.Cx, g.Cy, g.R);
}

// Draws a full ring of angle cells around the disc and, below it, a flat ruler with the polar
// angles from -90 to 90 projected onto x. The ruler's ticks go through the same projection as the
// image, so they stand under the pixels they name.
void VqMatrixNumeral::DrawSphereScaleA(VqPrintoutImage& surface)
{
    const SphereMaps maps(SmMaxAngle_deg);
    SphereGeometry g = SphereLayout(nullptr);
    const long double s = SubTickLength, m = SmTickMinorStep, M = SmTickMajorStep;
    auto line = [&](long double x0, long double y0, long double x1, long double y1) { Segment(surface, x0, y0, x1, y1); };
    // 1-3: the ring, its whole-degree ticks and every other cell silver.
    SetOutlinePen(surface, PenColor, PenWidth_mm);
    surface.Circle(g.Cx, g.Cy, g.R + s);
    for (long double i = 0; i < 360; i = NextWholeDegree(i, m)) {
        const long double c = std::cos(Radians(i)), sn = std::sin(Radians(i));
        line(g.Cx + g.R * c, g.Cy + g.R * sn, g.Cx + (g.R + s) * c, g.Cy + (g.R + s) * sn);
    }
    surface.SetBrushSolid();
    surface.SetBrushColor(0xC0C0C0);
    for (long double j = 0; j < 360; j = NextWholeDegree(j, 2 * m)) {
        const long double a = Radians(j + 7);
        surface.FloodFill(g.Cx + (g.R + s / 2) * std::cos(a), g.Cy + (g.R + s / 2) * std::sin(a), PenColor);
    }
    // 4: the U-shaped ruler hanging from the ring's outer circle at the image's edges.
    const long double y0 = g.B - s - MainTickLength;
    // The outer circle meets the vertical lines through the image's edges at this height below the
    // centre, by Pythagoras. For R = 25 and s = 2 it is the root of 729 - 625, about 10.2 mm, so
    // the ruler's sides start on the circle.
    const long double h = std::sqrt((g.R + s) * (g.R + s) - g.R * g.R);
    surface.SetBrushClear();
    surface.SetPenSolid();
    surface.MoveTo(g.L, g.Cy - h);
    surface.LineTo(g.L, y0);
    surface.LineTo(g.Rt, y0);
    surface.LineTo(g.Rt, g.Cy - h);
    ApplyFont(surface, NumeralFont);
    g.map = maps.ByType(MapType);
    if (!g.map) throw std::logic_error("ERROR");
    // 7: minor ticks, without tolerance.
    for (long double a = 0; a <= 90.01L; a += m) {
        long double x, y;
        if (g.Place(x, y, std::sin(Radians(a)), 0, std::cos(Radians(a)))) line(x, y0, x, y0 + s);
        // The mirrored tick is left out at 0, where it would repeat the centre one.
        if (a != 0 && g.Place(x, y, std::sin(Radians(-a)), 0, std::cos(Radians(-a)))) line(x, y0, x, y0 + s);
    }
    // 8: major ticks and numerals, nudged 1e-7 degrees inwards to keep +-90 on the image.
    const long double d = std::trunc(XNumeralDistance);
    // Counts from -90, so zero gets a tick when the step divides 90: a step of 30 hits 0, a step
    // of 40 gives -90, -50, -10, 30 and 70.
    for (long double a = -90; a <= 90.01L; a += M) {
        const long double a1 = a < 0 ? a + 1e-7L : a > 0 ? a - 1e-7L : a;
        long double x, y;
        if (!g.Place(x, y, std::sin(Radians(a1)), 0, std::cos(Radians(a1)))) continue;
        line(x, y0, x, y0 + MainTickLength);
        // The numeral is made from a, not from the nudged a1, so the edge reads 90. With map type
        // 3 the numerals at 60 degrees are left out while their ticks stay; towards the rim that
        // projection crowds the angles together.
        if (!(MapType == 3 && std::fabs(a) == 60)) surface.TextOutCentredBelow(x, y0 - d, AngleNumeral(a));
    }
}

// Draws a half ring over the upper half of the disc and a straight-sided band, s wide, around the
// lower half. The ring is divided by azimuth, the band by projected polar angle, and neighbouring
// cells alternate between silver and unfilled.
void VqMatrixNumeral::DrawSphereScaleB(VqPrintoutImage& surface)
{
    const SphereMaps maps(SmMaxAngle_deg);
    SphereGeometry g = SphereLayout(nullptr);
    const long double s = SubTickLength, m = SmTickMinorStep, M = SmTickMajorStep;
    const long double L = g.L, B = g.B, Rt = g.Rt;
    auto line = [&](long double x0, long double y0, long double x1, long double y1) { Segment(surface, x0, y0, x1, y1); };
    SetOutlinePen(surface, PenColor, PenWidth_mm);
    // 2-3: the upper half ring and the band around the lower half.
    const long double ro = g.R + s;
    surface.Arc(g.Cx - ro, g.Cy - ro, g.Cx + ro, g.Cy + ro, Rt + s, g.Cy, L - s, g.Cy);
    surface.MoveTo(L, g.Cy);
    surface.LineTo(L, B);
    surface.LineTo(Rt, B);
    surface.LineTo(Rt, g.Cy);
    surface.MoveTo(L - s, g.Cy);
    surface.LineTo(L - s, B - s);
    surface.LineTo(Rt + s, B - s);
    surface.LineTo(Rt + s, g.Cy);
    // Four short lines close off the two lower corner squares, so a fill in the band beside them
    // stops there and the corners can be filled on their own.
    line(L, B, L, B - s);
    line(Rt, B, Rt, B - s);
    line(L - s, B, L, B);
    line(Rt + s, B, Rt, B);
    // 4-5: half-ring ticks and cells.
    for (long double i = 0; i <= 180; i = NextWholeDegree(i, m)) {
        const long double c = std::cos(Radians(i)), sn = std::sin(Radians(i));
        line(g.Cx + g.R * c, g.Cy + g.R * sn, g.Cx + ro * c, g.Cy + ro * sn);
    }
    surface.SetBrushSolid();
    surface.SetBrushColor(0xC0C0C0);
    for (long double k = 0; k < 180; k = NextWholeDegree(k, 2 * m)) {
        // Aims at the middle of a cell, and the loop advances by two cells: for a step of 10 the
        // fills start at 5, 25, 45 degrees and so on.
        const long double a = Radians(k + m / 2);
        surface.FloodFill(g.Cx + (g.R + s / 2) * std::cos(a), g.Cy + (g.R + s / 2) * std::sin(a), PenColor);
    }
    // 6-7: only the font's size and face; an unknown projection falls back to the first.
    surface.SetFontSize(NumeralFont.Size_pt);
    surface.SetFontName(NumeralFont.Name);
    surface.SetBrushClear();
    g.map = maps.ByType(MapType);
    if (!g.map) {
        // Changes the setting itself, not just this drawing. The numeral loop at the end tests
        // MapType again, so the member and g.map have to agree.
        MapType = 0;
        g.map = maps.ByType(0);
    }
    // 8: band ticks.
    for (long double a = 0; a <= 90.01L; a += m) {
        long double x, y;
        // The side ticks use negative angles because the band covers the lower half; the bottom
        // edge needs both signs and again takes the centre once.
        if (g.Place(x, y, 0, std::sin(Radians(-a)), std::cos(Radians(-a)))) {
            line(L, y, L - s, y);
            line(Rt, y, Rt + s, y);
        }
        if (g.Place(x, y, std::sin(Radians(a)), 0, std::cos(Radians(a)))) line(x, B - s, x, B);
        if (a != 0 && g.Place(x, y, std::sin(Radians(-a)), 0, std::cos(Radians(-a)))) line(x, B - s, x, B);
    }
    // 9: band cells, the left side and the left half of the bottom for even k.
    surface.SetBrushSolid();
    surface.SetBrushColor(0xC0C0C0);
    long k = 0;
    for (long double a = 0; a <= 90.01L; a += m, ++k) {
        // Even cells are filled on the left, odd ones on the right, so the pattern also alternates
        // across the bottom centre. With a step of 10 the cell at 5 degrees is filled on the left
        // and the one at 15 on the right. A side cell whose middle the map cannot place fills the
        // corner square instead.
        const bool even = k % 2 == 0;
        long double x, y;
        const long double a1 = -a - m / 2;
        if (g.Place(x, y, 0, std::sin(Radians(a1)), std::cos(Radians(a1))))
            surface.FloodFill(even ? L - s / 2 : Rt + s / 2, y, PenColor);
        else
            surface.FloodFill(even ? L - s / 2 : Rt + s / 2, B - s / 2, PenColor);
        const long double a2 = a + m / 2;
        if (g.Place(x, y, std::sin(Radians(a2)), 0, std::cos(Radians(a2))) && !even)
            surface.FloodFill(x, B - s / 2, PenColor);
        const long double a3 = -(a + m / 2);
        if (g.Place(x, y, std::sin(Radians(a3)), 0, std::cos(Radians(a3))) && even)
            surface.FloodFill(x, B - s / 2, PenColor);
    }
    // 10: numerals left of the left band.
    surface.SetBrushClear();
    for (long double a = 0; a <= 90.01L; a += M) {
        // The same inward nudge as in scale A, here with the sign turned because the numerals run
        // down from the centre line. Zero needs none.
        const long double a1 = a > 0 ? -a + 1e-7L : 0;
        long double x, y;
        if (!g.Place(x, y, 0, std::sin(Radians(a1)), std::cos(Radians(a1)))) continue;
        if (!(MapType == 3 && std::fabs(a) == 60))
            surface.TextOutLeftOf(L - s - XNumeralDistance, y, AngleNumeral(a));
    }
}

void VqMatrixNumeral::DrawAtomsSphere(VqPrintoutImage& surface)
{
    if (Clusters.empty()) return;
    ForEachVisibleAtom([&](const VqAtomPosition& site, const VqAtomAttribute& a) { DrawAtomSphere(surface, site, a); });
}

// Draws the outline of an atom as seen from the origin: the cone that touches its sphere,
// projected as 64 line segments. The position is used as it stands, without the plane rotation of
// the plain mode.
void VqMatrixNumeral::DrawAtomSphere(VqPrintoutImage& surface, const VqAtomPosition& site,
                                     const VqAtomAttribute& attribute)
{
    const long double left = LeftMargin_mm, right = left + ImageWidth_mm;
    const long double bottom = BottomMargin_mm, top = bottom + ImageHeight_mm;
    const LDoubleMatrix& p = site.position;
    const long double r = Norm(p);
    if (r == 0) return;  // the emitter
    surface.SetBrushClear();
    surface.SetPenColor(attribute.Color);
    surface.SetPenWidthMm(attribute.PenWidth_mm);
    const SphereMaps maps(SmMaxAngle_deg);
    const VqConvertMapping* map = maps.ByType(MapType);
    if (!map) throw std::logic_error("Undefined map");
    // An atom sphere that holds the origin subtends no cone.
    if (!(attribute.Radius_m <= r)) return;
    // Half the opening angle of the cone: a radius of 0.5 angstrom at a distance of 2.5 gives
    // asin(0.2), about 11.5 degrees. Tilting p by that angle gives one direction on the cone's
    // edge, and turning it about p yields the others.
    const long double alpha = std::asin(attribute.Radius_m / r);
    const LDoubleMatrix e = UnitVector(RotateAboutPerpendicular(p, alpha));
    const int32_t W = ImageColumns;
    const long double c = (W - 1) / 2.0L;
    // Projects the edge direction at one turn into pixel coordinates, taking the column count for
    // both directions. False when the map cannot place it or when it falls outside the disc: for W
    // = 101 that is more than 50 pixels from the centre at (50, 50).
    auto toPixel = [&](long double angle, long double& u, long double& v) {
        const LDoubleMatrix d = RotateAboutAxis(e, p, angle);
        if (!map->AngleToPixel(u, v, W, W, d.X(), d.Y(), d.Z())) return false;
        return (u - c) * (u - c) + (v - c) * (v - c) <= c * c;
    };
    for (int k = 0; k < 64; ++k) {
        long double ua, va, ub, vb;
        // A segment needs both its ends, so an outline that crosses the rim is left open there
        // instead of being joined by a chord.
        if (!toPixel(k * 2 * kPi / 64, ua, va) || !toPixel((k + 1) * 2 * kPi / 64, ub, vb)) continue;
        surface.MoveTo(LinearMap(left, right, ua, -0.5L, W + 0.5L), LinearMap(bottom, top, va, -0.5L, W + 0.5L));
        surface.LineTo(LinearMap(left, right, ub, -0.5L, W + 0.5L), LinearMap(bottom, top, vb, -0.5L, W + 0.5L));
    }
}
