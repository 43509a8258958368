/*
 * Resamples each row to the destination's column count, by averaging or by linear interpolation.
 * Both methods check the shapes first, then map each destination column back into the source
 * through the ratio of the widths; the caller sizes the destination beforehand.
 */
#include "tools/padgrow/Vqresizeimage.h"

#include <algorithm>
#include <cmath>

#include "tools/padgrow/Vqerror.h"

namespace {

void CheckShapes(const VqFloatMatrix& dest, const VqFloatMatrix& source)
{
    if (dest.GetRowSize() != source.GetRowSize()) throw VqError("Error");
    // An empty source would make the scale a division by zero and leave no valid column to clamp
    // to.
    if (dest.GetColSize() > 0 && source.GetColSize() == 0) throw VqError("Error");
}

// Element (c, row) counted from the matrix's first column and row.
float Src(const VqFloatMatrix& m, int c, int row) { return PadAt(m, m.GetColBegin() + c, m.GetRowBegin() + row); }
float& Dst(VqFloatMatrix& m, int c, int row) { return PadAt(m, m.GetColBegin() + c, m.GetRowBegin() + row); }

} // namespace

void ResizeImageBoxAverage(VqFloatMatrix& dest, const VqFloatMatrix& source, bool skipZero)
{
    CheckShapes(dest, source);
    const int w = source.GetColSize();
    const double s = double(dest.GetColSize()) / w;   // scale
    const double h = s / 2;                            // half step
    for (int row = 0; row < dest.GetRowSize(); ++row)
        for (int c = 0; c < dest.GetColSize(); ++c) {
            double sum = 0;
            int taken = 0;
            // Shrinking 4 columns to 2 gives s = 0.5 and h = 0.25, so t runs -0.5, -0.25, 0, 0.25
            // and column 0 reads source columns 0, 0, 1, 1. Enlarging 2 to 4 gives h = 1 and the
            // single sample t = 0.
            for (double t = -h * std::floor(0.5 / h); t < 0.5; t += h) {
                const int col = std::clamp(static_cast<int>(std::floor((c + t + 0.5) / s)), 0, w - 1);
                const float v = Src(source, col, row);
                if (skipZero && v == 0) continue;
                sum += v;
                ++taken;
            }
            Dst(dest, c, row) = taken ? float(sum / taken) : 0.0f;
        }
}

void ResizeImageLinear(VqFloatMatrix& dest, const VqFloatMatrix& source, bool skipZero)
{
    CheckShapes(dest, source);
    const int w = source.GetColSize();
    const double s = double(dest.GetColSize()) / w;
    for (int row = 0; row < dest.GetRowSize(); ++row)
        for (int c = 0; c < dest.GetColSize(); ++c) {
            // Aligns pixel centres: going from 2 columns to 4, destination column 1 maps to 1.5 /
            // 2 - 0.5 = 0.25, which is 0.75 of column 0 plus 0.25 of column 1.
            const double p = std::clamp((c + 0.5) / s - 0.5, 0.0, double(w - 1));
            const int i = static_cast<int>(std::floor(p));
            const double f = p - i;
            // Also covers the right end, where p is w - 1 and column i + 1 would not exist.
            if (f == 0) {
                Dst(dest, c, row) = Src(source, i, row);
                continue;
            }
            double a = Src(source, i, row), b = Src(source, i + 1, row);
            if (skipZero && a == 0) a = b;
            if (skipZero && b == 0) b = a;
            Dst(dest, c, row) = float(b * f + a * (1 - f));
        }
}
