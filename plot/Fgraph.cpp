// Curve plotter: the back buffer is rebuilt whole at every Draw and handed to the image in one
// assignment, so the image never shows a half-drawn picture.
#include "plot/Fgraph.h"

#include "vq_lib/vq_lib_string.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// ---- VqListWave --------------------------------------------------------------------------

namespace {

// The first twenty colours; the rest are spread over red (and green, blue for big lists).
constexpr TColor kFirstColors[20] = {
    clRed,     clBlue,   clGreen,  clPurple,     clAqua,  clNavy,    clGray,
    clFuchsia, clGray,   clLime,   clSilver,     clMaroon, clMedGray, clMoneyGreen,
    clOlive,   clSilver, clSkyBlue, clTeal,      clYellow, clCream};

// Past the table each channel runs from 100 to 224 in steps of 4. For k = 150, red is 100 + 4 * 22
// = 188, green 100 + 4 * 1 = 104 and blue 100; blue takes the high byte and red the low one, as
// TColor expects.
TColor WaveColor(int k)
{
    if (k < 20) return kFirstColors[k];
    int red = 100 + 4 * (k % 32);
    int green = 100 + 4 * ((k / 128) % 32);
    int blue = 100 + 4 * ((k / 16384) % 32);
    return blue * 65536 + green * 256 + red;
}

} // namespace

// A negative count gives an empty list, for which CheckIndex then rejects every index.
VqListWave::VqListWave(int waveCount) : Waves(std::max(0, waveCount))
{
    for (int k = 0; k < Count(); ++k) Waves[k].Color = WaveColor(k);
}

// ---- VqMouseOperation --------------------------------------------------------------------

void VqMouseOperation::Begin(int x, int y)
{
    // Both corners start at the press point, so a plain click has no extent and End refuses to
    // zoom on it.
    X0 = X1 = x;
    Y0 = Y1 = y;
    Pressed = true;
}

// Follows the mouse without looking at Pressed; DrawRubberBand tests that flag, and Begin
// overwrites both corners at the next press.
void VqMouseOperation::Move(int x, int y)
{
    X1 = x;
    Y1 = y;
}

bool VqMouseOperation::End(int x, int y, TBitmap* buffer, VqFGraphAxis& axis)
{
    X1 = x;
    Y1 = y;
    Pressed = false;
    if (X0 == X1 || Y0 == Y1) return false;
    // Margins are taken from the buffer, which keeps the size of the last Draw, so the pixels are
    // read against the picture that was drawn.
    const int L = axis.LeftMargin, R = buffer->Width() - axis.RightMargin;
    const int T = axis.TopMargin, B = buffer->Height() - axis.BottomMargin;
    if (R == L || B == T) return false;   // no plot area at the last drawing
    // Inverse of PixelX: with L = 60, R = 460 and a range of 0 to 10, pixel 160 gives 0 + 100 * 10
    // / 400 = 2.5. All four values are computed before any bound is overwritten, because each one
    // reads the old bounds.
    const long double xa = axis.XMin + (X0 - L) * (axis.XMax - axis.XMin) / (R - L);
    const long double xb = axis.XMin + (X1 - L) * (axis.XMax - axis.XMin) / (R - L);
    // Pixel rows grow downward, so y is measured from B, where YMin lies, and divided by the
    // negative height T - B.
    const long double ya = axis.YMin + (Y0 - B) * (axis.YMax - axis.YMin) / (T - B);
    const long double yb = axis.YMin + (Y1 - B) * (axis.YMax - axis.YMin) / (T - B);
    // The new pair keeps the direction of the current range.
    if ((xb > xa && axis.XMax > axis.XMin) || (xb < xa && axis.XMax < axis.XMin)) {
        axis.XMin = xa;
        axis.XMax = xb;
    } else {
        // Reached when the drag ran against the axis: dragging right to left over an ascending
        // range gives xb < xa, and swapping them keeps it ascending.
        axis.XMin = xb;
        axis.XMax = xa;
    }
    if ((yb > ya && axis.YMax > axis.YMin) || (yb < ya && axis.YMax < axis.YMin)) {
        axis.YMin = ya;
        axis.YMax = yb;
    } else {
        axis.YMin = yb;
        axis.YMax = ya;
    }
    // With automatic ranges still on, the next DrawWaves would call AutoRange and throw the zoom
    // away.
    axis.AutoAxis = false;
    return true;
}

