// Atomic potentials: the built-in table lookup (cached row splines against a spline set up per
// call), the radial solver on a potential curve, and the superposed potential curve of a cluster.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "physics/vq_calculate_scattering.h"
#include "physics/vq_spline.h"
#include "physics/vq_thomas_fermi.h"
#include "zorv2/engine/VqDocCalcPotential.h"
#include "zorv2/potential_table/Potentialxaex.h"

namespace {

// Times the sources of an atomic potential and the solver that uses one. Table() builds its table
// at the first call and both lookup benchmarks fetch it before their loops, so neither of them
// times the build. They walk through the same radii, one with GetPotential, the other with a
// spline set up by hand. The solver works on a Cu curve made here from VqThomasFermi, and the last
// benchmark repeats a whole potential iteration for a 13-atom cluster.
const VqAtomicPotentialParameterEx& Table()
{
    static const VqAtomicPotentialParameterEx t = [] {
        VqAtomicPotentialParameterEx x;
        x.Build();
        return x;
    }();
    return t;
}

void BM_TableLookup(benchmark::State& state)
{
    const auto& t = Table();
    long double r = 1e-13L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.GetPotential(29, r));
        // The radius grows by 1% per pass and returns to its start after reaching 5e-9, about
        // 1,090 passes per sweep, so the lookups spread over many table intervals.
        r = r < 5e-9L ? r * 1.01L : 1e-13L;
    }
}
BENCHMARK(BM_TableLookup);

// The same lookup with the row's spline set up on every call.
void BM_TableLookupUncached(benchmark::State& state)
{
    const auto& t = Table();
    std::vector<long double> y2;
    long double r = 1e-13L;
    for (auto _ : state) {
        // Rows count from zero, so RV[28] belongs to the atomic number 29 of the cached lookup.
        SplineSecondDerivatives(VqSplineBoundary(), y2, t.LnR, t.RV[28]);
        benchmark::DoNotOptimize(SplineInterpolate(std::log(r / 5.29177249e-11L), t.LnR, t.RV[28], y2));
        r = r < 5e-9L ? r * 1.01L : 1e-13L;
    }
}
BENCHMARK(BM_TableLookupUncached);

void BM_TableBuild(benchmark::State& state)
{
    for (auto _ : state) {
        VqAtomicPotentialParameterEx t;
        t.Build();
        benchmark::DoNotOptimize(t.RV2.data());
    }
}
BENCHMARK(BM_TableBuild)->Unit(benchmark::kMillisecond);

void BM_RadialSolver(benchmark::State& state)
{
    VqThomasFermi tf;
    tf.SetAtomicNumber(29);
    VqAPotential p;
    p.name = "Cu";
    for (int i = 0;; ++i) {
        const long double x = std::log(1e-16L) + 0.01L * i;
        // The test comes before the points are stored, so the curve ends inside the limit: 1,404
        // points, the last at about 1.239e-10.
        if (std::exp(x) > 1.25e-10L) break;
        p.lnR.push_back(x);
        p.r.push_back(std::exp(x));
        p.V.push_back(tf.PotentialEV(std::exp(x)));
    }
    // The last value is copied first because the loop changes that element too; afterwards the
    // curve ends at exactly zero.
    const long double vR = p.V.back();
    for (long double& v : p.V) v -= vR;
    VqMapAPotential map;
    map.Add(p);
    const long double E = static_cast<long double>(state.range(0));
    for (auto _ : state) {
        VqCalculateScattering s;
        s.InitPotential("Cu", map);
        int L = 0;
        s.SolveInside(E, L);
        s.LnInsideCalculate01();
        s.NormalizeRadialFunctions();
        s.CalculatePhaseShift();
        benchmark::DoNotOptimize(s.S.data());
    }
}
BENCHMARK(BM_RadialSolver)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// Muffin-tin curve of a copper atom among its 12 fcc neighbours with the built-in table.
void BM_PotentialCurve(benchmark::State& state)
{
    VqAtomCluster cluster;
    // Half the cell edge is the unit of the offsets. Each neighbour has two coordinates of plus or
    // minus 1, hence a distance of 1.805 x 1.414 = 2.55 angstrom.
    const long double a = 3.61e-10L / 2;
    const int offsets[][3] = {{0, 0, 0},  {1, 1, 0},  {1, -1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, 0, 1}, {1, 0, -1},
                              {-1, 0, 1}, {-1, 0, -1}, {0, 1, 1}, {0, 1, -1}, {0, -1, 1}, {0, -1, -1}};
    for (const auto& o : offsets) {
        VqAtomPosition atom;
        LDoubleMatrix p(3);
        p.SetX(a * o[0]);
        p.SetY(a * o[1]);
        p.SetZ(a * o[2]);
        atom.SetPosition(p);
        atom.atom = "Cu";
        atom.valency = 0;
        cluster.push_back(atom);
    }
    LDoubleMatrix direction(3);
    direction.SetX(1);
    direction.SetY(1);
    direction.SetZ(0);
    VqDocCalcPotential calc;
    calc.Setup(1e-16L, 0.01L, direction, cluster, 2);
    for (auto _ : state) {
        // Points and counter are reset so that each pass repeats the iteration instead of going on
        // from the finished one.
        calc.ClearPoints();
        calc.i = 0;
        calc.IterateUntilConverged();
        benchmark::DoNotOptimize(calc.points.data());
    }
}
BENCHMARK(BM_PotentialCurve)->Unit(benchmark::kMillisecond);

}  // namespace
