/*
 * Draws a figure given in millimetres onto a 900-dpi bitmap and shrinks that drawing to 300, 150
 * and 75 dpi. The size is set first, then Allocate makes the four bitmaps; until then the drawing
 * calls that reach the canvas throw. Drawing calls convert millimetres, with y growing upwards, to
 * pixel rows that grow downwards, and use the pen, brush and font state left on the canvas by
 * earlier calls. Reduce comes last, since the smaller bitmaps get their content only from it and
 * do not follow later drawing.
 */
#include "pixtable/Printoutimage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>

#include "pixtable/Fontset.h"

namespace {

// 900 dpi; the decimal constants are the figure's own, not 900 / 25.4 and 25.4 / 900.
constexpr long double kPixelsPerMm = 35.433071L;
// Text measurements come back to millimetres through this factor. Its product with kPixelsPerMm is
// about 0.9999992, so a round trip is close but not exact.
constexpr long double kMmPerPixel = 0.0282222L;
constexpr long double kPi = 3.141592653589793238462643383279502884L;
// The 900-dpi canvas is addressed with 32-bit sizes: bytes of one 24-bit bitmap.
constexpr int64_t kMaxCanvasBytes = std::numeric_limits<int32_t>::max();

// floor(v + 0.5), held inside the int range; anything that far out is clipped anyway.
int RoundToPixel(long double v)
{
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
    const long double p = std::floor(v + 0.5L);
    constexpr long double kLimit = 1 << 30;
    // The negated test also catches NaN, which fails every comparison and would otherwise reach
    // the cast to int, where its result is undefined.
    if (!(p > -kLimit)) return -(1 << 30);
    if (p > kLimit) return 1 << 30;
    return static_cast<int>(p);
}

// Runs rows [0, n) in contiguous bands on all cores; each row's work is independent.
template <class F>
void ForRows(int n, F&& rows)
{
    // A band has at least 64 rows, so fewer than 128 rows run on the calling thread.
    // hardware_concurrency may return 0 when the count is unknown, hence the inner maximum.
    const int threads = static_cast<int>(std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()),
                                                            static_cast<unsigned>(std::max(1, n / 64))));
    if (threads <= 1) {
        rows(0, n);
        return;
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        // The product is taken in 64 bits, and each band ends where the next begins, so no row is
        // lost or done twice: 200 rows on 3 threads give 0-66, 66-133 and 133-200, with the end
        // excluded.
        const int begin = static_cast<int>(static_cast<int64_t>(n) * t / threads);
        const int end = static_cast<int>(static_cast<int64_t>(n) * (t + 1) / threads);
        pool.emplace_back([&rows, begin, end] { rows(begin, end); });
    }
    // Joining here means the rows are complete when ForRows returns; Reduce relies on this when it
    // reads the 300-dpi result for the smaller sizes.
    for (std::thread& th : pool) th.join();
}

// A white 24-bit bitmap; the class library's bitmaps start white.
std::unique_ptr<TBitmap> NewBitmap(int64_t width, int64_t height)
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(static_cast<int>(width), static_cast<int>(height));
    // A bitmap that did not take the requested size is the sign of a failed allocation. Zero width
    // or height is let through as an empty bitmap.
    if (width > 0 && height > 0 && (b->Width() != width || b->Height() != height))
        throw std::logic_error("Not enough memory for the figure");
    return b;
}

// Direct access to the pixel bytes of a bitmap. It holds a bare pointer, so it must not outlive
// the bitmap or a change of its size.
struct Rows {
    unsigned char* base;
    qsizetype stride;
    unsigned char* operator[](int row) const { return base + stride * row; }
};

Rows RowsOf(TBitmap* b)
{
    // The non-const bits() may detach a shared QImage and move its data, so it is called once
    // before the threads start, never inside them.
    QImage& img = b->Image();
    return {img.bits(), img.bytesPerLine()};
}

}  // namespace

