// Scattering data built by hand for the pattern tests: an s-wave emitter at the origin and
// scatterers whose outgoing waves are forward-peaked along the emitter-scatterer line, so that
// the tests do not depend on a phase-shift or scattering run; and a sphere blur integrated
// numerically, against which the blurred patterns are checked.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "physics/vq_coeff_sh.h"
#include "physics/vq_free_electron.h"
#include "zorv2/engine/VqDocScattering.h"
#include "zorv2/engine/VqFinalState.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"
#include "zorv2/engine/VqNotifyTerminate.h"

namespace pattern_test {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

struct Atom {
    long double x, y, z;  // metres
};

// The scatterer's far field is A * sum_{l < L} (2l + 1) P_l(u . n), n the unit vector from the
// emitter to the scatterer: c(l, m) = A i^(l+1) 4 pi conj(Y_lm(n)).
inline VqScatteringData MakeEntry(long double ek_eV, const std::vector<Atom>& scatterers,
                                  long double A = 0.05L, int L = 10, long double ratio = 1.0L)
{
    using Complex = std::complex<long double>;
    VqScatteringData e;
    VqVectorFreeElectron set;
    VqFreeElectron emitter;
    emitter.Position = LDoubleMatrix(3);
    emitter.Position.Clear();
    emitter.CoeffPlus.Resize(1);
    emitter.CoeffPlus.At(0, 0) = Complex(1.0L, 0.0L);
    set.waves.push_back(emitter);
    for (const Atom& a : scatterers) {
        VqFreeElectron w;
        w.Position = LDoubleMatrix(3);
        w.Position.SetX(a.x);
        w.Position.SetY(a.y);
        w.Position.SetZ(a.z);
        const long double r = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        const long double theta = std::atan2(std::sqrt(a.x * a.x + a.y * a.y), a.z);
        const long double phi = std::atan2(a.y, a.x);
        (void)r;
        VqLComplexCoeffSH Y;
        SphericalHarmonics(Y, L, theta, phi);
        w.CoeffPlus.Resize(L);
        Complex il(0.0L, 1.0L);  // i^(l+1)
        for (int l = 0; l < L; ++l) {
            for (int m = -l; m <= l; ++m)
                w.CoeffPlus.At(l, m) = A * il * (4.0L * kPi) * std::conj(Y.At(l, m));
            il *= Complex(0.0L, 1.0L);
        }
        set.waves.push_back(w);
    }
    set.SetKineticEnergy(ek_eV);
    e.ListScatterer = set;
    e.NextListScatterer = set;
    e.Ratio = ratio;
    e.AtomName.assign(set.waves.size(), "Cu");
    return e;
}

// A phase-shift record made by hand: delta_l = 0.8 / (l + 1) rad for l < 6.
inline VqScatteringPhaseShift HandMadePhaseShift(const std::string& name, long double ek)
{
    VqScatteringPhaseShift r;
    r.Ek_eV = ek;
    r.AtomName = name;
    r.Exp2iDeltaMinus1.SetVectorSize(6);
    for (int l = 0; l < 6; ++l) {
        const long double d = 0.8L / (l + 1);
        r.Exp2iDeltaMinus1[l] = std::complex<long double>(std::cos(2 * d) - 1.0L, std::sin(2 * d));
    }
    return r;
}

// An s-wave emitter of weight 1.
inline VqFinalState SWave(long double ek)
{
    VqFinalState w;
    w.Ek = ek;
    w.Ratio = 1;
    w.coeff.Resize(1);
    w.coeff.At(0, 0) = std::complex<long double>(1, 0);
    return w;
}

// The sphere blur of a rotationally symmetric pattern f(theta) at the polar angle theta_i,
// integrated numerically: the kernel exp(-(1 - c^2) / (2 s^2)) within c >= cos(4 s), c the cosine
// of the angle to (theta_i, 0), over the sphere (midpoint rule in theta and phi), normalised by
// the kernel's own integral.
template <class Pattern>
long double SphereBlurByQuadrature(long double theta_i, long double sigma_deg, const Pattern& f)
{
    const long double s = sigma_deg * kPi / 180, a = 1 / (2 * s * s), cmin = std::cos(4 * s);
    const long double lo = std::max(0.0L, theta_i - 4 * s), hi = std::min(kPi, theta_i + 4 * s);
    const int nTheta = 600, nPhi = 600;
    const long double dt = (hi - lo) / nTheta, dp = kPi / nPhi;  // phi over [0, pi], mirrored
    long double sum = 0, weight = 0;
    for (int t = 0; t < nTheta; ++t) {
        const long double theta = lo + (t + 0.5L) * dt;
        long double ring = 0;
        for (int p = 0; p < nPhi; ++p) {
            const long double c = std::cos(theta_i) * std::cos(theta) +
                                  std::sin(theta_i) * std::sin(theta) * std::cos((p + 0.5L) * dp);
            if (c >= cmin) ring += std::exp(-a * (1 - c * c));
        }
        ring *= std::sin(theta);
        sum += ring * f(theta);
        weight += ring;
    }
    return sum / weight;
}

}  // namespace pattern_test
