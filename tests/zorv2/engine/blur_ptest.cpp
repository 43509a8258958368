/*
 * Checks the Gaussian function and the blurs of a pattern against results known in advance:
 * constants, symmetric patterns and an independent quadrature. A pattern is addressed by column
 * and then row; the sphere and plane blurs mix rows within a column, the radial blur mixes columns
 * within a row. Each blur gets a progress object that counts its steps and can stop it, then the
 * output and the input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "tests/zorv2/engine/pattern_fixtures.h"
#include "zorv2/engine/Cblurforspattern.h"

namespace {

// Fills a pattern from a function of column and row; a plain function pointer is enough because
// the lambdas passed in capture nothing.
VqFloatMatrix Pattern(int cols, int rows, float (*f)(int c, int r))
{
    VqFloatMatrix m(cols, rows);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) m.At(c, r) = f(c, r);
    return m;
}

TEST(FuncGaussTest, NormalisedAndRefusesSigmaNotPositive)
{
    FuncGauss g;
    g.SetSigma(1.0L);
    EXPECT_NEAR(static_cast<double>(g(0)), 1.0 / std::sqrt(2.0 * M_PI), 1e-18);
    g.SetSigma(0.5L);
    long double area = 0;  // integral over x
    // Sums from -4 to 4 in steps of 0.001. With sigma 0.5 that is eight sigma to each side, so the
    // missing tails do not matter at 1e-12.
    for (int i = -4000; i <= 4000; ++i) area += g(i * 0.001L) * 0.001L;
    EXPECT_NEAR(static_cast<double>(area), 1.0, 1e-12);
    // NaN is in the list because it is not caught by a check for sigma <= 0: comparisons with NaN
    // are false.
    for (long double bad : {0.0L, -1.0L, std::nanl("")}) {
        try {
            g.SetSigma(bad);
            ADD_FAILURE();
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "FuncGauss: Sigma should be positive");
        }
    }
}

using Blur = void (*)(VqBlurForSPattern&, VqFloatMatrix&, const VqFloatMatrix&, long double);

TEST(PatternBlurTest, ConstantPatternIsUnchangedByEveryBlur)
{
    // Averaging equal values must give that value again, also at the first and last rows, where
    // part of the kernel falls outside the pattern.
    const VqFloatMatrix flat = Pattern(3, 91, [](int, int) { return 2.5f; });
    struct Case {
        const char* name;
        Blur blur;
    };
    const Case cases[] = {{"sphere", BlurPatternOnSphere}, {"plane", BlurPatternOnPlane}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        VqBlurForSPattern progress;
        VqFloatMatrix out;
        k.blur(progress, out, flat, 3.0L);
        ASSERT_EQ(out.GetRowSize(), 91);
        ASSERT_EQ(out.GetColSize(), 3);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 91; ++r) ASSERT_NEAR(out.At(c, r), 2.5f, 2e-5f) << r;
        // The angular blurs count rows, 91 here; the radial blur below counts columns, 3.
        EXPECT_EQ(progress.GetCount(), 91);
        EXPECT_EQ(progress.GetMaxCount(), 91);
    }
    VqBlurForSPattern progress;
    VqFloatMatrix out;
    BlurPatternAlongRadius(progress, out, flat, 0.1L, 0.3L);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 91; r += 10) EXPECT_NEAR(out.At(c, r), 2.5f, 1e-6f);
    EXPECT_EQ(progress.GetMaxCount(), 3);
}

TEST(PatternBlurTest, SmallSigmaReturnsTheInputAndWideSigmaSmooths)
{
    const VqFloatMatrix in = Pattern(2, 61, [](int c, int r) { return static_cast<float>(c + std::sin(r * 0.7)); });
    VqBlurForSPattern progress;
    VqFloatMatrix out;
    // The kernel is far narrower than the distance between rows, so a row's own value is all that
    // counts.
    BlurPatternOnSphere(progress, out, in, 0.01L);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 61; ++r) EXPECT_NEAR(out.At(c, r), in.At(c, r), 1e-6f) << r;
    // A wide blur pulls every row towards the mean of its neighbours.
    BlurPatternOnSphere(progress, out, in, 10.0L);
    // Adds up the jumps between neighbouring rows before and after; the wide blur must remove more
    // than half of that total.
    long double before = 0, after = 0;
    for (int r = 1; r < 60; ++r) {
        before += std::fabs(in.At(0, r + 1) - in.At(0, r));
        after += std::fabs(out.At(0, r + 1) - out.At(0, r));
    }
    EXPECT_LT(after, 0.5L * before);
    // Mirror symmetry of the sphere: a pattern even in z stays even.
    const VqFloatMatrix even = Pattern(1, 41, [](int, int r) { return static_cast<float>((r - 20) * (r - 20)); });
    BlurPatternOnSphere(progress, out, even, 6.0L);
    for (int r = 0; r < 41; ++r) EXPECT_NEAR(out.At(0, r), out.At(0, 40 - r), 1e-3f * (1 + out.At(0, r)));
}

TEST(PatternBlurTest, SphereBlurOfDegreeRowsIsTheKernelIntegral)
{
    // Rows at theta = j degrees-step from 0 to 180: each blurred row is the kernel's average of
    // the pattern around its own direction, at the poles as well as at 90 degrees.
    auto f = [](long double theta) {
        return 1 + std::cos(12 * theta) * std::exp(-theta) + 0.3L * std::cos(theta);
    };
    const int R = 182;
    // 182 rows span 180 degrees in 181 steps, so a step is about 0.994 degrees and row 90 lies at
    // 89.5.
    const long double step = pattern_test::kPi / (R - 1);
    VqFloatMatrix in(2, R);
    for (int j = 0; j < R; ++j) {
        in.At(0, j) = static_cast<float>(f(j * step));
        // The second column is constant and is checked with the tight tolerance at the poles too,
        // which shows that the weights stay normalised there.
        in.At(1, j) = 2.5f;
    }
    VqBlurForSPattern progress;
    VqFloatMatrix out;
    BlurPatternOnSphere(progress, out, in, 2.0L, VqPatternRows::Degree);
    EXPECT_EQ(progress.GetCount(), R);
    // The peak is 2.3; by the poles the rows' sum misses the end of the integral in theta by
    // a little more.
    for (int j : {0, 1, 2, 4, 8, 30, 90, 91, 150, 180, 181}) {
        const long double expected = pattern_test::SphereBlurByQuadrature(j * step, 2.0L, f);
        const bool byPole = j < 10 || j > R - 10;
        EXPECT_NEAR(out.At(0, j), static_cast<double>(expected), byPole ? 3.5e-3 : 1e-4) << j;
        EXPECT_NEAR(out.At(1, j), 2.5f, 1e-4f) << j;
    }
    // The forward row is blurred like any other: it is not its input.
    EXPECT_LT(out.At(0, 0), in.At(0, 0) - 0.1f);
}

TEST(PatternBlurTest, RadialBlurCopiesWithoutSigmaOrStepAndStops)
{
    const VqFloatMatrix in = Pattern(5, 4, [](int c, int r) { return static_cast<float>(c * 10 + r); });
    struct Case {
        long double step, sigma;
    };
    // A zero step, a zero sigma and a negative step each give an exact copy, where the angular
    // blurs throw for a zero sigma.
    for (const Case& k : {Case{0, 0.2L}, Case{0.1L, 0}, Case{-0.1L, 0.2L}}) {
        VqBlurForSPattern progress;
        VqFloatMatrix out;
        BlurPatternAlongRadius(progress, out, in, k.step, k.sigma);
        for (int i = 0; i < in.GetCount(); ++i) EXPECT_EQ(out.GetData()[i], in.GetData()[i]);
    }
    VqBlurForSPattern stopped;
    // Stopped before it starts, the blur must leave no computed value in the output.
    stopped.Stop();
    VqFloatMatrix out;
    BlurPatternAlongRadius(stopped, out, in, 0.1L, 0.2L);
    for (int i = 0; i < out.GetCount(); ++i) EXPECT_EQ(out.GetData()[i], 0.0f);
    // Linear in the column: a symmetric blur keeps the middle column.
    VqBlurForSPattern progress;
    // Columns rise by 10, so in row 1 the middle value 21 is pulled equally from both sides and
    // stays, while the edge value 1 can only rise.
    BlurPatternAlongRadius(progress, out, in, 0.1L, 0.05L);
    EXPECT_NEAR(out.At(2, 1), in.At(2, 1), 1e-4f);
    EXPECT_GT(out.At(0, 1), in.At(0, 1));  // the edge sees only larger neighbours
}

TEST(PatternBlurTest, RefusesPatternsItCannotBlur)
{
    VqBlurForSPattern progress;
    VqFloatMatrix out;
    const VqFloatMatrix one(3, 1);
    const VqFloatMatrix two(3, 5);
    // A single row gives no angular step to work with.
    EXPECT_THROW(BlurPatternOnSphere(progress, out, one, 1.0L), std::logic_error);
    EXPECT_THROW(BlurPatternOnPlane(progress, out, one, 1.0L), std::logic_error);
    // Five rows are enough here; it is the zero sigma that is refused.
    EXPECT_THROW(BlurPatternOnSphere(progress, out, two, 0.0L), std::logic_error);
}

TEST(PatternBlurTest, BlurObjectRunsPlaneThenRadius)
{
    VqBlurForSPattern blur;
    blur.InputPattern = Pattern(2, 31, [](int, int) { return 1.0f; });
    blur.SetAngularResolution(2.0L);
    // RadialStep stays 0, so the radial pass copies and the result shows the plane blur alone.
    EXPECT_EQ(blur.RadialStep, 0.0L);
    EXPECT_EQ(blur.GetMaxCount(), 0);
    blur.Calculate();
    ASSERT_EQ(blur.OutputPattern.GetRowSize(), 31);
    EXPECT_NEAR(blur.OutputPattern.At(1, 15), 1.0f, 1e-5f);
}

}  // namespace