// Maps t linearly so that t0 gives p0 and t1 gives p1: with p0 = 10, p1 = 30, t0 = 0, t1 = 4, t =
// 2 gives 20. Values outside t0..t1 are extrapolated, not clamped. The caller must keep t0 and t1
// different, as their difference is the divisor.
long double LinearMap(long double p0, long double p1, long double t, long double t0, long double t1)
{
    return p0 + (p1 - p0) * (t - t0) / (t1 - t0);
}

VqPrintoutImage::~VqPrintoutImage()
{
    delete Bitmap75;
    delete Bitmap150;
    delete Bitmap300;
    delete Bitmap900;
}

// Only stores the size; the bitmaps change at the next Allocate. YToPixel uses the new height at
// once, so drawing between the two calls would be shifted against the old canvas.
void VqPrintoutImage::SetSizeMm(long double width, long double height)
{
    WidthMm = width;
    HeightMm = height;
}

void VqPrintoutImage::Allocate()
{
    if (!std::isfinite(WidthMm) || !std::isfinite(HeightMm) || WidthMm < 0 || HeightMm < 0)
        throw std::logic_error("Illegal figure size");
    // Whole 75-dpi pixels are counted first and the larger sizes are exact multiples of them, so
    // Reduce can work in whole blocks. A width of 100 mm gives trunc(295.28) = 295 pixels, hence
    // 3540 at 900 dpi, while XToPixel(100) is 3543, just past the right edge.
    const long double nl = std::trunc(WidthMm * (1 / 25.4L) * 75);
    const long double ml = std::trunc(HeightMm * (1 / 25.4L) * 75);
    // Pixel counts in 64 bits; a row of the canvas is padded to 4 bytes.
    if (nl * 12 > std::numeric_limits<int32_t>::max() || ml * 12 > std::numeric_limits<int32_t>::max())
        throw std::logic_error("Figure too large");
    const int64_t n = static_cast<int64_t>(nl), m = static_cast<int64_t>(ml);
    const int64_t rowBytes = (12 * n * 3 + 3) / 4 * 4;
    // Dividing the limit avoids a product that could overflow even 64 bits; m > 0 keeps the
    // divisor from being zero.
    if (m > 0 && rowBytes > kMaxCanvasBytes / (12 * m)) throw std::logic_error("Figure too large");

    // All four are made before any is replaced, so a failure keeps the previous figure.
    auto b75 = NewBitmap(n, m);
    auto b150 = NewBitmap(2 * n, 2 * m);
    auto b300 = NewBitmap(4 * n, 4 * m);
    auto b900 = NewBitmap(12 * n, 12 * m);
    delete Bitmap75;
    delete Bitmap150;
    delete Bitmap300;
    delete Bitmap900;
    Bitmap75 = b75.release();
    Bitmap150 = b150.release();
    Bitmap300 = b300.release();
    Bitmap900 = b900.release();

    // No smoothing anywhere: only Reduce's block averaging smooths the figure.
    TCanvas* c = Bitmap900->Canvas();
    c->Pen()->SetRoundEnds(true);
    // The new canvas starts with a pen of 18 pixels (0.5 mm is 17.72). Pen, brush and font
    // settings made before Allocate belonged to the replaced bitmap and must be made again.
    c->Pen()->SetWidth(MmToPixels(0.5L));
    c->Font()->SetQuality(fqNonAntialiased);
}

