// Cubic spline through tabulated points (xs strictly ascending, n >= 2), with prescribed end
// slopes or natural ends. Serves the potential curves on the ln r grid and the rows of the
// built-in potential table; the engine reaches it through its unit Cblurforspattern.
#pragma once

#include <vector>

// End slopes y'(x_0) and y'(x_(n-1)); a value above 0.99e30 means a natural end (y'' = 0 there).
struct VqSplineBoundary {
    long double yp1 = 1.0e30;
    long double ypn = 1.0e30;
};

// y2 becomes the second derivatives of the spline at every knot (tridiagonal sweep in long
// double). Fewer than 2 points, or xs and ys of different lengths, throw std::logic_error.
void SplineSecondDerivatives(const VqSplineBoundary& boundary, std::vector<long double>& y2,
                             const std::vector<long double>& xs, const std::vector<long double>& ys);

// The spline's value at x; outside the table the first or last interval's cubic continues.
// At a knot the result is that knot's y exactly. Fewer than 2 points, or xs, ys and y2 of
// different lengths, throw std::logic_error.
long double SplineInterpolate(long double x, const std::vector<long double>& xs,
                              const std::vector<long double>& ys, const std::vector<long double>& y2);
