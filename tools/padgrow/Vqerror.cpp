/*
 * Turns bad sizes, failed allocations and out-of-range positions into VqError, which
 * TFMPadgrow::Execute catches and shows. Both PadAt overloads run the same check before they touch
 * an element, so their callers need no bounds tests of their own.
 */
#include "tools/padgrow/Vqerror.h"

#include <stdexcept>

namespace {

void CheckAccess(const VqFloatMatrix& m, int col, int row)
{
    if (m.IsInRange(col, row)) return;
    throw VqError("Matrix over range. access=(" + std::to_string(col) + "," + std::to_string(row) + ") size=(" +
                  std::to_string(m.GetColSize()) + "," + std::to_string(m.GetRowSize()) + ") begin=(" +
                  std::to_string(m.GetColBegin()) + "," + std::to_string(m.GetRowBegin()) + ")");
}

} // namespace

VqFloatMatrix NewPadMatrix(int cols, int rows, float fill)
{
    // Zero is accepted. Testing for negatives first is what lets a later refusal be reported as
    // lack of memory.
    if (cols < 0 || rows < 0) throw VqError("matrix creation Parameter Error");
    VqFloatMatrix m;
    try {
        m.SetSize(cols, rows);
    } catch (const std::logic_error&) {
        // The size is valid, so what the matrix refused is the memory.
        throw VqError("Cannot Get Memory for matrix");
    }
    m.Fill(fill);
    return m;
}

float& PadAt(VqFloatMatrix& m, int col, int row)
{
    CheckAccess(m, col, row);
    return m.At(col, row);
}

const float& PadAt(const VqFloatMatrix& m, int col, int row)
{
    CheckAccess(m, col, row);
    return m.At(col, row);
}