void VqPrintoutImage::Reduce()
{
    // The four bitmaps are replaced together, so testing one pointer covers them all. An empty
    // figure has nothing to average.
    if (!Bitmap900 || Bitmap300->Width() == 0 || Bitmap300->Height() == 0) return;
    const Rows src = RowsOf(Bitmap900), r300 = RowsOf(Bitmap300);
    const Rows r150 = RowsOf(Bitmap150), r75 = RowsOf(Bitmap75);
    const int w300 = Bitmap300->Width(), h300 = Bitmap300->Height();
    ForRows(h300, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            const unsigned char* s0 = src[3 * r];
            const unsigned char* s1 = src[3 * r + 1];
            const unsigned char* s2 = src[3 * r + 2];
            unsigned char* d = r300[r];
            for (int c = 0; c < w300; ++c)
                for (int k = 0; k < 3; ++k) {
                    // Target pixel c covers source pixels 3c to 3c + 2 at three bytes each, so its
                    // block starts at byte 9c; k picks the colour channel and steps of 3 stay in
                    // it.
                    const int i = 9 * c + k;
                    const unsigned sum = s0[i] + s0[i + 3] + s0[i + 6] + s1[i] + s1[i + 3] + s1[i + 6] +
                                         s2[i] + s2[i + 3] + s2[i + 6];
                    // The division truncates. Nine white samples give 2295 / 9 = 255, so white
                    // paper stays white.
                    d[3 * c + k] = static_cast<unsigned char>(sum / 9);
                }
        }
    });
    // Both smaller outputs come from the 300-dpi result: 4 x 4 blocks, then 2 x 2 blocks.
    auto shrink = [&](const Rows& dst, int width, int height, int f, int shift) {
        ForRows(height, [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                unsigned char* d = dst[r];
                for (int c = 0; c < width; ++c)
                    for (int k = 0; k < 3; ++k) {
                        unsigned sum = 0;
                        for (int dy = 0; dy < f; ++dy) {
                            const unsigned char* s = r300[f * r + dy] + 3 * f * c + k;
                            for (int dx = 0; dx < f; ++dx) sum += s[3 * dx];
                        }
                        // The shift divides by the f * f samples of the block: 4 for 16 samples, 2
                        // for 4. The two arguments must be changed together.
                        d[3 * c + k] = static_cast<unsigned char>(sum >> shift);
                    }
            }
        });
    };
    shrink(r75, Bitmap75->Width(), Bitmap75->Height(), 4, 4);
    shrink(r150, Bitmap150->Width(), Bitmap150->Height(), 2, 2);
    // The pixels were written straight into the image, not through a canvas, so the bitmaps have
    // to be told.
    Bitmap75->Modified();
    Bitmap150->Modified();
    Bitmap300->Modified();
}

int VqPrintoutImage::MmToPixels(long double length) const { return RoundToPixel(length * kPixelsPerMm); }
int VqPrintoutImage::XToPixel(long double x) const { return RoundToPixel(x * kPixelsPerMm); }
// Figure y is measured from the bottom edge and rows from the top: at a height of 100 mm, y = 100
// is row 0 and y = 90 is row 354.
int VqPrintoutImage::YToPixel(long double y) const { return RoundToPixel((HeightMm - y) * kPixelsPerMm); }
long double VqPrintoutImage::PixelsToMm(int n) const { return n * kMmPerPixel; }

TCanvas* VqPrintoutImage::Canvas() const
{
    // The setters and drawing methods pass through here, so using them before Allocate ends in
    // this exception instead of a null access.
    if (!Bitmap900) throw std::logic_error("Printout image is not allocated");
    return Bitmap900->Canvas();
}

void VqPrintoutImage::SetPenColor(TColor colour) { Canvas()->Pen()->SetColor(colour); }
void VqPrintoutImage::SetPenWidthMm(long double width) { Canvas()->Pen()->SetWidth(MmToPixels(width)); }
void VqPrintoutImage::SetPenSolid() { Canvas()->Pen()->SetStyle(psSolid); }
void VqPrintoutImage::SetPenClear() { Canvas()->Pen()->SetStyle(psClear); }
void VqPrintoutImage::SetBrushColor(TColor colour) { Canvas()->Brush()->SetColor(colour); }
void VqPrintoutImage::SetBrushSolid() { Canvas()->Brush()->SetStyle(bsSolid); }
void VqPrintoutImage::SetBrushClear() { Canvas()->Brush()->SetStyle(bsClear); }
void VqPrintoutImage::SetFontName(const std::string& name) { Canvas()->Font()->SetName(name); }
void VqPrintoutImage::SetFontColor(TColor colour) { Canvas()->Font()->SetColor(colour); }
// The canvas has 12 pixels for each pixel of the 75-dpi output, so sizes are multiplied by 12. The
// cast cuts the fraction: 10.5 gives 126, 10.3 gives 123.
void VqPrintoutImage::SetFontSize(double points) { Canvas()->Font()->SetSize(static_cast<int>(12 * points)); }
void VqPrintoutImage::ClearFontStyle() { Canvas()->Font()->SetStyle(0); }
void VqPrintoutImage::AddFontBold() { Canvas()->Font()->SetStyle(Canvas()->Font()->Style() | fsBold); }
void VqPrintoutImage::AddFontItalic() { Canvas()->Font()->SetStyle(Canvas()->Font()->Style() | fsItalic); }
void VqPrintoutImage::AddFontUnderline() { Canvas()->Font()->SetStyle(Canvas()->Font()->Style() | fsUnderline); }

