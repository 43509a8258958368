// Runge-Kutta integrator against equations with closed-form solutions.
#include "vq_lib/Vq_lib_diff_eq.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

// y1' = y2, y2' = -y1: y1 = sin x, y2 = cos x from (0, 1).
class Oscillator : public VqDiffEqFunc {
public:
    void Derivatives(long double, const LDoubleMatrix& y, LDoubleMatrix& dy) override
    {
        dy[1] = y[2];
        dy[2] = -y[1];
        ++calls;
    }
    long calls = 0;
};

// y' = NaN: nothing can be accepted.
class Broken : public VqDiffEqFunc {
public:
    void Derivatives(long double, const LDoubleMatrix&, LDoubleMatrix& dy) override
    {
        dy[1] = std::numeric_limits<long double>::quiet_NaN();
    }
};

// A nonlinear pair: y1' = y2, y2' = -y1^3 - 0.1 y2 + sin(3x).
class Duffing : public VqDiffEqFunc {
public:
    void Derivatives(long double x, const LDoubleMatrix& y, LDoubleMatrix& dy) override
    {
        dy[1] = y[2];
        dy[2] = -y[1] * y[1] * y[1] - 0.1L * y[2] + std::sin(3 * x);
    }
};

LDoubleMatrix State(int n)
{
    LDoubleMatrix y(n);
    y.SetRowBegin(1);
    return y;
}

long double ErrorAtOneWithFixedSteps(int steps)
{
    Oscillator f;
    VqDiffEq_RK4 rk;
    rk.SetFunction(&f);
    LDoubleMatrix y = State(2);
    y[1] = 0;
    y[2] = 1;
    rk.Initialize(0, y, 1.0L / steps);
    for (int i = 0; i < steps; ++i) rk.StepRK4();
    EXPECT_NEAR(static_cast<double>(rk.GetX()), 1.0, 1e-15);
    return std::hypot(rk.y[1] - std::sin(rk.GetX()), rk.y[2] - std::cos(rk.GetX()));
}

}  // namespace

TEST(RungeKutta, FixedStepIsFourthOrder)
{
    // Halving h divides the global error by 2^4.
    const long double e10 = ErrorAtOneWithFixedSteps(10);
    const long double e20 = ErrorAtOneWithFixedSteps(20);
    const long double e40 = ErrorAtOneWithFixedSteps(40);
    EXPECT_NEAR(static_cast<double>(std::log2(e10 / e20)), 4.0, 0.1);
    EXPECT_NEAR(static_cast<double>(std::log2(e20 / e40)), 4.0, 0.1);
    EXPECT_LT(e10, 1e-6L);
}

TEST(RungeKutta, AdaptiveStepsFollowTheSolutionAndGrowTheStep)
{
    Oscillator f;
    VqDiffEq_RK4 rk;
    rk.SetFunction(&f);
    rk.eps = 1e-6L;  // steps agree to eps^2 = 1e-12
    LDoubleMatrix y = State(2);
    y[1] = 0;
    y[2] = 1;
    rk.Initialize(0, y, 1e-4L);
    int steps = 0;
    while (rk.GetX() < 6.0L) {
        rk.Step();
        ++steps;
        const long double x = rk.GetX();
        ASSERT_NEAR(static_cast<double>(rk.y[1]), static_cast<double>(std::sin(x)), 1e-9) << "x = " << (double)x;
        ASSERT_NEAR(static_cast<double>(rk.y[2]), static_cast<double>(std::cos(x)), 1e-9) << "x = " << (double)x;
    }
    // From 1e-4 the step doubles up to the size the tolerance allows instead of creeping along.
    EXPECT_GT(rk.h, 1e-3L);
    EXPECT_LT(steps, 2000);
}

TEST(RungeKutta, TooLargeStartStepShrinks)
{
    Oscillator f;
    VqDiffEq_RK4 rk;
    rk.SetFunction(&f);
    LDoubleMatrix y = State(2);
    y[1] = 0;
    y[2] = 1;
    rk.Initialize(0, y, 2.0L);
    rk.Step();
    EXPECT_LT(rk.h, 2.0L);
    EXPECT_NEAR(static_cast<double>(rk.y[1]), static_cast<double>(std::sin(rk.GetX())), 1e-12);
}

