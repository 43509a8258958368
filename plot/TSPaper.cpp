/*
 * Converts page millimetres into device pixels and paints lines, circles, polygons and text on a
 * borrowed canvas. SetPen and SetBrush just store their argument; the drawing methods apply it to
 * the canvas when they run, so it has to be set before the call. Lines pass through DrawPolyline,
 * which cuts them into dashes or coloured pieces and hands these to Segment. Without a canvas the
 * drawing methods return without effect, while the unit conversions still work.
 */
#include "plot/TSPaper.h"

#include <cmath>
#include <stdexcept>

#include "platform/vcl/Graphics.h"

// ---- TSCustomPaper -----------------------------------------------------------------------

TSCustomPaper::TSCustomPaper() = default;

void TSCustomPaper::Draw(const std::vector<TXY>&) { throw std::logic_error("Not imprimented"); }

void TSCustomPaper::MoveTo(long double x, long double y)
{
    CurrentX = x;
    CurrentY = y;
}

// Goes through the virtual Draw as a polyline of its own, so a dash pattern starts anew with this
// line.
void TSCustomPaper::LineTo(long double x, long double y)
{
    const std::vector<TXY> points{TXY(CurrentX, CurrentY, 0), TXY(x, y, 0)};
    Draw(points);
    CurrentX = x;
    CurrentY = y;
}

void TSCustomPaper::Circle(long double, long double, long double) { throw std::logic_error("Not imprimented"); }

// The offset is added after scaling, so it does not grow with Scale. At 72 dots per inch, scale 1
// and no offset, 10 mm is 28.35 pixels, plus 0.5 and cut to 28.
void TSCustomPaper::PageToPixel(long double x, long double y, int& px, int& py) const
{
    px = static_cast<int>(std::trunc((x * Scale + OffsetX) * Resolution / MillimetresPerInch + 0.5L));
    py = static_cast<int>(std::trunc((y * Scale + OffsetY) * Resolution / MillimetresPerInch + 0.5L));
}

// Undoes the steps of PageToPixel in reverse order; Scale and Resolution must not be 0.
void TSCustomPaper::PixelToPage(int px, int py, long double& x, long double& y) const
{
    x = (px * MillimetresPerInch / Resolution - OffsetX) / Scale;
    y = (py * MillimetresPerInch / Resolution - OffsetY) / Scale;
}

// A length is a difference of positions, so the offset plays no part.
int TSCustomPaper::LengthToPixel(long double length) const
{
    return static_cast<int>(std::trunc(length * Scale * Resolution / MillimetresPerInch + 0.5L));
}

long double TSCustomPaper::PixelToLength(int pixels) const
{
    return pixels * MillimetresPerInch / Resolution / Scale;
}

void TSCustomPaper::SetScale(long double scale)
{
    Scale = scale;
    // Called after Scale is stored, so an override sees the new value.
    UpdateBuffer();
}

void TSCustomPaper::FitWidth(int pixels)
{
    // A window narrowed to nothing would set the scale to 0, after which every conversion
    // back from pixels divides by 0; the page keeps its scale instead.
    if (pixels <= 0) return;
    const int w = PageWidthPixels();
    if (w == 0) throw "Someting error";
    // The current width already contains Scale, so the ratio corrects it. A 140 mm page at 72 dots
    // per inch is 397 pixels wide at scale 1; fitting it to 794 gives scale 2.
    SetScale(Scale * pixels / w);
}

// ---- TSPaper -----------------------------------------------------------------------------

TSPaper::TSPaper() { UpdateBuffer(); }

// Leaves a copy in PenInUse, which DrawPolyline reads, so it must run before that method.
void TSPaper::ApplyPen(TCanvas& canvas)
{
    PenInUse = Pen;
    canvas.Pen()->SetColor(static_cast<TColor>(PenInUse.Color.GetWord()));
    if (PenInUse.Mode == 0) canvas.Pen()->SetMode(pmCopy);
    else if (PenInUse.Mode == 1) canvas.Pen()->SetMode(pmXor);
    // The default 0.1 mm at 72 dots per inch rounds to 0 pixels; the minimum of 1 keeps such lines
    // visible.
    const int width = LengthToPixel(std::fabs(static_cast<long double>(PenInUse.Width)));
    canvas.Pen()->SetWidth(width == 0 ? 1 : width);
}

