#include "vq_lib/Vq_lib_diff_eq.h"

#include <cmath>
#include <stdexcept>
#include <utility>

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

void VqDiffEq_RK4::StepFrom(long double x, const LDoubleMatrix& y0, long double step, LDoubleMatrix& out,
                            const LDoubleMatrix* slope0)
{
    if (Func == nullptr) throw std::logic_error("ERROR: no function");
    const int n = y0.GetCount();
    const long double* y0v = y0.GetData();
    const long double half = step / 2.0L;

    if (slope0 == nullptr) {
        Func->Derivatives(x, y0, k1);
        slope0 = &k1;
    }
    const long double* k1v = slope0->GetData();
    for (int i = 0; i < n; ++i) work.GetData()[i] = y0v[i] + half * k1v[i];
    Func->Derivatives(x + half, work, k2);
    for (int i = 0; i < n; ++i) work.GetData()[i] = y0v[i] + half * k2.GetData()[i];
    Func->Derivatives(x + half, work, k3);
    for (int i = 0; i < n; ++i) work.GetData()[i] = y0v[i] + step * k3.GetData()[i];
    Func->Derivatives(x + step, work, k4);

    out.SetSizeLike(y0);
    for (int i = 0; i < n; ++i) {
        sum.GetData()[i] = k1v[i] + 2.0L * k2.GetData()[i] + 2.0L * k3.GetData()[i] + k4.GetData()[i];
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
// Norm(a - b) of two states of one shape, summed in element order like Norm.
long double CheckedError(const LDoubleMatrix& a, const LDoubleMatrix& b)
{
    const int n = a.GetCount();
    const long double* av = a.GetData();
    const long double* bv = b.GetData();
    long double sum = 0;
    for (int i = 0; i < n; ++i) {
        const long double d = av[i] - bv[i];
        sum += d * d;
    }
    const long double err = std::sqrt(sum);
    if (!std::isfinite(err)) throw std::logic_error("ERROR: integration error is not finite");
    return err;
}
}  // namespace

void VqDiffEq_RK4::Step()
{
    // y holds the start state until the end: every trial steps from (x0, y).
    const long double x0 = X;
    const LDoubleMatrix& y0 = y;
    long double h0 = h;
    // The norm of the difference is compared with eps squared.
    const long double tolerance = eps * eps;

    // A step depends only on its start and size, so a step computed for one trial is taken over
    // by the next instead of being computed again: in the growth phase the single step of h0 is
    // the previous trial's step of 2·h0; in the shrink phase the single step of h0 is the growth
    // phase's single step (first trial) or the previous trial's first half step. Every step from
    // (x0, y0) starts with the same slope, evaluated once.
    if (Func == nullptr) throw std::logic_error("ERROR: no function");
    Slope0.SetSizeLike(y0);
    Func->Derivatives(x0, y0, Slope0);
    int count = 0;
    for (int trial = 0;; ++trial) {
        if (trial >= kMaxTrials) throw std::logic_error("ERROR: step size does not converge");
        if (trial == 0) StepFrom(x0, y0, h0, Single, &Slope0);
        else std::swap(Single, Big);
        StepFrom(x0, y0, 2.0L * h0, Big, &Slope0);
        StepFrom(x0 + h0, Single, h0, Double);
        if (CheckedError(Big, Double) > tolerance) break;
        h0 = 2.0L * h0;
        count += 1;
    }
    if (count == 0) {
        for (int trial = 0;; ++trial) {
            if (trial >= kMaxTrials) throw std::logic_error("ERROR: step size does not converge");
            if (trial > 0) std::swap(Single, Half);
            const long double half = h0 / 2.0L;
            StepFrom(x0, y0, half, Half, &Slope0);
            StepFrom(x0 + half, Half, half, Double);
            if (CheckedError(Double, Single) < tolerance) break;
            h0 = half;
        }
    }
    // Single is the one step of the final h0.
    std::swap(y, Single);
    X = x0 + h0;
    h = h0;
}