// ---- VqFGraphImpl ------------------------------------------------------------------------

VqFGraphImpl::VqFGraphImpl(int waveCount) : Buffer(new TBitmap), Waves(waveCount) {}

VqFGraphImpl::~VqFGraphImpl() { delete Buffer; }

void VqFGraphImpl::SetAutoAxis(bool on) { Axis.AutoAxis = on; }
void VqFGraphImpl::MouseDown(int x, int y) { Mouse.Begin(x, y); }
void VqFGraphImpl::MouseMove(int x, int y) { Mouse.Move(x, y); }
// The result of End is dropped: a drag without extent just leaves the axis as it was. A zoom shows
// only after the caller's next Draw.
void VqFGraphImpl::MouseUp(int x, int y) { Mouse.End(x, y, Buffer, Axis); }

// Guards each access to a single wave by index; Waves.Waves[index] itself does no range check.
void VqFGraphImpl::CheckIndex(int index) const
{
    if (index < 0 || index >= Waves.Count())
        throw std::logic_error("index is must be <" + LongToString(Waves.Count()));
}

// Empties the points and the matrix but keeps the number of waves with their colours and marks, so
// new data appears in the same style.
void VqFGraphImpl::ClearData()
{
    for (auto& w : Waves.Waves) {
        w.X.clear();
        w.Y.clear();
    }
    Waves.Matrix.SetSize(0, 0);
}

// Both checks come before the first assignment, so a rejected call leaves the stored wave as it
// was.
void VqFGraphImpl::SetWave(int index, const std::vector<long double>& x, const std::vector<long double>& y)
{
    if (x.size() != y.size()) throw std::logic_error("X and Y size is not same");
    CheckIndex(index);
    Waves.Waves[index].X = x;
    Waves.Waves[index].Y = y;
}

void VqFGraphImpl::GetWave(int index, std::vector<long double>& x, std::vector<long double>& y) const
{
    CheckIndex(index);
    x = Waves.Waves[index].X;
    y = Waves.Waves[index].Y;
}

int VqFGraphImpl::GetWaveColor(int index) const
{
    CheckIndex(index);
    return Waves.Waves[index].Color;
}

void VqFGraphImpl::SetWaveColor(int index, TColor color)
{
    CheckIndex(index);
    Waves.Waves[index].Color = color;
}

// There is no counterpart that switches marks off, and ClearData does not reset them either.
void VqFGraphImpl::SetWaveMarks(int index)
{
    CheckIndex(index);
    Waves.Waves[index].Marks = 1;
}

void VqFGraphImpl::SetMatrix(const VqFloatMatrix& matrix) { Waves.Matrix = matrix; }

// Leaves AutoAxis alone: in curve mode the next Draw replaces these bounds while it is on, whereas
// DrawMatrix switches it off and uses them. A minimum above the maximum is accepted and draws the
// axis reversed.
void VqFGraphImpl::SetMatrixRange(long double xMin, long double xMax, long double yMin, long double yMax)
{
    Axis.XMin = xMin;
    Axis.XMax = xMax;
    Axis.YMin = yMin;
    Axis.YMax = yMax;
}

void VqFGraphImpl::Draw()
{
    if (!Image) return;
    // DrawMatrix writes three bytes per pixel straight into the rows, so the format has to be
    // 24-bit.
    Buffer->SetPixelFormat(pf24bit);
    // PixelX, PixelY and the frame all derive from the buffer size, so it has to follow the image
    // before anything is drawn.
    Buffer->SetSize(Image->Width(), Image->Height());
    if (Mode == 1) DrawWaves();
    else if (Mode == 2) DrawMatrix();
    Image->Picture()->SetGraphic(Buffer);
}

namespace {
// Floor to a pixel; values far off the bitmap are held where int and the painter stay exact.
int ToPixel(long double v)
{
    constexpr long double kFar = 1e8L;
    // Written as a negated comparison so that NaN, which fails every comparison, ends here too
    // instead of reaching the conversion to int.
    if (!(v > -kFar)) return -int(kFar);
    if (v > kFar) return int(kFar);
    return int(std::floor(v));
}
} // namespace