void TSPaper::ApplyBrush(TCanvas& canvas)
{
    BrushInUse = Brush;
    if (!BrushInUse.Filled) {
        canvas.Brush()->SetStyle(bsClear);
    } else {
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(static_cast<TColor>(BrushInUse.Color.GetWord()));
    }
}

void TSPaper::Clear()
{
    int x0, y0, x1, y1;
    PageToPixel(0, 0, x0, y0);
    PageToPixel(PageWidth, PageHeight, x1, y1);
    if (!Canvas) return;
    Canvas->Brush()->SetColor(RGB(255, 255, 255));
    // Other calls, such as TextOut, leave the brush clear, so the solid style has to be set again.
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->FillRect(TRect(x0, y0, x1, y1));
}

void TSPaper::Draw(const std::vector<TXY>& points)
{
    if (!Pen.Visible || !Canvas) return;
    ApplyPen(*Canvas);
    DrawPolyline(*Canvas, points);
}

void TSPaper::Segment(TCanvas& canvas, long double x0, long double y0, long double x1, long double y1)
{
    int px0, py0, px1, py1;
    PageToPixel(x0, y0, px0, py0);
    PageToPixel(x1, y1, px1, py1);
    canvas.MoveTo(px0, py0);
    canvas.LineTo(px1, py1);
}