void ApplyFont(VqPrintoutImage& surface, const VqFontSet& font)
{
    surface.SetFontSize(font.Size_pt);
    surface.SetFontName(font.Name);
    surface.SetFontColor(font.Color);
    // The Add calls only set bits, so without this the styles of the previous font would remain.
    surface.ClearFontStyle();
    if (font.IsItalic) surface.AddFontItalic();
    if (font.IsBold) surface.AddFontBold();
    if (font.IsUnerline) surface.AddFontUnderline();
}

void VqPrintoutImage::MoveTo(long double x, long double y) { Canvas()->MoveTo(XToPixel(x), YToPixel(y)); }
void VqPrintoutImage::LineTo(long double x, long double y) { Canvas()->LineTo(XToPixel(x), YToPixel(y)); }

void VqPrintoutImage::Rectangle(long double x1, long double y1, long double x2, long double y2)
{
    Canvas()->Rectangle(XToPixel(x1), YToPixel(y1), XToPixel(x2), YToPixel(y2));
}

void VqPrintoutImage::Ellipse(long double x1, long double y1, long double x2, long double y2)
{
    Canvas()->Ellipse(XToPixel(x1), YToPixel(y1), XToPixel(x2), YToPixel(y2));
}

void VqPrintoutImage::Circle(long double cx, long double cy, long double r) { Ellipse(cx - r, cy - r, cx + r, cy + r); }

void VqPrintoutImage::Arc(long double x1, long double y1, long double x2, long double y2, long double x3,
                          long double y3, long double x4, long double y4)
{
    Canvas()->Arc(XToPixel(x1), YToPixel(y1), XToPixel(x2), YToPixel(y2), XToPixel(x3), YToPixel(y3),
                  XToPixel(x4), YToPixel(y4));
}

// Fills outwards from the point until it meets the border colour. The outline must be closed and
// drawn in exactly that colour, which is one reason why smoothing on the canvas would do harm.
void VqPrintoutImage::FloodFill(long double x, long double y, TColor border)
{
    Canvas()->FloodFill(XToPixel(x), YToPixel(y), border, fsBorder);
}

void VqPrintoutImage::Polygon(const std::vector<VqRPoint>& points)
{
    if (points.empty()) return;
    std::vector<TPoint> pixels;
    pixels.reserve(points.size());
    for (const VqRPoint& p : points) pixels.emplace_back(XToPixel(p.x), YToPixel(p.y));
    Canvas()->Polygon(pixels);
}

// u and v are half the side lengths and angle is in radians, counterclockwise in figure
// coordinates. The corners run around the outline, so the polygon does not cross itself. With u =
// 2, v = 1 and a quarter turn, the first corner lies at (-1, 2) from the centre.
std::vector<VqRPoint> RotatedRectanglePoints(long double cx, long double cy, long double u, long double v,
                                             long double angle)
{
    const long double c = std::cos(angle), s = std::sin(angle);
    auto at = [&](long double p, long double q) { return VqRPoint{cx + p * c - q * s, cy + p * s + q * c}; };
    return {at(u, v), at(u, -v), at(-u, -v), at(-u, v)};
}

// a and b are the half axes, angle is in radians. The first point is not repeated, as the polygon
// closes itself. With 128 points, a circle of 10 mm radius strays from the true curve by about
// 0.003 mm, a tenth of a canvas pixel.
std::vector<VqRPoint> RotatedEllipsePoints(long double cx, long double cy, long double a, long double b,
                                           long double angle)
{
    const long double c = std::cos(angle), s = std::sin(angle);
    std::vector<VqRPoint> points(128);
    for (int i = 0; i < 128; ++i) {
        const long double t = 2 * kPi * i / 128;
        const long double p = a * std::cos(t), q = b * std::sin(t);
        points[static_cast<size_t>(i)] = {cx + p * c - q * s, cy + p * s + q * c};
    }
    return points;
}

