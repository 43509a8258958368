// Quaternion products and rotations, and the rotation that takes C to +z and A towards +x.
#include "pixtable/Quaternion.h"
#include "pixtable/Rotcatozx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/common/vq_test_errors.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
// Both sides are rounded to double before they are compared, so values near 1 must round to the
// same double; the tolerance leaves room only near zero. A quarter turn worked out in double would
// miss it, since cos(pi/2) is then about 6e-17.
constexpr double kTol = 1e-17;  // extended arithmetic

LDoubleMatrix Vec(std::vector<long double> v)
{
    LDoubleMatrix m(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) m[static_cast<int>(i)] = v[i];
    return m;
}

void ExpectNear(const LDoubleMatrix& got, const std::vector<long double>& want, const std::string& what)
{
    // The size is asserted first because the loop indexes got by the length of want. A failed
    // assertion leaves this helper, not the calling test.
    ASSERT_EQ(got.GetVectorSize(), static_cast<int>(want.size())) << what;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(static_cast<double>(got[static_cast<int>(i)]), static_cast<double>(want[i]), kTol)
            << what << " element " << i;
}

// The bare text a quaternion check throws, or the logic_error text (the calls are pure).
std::string ThrownText(const std::function<void()>& f)
{
    // When the first helper reports "other exception", f runs a second time under the helper that
    // reads logic_error texts. A call that changed state between the two runs could give a
    // different result.
    const std::string bare = vqtest::BareErrorText(f);
    return bare != "other exception" ? bare : vqtest::LogicErrorText(f);
}

VqRotCAtoZX Built(std::vector<long double> c, std::vector<long double> a)
{
    // Both vectors are set before Build, which works out the rotation that Apply then uses.
    VqRotCAtoZX r;
    r.SetVectorC(Vec(c));
    r.SetVectorA(Vec(a));
    r.Build();
    return r;
}

TEST(Quaternion, KnownRotationsAndProducts)
{
    // Elements are stored as x, y, z, w with the scalar last, so the identity is {0, 0, 0, 1} and
    // i is {1, 0, 0, 0}.
    const LDoubleMatrix q = Vec({0.1L, -0.2L, 0.3L, 0.9L});
    const struct {
        const char* what;
        std::function<LDoubleMatrix()> result;
        std::vector<long double> want;
    } cases[] = {
        {"pi/2 about z", [] { return RotateAboutAxis(Vec({1, 0, 0}), Vec({0, 0, 1}), kPi / 2); }, {0, 1, 0}},
        {"pi/2 about (0,0,5)", [] { return RotateAboutAxis(Vec({1, 0, 0}), Vec({0, 0, 5}), kPi / 2); }, {0, 1, 0}},
        {"identity * q", [&] { return MultiplyQuaternions(Vec({0, 0, 0, 1}), q); }, {0.1L, -0.2L, 0.3L, 0.9L}},
        {"q * identity", [&] { return MultiplyQuaternions(q, Vec({0, 0, 0, 1})); }, {0.1L, -0.2L, 0.3L, 0.9L}},
        {"i * j = k", [] { return MultiplyQuaternions(Vec({1, 0, 0, 0}), Vec({0, 1, 0, 0})); }, {0, 0, 1, 0}},
        {"j * i = -k", [] { return MultiplyQuaternions(Vec({0, 1, 0, 0}), Vec({1, 0, 0, 0})); }, {0, 0, -1, 0}},
        {"C=+z A=+x keeps (1,2,3)", [] { return Built({0, 0, 1}, {1, 0, 0}).Apply(Vec({1, 2, 3})); }, {1, 2, 3}},
        {"C=-z A=+x keeps +x", [] { return Built({0, 0, -1}, {1, 0, 0}).Apply(Vec({1, 0, 0})); }, {1, 0, 0}},
        {"C=-z A=+x turns +y", [] { return Built({0, 0, -1}, {1, 0, 0}).Apply(Vec({0, 1, 0})); }, {0, -1, 0}},
        {"C=-z A=+x takes C to +z", [] { return Built({0, 0, -1}, {1, 0, 0}).Apply(Vec({0, 0, -1})); }, {0, 0, 1}},
        {"C=+x A=+y: C to +z", [] { return Built({1, 0, 0}, {0, 1, 0}).Apply(Vec({1, 0, 0})); }, {0, 0, 1}},
        {"C=+x A=+y: A to +x", [] { return Built({1, 0, 0}, {0, 1, 0}).Apply(Vec({0, 1, 0})); }, {1, 0, 0}},
        {"A parallel to C", [] { return Built({0, 0, 2}, {0, 0, 1}).Apply(Vec({0, 0, 2})); }, {0, 0, 2}},
    };
    for (const auto& c : cases) ExpectNear(c.result(), c.want, c.what);

    // C already points to +z and A to +x, so there is nothing to turn and both angles must be
    // exactly 0, with no rounding left over.
    const VqRotCAtoZX identity = Built({0, 0, 1}, {1, 0, 0});
    EXPECT_EQ(identity.FirstAngle, 0);
    EXPECT_EQ(identity.SecondAngle, 0);
    // For C = -z the cross product of C and z vanishes and gives no axis. The expected choice is
    // +x, held as a four-element vector. A half turn either way ends in the same place, hence the
    // fabs on the angle.
    const VqRotCAtoZX flip = Built({0, 0, -1}, {1, 0, 0});
    ExpectNear(flip.FirstAxis, {1, 0, 0, 0}, "half turn axis");
    EXPECT_NEAR(static_cast<double>(std::fabs(flip.FirstAngle)), static_cast<double>(kPi), kTol);
}

