// The part of a label that a data series holds: its text, position, frame fill and pen, and the
// frame tree whose children (the mark sample) are drawn at every point of the series.
#pragma once

#include <string>

#include "plot/TSDrawings.h"

class TSLabel {
public:
    void SetPosition(long double x, long double y)
    {
        X = x;
        Y = y;
    }

    std::string Text;
    long double X = 0;  // page millimetres
    long double Y = 0;
    TSBrush Brush;
    TSPen Pen = HiddenPen();  // outline of the frame rectangle; not drawn by default
    TSDrawings Frame;

private:
    static TSPen HiddenPen()
    {
        TSPen pen;
        pen.Visible = false;
        return pen;
    }
};
