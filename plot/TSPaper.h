// The paper: the drawing surface of the plotting library. Everything is laid out in page
// millimetres (x to the right, y downwards) and turned into device pixels here, then drawn on a
// class-library canvas that the owner lends (an image's bitmap, a printer page). The paper also
// holds the page's graphs and draws them in order.
#pragma once

#include <string>
#include <vector>

#include "plot/TSDrawings.h"
#include "plot/TSGraph.h"
#include "plot/TSLabel.h"
#include "plot/TSPen.h"

class TCanvas;

class TSCustomPaper {
public:
    TSCustomPaper();
    virtual void UpdateBuffer() {}
    virtual ~TSCustomPaper() = default;
    // Polyline with the set pen; the base class has no surface and throws "Not imprimented".
    virtual void Draw(const std::vector<TXY>& points);
    virtual void MoveTo(long double x, long double y);
    virtual void LineTo(long double x, long double y);
    virtual void Circle(long double x, long double y, long double radius);

    // Unit conversion; pixels are truncated after adding 0.5.
    void PageToPixel(long double x, long double y, int& px, int& py) const;
    void PixelToPage(int px, int py, long double& x, long double& y) const;
    int LengthToPixel(long double length) const;
    long double PixelToLength(int pixels) const;
    int PageWidthPixels() const { return LengthToPixel(PageWidth); }
    int PageHeightPixels() const { return LengthToPixel(PageHeight); }

    long double GetResolution() const { return Resolution; }
    void SetResolution(long double dpi) { Resolution = dpi; }
    long double GetScale() const { return Scale; }
    void SetScale(long double scale);
    // Scales the page to the width in pixels; a width of 0 or less changes nothing.
    void FitWidth(int pixels);
    void SetPen(const TSPen& pen) { Pen = pen; }
    void SetBrush(const TSBrush& brush) { Brush = brush; }

    long double OffsetX = 0;
    long double OffsetY = 0;
    long double PageWidth = 140;
    long double PageHeight = 120;
    long double Resolution = 72;
    long double MillimetresPerInch = 25.4L;
    long double CurrentX = 0;
    long double CurrentY = 0;
    long double Scale = 1.0L;
    long double FontHeightDivisor = 110;
    TSPen Pen;          // given by the last SetPen
    TSBrush Brush;      // given by the last SetBrush
    TSPen PenInUse;     // copy made when the pen is applied to a canvas
    TSBrush BrushInUse;
};

class TSPaperComponent : public TSCustomPaper {
public:
    ~TSPaperComponent() override = default;
    std::vector<TSGraph> Graphs;
};

class TSPaper : public TSPaperComponent {
public:
    TSPaper();
    ~TSPaper() override = default;

    void SetCanvas(TCanvas* canvas) { Canvas = canvas; }
    TCanvas* GetCanvas() const { return Canvas; }
    void ApplyPen(TCanvas& canvas);
    void ApplyBrush(TCanvas& canvas);

    void Clear();
    void Draw(const std::vector<TXY>& points) override;
    void Circle(long double x, long double y, long double radius) override;
    // Closed polygon filled with the set brush, without outline; only for more than two points.
    void Polygon(const std::vector<TXY>& points);
    // The run's extent in page millimetres, measured at 48 points on the canvas.
    void TextExtent(const TSFont& font, const std::string& text, long double& width, long double& height,
                    long double& depth, long double& shift);
    void TextOut(const TSFont& font, long double x, long double y, const std::string& text);
    void DrawPage();

    // The dash and gradation walk of one polyline on the canvas.
    void DrawPolyline(TCanvas& canvas, const std::vector<TXY>& points);

private:
    void Segment(TCanvas& canvas, long double x0, long double y0, long double x1, long double y1);
    TCanvas* Canvas = nullptr;
};
