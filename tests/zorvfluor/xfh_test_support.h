// What the XFH tests compute on their own: the interference term from its closed form, the
// pixel directions from the projection objects, and small clusters.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "physics/Docspheremap.h"
#include "physics/vq_atom_cluster.h"

namespace xfhtest {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

struct Beam {
    long double E_keV = 12;
    long double f1 = 0, f2 = 0;
};

// -2 r_e P D Re[(f0 + f1 + i f2) exp(i k r (cos theta - 1))] / r with r_e = 2.8e-5 A,
// P = (1 + cos^2) / 2, D = exp(-2 * 0.0156 k^2 (1 - cos)), f0 = Z T[trunc(200 s)] / 79.
inline long double ExpectedTerm(long double cosTheta, long double r_A, long double Z,
                                const Beam& beam, const std::vector<long double>& T)
{
    const long double lambda = 12.3984172L / beam.E_keV;
    const long double k = 2 * kPi / lambda;
    const long double s = std::sin(std::acos(cosTheta) / 2) / lambda;
    const long double f0 = Z * T.at(static_cast<size_t>(200 * s)) / 79;
    const long double P = (1 + cosTheta * cosTheta) / 2;
    const long double D = std::exp(-2 * 0.0156L * k * k * (1 - cosTheta));
    const long double phi = k * r_A * (cosTheta - 1);
    return -5.6e-5L * P * D * ((f0 + beam.f1) * std::cos(phi) - beam.f2 * std::sin(phi)) / r_A;
}

// True when the reference table has a value for this angle.
inline bool InTable(long double cosTheta, const Beam& beam, const std::vector<long double>& T)
{
    const long double lambda = 12.3984172L / beam.E_keV;
    return 200 * (std::sin(std::acos(cosTheta) / 2) / lambda) < static_cast<long double>(T.size());
}

struct Direction {
    long double x = 0, y = 0, z = 0;
    bool onMap = false;
};

// The projection's own direction of pixel (p, q); (0, 0, 0) off the projection.
inline Direction PixelDirection(const VqConvertMapping& projection, int p, int q, int cols, int rows)
{
    Direction d;
    long double w = 0;
    d.onMap = projection.PixelToDirection(d.x, d.y, d.z, w, p, q, cols, rows);
    if (!d.onMap) d = Direction{};
    return d;
}

struct Site {
    std::string atom;
    long double x, y, z;  // angstrom
};

inline VqAtomCluster MakeCluster(const std::vector<Site>& sites)
{
    VqAtomCluster cluster;
    for (const Site& s : sites) {
        VqAtomPosition a;
        a.name = a.atom = s.atom;
        LDoubleMatrix p(3);
        p.X() = s.x;
        p.Y() = s.y;
        p.Z() = s.z;
        a.SetPositionAngstrom(p);
        cluster.push_back(a);
    }
    return cluster;
}

}  // namespace xfhtest