TEST(RungeKutta, StartVectorMustBeginAtRowOne)
{
    Oscillator f;
    VqDiffEq_RK4 rk;
    rk.SetFunction(&f);
    LDoubleMatrix y(2);  // row begin 0
    try {
        rk.Initialize(0, y, 0.1L);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "ERROR: y index begin is not 1");
    }
}

TEST(RungeKutta, NonFiniteErrorEndsTheStepInsteadOfSpinning)
{
    Broken f;
    VqDiffEq_RK4 rk;
    rk.SetFunction(&f);
    LDoubleMatrix y = State(1);
    y[1] = 1;
    rk.Initialize(0, y, 0.1L);
    EXPECT_THROW(rk.Step(), std::logic_error);
}

namespace {

// One classical step of size h from (x, y), through a separate integrator.
LDoubleMatrix OneStep(VqDiffEqFunc& f, long double x, const LDoubleMatrix& y, long double h)
{
    VqDiffEq_RK4 rk;
    rk.SetFunction(&f);
    rk.Initialize(x, y, h);
    rk.StepRK4();
    return rk.y;
}

// The adaptive step written out as stated: growth by doubling while a step of 2h agrees with two
// steps of h, else halving until one step of h agrees with two of h/2.
void ReferenceStep(VqDiffEqFunc& f, long double& x, LDoubleMatrix& y, long double& h, long double eps)
{
    const long double x0 = x;
    const LDoubleMatrix y0 = y;
    long double h0 = h;
    LDoubleMatrix y1;
    int count = 0;
    for (;;) {
        const LDoubleMatrix yBig = OneStep(f, x0, y0, 2 * h0);
        y1 = OneStep(f, x0, y0, h0);
        const LDoubleMatrix y2 = OneStep(f, x0 + h0, y1, h0);
        if (Norm(yBig - y2) > eps * eps) break;
        h0 = 2 * h0;
        count += 1;
    }
    if (count == 0) {
        for (;;) {
            const LDoubleMatrix yHalf = OneStep(f, x0, y0, h0 / 2);
            const LDoubleMatrix y2 = OneStep(f, x0 + h0 / 2, yHalf, h0 / 2);
            y1 = OneStep(f, x0, y0, h0);
            if (Norm(y2 - y1) < eps * eps) break;
            h0 = h0 / 2;
        }
    }
    y = y1;
    x = x0 + h0;
    h = h0;
}

}  // namespace

TEST(RungeKutta, AdaptiveStepIsTheStatedAlgorithmBitForBit)
{
    // Start steps far too small (many doublings) and far too large (many halvings).
    for (long double hStart : {1e-9L, 0.05L, 3.0L}) {
        Duffing f;
        VqDiffEq_RK4 rk;
        rk.SetFunction(&f);
        rk.eps = 1e-6L;
        LDoubleMatrix y = State(2);
        y[1] = 0.5L;
        y[2] = -0.2L;
        rk.Initialize(0, y, hStart);
        long double x = 0, h = hStart;
        int grew = 0, shrank = 0;
        for (int i = 0; i < 400; ++i) {
            const long double before = h;
            rk.Step();
            ReferenceStep(f, x, y, h, rk.eps);
            ASSERT_EQ(rk.GetX(), x) << "step " << i;
            ASSERT_EQ(rk.h, h) << "step " << i;
            ASSERT_EQ(rk.y[1], y[1]) << "step " << i;
            ASSERT_EQ(rk.y[2], y[2]) << "step " << i;
            grew += h > before;
            shrank += h < before;
        }
        // Both phases ran: the tiny start step grows, the huge one shrinks.
        if (hStart < 1e-6L) {
            EXPECT_GT(grew, 0);
        }
        if (hStart > 1.0L) {
            EXPECT_GT(shrank, 0);
        }
    }
}