void VqPrintoutImage::RotatedRectangle(long double cx, long double cy, long double u, long double v, long double angle)
{
    Polygon(RotatedRectanglePoints(cx, cy, u, v, angle));
}

void VqPrintoutImage::RotatedEllipse(long double cx, long double cy, long double a, long double b, long double angle)
{
    Polygon(RotatedEllipsePoints(cx, cy, a, b, angle));
}

// Fills the band between two circles pixel by pixel, so whatever is already drawn inside the inner
// circle stays visible; two filled ellipses would cover it. The radii may come in either order.
// The fill needs a solid brush, and the outlines a pen that is not clear.
void VqPrintoutImage::Ring(long double cx, long double cy, long double r1, long double r2)
{
    TCanvas* canvas = Canvas();
    if (r2 < r1) std::swap(r1, r2);
    const int X = XToPixel(cx), Y = YToPixel(cy), ri = MmToPixels(r1), ro = MmToPixels(r2);
    if (canvas->Brush()->Style() == bsSolid) {
        const TColor colour = ColorToRGB(canvas->Brush()->Color());
        const unsigned char bgr[3] = {static_cast<unsigned char>(GetBValue(colour)),
                                      static_cast<unsigned char>(GetGValue(colour)),
                                      static_cast<unsigned char>(GetRValue(colour))};
        // The box around the outer circle is cut to the bitmap, since the loop below writes to
        // memory with no further bounds check.
        const int64_t x0 = std::max<int64_t>(0, int64_t{X} - ro);
        const int64_t x1 = std::min<int64_t>(Bitmap900->Width() - 1, int64_t{X} + ro);
        const int64_t y0 = std::max<int64_t>(0, int64_t{Y} - ro);
        const int64_t y1 = std::min<int64_t>(Bitmap900->Height() - 1, int64_t{Y} + ro);
        const int64_t ri2 = int64_t{ri} * ri, ro2 = int64_t{ro} * ro;
        if (x0 <= x1 && y0 <= y1) {
            const Rows rows = RowsOf(Bitmap900);
            ForRows(static_cast<int>(y1 - y0 + 1), [&](int begin, int end) {
                for (int64_t y = y0 + begin; y < y0 + end; ++y) {
                    unsigned char* line = rows[static_cast<int>(y)];
                    const int64_t dy2 = (y - Y) * (y - Y);
                    for (int64_t x = x0; x <= x1; ++x) {
                        const int64_t d2 = (x - X) * (x - X) + dy2;
                        // Squared distances avoid a root per pixel. Both tests are strict, so
                        // equal radii fill nothing.
                        if (ri2 < d2 && d2 < ro2) std::copy(bgr, bgr + 3, line + 3 * x);
                    }
                }
            });
            Bitmap900->Modified();
        }
    }
    if (canvas->Pen()->Style() != psClear) {
        const TBrushStyle saved = canvas->Brush()->Style();
        // With a solid brush the ellipses would fill the inside and paint over the band; the brush
        // style is put back afterwards.
        canvas->Brush()->SetStyle(bsClear);
        canvas->Ellipse(X - ri, Y - ri, X + ri, Y + ri);
        canvas->Ellipse(X - ro, Y - ro, X + ro, Y + ro);
        canvas->Brush()->SetStyle(saved);
    }
}

void VqPrintoutImage::CopyImage(const VqRPoint& corner0, const VqRPoint& corner1, const TCanvas* source,
                                const TRect& sourceRect)
{
    int x0 = XToPixel(corner0.x), x1 = XToPixel(corner1.x);
    int y0 = YToPixel(corner0.y), y1 = YToPixel(corner1.y);
    // The corners may be any two opposite ones. The y flip reverses the vertical order: at a
    // height of 100 mm, y = 10 and y = 20 become rows 3189 and 2835, which are swapped here.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    Canvas()->CopyRect(TRect(x0, y0, x1, y1), source, sourceRect);
}

