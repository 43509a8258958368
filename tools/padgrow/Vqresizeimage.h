// Resampling of an image along its columns to the destination's column count, row by row.
// Destination and source must have the same row count (else VqError "Error"). With skipZero,
// source pixels equal to 0 count as missing.
#pragma once

#include "vq_lib/vq_lib_matrix.h"

// Box average: each destination column is the mean of the source columns under it, visited in
// half-steps of the scale (0 when none was taken).
void ResizeImageBoxAverage(VqFloatMatrix& dest, const VqFloatMatrix& source, bool skipZero);

// Linear: each destination column's centre is mapped into the source and interpolated between
// the two source columns around it (the ends clamped); with skipZero a neighbour of 0 is
// replaced by the other neighbour.
void ResizeImageLinear(VqFloatMatrix& dest, const VqFloatMatrix& source, bool skipZero);