// Takes the fraction of the range, scales it to the plot width and adds 0.5 so that the floor
// rounds to nearest. With L = 60, R = 460 and a range of 0 to 10, x = 2.5 gives 100 + 0.5 + 60, so
// pixel 160. XMax must differ from XMin, which WidenDegenerateRanges sees to; a reversed range
// works, as both differences change sign.
int VqFGraphImpl::PixelX(long double x) const
{
    const int L = Axis.LeftMargin, R = Buffer->Width() - Axis.RightMargin;
    return ToPixel((x - Axis.XMin) / (Axis.XMax - Axis.XMin) * (R - L) + 0.5L + L);
}

int VqFGraphImpl::PixelY(long double y) const
{
    const int T = Axis.TopMargin, B = Buffer->Height() - Axis.BottomMargin;
    // T - B is negative, which turns the axis upward: YMin lands on row B and YMax on row T.
    return ToPixel((y - Axis.YMin) / (Axis.YMax - Axis.YMin) * (T - B) + 0.5L + B);
}

// White everywhere; then the black pen and clear brush that the drawing steps start from.
void VqFGraphImpl::ClearBuffer()
{
    TCanvas* c = Buffer->Canvas();
    c->Brush()->SetColor(clWhite);
    c->Brush()->SetStyle(bsSolid);
    // The rectangle's outline is drawn with the pen, so the pen has to be white as well or a
    // border would remain.
    c->Pen()->SetColor(clWhite);
    c->Pen()->SetMode(pmCopy);
    c->Rectangle(0, 0, Buffer->Width(), Buffer->Height());
    c->Pen()->SetColor(clBlack);
    // A clear brush keeps later frames and marks from filling over what lies beneath them.
    c->Brush()->SetStyle(bsClear);
}

// Smallest and largest x and y of all points, widened by the margin fractions. A value shared by
// every point gets the range v - 0.5 to v + 0.5, the widening the plotter uses for any
// degenerate range (-0.5 to 0.5 for v = 0 and for no points at all).
void VqFGraphImpl::AutoRange()
{
    bool any = false;
    long double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    for (const auto& w : Waves.Waves) {
        const size_t n = std::min(w.X.size(), w.Y.size());
        for (size_t i = 0; i < n; ++i) {
            const long double x = w.X[i], y = w.Y[i];
            if (!std::isfinite(x) || !std::isfinite(y)) continue;   // would poison the ranges
            // The first finite point seeds all four bounds. Starting from the zeros instead would
            // pull 0 into every range, even for data between 100 and 110.
            if (!any) {
                xlo = xhi = x;
                ylo = yhi = y;
                any = true;
                continue;
            }
            xlo = std::min(xlo, x);
            xhi = std::max(xhi, x);
            ylo = std::min(ylo, y);
            yhi = std::max(yhi, y);
        }
    }
    auto range = [](long double lo, long double hi, long double fraction, long double& min, long double& max) {
        if (lo < hi) {
            // With values from 0 to 10 and a fraction of 0.05 the range becomes -0.5 to 10.5.
            min = lo - fraction * (hi - lo);
            max = hi + fraction * (hi - lo);
        } else {
            min = lo - 0.5L;
            max = hi + 0.5L;
        }
    };
    range(xlo, xhi, Axis.XMarginFraction, Axis.XMin, Axis.XMax);
    range(ylo, yhi, Axis.YMarginFraction, Axis.YMin, Axis.YMax);
}

// Catches equal bounds that were set from outside, as by SetMatrixRange. They would make PixelX
// and PixelY divide by zero and ComputeSteps take the logarithm of zero. Calling it again changes
// nothing once the bounds differ.
void VqFGraphImpl::WidenDegenerateRanges()
{
    if (Axis.XMax == Axis.XMin) {
        Axis.XMin -= 0.5L;
        Axis.XMax += 0.5L;
    }
    if (Axis.YMax == Axis.YMin) {
        Axis.YMin -= 0.5L;
        Axis.YMax += 0.5L;
    }
}