// Walks along the points with s, the distance on the current segment, and phase, the place within
// one pattern period from 0 to 1. Intervals between break points are drawn and skipped in turn,
// starting with a drawn one. The phase carries over at corners, so dashes run on around them.
void TSPaper::DrawPolyline(TCanvas& canvas, const std::vector<TXY>& p)
{
    const TSPen pen = PenInUse;  // the walk leaves the pen in use as it found it
    const size_t n = p.size();
    if (!pen.Visible || n < 2) return;
    if (!(pen.DashPeriod > 0) && pen.Gradation.empty()) {
        for (size_t i = 0; i + 1 < n; ++i) Segment(canvas, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
        return;
    }
    std::vector<double> pattern = pen.DashPattern;
    long double period = pen.DashPeriod;
    const bool automatic = !pen.Gradation.empty() && !(pen.DashPeriod > 0);
    if (automatic) {
        // Ten drawn pieces per segment, parted by gaps of a hundred-thousandth of the segment.
        pattern.clear();
        // Repeated adding of 0.1 does not hit 1 exactly; the lower bound prevents an eleventh
        // piece.
        for (double t = 0; t < 0.9999; t += 0.1) {
            pattern.push_back(t);
            pattern.push_back(t + 0.1 - 0.00001);
        }
        pattern.push_back(1.0);
    }
    size_t i = 0;
    long double s = 0;
    long double phase = 0;
    while (i + 1 < n) {
        const long double dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y, dz = p[i + 1].z - p[i].z;
        const double L = std::sqrt(static_cast<double>(dx) * static_cast<double>(dx) +
                                   static_cast<double>(dy) * static_cast<double>(dy));
        // Coincident points have no direction and would divide by 0; the phase is kept for the
        // next segment.
        if (L == 0) {
            ++i;
            s = 0;
            continue;
        }
        const long double ux = dx / L, uy = dy / L, rate = dz / L;
        if (automatic) period = L;
        for (;;) {
            if (phase >= 1) phase = 0;
            size_t j = 0;
            while (j + 1 < pattern.size() && !(pattern[j] <= phase && phase < pattern[j + 1])) ++j;
            // Reached when no interval holds the phase, for instance with a period set but an
            // empty pattern, or with break points that do not cover 0 to 1.
            if (j + 1 >= pattern.size()) throw "Illigal SPen Block informations";
            const bool drawn = j % 2 == 0;
            const long double e = s + (pattern[j + 1] - phase) * period;
            // A gap ending exactly at the segment's end counts as outside; otherwise the next dash
            // would begin there with no length.
            const bool inside = drawn ? e <= L : e < L;
            const long double end = inside ? e : static_cast<long double>(L);
            if (drawn) {
                if (!pen.Gradation.empty()) {
                    // The colour is taken at the middle of the piece. With z going from 0 to 1
                    // over 10 mm, the piece from 2 to 3 mm takes position 0.25.
                    const VqCmColor c = pen.Gradation.GetColorAt(p[i].z + ((s + end) / 2) * rate);
                    canvas.Pen()->SetColor(static_cast<TColor>(c.GetWord()));
                }
                Segment(canvas, p[i].x + s * ux, p[i].y + s * uy, p[i].x + end * ux, p[i].y + end * uy);
            }
            if (inside) {
                s = e;
                phase = pattern[j + 1];
                continue;
            }
            // Takes back the part that reached past the corner. With pattern 0, 0.3, 1, period 1
            // and a segment of 0.5 mm, the gap would end at 1.0, so the next segment starts at
            // phase 1 - 0.5 = 0.5.
            phase = pattern[j + 1] - (e - L) / period;
            ++i;
            s = 0;
            break;
        }
    }
}

void TSPaper::Circle(long double x, long double y, long double radius)
{
    if (!Pen.Visible || !Canvas) return;
    ApplyPen(*Canvas);
    ApplyBrush(*Canvas);
    int cx, cy;
    PageToPixel(x, y, cx, cy);
    const int r = LengthToPixel(radius);
    Canvas->Ellipse(cx - r, cy - r, cx + r, cy + r);
}

void TSPaper::Polygon(const std::vector<TXY>& points)
{
    if (points.size() <= 2 || !Canvas) return;
    ApplyBrush(*Canvas);
    if (!Brush.Filled) return;
    std::vector<TPoint> pixels;
    pixels.reserve(points.size());
    for (const TXY& p : points) {
        int px, py;
        PageToPixel(p.x, p.y, px, py);
        pixels.emplace_back(px, py);
    }
    // The canvas would outline the polygon with its pen. The solid style must come back
    // afterwards, because ApplyPen does not set a style and later lines would stay invisible.
    Canvas->Pen()->SetStyle(psClear);
    Canvas->Polygon(pixels);
    Canvas->Pen()->SetStyle(psSolid);
}

void TSPaper::TextExtent(const TSFont& font, const std::string& text, long double& width, long double& height,
                         long double& depth, long double& shift)
{
    int w = 0, h = 0;
    if (Canvas) {
        TFont* f = Canvas->Font();
        f->SetSize(48);
        f->SetName(font.Face);
        f->SetStyle((font.Bold ? unsigned(fsBold) : 0u) | (font.Italic ? unsigned(fsItalic) : 0u) |
                    (font.Underline ? unsigned(fsUnderline) : 0u));
        w = Canvas->TextWidth(text);
        h = Canvas->TextHeight(text);
    }
    const long double w48 = PixelToLength(w), h48 = PixelToLength(h);
    // Cancels the division by Scale in PixelToLength, so the extent in page millimetres does not
    // depend on the zoom.
    const long double k0 = Scale;
    // The shift uses the unscaled size, as font.Shift already includes the script scale. If plain
    // text is 5 mm high, a superscript of shift 0.2 and scale 2/3 gets shift 1 and height 1 + 3.33
    // = 4.33; a subscript of shift -0.1 gets depth 0.5.
    shift = font.Shift * (k0 * font.Size / 48) * h48;
    depth = shift >= 0 ? 0 : std::fabs(shift);
    const long double k = k0 * (font.Size * font.Scale) / 48;
    width = k * w48;
    height = shift + k * h48;
}

void TSPaper::TextOut(const TSFont& font, long double x, long double y, const std::string& text)
{
    if (!Canvas) return;
    // A clear brush keeps the text from painting a background over the frame behind it.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->SetColor(static_cast<TColor>(font.Color.GetWord()));
    // The run's own font: a cell height in pixels and the escapement in tenths of a degree;
    // the canvas's font is put back afterwards.
    TFont previous;
    previous.Assign(Canvas->Font());
    TFont* f = Canvas->Font();
    f->SetName(font.Face);
    f->SetHeight(static_cast<int>(
        std::trunc(font.Scale * font.Size * Scale * Resolution / FontHeightDivisor * 2.0L)));
    f->SetOrientation(static_cast<int>(std::trunc(font.Angle * 10)));
    f->SetStyle((font.Bold ? unsigned(fsBold) : 0u) | (font.Italic ? unsigned(fsItalic) : 0u) |
                (font.Underline ? unsigned(fsUnderline) : 0u));
    int px, py;
    PageToPixel(x, y, px, py);
    Canvas->TextOut(px, py, text);
    Canvas->Font()->Assign(&previous);
}

void TSPaper::DrawPage()
{
    // Later graphs cover earlier ones; the page is not erased here, which is left to Clear.
    for (size_t k = 0; k < Graphs.size(); ++k) Graphs[k].Draw(*this);
}
