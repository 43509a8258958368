/*
 * Fits a cubic spline by one sweep down and one sweep up a tridiagonal system, then evaluates it
 * by bisection. The caller keeps y2 from SplineSecondDerivatives and passes it with the same xs
 * and ys to SplineInterpolate; nothing is stored in between, so changed points need a new fit.
 */
#include "physics/vq_spline.h"

#include <stdexcept>

void SplineSecondDerivatives(const VqSplineBoundary& boundary, std::vector<long double>& y2,
                             const std::vector<long double>& xs, const std::vector<long double>& ys)
{
    const size_t n = xs.size();
    if (n < 2 || ys.size() != n) throw std::logic_error("Spline needs at least 2 points");
    y2.resize(n);
    std::vector<long double> u(n);
    // Natural when the slope is "infinite" (above 0.99e30), else the prescribed first derivative.
    if (boundary.yp1 > 0.99e30) {
        y2[0] = u[0] = 0.0L;
    } else {
        y2[0] = -0.5L;
        u[0] = (3.0L / (xs[1] - xs[0])) * ((ys[1] - ys[0]) / (xs[1] - xs[0]) - boundary.yp1);
    }
    // Forward elimination: until the back sweep, y2 holds each row's factor on the next unknown
    // and u its reduced right-hand side.
    for (size_t i = 1; i + 1 < n; ++i) {
        const long double sig = (xs[i] - xs[i - 1]) / (xs[i + 1] - xs[i - 1]);
        const long double p = sig * y2[i - 1] + 2.0L;
        y2[i] = (sig - 1.0L) / p;
        u[i] = (6.0L * ((ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) - (ys[i] - ys[i - 1]) / (xs[i] - xs[i - 1])) /
                    (xs[i + 1] - xs[i - 1]) -
                sig * u[i - 1]) /
               p;
    }
    long double qn, un;
    if (boundary.ypn > 0.99e30) {
        qn = un = 0.0L;
    } else {
        qn = 0.5L;
        un = (3.0L / (xs[n - 1] - xs[n - 2])) * (boundary.ypn - (ys[n - 1] - ys[n - 2]) / (xs[n - 1] - xs[n - 2]));
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0L);
    // Runs from k = n - 2 down to 0, so y2[k + 1] is already final when it is used.
    for (size_t k = n - 1; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
}

long double SplineInterpolate(long double x, const std::vector<long double>& xs,
                              const std::vector<long double>& ys, const std::vector<long double>& y2)
{
    const size_t n = xs.size();
    if (n < 2 || ys.size() != n || y2.size() != n) throw std::logic_error("Spline needs at least 2 points");
    size_t lo = 0, hi = n - 1;
    // Ends with hi = lo + 1; an x outside the table lands in the first or last interval.
    while (hi - lo > 1) {
        const size_t mid = (hi + lo) / 2;
        if (xs[mid] > x) hi = mid;
        else lo = mid;
    }
    const long double h = xs[hi] - xs[lo];
    const long double a = (xs[hi] - x) / h;
    const long double b = (x - xs[lo]) / h;
    return a * ys[lo] + b * ys[hi] + ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * (h * h) / 6.0L;
}
