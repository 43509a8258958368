#include "vq_lib/Vq_lib_diff_eq.h"

#include <cmath>
#include <stdexcept>

VqDiffEq_RK4::VqDiffEq_RK4() = default;

void VqDiffEq_RK4::Initialize(long double x0, const LDoubleMatrix& y0, long double h0)
{
    if (y0.GetRowBegin() != 1) throw std::logic_error("ERROR: y index begin is not 1");
    h = h0;
    X = x0;
    y = y0;
    k1.SetSizeLike(y0);
    k2.SetSizeLike(y0);
    k3.SetSizeLike(y0);
    k4.SetSizeLike(y0);
    sum.SetSizeLike(y0);
    work.SetSizeLike(y0);
}

void VqDiffEq_RK4::StepFrom(long double x, const LDoubleMatrix& y0, long double step, LDoubleMatrix& out)
{
    if (Func == nullptr) throw std::logic_error("ERROR: no function");
    const int n = y0.GetCount();
    const long double* y0v = y0.GetData();
    const long double half = step / 2.0L;

    Func->Derivatives(x, y0, k1);
    for (int i = 0; i < n; ++i) work.GetData()[i] = y0v[i] + half * k1.GetData()[i];
    Func->Derivatives(x + half, work, k2);
    for (int i = 0; i < n; ++i) work.GetData()[i] = y0v[i] + half * k2.GetData()[i];
    Func->Derivatives(x + half, work, k3);
    for (int i = 0; i < n; ++i) work.GetData()[i] = y0v[i] + step * k3.GetData()[i];
    Func->Derivatives(x + step, work, k4);

    out.SetSizeLike(y0);
    for (int i = 0; i < n; ++i) {
        sum.GetData()[i] = k1.GetData()[i] + 2.0L * k2.GetData()[i] + 2.0L * k3.GetData()[i] + k4.GetData()[i];
        out.GetData()[i] = y0v[i] + step * sum.GetData()[i] / 6.0L;
    }
}

void VqDiffEq_RK4::StepRK4()
{
    LDoubleMatrix next;
    StepFrom(X, y, h, next);
    X += h;
    y = next;
}

namespace {
long double CheckedError(const LDoubleMatrix& a, const LDoubleMatrix& b)
{
    const long double err = Norm(a - b);
    if (!std::isfinite(err)) throw std::logic_error("ERROR: integration error is not finite");
    return err;
}
}  // namespace

void VqDiffEq_RK4::Step()
{
    const long double x0 = X;
    const LDoubleMatrix y0 = y;
    long double h0 = h;
    // The norm of the difference is compared with eps squared.
    const long double tolerance = eps * eps;
    LDoubleMatrix yBig, y1, y2;

    int count = 0;
    for (int trial = 0;; ++trial) {
        if (trial >= kMaxTrials) throw std::logic_error("ERROR: step size does not converge");
        StepFrom(x0, y0, 2.0L * h0, yBig);
        StepFrom(x0, y0, h0, y1);
        StepFrom(x0 + h0, y1, h0, y2);
        if (CheckedError(yBig, y2) > tolerance) break;
        h0 = 2.0L * h0;
        count += 1;
    }
    if (count >= 1) {
        y = y1;
        X = x0 + h0;
        h = h0;
        return;
    }
    for (int trial = 0;; ++trial) {
        if (trial >= kMaxTrials) throw std::logic_error("ERROR: step size does not converge");
        const long double half = h0 / 2.0L;
        StepFrom(x0, y0, half, y1);
        StepFrom(x0 + half, y1, half, y2);
        StepFrom(x0, y0, h0, y1);
        if (CheckedError(y2, y1) < tolerance) break;
        h0 = half;
    }
    y = y1;
    X = x0 + h0;
    h = h0;
}
