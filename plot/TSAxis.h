// Axes of a graph: one edge of the frame box with a linear value range, the edge pen, a tick set
// with a major and a minor tick kind, numerals at the major ticks and a title label. The
// per-axis operations (steps, tick ranges, following, drawing) are members of the graph.
#pragma once

#include <cstdint>

#include "plot/TSLabel.h"
#include "plot/TSPen.h"

struct TSVector3 {
    long double x = 0, y = 0, z = 0;
};

struct TSTick {
    TSTick() = default;
    TSTick(long double length, double penWidth) : Length(length) { Pen.Width = penWidth; }
    long double First = 0;  // value of the first tick (computed before drawing)
    long double Last = 1;   // value up to which ticks are drawn (computed)
    long double Length = 5;
    long double Step = 1;
    TSPen Pen;
};

struct TSTicks {
    bool Shown = true;  // ticks, numerals and title are drawn only when set
    TSTick Major{5, 0.6};
    TSTick Minor{3, 0.1};
    TSTick Third;
    TSLabel NumeralStyle;
    long double NumeralDistance = 10;
    bool AutoStep = true;
};

class TSAxis {
public:
    TSAxis();
    void SetTickDirection(long double x, long double y, long double z) { TickDirection = {x, y, z}; }
    void SetEnds(long double x0, long double y0, long double z0, long double x1, long double y1,
                 long double z1)
    {
        Start = {x0, y0, z0};
        End = {x1, y1, z1};
    }
    int32_t GetFollowedAxis() const { return FollowedAxis; }
    // The box point at the fraction t of the edge.
    TSVector3 PointAt(long double t) const;

    TSVector3 Start;          // box coordinates, millimetres from the box centre
    TSVector3 End;
    TSVector3 TickDirection;
    bool Visible = false;
    TSPen Pen;
    TSTicks Ticks;
    TSLabel Title;
    long double TitleDistance = 20;
    long double Minimum = -1;  // value at the edge start
    long double Maximum = 10;  // value at the edge end
    bool AutoRange = true;
    bool Flip = false;
    int32_t FollowedAxis = -1;
};