void VqFGraphImpl::ComputeSteps()
{
    WidenDegenerateRanges();
    auto steps = [](long double min, long double max, long double& major, long double& minor) {
        // Splits the span into a power of ten e and a leading factor r from 1 up to 10, which
        // picks the steps. A range of -0.5 to 10.5 has d = 11, e = 10 and r = 1.1, so major ticks
        // every 2 and minor ones every 1. The absolute value keeps steps positive for reversed
        // ranges.
        const long double d = std::fabs(max - min);
        const long double e = std::pow(10.0L, std::floor(std::log10(d)));
        const long double r = d / e;
        if (r < 1.2L) {
            major = 0.2L * e;
            minor = 0.1L * e;
        } else if (r < 2.5L) {
            major = 0.5L * e;
            minor = 0.1L * e;
        } else if (r < 9) {
            // A span of 50 has r = 5 and gets major ticks every 10 and minor ones every 2.
            major = 1 * e;
            minor = 0.2L * e;
        } else {
            major = 2 * e;
            minor = 0.5L * e;
        }
    };
    steps(Axis.XMin, Axis.XMax, Axis.XMajorStep, Axis.XMinorStep);
    steps(Axis.YMin, Axis.YMax, Axis.YMajorStep, Axis.YMinorStep);
}

namespace {

// Calls tick(t) for the multiples t of step from lo (inclusive) up to hi (exclusive). Stops when
// adding the step no longer moves t (deep zooms), so the walk always ends.
template <class F>
void ForEachTick(long double lo, long double hi, long double step, F&& tick)
{
    if (!(step > 0) || !std::isfinite(step)) return;
    // Rounds down to a multiple of the step, then moves up if that fell short of lo: for lo = -0.5
    // and step 2 it starts at -2 and moves to 0.
    long double t = std::floor(lo / step) * step;
    if (t < lo) t += step;
    while (t < hi) {
        tick(t);
        const long double next = t + step;
        if (!(next > t)) break;
        t = next;
    }
}

} // namespace

void VqFGraphImpl::DrawTicks()
{
    TCanvas* c = Buffer->Canvas();
    const int L = Axis.LeftMargin, R = Buffer->Width() - Axis.RightMargin;
    const int T = Axis.TopMargin, B = Buffer->Height() - Axis.BottomMargin;
    const int dir = Axis.TickDirection;
    c->Pen()->SetColor(clBlack);
    c->Font()->SetHeight(16);
    c->Font()->SetName("Times New Roman");
    // Repeated adding of the step can leave a tiny remainder where the tick should be zero;
    // anything below a ten-thousandth of the range is therefore printed as 0.
    auto numeral = [](long double t, long double lo, long double hi) {
        return LongDoubleToString(std::fabs(t) < 0.0001L * std::fabs(hi - lo) ? 0.0L : t);
    };

    // The numerals stand clear of the outward major ticks, which would run into their digits:
    // below the bottom ticks' ends (the leading above the digits keeps them apart), left of the
    // left ticks' ends by 2 pixels.
    const int xTickReach = std::max(0, -dir * Axis.XMajorTickLength);
    // With direction -1 and length 5 the reach is 5; ticks pointing inward give a negative
    // product, held at 0.
    const int yTickReach = std::max(0, -dir * Axis.YMajorTickLength);

    // ForEachTick only walks upward, so a reversed range is passed in ascending order; PixelX
    // still places each tick by the real direction.
    const long double xlo = std::min(Axis.XMin, Axis.XMax), xhi = std::max(Axis.XMin, Axis.XMax);
    // Draws the tick on the bottom and the top edge at once, with opposite signs so that both
    // point the same way relative to the frame, and returns the pixel column for centring the
    // numeral.
    auto xTick = [&](long double t, int length) {
        const int px = PixelX(t);
        c->MoveTo(px, B);
        c->LineTo(px, B - dir * length);
        c->MoveTo(px, T);
        c->LineTo(px, T + dir * length);
        return px;
    };
    ForEachTick(xlo, xhi, Axis.XMinorStep, [&](long double t) { xTick(t, Axis.XMinorTickLength); });
    ForEachTick(xlo, xhi, Axis.XMajorStep, [&](long double t) {
        const int px = xTick(t, Axis.XMajorTickLength);
        const String text = numeral(t, xlo, xhi);
        c->TextOut(px - c->TextWidth(text) / 2, B + std::max(2, xTickReach), text);
    });

    const long double ylo = std::min(Axis.YMin, Axis.YMax), yhi = std::max(Axis.YMin, Axis.YMax);
    auto yTick = [&](long double t, int length) {
        const int py = PixelY(t);
        c->MoveTo(L, py);
        c->LineTo(L + dir * length, py);
        c->MoveTo(R, py);
        c->LineTo(R - dir * length, py);
        return py;
    };
    ForEachTick(ylo, yhi, Axis.YMinorStep, [&](long double t) { yTick(t, Axis.YMinorTickLength); });
    ForEachTick(ylo, yhi, Axis.YMajorStep, [&](long double t) {
        const int py = yTick(t, Axis.YMajorTickLength);
        const String text = numeral(t, ylo, yhi);
        // The text width is subtracted so that numerals of different lengths all end at the same
        // column beside the axis.
        c->TextOut(L - yTickReach - c->TextWidth(text) - 2, py - c->TextHeight(text) / 2, text);
    });
}

