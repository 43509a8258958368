// A white bitmap for the canvas's pixel probes.
#pragma once

#include "platform/vcl/vcl.h"

#include <algorithm>

namespace vcltest {

struct Sheet {
    TBitmap bmp;
    TCanvas* c;
    Sheet(int w, int h, TPixelFormat pf = pf24bit) : c(bmp.Canvas())
    {
        bmp.SetPixelFormat(pf);
        bmp.SetSize(w, h);
    }
    TColor At(int x, int y) const { return c->Pixels(x, y); }
    // True when every pixel is white or the given colour.
    bool OnlyWhiteAnd(TColor ink) const
    {
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x)
                if (At(x, y) != clWhite && At(x, y) != ink) return false;
        return true;
    }
    int Count(TColor ink) const
    {
        int n = 0;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) n += At(x, y) == ink;
        return n;
    }
    // Bounding box of the pixels in columns x0.. that pass the test; left > right when none.
    template <class Ink>
    TRect InkBox(int x0, Ink ink) const
    {
        TRect box(bmp.Width(), bmp.Height(), -1, -1);
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = x0; x < bmp.Width(); ++x)
                if (ink(At(x, y))) {
                    box.Left = std::min(box.Left, x);
                    box.Right = std::max(box.Right, x);
                    box.Top = std::min(box.Top, y);
                    box.Bottom = std::max(box.Bottom, y);
                }
        return box;
    }
};

}  // namespace vcltest
