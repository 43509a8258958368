// The drawing surface of the figure: every call takes millimetres from the bottom-left corner of
// the figure (x to the right, y upwards, angles counter-clockwise). It draws at 900 dots per inch
// into Bitmap900 without any smoothing and reduces that canvas by block averaging into the
// outputs of 300, 150 and 75 dots per inch.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"

class VqFontSet;

struct VqRPoint {
    long double x = 0;
    long double y = 0;
};

// The figure position of the axis value t when t0 lies at p0 and t1 at p1.
long double LinearMap(long double p0, long double p1, long double t, long double t0, long double t1);

// The corners c + R(angle)(u, v), c + R(angle)(u, -v), c - R(angle)(u, v), c - R(angle)(u, -v).
std::vector<VqRPoint> RotatedRectanglePoints(long double cx, long double cy, long double u, long double v,
                                             long double angle);
// c + R(angle)(a cos t, b sin t) for t = 2 pi i / 128, i = 0 .. 127.
std::vector<VqRPoint> RotatedEllipsePoints(long double cx, long double cy, long double a, long double b,
                                           long double angle);

// The logical font that a rotated text is drawn with; the last one made can be read back.
struct VqRotatedFont {
    int Height = 0;  // the canvas font's height (negative: character height)
    int Width = 0;
    int Escapement = 0;  // tenths of a degree, counter-clockwise
    int Orientation = 0;
    int Weight = 0;      // 700 bold, 400 regular
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int CharSet = 0;
    std::string FaceName;  // at most 31 characters
};

class VqPrintoutImage {
public:
    VqPrintoutImage() = default;
    VqPrintoutImage(const VqPrintoutImage&) = delete;
    VqPrintoutImage& operator=(const VqPrintoutImage&) = delete;
    ~VqPrintoutImage();

    void SetSizeMm(long double width, long double height);
    // Replaces the four bitmaps by white ones of the size (75 dpi n x m, 150 dpi 2n x 2m, 300 dpi
    // 4n x 4m, 900 dpi 12n x 12m) and sets the pen to 0.5 mm. A size that is negative, not
    // finite or too large for a canvas throws std::logic_error and keeps the old bitmaps.
    void Allocate();
    // Bitmap300 from the 3 x 3 blocks of Bitmap900, then Bitmap75 and Bitmap150 from Bitmap300.
    void Reduce();

    int MmToPixels(long double length) const;
    int XToPixel(long double x) const;
    int YToPixel(long double y) const;
    long double PixelsToMm(int n) const;

    void SetPenColor(TColor colour);
    void SetPenWidthMm(long double width);
    void SetPenSolid();
    void SetPenClear();
    void SetBrushColor(TColor colour);  // a clear brush becomes solid
    void SetBrushSolid();
    void SetBrushClear();
    void SetFontName(const std::string& name);
    void SetFontColor(TColor colour);
    void SetFontSize(double points);  // canvas size = integer part of 12 x points
    void ClearFontStyle();
    void AddFontBold();
    void AddFontItalic();
    void AddFontUnderline();

    void MoveTo(long double x, long double y);
    void LineTo(long double x, long double y);
    void Rectangle(long double x1, long double y1, long double x2, long double y2);
    void Ellipse(long double x1, long double y1, long double x2, long double y2);
    void Circle(long double cx, long double cy, long double r);
    // The arc of the ellipse in (x1, y1)-(x2, y2), counter-clockwise from the ray towards
    // (x3, y3) to the ray towards (x4, y4).
    void Arc(long double x1, long double y1, long double x2, long double y2, long double x3,
             long double y3, long double x4, long double y4);
    // The brush fills the area around (x, y) up to pixels of the border colour.
    void FloodFill(long double x, long double y, TColor border);
    void Polygon(const std::vector<VqRPoint>& points);
    // u, v: half sides; angle in radians.
    void RotatedRectangle(long double cx, long double cy, long double u, long double v, long double angle);
    // a, b: half axes; angle in radians; a polygon of 128 points.
    void RotatedEllipse(long double cx, long double cy, long double a, long double b, long double angle);
    // The pixels strictly between the radii take the brush colour; the circles at both radii
    // are outlined with the pen.
    void Ring(long double cx, long double cy, long double r1, long double r2);
    // Stretch-copies the source pixel rectangle onto the rectangle between two figure corners,
    // without interpolation.
    void CopyImage(const VqRPoint& corner0, const VqRPoint& corner1, const TCanvas* source,
                   const TRect& sourceRect);

    // Text in the canvas font; placements as named while TextAngle is 0.
    void TextOutAt(long double x, long double y, const std::string& text);  // top-left corner
    void TextOutCentredBelow(long double x, long double y, const std::string& text);
    void TextOutCentredAbove(long double x, long double y, const std::string& text);
    // Right edge at x, middle at y; upright text only ("Not imprimented" otherwise).
    void TextOutLeftOf(long double x, long double y, const std::string& text);
    long double TextWidthMm(const std::string& text) const;
    long double TextHeightMm(const std::string& text) const;

    TCanvas* Canvas() const;  // the canvas of Bitmap900
    const VqRotatedFont& LastRotatedFont() const { return lastRotatedFont_; }

    long double WidthMm = 0;
    long double HeightMm = 0;
    TBitmap* Bitmap75 = nullptr;
    TBitmap* Bitmap150 = nullptr;
    TBitmap* Bitmap300 = nullptr;
    TBitmap* Bitmap900 = nullptr;
    long double TextAngle = 0;  // degrees, counter-clockwise

private:
    void DrawRotatedText(int x, int y, const std::string& text);
    VqRotatedFont lastRotatedFont_;
};

// Size, name, colour, then the styles of the font set.
void ApplyFont(VqPrintoutImage& surface, const VqFontSet& font);
