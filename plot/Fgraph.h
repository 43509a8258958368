// Small curve plotter that forms embed: up to a fixed number of curves, or one matrix as a grey
// image, drawn in pixels into a TImage with a frame, outward ticks, numerals, automatic ranges and
// zooming by a dragged rectangle. It paints only when the caller asks (Draw); every failure is a
// std::logic_error that the calling form shows.
#pragma once

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "vq_lib/vq_lib_matrix.h"

#include <vector>

// Margins, ranges and ticks of the plot area, in pixels and axis values.
struct VqFGraphAxis {
    int LeftMargin = 60;
    int RightMargin = 10;
    int TopMargin = 10;
    int BottomMargin = 20;
    bool AutoAxis = true;
    long double XMin = -0.5L, XMax = 0.5L;   // XMin at the left edge
    long double YMin = -0.5L, YMax = 0.5L;   // YMin at the bottom edge
    long double XMarginFraction = 0.05L;
    long double YMarginFraction = 0.05L;
    long double XMajorStep = 0, XMinorStep = 0;
    long double YMajorStep = 0, YMinorStep = 0;
    int XMajorTickLength = 5, XMinorTickLength = 3;
    int YMajorTickLength = 5, YMinorTickLength = 3;
    int TickDirection = -1;   // -1: ticks point outward from the frame
};

// One curve: its points, TColor and point-mark flag (0 none, 1 marks).
struct VqWave {
    std::vector<long double> X;
    std::vector<long double> Y;
    int Color = 0;
    int Marks = 0;
};

// The plotter's data: a fixed number of coloured waves and the matrix of the matrix mode.
class VqListWave {
public:
    explicit VqListWave(int waveCount = 256);
    int Count() const { return int(Waves.size()); }
    std::vector<VqWave> Waves;
    VqFloatMatrix Matrix;
};

// Zoom rectangle dragged with the mouse, in pixels of the image.
class VqMouseOperation {
public:
    VqMouseOperation() = default;
    virtual ~VqMouseOperation() = default;
    virtual void Begin(int x, int y);
    virtual void Move(int x, int y);
    // Ends the drag at (x, y) and zooms the axis record to the rectangle; false when it has no
    // extent in x or y (then nothing changes).
    virtual bool End(int x, int y, TBitmap* buffer, VqFGraphAxis& axis);

    bool Pressed = false;
    int X0 = 0, Y0 = 0;   // press corner
    int X1 = 0, Y1 = 0;   // current corner
};

class VqFGraphImpl final {
public:
    explicit VqFGraphImpl(int waveCount = 256);
    ~VqFGraphImpl();
    VqFGraphImpl(const VqFGraphImpl&) = delete;
    VqFGraphImpl& operator=(const VqFGraphImpl&) = delete;

    virtual void SetAutoAxis(bool on);
    virtual void MouseDown(int x, int y);
    virtual void MouseMove(int x, int y);
    virtual void MouseUp(int x, int y);

    void SetImage(TImage* image) { Image = image; }
    void SetWaveMode() { Mode = 1; }
    void SetMatrixMode() { Mode = 2; }
    void ClearData();
    void SetWave(int index, const std::vector<long double>& x, const std::vector<long double>& y);
    void GetWave(int index, std::vector<long double>& x, std::vector<long double>& y) const;
    int GetWaveColor(int index) const;
    void SetWaveColor(int index, TColor color);
    void SetWaveMarks(int index);
    void SetMatrix(const VqFloatMatrix& matrix);
    void SetMatrixRange(long double xMin, long double xMax, long double yMin, long double yMax);
    void Draw();

    VqFGraphAxis Axis;
    TImage* Image = nullptr;   // not owned
    TBitmap* Buffer;           // owned back buffer
    int BandX0 = 0, BandY0 = 0, BandX1 = 0, BandY1 = 0;   // rubber band last painted
    int BandPainted = 0;
    float MatrixLow = 0, MatrixHigh = 0;
    VqListWave Waves;
    VqMouseOperation Mouse;
    int Mode = 1;   // 1 curves, 2 matrix image

private:
    void CheckIndex(int index) const;
    void ClearBuffer();
    void AutoRange();
    void WidenDegenerateRanges();
    void ComputeSteps();
    void DrawTicks();
    void DrawWave(const VqWave& wave);
    void DrawRubberBand();
    void DrawWaves();
    void DrawMatrix();
    int PixelX(long double x) const;
    int PixelY(long double y) const;
};

// Handle that the forms hold: one implementation, created and deleted with it.
class VqFGraph {
public:
    explicit VqFGraph(int waveCount = 256);
    ~VqFGraph();
    VqFGraph(const VqFGraph&) = delete;
    VqFGraph& operator=(const VqFGraph&) = delete;

    void SetImage(TImage* image);
    void SetWaveMode();
    void SetMatrixMode();
    void ClearData();
    void SetWave(int index, const std::vector<long double>& x, const std::vector<long double>& y);
    void GetWave(int index, std::vector<long double>& x, std::vector<long double>& y) const;
    int GetWaveColor(int index) const;
    void SetWaveColor(int index, TColor color);
    void SetWaveMarks(int index);
    void SetAutoAxis(bool on);
    void SetMatrix(const VqFloatMatrix& matrix);
    void SetMatrixRange(long double xMin, long double xMax, long double yMin, long double yMax);
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void Draw();

private:
    VqFGraphImpl* Impl;
};
