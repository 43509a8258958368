// Intensity profiles along line objects: sampled at unit steps from the first end, each sample
// the mean over a cross-section of the line's width; the same walk to paint a line into an
// image; and the power spectrum of a profile over wavelength.
#pragma once

#include <vector>

#include "vq_lib/vq_lib_matrix.h"

// Column vector of floor(L + 1) samples (L the line's length; ends in pixels, x = column,
// y = row). Sample i lies at distance i from (x1, y1); its cross-section runs perpendicular to the
// line from offset +r to -r, r = floor((width - 1) / 2), each point's nearest pixel (halves
// upward) taken when it lies inside the image. A sample with no pixel inside is 0. The walk is
// done in single precision. Ends or a width that are not finite numbers give one sample of 0.
VqFloatMatrix LineProfile(const VqFloatMatrix& image, float x1, float y1, float x2, float y2, float width);

// The same walk, setting every visited pixel (floor of the point, no rounding) inside the image
// to value.
void FillLine(VqFloatMatrix& image, float x1, float y1, float x2, float y2, float width, float value);

// For m = 0 … N-1 (N profile values p): x[m] = lambda = 2 + 0.25 m pixels and y[m] = C^2 + S^2,
// C and S the sums of p_n cos(2 pi n / lambda) and p_n sin(2 pi n / lambda) over n = 0 … N-1 in
// that order, in long double; no mean removed, no window. The wavelengths are shared out over
// threads (0: every processor the process may use); each value is summed by one thread in the
// same order, so the result does not depend on the count.
void PowerSpectrumOverWavelength(std::vector<long double>& x, std::vector<long double>& y,
                                 const VqFloatMatrix& profile, int threads = 0);