namespace {

// Cohen–Sutherland against the rectangle [xlo, xhi] × [ylo, yhi]. The outside endpoint is always
// moved first, onto the boundary of its lowest code bit; the endpoints stay in the order that
// the moves leave them, which the marks follow.
bool ClipSegment(long double& x1, long double& y1, long double& x2, long double& y2, long double xlo,
                 long double xhi, long double ylo, long double yhi)
{
    // One bit per side: 1 left, 2 right, 4 below, 8 above; 0 means inside or on the boundary.
    auto code = [&](long double x, long double y) {
        return (x < xlo ? 1 : 0) | (x > xhi ? 2 : 0) | (y < ylo ? 4 : 0) | (y > yhi ? 8 : 0);
    };
    for (int moves = 0;; ++moves) {
        int c1 = code(x1, y1), c2 = code(x2, y2);
        if (c1 == 0 && c2 == 0) return true;
        // A shared bit means that both ends lie beyond the same side, so no part of the segment
        // can be visible.
        if (c1 & c2) return false;
        // Four moves, one per side, are enough for a regular segment; the limit also ends the loop
        // if rounding keeps an end outside.
        if (moves == 4) return false;
        // Swaps so that endpoint 1 is the one outside, which lets the code below move only that
        // one.
        if (c1 == 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(c1, c2);
        }
        if (c1 & 3) {
            if (x2 == x1) return false;
            const long double boundary = (c1 & 1) ? xlo : xhi;
            // Follows the slope to the boundary: from (0, 0) to (4, 8) with xlo = 1, y1 becomes 0
            // + 8 / 4 * 1 = 2, so the end moves to (1, 2).
            y1 = y1 + (y2 - y1) / (x2 - x1) * (boundary - x1);
            x1 = boundary;
        } else {
            if (y2 == y1) return false;
            const long double boundary = (c1 & 4) ? ylo : yhi;
            x1 = x1 + (x2 - x1) / (y2 - y1) * (boundary - y1);
            y1 = boundary;
        }
    }
}

} // namespace

