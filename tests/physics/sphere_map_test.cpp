// Sphere-to-plane projections: direction -> pixel -> direction round trips, the centres and edges
// of every projection, total solid angles of the pixel weights, and the precomputed maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "physics/Docspheremap.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279503L;

struct Dir {
    long double x, y, z;
};

Dir FromAngles(long double theta_deg, long double phi_deg) {
    const long double t = theta_deg * kPi / 180, p = phi_deg * kPi / 180;
    return {std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
}

long double Distance(const Dir& a, const Dir& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

}  // namespace

TEST(SphereProjection, RoundTripsInAllFiveProjections) {
    struct Case {
        std::unique_ptr<VqConvertMapping> map;
        int nx, ny;
        long double maxTheta;  // degrees of the directions tried
    };
    std::vector<Case> cases;
    cases.push_back({std::make_unique<VqConvertAzimuthalEquidistantMap>(), 181, 181, 89});
    cases.push_back({std::make_unique<VqConvertEquidistantCylindricalMap>(), 360, 181, 179});
    cases.push_back({std::make_unique<VqConvertStereographicMap>(70), 201, 201, 69});
    cases.push_back({std::make_unique<VqConvertOrthographicMap>(), 257, 257, 89});
    cases.push_back({std::make_unique<VqConvertGnomonicMap>(60), 300, 300, 59});
    for (const Case& c : cases) {
        for (long double theta = 0; theta <= c.maxTheta; theta += 7.3L)
            for (long double phi = -180; phi < 180; phi += 13.7L) {
                const Dir d = FromAngles(theta, phi);
                long double px = -1, py = -1;
                ASSERT_TRUE(c.map->AngleToPixel(px, py, c.nx, c.ny, d.x, d.y, d.z))
                    << c.map->Name() << " " << (double)theta << " " << (double)phi;
                Dir back{};
                long double w = 0;
                ASSERT_TRUE(c.map->PixelToDirection(back.x, back.y, back.z, w, px, py, c.nx, c.ny))
                    << c.map->Name();
                EXPECT_LT(Distance(d, back), 1e-15L) << c.map->Name() << " " << (double)theta;
                EXPECT_GT(w, 0) << c.map->Name();
            }
    }
}

TEST(SphereProjection, CentresAndRanges) {
    VqConvertAzimuthalEquidistantMap az;
    VqConvertStereographicMap st(90);
    VqConvertOrthographicMap orth;
    VqConvertGnomonicMap gn(45);
    VqConvertEquidistantCylindricalMap cyl;
    long double px, py;
    // +z maps to the centre (n - 1) / 2 in every projection.
    ASSERT_TRUE(az.AngleToPixel(px, py, 181, 181, 0, 0, 1));
    EXPECT_EQ(px, 90);
    EXPECT_EQ(py, 90);
    ASSERT_TRUE(st.AngleToPixel(px, py, 181, 181, 0, 0, 1));
    EXPECT_EQ(px, 90);
    EXPECT_EQ(py, 90);
    ASSERT_TRUE(orth.AngleToPixel(px, py, 181, 181, 0, 0, 1));
    EXPECT_EQ(px, 90);
    ASSERT_TRUE(gn.AngleToPixel(px, py, 181, 181, 0, 0, 1));
    EXPECT_EQ(px, 90);
    // the image edge: 90 degrees (azimuthal), the cone angle (stereographic, gnomonic)
    ASSERT_TRUE(az.AngleToPixel(px, py, 181, 181, 1, 0, 0));
    EXPECT_NEAR(static_cast<double>(px), 180, 1e-12);
    const Dir edge = FromAngles(45, 90);
    ASSERT_TRUE(gn.AngleToPixel(px, py, 181, 181, edge.x, edge.y, edge.z));
    EXPECT_NEAR(static_cast<double>(py), 180, 1e-12);
    // the stereographic cone angle falls on all four edges
    for (long double phi : {0.0L, 90.0L, 180.0L, 270.0L}) {
        const Dir c = FromAngles(90, phi);
        ASSERT_TRUE(st.AngleToPixel(px, py, 181, 181, c.x, c.y, c.z)) << (double)phi;
        EXPECT_NEAR(static_cast<double>(std::max(std::fabs(px - 90), std::fabs(py - 90))), 90,
                    1e-12);
    }

    // The other hemisphere: orthographic and gnomonic report it as not on the map.
    EXPECT_FALSE(orth.AngleToPixel(px, py, 181, 181, 0.1L, 0, -0.99L));
    EXPECT_FALSE(orth.AngleToPixelInRange(px, py, 0, 10, 0, 10, 0.1L, 0, -0.99L));
    EXPECT_TRUE(orth.AngleToPixelInRange(px, py, 0, 10, 0, 10, 0.1L, 0, 0));
    for (long double z : {0.0L, -0.5L, -1.0L}) {
        const long double s = std::sqrt(1 - z * z);
        EXPECT_FALSE(gn.AngleToPixel(px, py, 181, 181, s, 0, z)) << (double)z;
        EXPECT_FALSE(gn.AngleToPixelInRange(px, py, 0, 100, 0, 100, s, 0, z)) << (double)z;
    }
    EXPECT_FALSE(cyl.AngleToPixelInRange(px, py, 0, 100, 0, 100, 0, 0, 1));

    // Equidistant cylindrical wraps phi = 359.9 degrees to px = -0.1.
    const Dir d = FromAngles(90, 359.9L);
    ASSERT_TRUE(cyl.AngleToPixel(px, py, 360, 181, d.x, d.y, d.z));
    EXPECT_NEAR(static_cast<double>(px), -0.1, 1e-9);
    ASSERT_TRUE(cyl.AngleToPixel(px, py, 360, 181, 1, 0, 0));
    EXPECT_EQ(px, 0);
    EXPECT_NEAR(static_cast<double>(py), 90, 1e-12);

    // In a rectangle, the horizontal half-width scales both axes.
    ASSERT_TRUE(az.AngleToPixelInRange(px, py, 10, 30, 0, 100, 0, 1, 0));
    EXPECT_NEAR(static_cast<double>(px), 20, 1e-12);
    EXPECT_NEAR(static_cast<double>(py), 60, 1e-12);
    const Dir e = FromAngles(30, 20);
    long double qx, qy;
    ASSERT_TRUE(st.AngleToPixel(px, py, 181, 181, e.x, e.y, e.z));
    ASSERT_TRUE(st.AngleToPixelInRange(qx, qy, 0, 180, 0, 180, e.x, e.y, e.z));
    EXPECT_NEAR(static_cast<double>(px), static_cast<double>(qx), 1e-12);
    EXPECT_NEAR(static_cast<double>(py), static_cast<double>(qy), 1e-12);
    for (const VqConvertMapping* m : {static_cast<const VqConvertMapping*>(&az),
                                      static_cast<const VqConvertMapping*>(&orth),
                                      static_cast<const VqConvertMapping*>(&gn)}) {
        ASSERT_TRUE(m->AngleToPixel(px, py, 181, 181, e.x, e.y, e.z));
        ASSERT_TRUE(m->AngleToPixelInRange(qx, qy, 0, 180, 0, 180, e.x, e.y, e.z));
        EXPECT_NEAR(static_cast<double>(px), static_cast<double>(qx), 1e-12) << m->Name();
    }
}

TEST(SphereProjection, NamesSizesAndAngles) {
    VqConvertGnomonicMap gn(60);
    EXPECT_EQ(gn.MaxAngle(), 60);
    gn.SetMaxAngle(30);
    EXPECT_EQ(gn.MaxAngle(), 30);
    EXPECT_EQ(gn.Name(), "Gnomonic");
    EXPECT_FALSE(gn.IsValidSize(10, 11));
    EXPECT_TRUE(VqConvertEquidistantCylindricalMap().IsValidSize(10, 11));
    EXPECT_EQ(VqConvertEquidistantCylindricalMap().MaxAngle(), 180);
    EXPECT_EQ(VqConvertStereographicMap(75).MaxAngle(), 75);
    EXPECT_EQ(VqConvertOrthographicMap().MaxAngle(), 90);
    EXPECT_EQ(VqConvertAzimuthalEquidistantMap().Name(), "AzimuthalEquidistant");
    EXPECT_NEAR(static_cast<double>(StereographicRadius(1.0L)), 2 * std::tan(0.5), 1e-15);
}

TEST(SphereProjection, ConstructedWithoutConeAngleThenSet) {
    // The figure plug-in builds the projections without an argument and sets the cone angle
    // before any use; the defaults are those of the pattern documents.
    VqConvertStereographicMap st;
    VqConvertGnomonicMap gn;
    EXPECT_EQ(st.MaxAngle(), 90);
    EXPECT_EQ(gn.MaxAngle(), 60);
    st.SetMaxAngle(40);
    gn.SetMaxAngle(40);
    EXPECT_EQ(st.MaxAngle(), 40);
    EXPECT_EQ(gn.MaxAngle(), 40);
    // the cone angle lands at half the rectangle's width: tan(theta / 2) / tan(cone / 2) and
    // tan(theta) / tan(cone)
    const Dir edge = FromAngles(40, 0);
    long double px = 0, py = 0;
    ASSERT_TRUE(st.AngleToPixelInRange(px, py, 0, 100, 0, 100, edge.x, edge.y, edge.z));
    EXPECT_NEAR(static_cast<double>(px), 100, 1e-12);
    EXPECT_NEAR(static_cast<double>(py), 50, 1e-12);
    ASSERT_TRUE(gn.AngleToPixelInRange(px, py, 0, 100, 0, 100, edge.x, edge.y, edge.z));
    EXPECT_NEAR(static_cast<double>(px), 100, 1e-12);
    const Dir d = FromAngles(20, 90);
    ASSERT_TRUE(st.AngleToPixelInRange(px, py, 0, 100, 0, 100, d.x, d.y, d.z));
    EXPECT_NEAR(static_cast<double>(py),
                static_cast<double>(50 + 50 * std::tan(10 * kPi / 180) / std::tan(20 * kPi / 180)),
                1e-12);
}

TEST(SphereProjection, DirectionRoundedBeyondThePole) {
    // z one rounding step above 1 (a normalised vector) is still the pole, not a NaN angle.
    const long double z = 1.0L + std::numeric_limits<long double>::epsilon();
    VqConvertAzimuthalEquidistantMap az;
    VqConvertEquidistantCylindricalMap cyl;
    long double px = -1, py = -1;
    ASSERT_TRUE(az.AngleToPixel(px, py, 181, 181, 0, 0, z));
    EXPECT_EQ(px, 90);
    EXPECT_EQ(py, 90);
    ASSERT_TRUE(cyl.AngleToPixel(px, py, 360, 181, 0, 0, -z));
    EXPECT_EQ(py, 180);
}

TEST(SphereProjection, PointInRangeIsWrittenAlsoWhenNotOnTheMap) {
    // Off the front hemisphere the result is false, but the point is still computed.
    VqConvertOrthographicMap orth;
    VqConvertGnomonicMap gn(45);
    long double px = -1, py = -1;
    EXPECT_FALSE(orth.AngleToPixelInRange(px, py, 0, 10, 0, 20, 0.6L, -0.3L, -0.74L));
    EXPECT_NEAR(static_cast<double>(px), 8, 1e-15);
    EXPECT_NEAR(static_cast<double>(py), 8.5, 1e-15);
    const Dir back = FromAngles(135, 0);  // tan(135 degrees) = -1
    px = py = -1;
    EXPECT_FALSE(gn.AngleToPixelInRange(px, py, 0, 100, 0, 100, back.x, back.y, back.z));
    EXPECT_NEAR(static_cast<double>(px), 0, 1e-12);
    EXPECT_NEAR(static_cast<double>(py), 50, 1e-12);
}

TEST(SphereMap, AzimuthalEquidistantMap) {
    const VqSphereMap map = VqSphereMap::MakeAzimuthalEquidistant(2, 1);
    EXPECT_EQ(map.GetName(), "AzimuthalEquidistant");
    ASSERT_EQ(map.layers.size(), 2u);
    EXPECT_EQ(map.layers[1].GetColSize(), 181);
    EXPECT_EQ(map.layers[1].Get(5, 7), 0);
    ASSERT_EQ(map.dirX.GetColSize(), 181);
    ASSERT_EQ(map.dirX.GetRowSize(), 181);
    EXPECT_EQ(map.dirZ.Get(90, 90), 1);
    EXPECT_EQ(map.weight.Get(90, 90), kPi * kPi / (4 * 90.0L * 90.0L));
    EXPECT_NEAR(static_cast<double>(map.dirX.Get(180, 90)), 1, 1e-18);
    EXPECT_NEAR(static_cast<double>(map.dirZ.Get(180, 90)), 0, 1e-18);
    EXPECT_GT(map.weight.Get(180, 90), 0);
    EXPECT_EQ(map.dirZ.Get(0, 0), 0);
    EXPECT_EQ(map.weight.Get(0, 0), 0);
    // the weights are pixel solid angles: they add up to the hemisphere
    long double total = 0;
    for (int p = 0; p < 181; ++p)
        for (int q = 0; q < 181; ++q) total += map.weight.Get(p, q);
    EXPECT_NEAR(static_cast<double>(total), static_cast<double>(2 * kPi), 0.02 * 2 * kPi);
    EXPECT_EQ(VqSphereMap::MakeAzimuthalEquidistant(1, 0.7L).dirX.GetColSize(), 258);
    // a step of 0 would ask for an infinite image
    for (long double step : {0.0L, 1e-300L}) {
        try {
            VqSphereMap::MakeAzimuthalEquidistant(1, step);
            ADD_FAILURE() << "no throw";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Illegal step value");
        }
    }
    EXPECT_THROW(VqSphereMap::MakeEquidistantCylindrical(1, 0), std::logic_error);
}

TEST(SphereMap, EquidistantCylindricalMap) {
    const VqSphereMap map = VqSphereMap::MakeEquidistantCylindrical(1, 1);
    EXPECT_EQ(map.GetName(), "EquidistantCylindrical");
    ASSERT_EQ(map.dirX.GetColSize(), 360);
    ASSERT_EQ(map.dirX.GetRowSize(), 181);
    EXPECT_EQ(map.dirZ.Get(17, 0), 1);
    EXPECT_EQ(map.weight.Get(17, 0), kPi * kPi * kPi / (4 * 180.0L * 180.0L * 360));
    EXPECT_NEAR(static_cast<double>(map.dirY.Get(90, 90)), 1, 1e-18);
    EXPECT_NEAR(static_cast<double>(map.dirX.Get(90, 90)), 0, 1e-18);
    long double total = 0;
    for (int p = 0; p < 360; ++p)
        for (int q = 0; q < 181; ++q) total += map.weight.Get(p, q);
    EXPECT_NEAR(static_cast<double>(total), static_cast<double>(4 * kPi), 0.001 * 4 * kPi);
}

TEST(SphereMap, StereographicOrthographicAndGnomonicMaps) {
    const VqSphereMap st = VqSphereMap::MakeStereographic(3, 90, 181);
    EXPECT_EQ(st.GetName(), "Stereographic");
    EXPECT_EQ(st.layers.size(), 3u);
    EXPECT_EQ(st.dirZ.Get(90, 90), 1);
    EXPECT_LT(st.dirZ.Get(91, 91), 1);
    EXPECT_GT(st.weight.Get(0, 0), 0);  // beyond the cone the pixels keep their directions
    EXPECT_LT(st.dirZ.Get(0, 0), 0);
    EXPECT_NEAR(static_cast<double>(st.dirX.Get(0, 90)), -1, 1e-18);  // column 0 is the cone
    EXPECT_NEAR(static_cast<double>(st.dirX.Get(180, 90)), 1, 1e-18);
    // the weights are solid angles: the pixels inside the cone s <= 2 hold the hemisphere
    long double hemisphere = 0;
    for (int p = 0; p < 181; ++p)
        for (int q = 0; q < 181; ++q)
            if (st.dirZ.Get(p, q) >= 0) hemisphere += st.weight.Get(p, q);
    EXPECT_NEAR(static_cast<double>(hemisphere), static_cast<double>(2 * kPi), 0.02 * 2 * kPi);

    const VqSphereMap orth = VqSphereMap::MakeOrthographic(1, 181);
    EXPECT_EQ(orth.GetName(), "Orthographic");
    EXPECT_EQ(orth.dirZ.Get(90, 90), 1);
    EXPECT_NEAR(static_cast<double>(orth.weight.Get(90, 90) * 90 * 90), 1, 1e-4);
    EXPECT_EQ(orth.weight.Get(0, 90), 0);  // on the rim
    EXPECT_EQ(orth.dirX.Get(0, 90), 0);
    EXPECT_GT(orth.weight.Get(1, 90), 0);

    const VqSphereMap gn = VqSphereMap::MakeGnomonic(1, 45, 101);
    EXPECT_EQ(gn.GetName(), "Gnomonic");
    EXPECT_EQ(gn.dirZ.Get(50, 50), 1);
    EXPECT_NEAR(static_cast<double>(gn.weight.Get(50, 50)), 1 / (50.0 * 50.0), 1e-18);
    EXPECT_NEAR(static_cast<double>(gn.dirZ.Get(100, 50)), std::sqrt(0.5), 1e-15);
}

namespace {

// Solid angle of the square [-a, a]^2 of the stereographic plane: the inner integral of
// 16 / (u^2 + c^2)^2 in closed form, the outer one by Simpson's rule.
long double StereographicSquareSolidAngle(long double a) {
    auto inner = [a](long double v) {
        const long double c2 = v * v + 4, c = std::sqrt(c2);
        return 16 * 2 * (a / (2 * c2 * (a * a + c2)) + std::atan(a / c) / (2 * c2 * c));
    };
    const int n = 4000;
    const long double h = 2 * a / n;
    long double sum = inner(-a) + inner(a);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * inner(-a + i * h);
    return sum * h / 3;
}

}  // namespace

TEST(SphereMap, WeightsAddUpToTheCoveredSolidAngle) {
    // Every pixel weighs the solid angle it covers, so the sum over the image is the solid angle
    // of the whole image; pixels extend half a pixel beyond the outermost centres.
    const int n = 181;
    const long double half = (n - 1) / 2.0L;
    const long double cone = 50 * kPi / 180;
    const long double stR = 2 * std::sin(cone) / (std::cos(cone) + 1);
    const long double gnD = half / std::tan(cone);
    const long double gnA = half + 0.5L;
    struct Case {
        const char* name;
        VqSphereMap map;
        long double covered;
        long double tolerance;  // relative
    } cases[] = {
        {"azimuthal equidistant", VqSphereMap::MakeAzimuthalEquidistant(1, 1), 2 * kPi, 0.001L},
        {"equidistant cylindrical", VqSphereMap::MakeEquidistantCylindrical(1, 1), 4 * kPi,
         0.001L},
        {"stereographic", VqSphereMap::MakeStereographic(1, 50, n),
         StereographicSquareSolidAngle(stR * (half + 0.5L) / half), 0.001L},
        {"gnomonic", VqSphereMap::MakeGnomonic(1, 50, n),
         4 * std::asin(gnA * gnA / (gnA * gnA + gnD * gnD)), 0.001L},
        {"orthographic (the rim pixels without a direction drop what their squares see)",
         VqSphereMap::MakeOrthographic(1, n), 2 * kPi, 0.05L},
    };
    for (const Case& c : cases) {
        long double total = 0;
        for (int p = 0; p < c.map.weight.GetColSize(); ++p)
            for (int q = 0; q < c.map.weight.GetRowSize(); ++q) total += c.map.weight.Get(p, q);
        EXPECT_NEAR(static_cast<double>(total / c.covered), 1, static_cast<double>(c.tolerance))
            << c.name << ": " << (double)total << " against " << (double)c.covered;
    }
}

TEST(SphereMap, StereographicFourFoldPatternIsSymmetricAboutTheCentre) {
    // A pattern with four-fold symmetry about +z must look the same after turning the image by
    // 90 degrees about its centre and after mirroring it.
    const int n = 181;
    const VqSphereMap map = VqSphereMap::MakeStereographic(1, 70, n);
    auto value = [&](int p, int q) {
        const long double x = map.dirX.Get(p, q), y = map.dirY.Get(p, q), z = map.dirZ.Get(p, q);
        return x * x * x * x + y * y * y * y + 0.3L * z + 0.1L * x * x * y * y;
    };
    long double worst = 0;
    for (int p = 0; p < n; ++p)
        for (int q = 0; q < n; ++q) {
            const long double v = value(p, q);
            worst = std::max({worst, std::fabs(v - value(n - 1 - q, p)),
                              std::fabs(v - value(n - 1 - p, q)), std::fabs(v - value(p, n - 1 - q)),
                              std::fabs(map.weight.Get(p, q) - map.weight.Get(q, p))});
        }
    EXPECT_LT(worst, 1e-15L);
}

namespace {

// Solid angle over the square [x0, x1] x [y0, y1] of the orthographic plane, found numerically:
// the integral over y of 1 / sqrt(1 - x^2 - y^2) is asin(y / a), a = sqrt(1 - x^2), clipped to
// the disc; the one over x by Simpson's rule, on pieces split where the clipping sets in, each
// piece stretched by u = 3 s^2 - 2 s^3 so that the square-root ends become smooth.
long double OrthographicSquareByQuadrature(long double x0, long double x1, long double y0,
                                           long double y1) {
    auto inner = [&](long double x) {
        const long double a = std::sqrt(std::max(0.0L, 1 - x * x));
        if (a == 0) return 0.0L;
        auto part = [a](long double y) { return std::asin(std::clamp(y / a, -1.0L, 1.0L)); };
        return part(y1) - part(y0);
    };
    std::vector<long double> cuts{std::max(x0, -1.0L), std::min(x1, 1.0L)};
    if (!(cuts[0] < cuts[1])) return 0;
    for (long double y : {y0, y1})
        if (std::fabs(y) < 1)
            for (long double s : {-1.0L, 1.0L}) {
                const long double x = s * std::sqrt(1 - y * y);
                if (x > cuts[0] && x < cuts[1]) cuts.push_back(x);
            }
    std::sort(cuts.begin(), cuts.end());
    long double total = 0;
    const int n = 400;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const long double a = cuts[k], b = cuts[k + 1];
        auto f = [&](long double s) {
            return inner(a + (b - a) * (3 * s * s - 2 * s * s * s)) * (b - a) * 6 * s * (1 - s);
        };
        long double sum = f(0) + f(1);
        for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * f(static_cast<long double>(i) / n);
        total += sum / (3 * n);
    }
    return total;
}

}  // namespace