TEST(Quaternion, RotateAboutPerpendicularTurnsByTheAngle)
{
    // The axis of (1, 1, 1) is the unit of (1, 1, -2); the result lies at the angle from v,
    // perpendicular to the axis, with its length kept.
    const long double angle = 0.3L;
    const LDoubleMatrix v = Vec({1, 1, 1});
    const LDoubleMatrix r = RotateAboutPerpendicular(v, angle);
    // The dot product of r and v is the sum of r's elements, and both lengths are sqrt 3, so
    // dividing by 3 gives the cosine of the angle between them.
    const long double cosine = (r.X() + r.Y() + r.Z()) / 3;
    EXPECT_NEAR(static_cast<double>(cosine), static_cast<double>(std::cos(angle)), kTol);
    // r = v cos a + (axis x v) sin a with axis x v = (3, -3, 0) / sqrt 6: right-handed.
    EXPECT_NEAR(static_cast<double>(r.X() - r.Y()), static_cast<double>(std::sin(angle) * std::sqrt(6.0L)), kTol);
    // In X - Y of the formula above the v part cancels, leaving 6 / sqrt 6 = sqrt 6 times the
    // sine. Here r is dotted with (1, 1, -2), which must give 0.
    EXPECT_NEAR(static_cast<double>(r.X() + r.Y() - 2 * r.Z()), 0.0, kTol);  // perpendicular to axis
    EXPECT_NEAR(static_cast<double>(Norm(r)), std::sqrt(3.0), kTol);
}

TEST(Quaternion, Errors)
{
    const struct {
        const char* what;
        std::function<void()> call;
        std::string text;
    } cases[] = {
        {"3-element operand", [] { MultiplyQuaternions(Vec({1, 0, 0}), Vec({0, 0, 0, 1})); }, "This is not quaternion"},
        {"2 x 2 operand", [] { MultiplyQuaternions(Vec({0, 0, 0, 1}), LDoubleMatrix(2, 2)); }, "This is not quaternion"},
        {"first index 1", [] {
             LDoubleMatrix q = Vec({0, 0, 0, 1});
             // The vector still has four elements, but its first index is now 1 instead of 0, and
             // the check must refuse that too.
             q.SetVectorBegin(1);
             CheckQuaternion(q);
         }, "This is not quaternion"},
        {"zero axis", [] { LDoubleMatrix q, qc; AxisAngleToQuaternions(0, 0, 0, 1, q, qc); }, "Illegal x, y, z"},
        {"zero axis of a rotation", [] { RotateAboutAxis(Vec({1, 0, 0}), Vec({0, 0, 0}), 1); }, "Vector is Zero"},
        {"zero vector turned", [] { RotateAboutPerpendicular(Vec({0, 0, 0}), 1); }, "Vector is Zero"},
        {"zero C", [] { VqRotCAtoZX r; r.SetVectorC(Vec({0, 0, 0})); }, "Vector is Zero"},
        {"zero A", [] { VqRotCAtoZX r; r.SetVectorA(Vec({0, 0, 0})); }, "Vector is Zero"},
    };
    for (const auto& c : cases) EXPECT_EQ(ThrownText(c.call), c.text) << c.what;
}

TEST(Quaternion, RotationTakesCToZAndAIntoTheXZHalfPlane)
{
    // A fixed seed repeats the same trials on each run with the same library, so a failure can be
    // reproduced.
    std::mt19937 gen(20261226);
    std::normal_distribution<double> normal;
    // Three independent normal components give directions spread evenly over the sphere, with
    // varying lengths.
    auto direction = [&] { return Vec({normal(gen), normal(gen), normal(gen)}); };
    for (int trial = 0; trial < 200; ++trial) {
        const LDoubleMatrix c = direction(), a = direction(), v = direction();
        VqRotCAtoZX r;
        r.SetVectorC(c);
        r.SetVectorA(a);
        r.Build();
        const LDoubleMatrix rc = r.Apply(c), ra = r.Apply(a), rv = r.Apply(v);
        const double nc = static_cast<double>(Norm(c));
        // Apply keeps lengths and does not normalise, so the tolerance grows with the length of C
        // and Z must come out as that length.
        EXPECT_NEAR(static_cast<double>(rc.X()), 0, 1e-15 * nc);
        EXPECT_NEAR(static_cast<double>(rc.Y()), 0, 1e-15 * nc);
        EXPECT_NEAR(static_cast<double>(rc.Z()), nc, 1e-15 * nc);
        // Y = 0 alone would also allow a half turn about z. The positive X pins A to the +x side.
        EXPECT_NEAR(static_cast<double>(ra.Y()), 0, 1e-15 * static_cast<double>(Norm(a)));
        EXPECT_GT(ra.X(), 0);
        EXPECT_NEAR(static_cast<double>(Norm(rv)), static_cast<double>(Norm(v)), 1e-15);
    }
}

}  // namespace