void VqFGraphImpl::DrawWave(const VqWave& wave)
{
    TCanvas* c = Buffer->Canvas();
    c->Pen()->SetColor(wave.Color);
    const size_t n = std::min(wave.X.size(), wave.Y.size());
    // A range given flipped clips against the same rectangle as its ascending form.
    const long double xlo = std::min(Axis.XMin, Axis.XMax), xhi = std::max(Axis.XMin, Axis.XMax);
    const long double ylo = std::min(Axis.YMin, Axis.YMax), yhi = std::max(Axis.YMin, Axis.YMax);
    // Right and bottom bounds are exclusive, so the mark covers 3 by 3 pixels centred on the
    // point.
    auto mark = [c](int px, int py) { c->Ellipse(px - 1, py - 1, px + 2, py + 2); };
    // Written as i + 1 < n because n - 1 would wrap around for an empty wave. A single point makes
    // no segment and draws nothing, not even a mark.
    for (size_t i = 0; i + 1 < n; ++i) {
        // Works on copies, since ClipSegment moves the ends it is given and the stored points must
        // survive for the next Draw.
        long double x1 = wave.X[i], y1 = wave.Y[i], x2 = wave.X[i + 1], y2 = wave.Y[i + 1];
        if (!ClipSegment(x1, y1, x2, y2, xlo, xhi, ylo, yhi)) continue;
        const int px1 = PixelX(x1), py1 = PixelY(y1), px2 = PixelX(x2), py2 = PixelY(y2);
        c->MoveTo(px1, py1);
        c->LineTo(px2, py2);
        if (wave.Marks == 1) {
            // Each segment marks its second end, so only the first segment marks its start as
            // well. Marks sit at the clipped ends, so a line leaving the plot gets one on the
            // boundary.
            if (i == 0) mark(px1, py1);
            mark(px2, py2);
        }
    }
}

void VqFGraphImpl::DrawRubberBand()
{
    if (!Mouse.Pressed) return;
    TCanvas* c = Buffer->Canvas();
    c->Brush()->SetStyle(bsClear);
    if (BandPainted) {
        c->Pen()->SetMode(pmXor);
        c->Rectangle(BandX0, BandY0, BandX1, BandY1);
        BandPainted = 0;
    }
    c->Pen()->SetColor(clRed);
    // Xor keeps the band visible over any colour: red over white flips the red channel off and
    // shows as aqua.
    c->Pen()->SetMode(pmXor);
    c->Rectangle(Mouse.X0, Mouse.Y0, Mouse.X1, Mouse.Y1);
    BandX0 = Mouse.X0;
    BandY0 = Mouse.Y0;
    BandX1 = Mouse.X1;
    BandY1 = Mouse.Y1;
    BandPainted = 1;
    // Back to plain copying, so that later drawing with this pen replaces pixels instead of
    // inverting them.
    c->Pen()->SetMode(pmCopy);
}

void VqFGraphImpl::DrawWaves()
{
    if (Axis.AutoAxis) AutoRange();
    ClearBuffer();
    // The buffer has just been wiped, so there is no earlier band left to erase.
    BandPainted = 0;
    // Has to come before the curves, because DrawWave maps points through PixelX and PixelY, which
    // divide by the range.
    WidenDegenerateRanges();
    for (const auto& w : Waves.Waves) DrawWave(w);
    ComputeSteps();
    const int L = Axis.LeftMargin, R = Buffer->Width() - Axis.RightMargin;
    const int T = Axis.TopMargin, B = Buffer->Height() - Axis.BottomMargin;
    TCanvas* c = Buffer->Canvas();
    // DrawWave leaves the pen in the colour of the last wave.
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);
    // The right and bottom bounds are exclusive; adding 1 puts the frame on column R and row B,
    // exactly where XMax and YMin are mapped.
    c->Rectangle(L, T, R + 1, B + 1);
    DrawTicks();
    DrawRubberBand();
}