TEST(SphereMap, OrthographicWeightsAreThePixelSolidAngles) {
    // Each pixel with a direction weighs the solid angle seen through its square (the part inside
    // the disc); the squares of all pixels together cover the hemisphere, so the weights add up
    // to 2 pi less what the squares of the pixels without a direction see.
    for (int n : {21, 100, 101, 181}) {
        SCOPED_TRACE(n);
        const VqSphereMap map = VqSphereMap::MakeOrthographic(1, n);
        const long double half = (n - 1) / 2.0L, side = 0.5L / half;
        long double weights = 0, lost = 0, worst = 0, largest = 0;
        for (int p = 0; p < n; ++p)
            for (int q = 0; q < n; ++q) {
                const long double x = (p - half) / half, y = (q - half) / half;
                const long double exact =
                    OrthographicSquareByQuadrature(x - side, x + side, y - side, y + side);
                const long double w = map.weight.Get(p, q);
                ASSERT_TRUE(std::isfinite(w));
                weights += w;
                largest = std::max(largest, w);
                if (map.dirZ.Get(p, q) > 0) {
                    worst = std::max(worst, std::fabs(w / exact - 1));
                } else {
                    ASSERT_EQ(w, 0) << p << " " << q;
                    lost += exact;
                }
            }
        EXPECT_LT(worst, 1e-8L);
        EXPECT_NEAR(static_cast<double>(weights + lost), static_cast<double>(2 * kPi), 1e-9);
        // what the rim pixels without a direction miss shrinks with the pixel
        EXPECT_LT(lost, 2 * kPi * 2 * std::sqrt(side));
        // no weight grows beyond that of a square of the pixel's side h standing on the rim,
        // about h sqrt(2 h)
        const long double h = 2 * side;
        EXPECT_LT(largest, 1.5L * h * std::sqrt(2 * h));
    }
}