void VqPrintoutImage::TextOutAt(long double x, long double y, const std::string& text)
{
    if (TextAngle == 0) {
        Canvas()->TextOut(XToPixel(x), YToPixel(y), text);
        return;
    }
    DrawRotatedText(XToPixel(x), YToPixel(y), text);
}

void VqPrintoutImage::DrawRotatedText(int x, int y, const std::string& text)
{
    TCanvas* canvas = Canvas();
    // Only the font is put back at the end. The brush stays clear on return, and Ring, for one,
    // then leaves out its fill.
    canvas->Brush()->SetStyle(bsClear);
    TFont* font = canvas->Font();
    VqRotatedFont f;
    f.Height = font->Height();
    f.Width = 0;
    // TextAngle is in degrees and the record holds tenths of a degree; finer parts are cut, so
    // 45.27 becomes 452.
    f.Escapement = static_cast<int>(TextAngle * 10);
    f.Orientation = 0;
    f.Weight = (font->Style() & fsBold) ? 700 : 400;
    f.Italic = (font->Style() & fsItalic) != 0;
    f.Underline = (font->Style() & fsUnderline) != 0;
    f.StrikeOut = false;
    f.CharSet = 0;
    // A Windows font record has room for 32 characters of face name including the terminator.
    f.FaceName = font->Name().substr(0, 31);
    lastRotatedFont_ = f;

    // Drawn with a font of the record's fields, then the canvas font is put back.
    TFont saved;
    saved.Assign(font);
    font->SetName(f.FaceName);
    font->SetHeight(f.Height);
    font->SetStyle((f.Weight >= 700 ? unsigned(fsBold) : 0u) | (f.Italic ? unsigned(fsItalic) : 0u) |
                   (f.Underline ? unsigned(fsUnderline) : 0u));
    font->SetOrientation(f.Escapement);
    canvas->TextOut(x, y, text);
    font->Assign(&saved);
}

// The point is the middle of the text's top edge. Rotated text starts half its width back along
// its own direction: at 90 degrees and a width of 10 mm it starts 5 mm below the point and runs
// upwards through it.
void VqPrintoutImage::TextOutCentredBelow(long double x, long double y, const std::string& text)
{
    const long double w = TextWidthMm(text);
    if (TextAngle == 0) {
        TextOutAt(x - w / 2, y, text);
        return;
    }
    const long double theta = TextAngle * kPi / 180;
    TextOutAt(x - (w / 2) * std::cos(theta), y - (w / 2) * std::sin(theta), text);
}

void VqPrintoutImage::TextOutCentredAbove(long double x, long double y, const std::string& text)
{
    const long double w = TextWidthMm(text), h = TextHeightMm(text);
    if (TextAngle == 0) {
        TextOutAt(x - w / 2, y + h, text);
        return;
    }
    const long double theta = TextAngle * kPi / 180;
    // Besides the half width, the start moves by the text height at right angles to the text, so
    // that the bottom edge meets the point. At 90 degrees, width 10 and height 4, the start is (x
    // - 4, y - 5).
    TextOutAt(x - (w / 2) * std::cos(theta) - h * std::sin(theta),
              y - (w / 2) * std::sin(theta) + h * std::cos(theta), text);
}

void VqPrintoutImage::TextOutLeftOf(long double x, long double y, const std::string& text)
{
    if (TextAngle != 0) throw std::logic_error("Not imprimented");
    // The text ends at x and is centred on y; half the height is added because y grows upwards and
    // the text hangs down from its start.
    TextOutAt(x - TextWidthMm(text), y + TextHeightMm(text) / 2, text);
}

// Measures with the font now on the canvas, so the font must be set before any of the centring
// methods is called.
long double VqPrintoutImage::TextWidthMm(const std::string& text) const { return PixelsToMm(Canvas()->TextWidth(text)); }
long double VqPrintoutImage::TextHeightMm(const std::string& text) const { return PixelsToMm(Canvas()->TextHeight(text)); }