// The whole matrix stretched over the plot area in grey from its lowest non-zero value (black)
// to its highest (white); the top pixel row shows the matrix's last row. Single precision, bytes
// written straight into the 24-bit rows.
void VqFGraphImpl::DrawMatrix()
{
    ClearBuffer();
    // The matrix carries no axis values of its own, so the range set by the caller applies. The
    // flag stays off if the plotter returns to curve mode.
    Axis.AutoAxis = false;
    const VqFloatMatrix& m = Waves.Matrix;
    GetMinMaxNonZero(MatrixLow, MatrixHigh, m);
    // A matrix with a single value level would otherwise make the scale factor rv divide by zero.
    if (MatrixLow == MatrixHigh) {
        MatrixLow -= 0.5f;
        MatrixHigh += 0.5f;
    }
    ComputeSteps();
    DrawTicks();

    const int L = Axis.LeftMargin, R = Buffer->Width() - Axis.RightMargin;
    const int T = Axis.TopMargin, B = Buffer->Height() - Axis.BottomMargin;
    if (R > L && B > T && L >= 0 && T >= 0) {
        const int cb = m.GetColBegin(), ce = m.GetColEnd(), rb = m.GetRowBegin(), re = m.GetRowEnd();
        const float rx = 1.0f / float(R - L), ry = 1.0f / float(B - T);
        const float rv = 1.0f / (MatrixHigh - MatrixLow);
        for (int py = T; py <= B; ++py) {
            unsigned char* line = Buffer->ScanLine(py);
            // Nearest row, counted down from the last: with rows 0 to 9, T = 10 and B = 190, pixel
            // row 10 takes row 9, pixel row 70 takes floor(9 - 3 + 0.5) = 6 and pixel row 190
            // takes row 0.
            int row = int(std::floor(float(re) + float(rb - re) * float(py - T) * ry + 0.5f));
            row = std::clamp(row, std::min(rb, re), std::max(rb, re));
            for (int px = L; px <= R; ++px) {
                int col = int(std::floor(float(cb) + float(ce - cb) * float(px - L) * rx + 0.5f));
                col = std::clamp(col, std::min(cb, ce), std::max(cb, ce));
                if (col < cb || col > ce || row < rb || row > re) continue;   // empty matrix: white
                // With MatrixLow 2 and MatrixHigh 10 a value of 6 gives 4 * 0.125 * 255 + 0.5 =
                // 128.
                float grey = std::floor((m.At(col, row) - MatrixLow) * rv * 255.0f + 0.5f);
                // Also holds cells below MatrixLow at black, such as zeros among positive values,
                // which the lowest value leaves out.
                if (!(grey >= 0)) grey = 0;   // NaN too
                if (grey > 255) grey = 255;
                unsigned char* p = line + 3 * px;
                p[0] = p[1] = p[2] = (unsigned char)(grey);
            }
        }
        Buffer->Modified();
    }
    TCanvas* c = Buffer->Canvas();
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);
    // One pixel outside the image on each side, so that the frame hides no matrix pixels.
    c->Rectangle(L - 1, T - 1, R + 2, B + 2);
}

// ---- VqFGraph ----------------------------------------------------------------------------

VqFGraph::VqFGraph(int waveCount) : Impl(new VqFGraphImpl(waveCount)) {}
VqFGraph::~VqFGraph() { delete Impl; }

// These calls go straight to the implementation without checks of their own, so a std::logic_error
// for a bad index or unequal sizes reaches the form unchanged.
void VqFGraph::SetImage(TImage* image) { Impl->SetImage(image); }
void VqFGraph::SetWaveMode() { Impl->SetWaveMode(); }
void VqFGraph::SetMatrixMode() { Impl->SetMatrixMode(); }
void VqFGraph::ClearData() { Impl->ClearData(); }
void VqFGraph::SetWave(int index, const std::vector<long double>& x, const std::vector<long double>& y)
{
    Impl->SetWave(index, x, y);
}
void VqFGraph::GetWave(int index, std::vector<long double>& x, std::vector<long double>& y) const
{
    Impl->GetWave(index, x, y);
}
int VqFGraph::GetWaveColor(int index) const { return Impl->GetWaveColor(index); }
void VqFGraph::SetWaveColor(int index, TColor color) { Impl->SetWaveColor(index, color); }
void VqFGraph::SetWaveMarks(int index) { Impl->SetWaveMarks(index); }
void VqFGraph::SetAutoAxis(bool on) { Impl->SetAutoAxis(on); }
void VqFGraph::SetMatrix(const VqFloatMatrix& matrix) { Impl->SetMatrix(matrix); }
void VqFGraph::SetMatrixRange(long double xMin, long double xMax, long double yMin, long double yMax)
{
    Impl->SetMatrixRange(xMin, xMax, yMin, yMax);
}
// The mouse calls only update the drag and the axis; a form has to call Draw after each one to
// make the band or the zoom visible.
void VqFGraph::MouseDown(int x, int y) { Impl->MouseDown(x, y); }
void VqFGraph::MouseMove(int x, int y) { Impl->MouseMove(x, y); }
void VqFGraph::MouseUp(int x, int y) { Impl->MouseUp(x, y); }
void VqFGraph::Draw() { Impl->Draw(); }