TEST(SphereProjection, EveryPixelsOwnDirectionLiesInTheImage) {
    // pixel -> direction -> pixel: each pixel of the image that shows a direction comes back to
    // itself, inside the image, also on the border rows and columns.
    struct Case {
        std::unique_ptr<VqConvertMapping> map;
        int nx, ny;
    };
    std::vector<Case> cases;
    for (int n : {101, 181, 256}) {
        cases.push_back({std::make_unique<VqConvertAzimuthalEquidistantMap>(), n, n});
        cases.push_back({std::make_unique<VqConvertEquidistantCylindricalMap>(), 2 * (n - 1), n});
        for (long double cone : {30.0L, 50.0L, 70.0L, 90.0L}) {
            cases.push_back({std::make_unique<VqConvertStereographicMap>(cone), n, n});
            cases.push_back({std::make_unique<VqConvertGnomonicMap>(cone * 0.8L), n, n});
        }
        cases.push_back({std::make_unique<VqConvertOrthographicMap>(), n, n});
    }
    for (const Case& c : cases) {
        int shown = 0;
        for (int p = 0; p < c.nx; ++p)
            for (int q = 0; q < c.ny; ++q) {
                long double x, y, z, w, px = -1, py = -1;
                if (!c.map->PixelToDirection(x, y, z, w, p, q, c.nx, c.ny)) continue;
                ++shown;
                ASSERT_TRUE(c.map->AngleToPixel(px, py, c.nx, c.ny, x, y, z))
                    << c.map->Name() << " " << c.nx << " " << (double)c.map->MaxAngle() << ": "
                    << p << " " << q;
                ASSERT_NEAR(static_cast<double>(py), q, 1e-9 * c.ny) << c.map->Name();
                if (c.map->Name() == "EquidistantCylindrical" && (q == 0 || q == c.ny - 1))
                    continue;  // the poles have one direction for every column
                ASSERT_NEAR(static_cast<double>(px), p, 1e-9 * c.nx) << c.map->Name() << " " << q;
            }
        EXPECT_GT(shown, c.nx * c.ny / 2) << c.map->Name();
    }
}
