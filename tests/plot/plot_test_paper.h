// Papers for the plotting tests: a paper drawing on a white bitmap, and one that records the
// polylines it is asked to draw (with the pen they were drawn with) instead of drawing them.
#pragma once

#include <vector>

#include "platform/vcl/Graphics.h"
#include "plot/TSPaper.h"

namespace plottest {

struct BitmapPaper {
    TBitmap bmp;
    TSPaper paper;
    BitmapPaper(int w, int h, long double dpi = 72)
    {
        bmp.SetPixelFormat(pf24bit);
        bmp.SetSize(w, h);
        paper.SetResolution(dpi);
        paper.SetCanvas(bmp.Canvas());
    }
    TColor At(int x, int y) const { return bmp.Canvas()->Pixels(x, y); }
    TColor AtPage(long double x, long double y) const
    {
        int px, py;
        paper.PageToPixel(x, y, px, py);
        return At(px, py);
    }
};

struct DrawnLine {
    std::vector<TXY> points;
    TSPen pen;
};

class RecordingPaper : public TSPaper {
public:
    void Draw(const std::vector<TXY>& points) override
    {
        if (Pen.Visible && points.size() >= 2) Lines.push_back({points, Pen});
    }
    std::vector<DrawnLine> Lines;
};

}  // namespace plottest
