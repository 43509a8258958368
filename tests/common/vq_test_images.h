// Comparisons of single-precision images for the tests.
#pragma once

#include "vq_lib/vq_lib_matrix.h"

namespace vqtest {

// Same size, begins and values, bit for bit.
inline bool SameImage(const VqFloatMatrix& a, const VqFloatMatrix& b)
{
    if (a.GetColSize() != b.GetColSize() || a.GetRowSize() != b.GetRowSize() ||
        a.GetColBegin() != b.GetColBegin() || a.GetRowBegin() != b.GetRowBegin())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (a.GetData()[i] != b.GetData()[i]) return false;
    return true;
}

inline bool AnyNonZero(const VqFloatMatrix& a)
{
    for (int i = 0; i < a.GetCount(); ++i)
        if (a.GetData()[i] != 0) return true;
    return false;
}

}  // namespace vqtest
