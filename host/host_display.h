// The displayed picture of a host window: its image drawn through a grey scale between the
// data's minimum and maximum, one pixel per element, data row 0 at the bottom.
#pragma once

#include "vq_lib/vq_lib_matrix.h"

class TBitmap;

// Smallest and largest element (NaN skipped); both 0 for an empty image or one without numbers.
void ImageRange(const VqFloatMatrix& image, float& minimum, float& maximum);

// Makes the bitmap columns x rows pixels: black at minimum, white at maximum; everything black
// when maximum is not above minimum; NaN black. Rows are flipped: the image's first row is the
// bitmap's last pixel row.
void RenderGreyBitmap(TBitmap& bitmap, const VqFloatMatrix& image, float minimum, float maximum);
