/*
 * Builds a resized copy of an image by filling a new matrix and copying in the overlapping block.
 * Fit works out the overlap for columns and rows separately, and the type decides which of the two
 * line up at their ends.
 */
#include "tools/padgrow/Vqpadgrow.h"

#include <algorithm>

#include "tools/padgrow/Vqerror.h"

const char* const kPadgrowNoType = "Please select the image extension (TYPE 1 to TYPE 4)";

namespace {

// The span of old indices that fits and where it lands: from the start, or with the ends lined up.
struct Span {
    int from, to, count;
};

// With the ends aligned, shrinking 5 to 3 gives from 2, to 0, count 3, dropping the first two;
// growing 3 to 5 gives from 0, to 2, count 3, leaving two filled places in front.
Span Fit(int size, int newSize, bool alignEnd)
{
    const int count = std::min(size, newSize);
    if (!alignEnd) return {0, 0, count};
    return {std::max(0, size - newSize), std::max(0, newSize - size), count};
}

} // namespace

VqFloatMatrix ExtendImage(const VqFloatMatrix& source, int newWidth, int newHeight, int type, float fill)
{
    if (type < PadFirstColFirstRow || type > PadLastColLastRow) throw VqError(kPadgrowNoType);
    VqFloatMatrix result = NewPadMatrix(newWidth, newHeight, fill);
    const bool lastCols = type == PadLastColFirstRow || type == PadLastColLastRow;
    const bool lastRows = type == PadFirstColLastRow || type == PadLastColLastRow;
    const Span cols = Fit(source.GetColSize(), newWidth, lastCols);
    const Span rows = Fit(source.GetRowSize(), newHeight, lastRows);
    for (int r = 0; r < rows.count; ++r)
        for (int c = 0; c < cols.count; ++c)
            PadAt(result, cols.to + c, rows.to + r) =
                PadAt(source, source.GetColBegin() + cols.from + c, source.GetRowBegin() + rows.from + r);
    return result;
}
