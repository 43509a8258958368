// Potential curves for the engine tests: a steep repulsive sphere (the hard-sphere limit), the
// zero potential and the Slater-orbital atom, each on a grid uniform in ln r.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "physics/vq_apotential.h"
#include "physics/vq_sto.h"
#include "zorv2/engine/VqDocCalcPotential.h"

inline VqAPotential MakeCurve(const std::string& name, long double r0, long double rMT, int n,
                              const std::function<long double(long double)>& V_eV)
{
    VqAPotential p;
    p.name = name;
    p.ready = true;
    const long double x0 = std::log(r0), x1 = std::log(rMT);
    for (int i = 0; i < n; ++i) {
        const long double x = i == n - 1 ? x1 : x0 + (x1 - x0) * i / (n - 1);
        const long double r = i == n - 1 ? rMT : std::exp(x);
        p.r.push_back(r);
        p.lnR.push_back(x);
        p.V.push_back(V_eV(r));
    }
    return p;
}

// V0 inside radius a with an edge of width w (Fermi function), 0 outside; the grid starts just
// inside the sphere, where the solution is already evanescent.
inline VqAPotential MakeSteepSphere(const std::string& name, long double a, long double rMT,
                                    long double V0_eV, long double w)
{
    const long double r0 = a - 0.02e-10L;
    const int n = static_cast<int>(std::log(rMT / r0) / 2e-4L) + 2;
    return MakeCurve(name, r0, rMT, n, [=](long double r) {
        return V0_eV / (1.0L + std::exp((r - a) / w));
    });
}

inline VqAPotential MakeSlaterAtom(const std::string& name, int Z, long double rMT, int n = 400)
{
    TSTO atom;
    atom.SetAtomicNumber(Z);
    return MakeCurve(name, 1e-14L, rMT, n, [&](long double r) { return atom.PotentialEV(r); });
}

// The Cu curve of the built-in table for a nearest-neighbour pair of fcc Cu (2.556 A), on the
// potential form's default grid.
inline VqAPotential BuiltInCopper()
{
    auto atom = [](long double z) {
        VqAtomPosition a;
        LDoubleMatrix p(3);
        p.SetX(0);
        p.SetY(0);
        p.SetZ(z);
        a.SetPosition(p);
        a.atom = a.name = "Cu";
        return a;
    };
    VqAtomCluster pair{atom(0), atom(2.556e-10L)};
    VqDocCalcPotential calc;
    LDoubleMatrix direction(3);
    direction.SetX(0);
    direction.SetY(0);
    direction.SetZ(1);
    calc.Setup(1e-16L, 0.01L, direction, pair, 2);
    calc.IterateUntilConverged();
    VqAPotential p;
    p.name = "Cu";
    p.ready = true;
    for (int k = 0; k < calc.GetPointCount(); ++k) {
        p.r.push_back(calc.GetPoint(k).r);
        p.lnR.push_back(calc.GetPoint(k).lnR);
        p.V.push_back(calc.GetPoint(k).V);
    }
    return p;
}
