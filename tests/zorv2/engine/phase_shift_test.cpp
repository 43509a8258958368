// Phase shifts against values this code did not produce: the hard-sphere limit
// tan delta_l = j_l(ka) / y_l(ka), the zero potential, and the Cu atom (Slater orbitals), whose
// shifts die out for l well above k r_MT and whose d wave resonates at low energy.
#include "zorv2/engine/VqScatteringPhaseShift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine_test_files.h"
#include "engine_test_potentials.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/VqNotifyTerminate.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr long double kAngstrom = 1e-10L;

// k in 1/m of an electron of E eV (2 m_e and 1/hbar of the system's constants).
double WaveNumber(double E) { return std::sqrt(1.82187794e-30 * E * 1.60217733e-19) * 9.482513906126765e33; }

// Difference of two angles in degrees modulo 180, in (-90, 90].
double ModPi(double d)
{
    d = std::fmod(d, 180.0);
    if (d > 90) d -= 180;
    if (d <= -90) d += 180;
    return d;
}

VqScatteringPhaseShift Compute(VqMapAPotential& map, const std::string& name, long double E,
                               long double minDeg, long double eps = 1e-6L)
{
    VqScatteringPhaseShift record;
    record.Ek_eV = E;
    record.AtomName = name;
    record.MinPhaseShift = minDeg;
    record.EPS = eps;
    VqNotifyTerminateDummy never;
    CalculateOnePhaseShift(record, never, map);
    return record;
}

// Counts IsTerminated calls and stops after a given number.
class StopAfter : public VqNotifyTerminate {
public:
    explicit StopAfter(int n) : left(n) {}
    bool IsTerminated() override { ++calls; return left-- <= 0; }
    int left;
    int calls = 0;
};

}  // namespace

TEST(PhaseShiftTest, HardSphereLimit)
{
    const long double a = 1.0L * kAngstrom, rMT = 2.0L * kAngstrom;
    VqMapAPotential map;
    map.Add(MakeSteepSphere("HS", a, rMT, 1e6L, 0.001L * kAngstrom));
    for (double E : {25.0, 100.0}) {
        const double ka = WaveNumber(E) * static_cast<double>(a);
        const VqScatteringPhaseShift record = Compute(map, "HS", E, 0.0L, 1e-5L);
        const int n = record.PhaseShiftValue.GetVectorSize();
        ASSERT_EQ(n, static_cast<int>(WaveNumber(E) * static_cast<double>(rMT) + kPi));
        ASSERT_EQ(record.L, n);
        // The finite height (kappa a ~ 500) and the edge width move delta by less than 0.3
        // degrees at these energies.
        const double tolerance = 0.35;
        for (int l = 0; l < n; ++l) {
            SCOPED_TRACE(testing::Message() << "E=" << E << " l=" << l);
            const double expected = std::atan(std::sph_bessel(l, ka) / std::sph_neumann(l, ka)) * 180 / kPi;
            const double delta = static_cast<double>(record.PhaseShiftValue[l]);
            EXPECT_NEAR(ModPi(delta - expected), 0.0, tolerance);
            // exp(2i delta) - 1 of the same delta.
            const std::complex<long double> t = record.Exp2iDeltaMinus1[l];
            EXPECT_NEAR(static_cast<double>(std::abs(t + 1.0L)), 1.0, 1e-12);
            EXPECT_NEAR(ModPi(static_cast<double>(std::arg(t + 1.0L)) * 90 / kPi - delta), 0.0, 1e-9);
        }
    }
}

TEST(PhaseShiftTest, ZeroPotentialGivesZeroShifts)
{
    VqMapAPotential map;
    map.Add(MakeCurve("Zero", 1e-14L, 1.5L * kAngstrom, 200, [](long double) { return 0.0L; }));
    for (double E : {10.0, 300.0}) {
        const VqScatteringPhaseShift record = Compute(map, "Zero", E, 0.0L);
        ASSERT_GT(record.PhaseShiftValue.GetVectorSize(), 2);
        for (int l = 0; l < record.PhaseShiftValue.GetVectorSize(); ++l)
            EXPECT_NEAR(static_cast<double>(record.PhaseShiftValue[l]), 0.0, 1e-4) << "E=" << E << " l=" << l;
    }
}

TEST(PhaseShiftTest, CopperShiftsDieOutAndTheDWaveResonates)
{
    const long double rMT = 1.278L * kAngstrom;
    VqMapAPotential map;
    map.Add(MakeSlaterAtom("Cu", 29, rMT));

    // Well above k r_MT the centrifugal barrier keeps the wave out of the atom.
    const double E = 200;
    const VqScatteringPhaseShift all = Compute(map, "Cu", E, 0.0L);
    const double kr = WaveNumber(E) * static_cast<double>(rMT);
    const int n = all.PhaseShiftValue.GetVectorSize();
    ASSERT_GT(n, kr + 2);
    for (int l = static_cast<int>(kr) + 3; l < n; ++l)
        EXPECT_LT(std::fabs(static_cast<double>(all.PhaseShiftValue[l])), 1.0) << "l=" << l;
    EXPECT_GT(std::fabs(static_cast<double>(all.PhaseShiftValue[0])), 5.0);

    // The cut keeps the partial waves up to the last one of at least 0.5 degrees.
    const VqScatteringPhaseShift cut = Compute(map, "Cu", E, 0.5L);
    const int kept = cut.PhaseShiftValue.GetVectorSize();
    ASSERT_LT(kept, n);
    EXPECT_GE(std::fabs(static_cast<double>(cut.PhaseShiftValue[kept - 1])), 0.5);
    for (int l = kept; l < n; ++l) EXPECT_LT(std::fabs(static_cast<double>(all.PhaseShiftValue[l])), 0.5);

    // d resonance: delta_2, continued through the energies, rises through 90 degrees within a
    // few eV (the shift reported in (-90, 90] jumps from near +90 to near -90 there).
    double previous = 0, continued = 0;
    bool crossed = false;
    for (int i = 0; i <= 16; ++i) {
        const double Ei = 3.0 + 0.5 * i;
        const double d2 = static_cast<double>(Compute(map, "Cu", Ei, 0.0L).PhaseShiftValue[2]);
        continued += i == 0 ? d2 : ModPi(d2 - previous);
        if (continued > 90 && i > 0) crossed = true;
        previous = d2;
    }
    EXPECT_LT(static_cast<double>(Compute(map, "Cu", 3.0L, 0.0L).PhaseShiftValue[2]), 20.0);
    EXPECT_TRUE(crossed);
}

namespace {

// A curve uniform in ln r with step h from r0, its last point at rMT.
VqAPotential MakeLnGrid(const std::string& name, long double r0, long double rMT, long double h,
                        const std::function<long double(long double)>& V_eV)
{
    VqAPotential p;
    p.name = name;
    p.ready = true;
    const long double x0 = std::log(r0), x1 = std::log(rMT);
    for (int i = 0; x0 + h * i < x1 - 0.5L * h; ++i) {
        const long double x = x0 + h * i;
        p.r.push_back(std::exp(x));
        p.lnR.push_back(x);
        p.V.push_back(V_eV(std::exp(x)));
    }
    p.r.push_back(rMT);
    p.lnR.push_back(x1);
    p.V.push_back(V_eV(rMT));
    return p;
}

double SphericalBesselDerivative(int l, double x)
{
    return l == 0 ? -std::sph_bessel(1, x) : std::sph_bessel(l - 1, x) - (l + 1) / x * std::sph_bessel(l, x);
}

double SphericalNeumannDerivative(int l, double x)
{
    return l == 0 ? -std::sph_neumann(1, x) : std::sph_neumann(l - 1, x) - (l + 1) / x * std::sph_neumann(l, x);
}

}  // namespace

TEST(PhaseShiftTest, SquareWellAgainstTheClosedForm)
{
    // Depth V0 inside radius a: the inside solution j_l(q r), q^2 = k^2 + 2 m V0 / hbar^2, is
    // matched to j_l and n_l at a: tan delta_l = (k j_l'(ka) - g j_l(ka)) / (k n_l'(ka) - g n_l(ka))
    // with g = q j_l'(qa) / j_l(qa). The spline of r V over ln r rounds the well's edge, so the
    // error shrinks with the ln r step.
    const double V0 = 30, a = 1e-10;
    const long double rMT = 1.5L * kAngstrom;
    auto well = [&](long double r) { return r < a ? -static_cast<long double>(V0) : 0.0L; };
    struct Grid {
        long double step;
        double tolerance;  // degrees
    } grids[] = {{0.01L, 0.5}, {0.002L, 0.2}};
    for (const Grid& g : grids) {
        VqMapAPotential map;
        map.Add(MakeLnGrid("W", 1e-16L, rMT, g.step, well));
        for (double E : {50.0, 200.0, 600.0}) {
            const VqScatteringPhaseShift record = Compute(map, "W", E, 0.0L);
            const double k = WaveNumber(E), q = WaveNumber(E + V0);
            // k rMT + pi partial waves: 8 at 50 eV, more than 11 above
            const int n = std::min(record.PhaseShiftValue.GetVectorSize(), 11);
            ASSERT_GE(n, E > 100 ? 11 : 8);
            for (int l = 0; l < n; ++l) {
                SCOPED_TRACE(testing::Message() << "step=" << static_cast<double>(g.step)
                                                << " E=" << E << " l=" << l);
                const double gl = q * SphericalBesselDerivative(l, q * a) / std::sph_bessel(l, q * a);
                const double expected =
                    std::atan((k * SphericalBesselDerivative(l, k * a) - gl * std::sph_bessel(l, k * a)) /
                              (k * SphericalNeumannDerivative(l, k * a) - gl * std::sph_neumann(l, k * a))) *
                    180 / kPi;
                EXPECT_NEAR(ModPi(static_cast<double>(record.PhaseShiftValue[l]) - expected), 0.0,
                            g.tolerance)
                    << static_cast<double>(record.PhaseShiftValue[l]) << " against " << expected;
            }
        }
    }
}

TEST(PhaseShiftTest, CopperAtFifteenElectronVoltsKeepsTheDWave)
{
    // All three low shifts are negative; the cut judges them by their size.
    VqMapAPotential map;
    map.Add(BuiltInCopper());
    const VqScatteringPhaseShift all = Compute(map, "Cu", 15.0L, 0.0L);
    ASSERT_GE(all.PhaseShiftValue.GetVectorSize(), 4);
    for (int l = 0; l < 3; ++l) EXPECT_LT(all.PhaseShiftValue[l], -1.0L) << l;
    EXPECT_LT(std::fabs(all.PhaseShiftValue[3]), 0.5L);
    const VqScatteringPhaseShift cut = Compute(map, "Cu", 15.0L, 0.5L);
    ASSERT_EQ(cut.PhaseShiftValue.GetVectorSize(), 3);
    EXPECT_EQ(cut.PhaseShiftValue[2], all.PhaseShiftValue[2]);
    EXPECT_EQ(cut.Exp2iDeltaMinus1.GetVectorSize(), 3);
}

namespace {

// Two cheap curves: no potential, and a shallow well that shifts the low partial waves.
VqMapAPotential CheapMap()
{
    VqMapAPotential map;
    map.Add(MakeCurve("A", 1e-14L, 1.2L * kAngstrom, 120, [](long double) { return 0.0L; }));
    map.Add(MakeCurve("B", 1e-14L, 1.2L * kAngstrom, 120,
                      [](long double r) { return -30.0L * std::exp(-r / (0.4L * kAngstrom)); }));
    return map;
}

}  // namespace

TEST(PhaseShiftTest, CollectKineticEnergiesSortsAndMerges)
{
    VqListFinalState waves(3);
    waves[0].Ek = 100;
    waves[1].Ek = 50;
    waves[2].Ek = 100;
    VqDocKineticEnergy energies = {7, 8, 9};
    CollectKineticEnergies(energies, waves);
    EXPECT_EQ(energies, (VqDocKineticEnergy{50, 100}));
}

TEST(PhaseShiftTest, RunOrdersRecordsAndCopiesRepeatedPairs)
{
    VqMapAPotential map = CheapMap();
    VqDocScatteringPhaseShift part;
    part.SetMinPhaseShift(0.0L);
    part.ListScatteringPhaseShift.resize(3);  // a run replaces the list
    VqNotifyTerminateDummy never;
    CalculatePhaseShifts(part, never, {40, 40}, map);
    ASSERT_FALSE(part.HasError()) << part.GetErrorText();
    ASSERT_EQ(part.ListScatteringPhaseShift.size(), 4u);
    EXPECT_EQ(part.GetEnergyIndex(), 2);
    EXPECT_EQ(part.GetEnergyCount(), 2);
    EXPECT_EQ(part.GetAtomCount(), 2);
    const auto& list = part.ListScatteringPhaseShift;
    const char* names[] = {"A", "B", "A", "B"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].AtomName, names[i]);
        EXPECT_EQ(list[i].Ek_eV, 40.0L);
        EXPECT_EQ(list[i].MinPhaseShift, 0.0L);
    }
    EXPECT_GT(static_cast<double>(list[1].PhaseShiftValue[0]), 1.0);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(list[i + 2].PhaseShiftValue.GetVectorSize(), list[i].PhaseShiftValue.GetVectorSize());
        for (int l = 0; l < list[i].PhaseShiftValue.GetVectorSize(); ++l)
            EXPECT_EQ(list[i + 2].PhaseShiftValue[l], list[i].PhaseShiftValue[l]);
    }
}

TEST(PhaseShiftTest, FailuresAndCancelEndTheRunWithTheRecordsSoFar)
{
    VqNotifyTerminateDummy never;
    {
        SCOPED_TRACE("no potentials");
        VqMapAPotential none;
        VqDocScatteringPhaseShift part;
        CalculatePhaseShifts(part, never, {40}, none);
        EXPECT_FALSE(part.HasError());
        EXPECT_TRUE(part.ListScatteringPhaseShift.empty());
    }
    {
        SCOPED_TRACE("solver error");
        VqMapAPotential map = CheapMap();
        map.Add(MakeCurve("Z", 1e-14L, 5.0L * kAngstrom, 50, [](long double) { return 0.0L; }));
        VqDocScatteringPhaseShift part;
        CalculatePhaseShifts(part, never, {40}, map);
        EXPECT_TRUE(part.HasError());
        EXPECT_EQ(part.GetErrorText(), "MUFFINTIN SIZE IS TOO LARGE");
        EXPECT_EQ(part.ListScatteringPhaseShift.size(), 2u);
        // The next run clears the flag.
        map.erase("Z");
        CalculatePhaseShifts(part, never, {40}, map);
        EXPECT_FALSE(part.HasError());
    }
    {
        SCOPED_TRACE("cancel");
        VqMapAPotential map = CheapMap();
        VqDocScatteringPhaseShift part;
        StopAfter stop(1);
        CalculatePhaseShifts(part, stop, {40, 50}, map);
        EXPECT_FALSE(part.HasError());
        ASSERT_EQ(part.ListScatteringPhaseShift.size(), 1u);
        EXPECT_EQ(part.ListScatteringPhaseShift[0].AtomName, "A");
        EXPECT_EQ(part.GetEnergyIndex(), 0);
    }
}

TEST(PhaseShiftTest, FileRoundTripThinsOnlyTheWrittenCopy)
{
    VqMapAPotential map = CheapMap();
    VqDocScatteringPhaseShift part;
    part.SetMinPhaseShift(0.0L);
    VqNotifyTerminateDummy never;
    CalculatePhaseShifts(part, never, {40}, map);
    ASSERT_EQ(part.ListScatteringPhaseShift.size(), 2u);
    const VqScatteringPhaseShift& B = part.ListScatteringPhaseShift[1];
    const int points = B.CalculateScattering.GetGridSize();
    ASSERT_GT(points, 40);

    EngineTestDir dir;
    for (const char* name : {"a.xml_ph", "b.xml_ph"}) {
        VqBarnFile xml(dir.File(name), "w");
        ASSERT_TRUE(ExchangePhaseShiftData(part, xml));
    }
    EXPECT_EQ(B.CalculateScattering.GetGridSize(), points);
    EXPECT_EQ(EngineTestDir::Read(dir.File("a.xml_ph")), EngineTestDir::Read(dir.File("b.xml_ph")));

    VqDocScatteringPhaseShift read;
    read.ListScatteringPhaseShift.resize(5);
    read.ListScatteringPhaseShift[1].CalculateScattering.S.resize(3);  // stale state must go
    {
        VqBarnFile xml(dir.File("a.xml_ph"), "r");
        ASSERT_TRUE(ExchangePhaseShiftData(read, xml));
    }
    ASSERT_EQ(read.ListScatteringPhaseShift.size(), 2u);
    const VqScatteringPhaseShift& R = read.ListScatteringPhaseShift[1];
    EXPECT_EQ(R.AtomName, "B");
    EXPECT_EQ(R.Ek_eV, 40.0L);
    EXPECT_TRUE(R.CalculateScattering.S.empty());
    ASSERT_EQ(R.PhaseShiftValue.GetVectorSize(), B.PhaseShiftValue.GetVectorSize());
    for (int l = 0; l < R.PhaseShiftValue.GetVectorSize(); ++l) {
        const long double d = R.PhaseShiftValue[l];
        // The matrix text keeps seven significant digits.
        ASSERT_NEAR(static_cast<double>(d), static_cast<double>(B.PhaseShiftValue[l]),
                    1e-6 * std::fabs(static_cast<double>(d)) + 1e-12);
        const double theta = 2 * static_cast<double>(d) * kPi / 180;
        ASSERT_LT(std::abs(std::complex<double>(R.Exp2iDeltaMinus1[l]) -
                           std::complex<double>(std::cos(theta) - 1, std::sin(theta))), 1e-14);
    }
    const VqCalculateScattering& s = R.CalculateScattering;
    // every 20th point and the last one, which gives the outer radius
    ASSERT_EQ(s.GetGridSize(), (points + 19) / 20 + ((points - 1) % 20 != 0 ? 1 : 0));
    ASSERT_EQ(s.P.size(), B.CalculateScattering.P.size());
    for (int j = 0; j < s.GetGridSize(); ++j) {
        const int source = j == s.GetGridSize() - 1 ? points - 1 : 20 * j;
        const double x = static_cast<double>(B.CalculateScattering.LnX[source]);
        ASSERT_NEAR(static_cast<double>(s.LnX[j]), x, 1e-6 * std::fabs(x));
        for (size_t l = 0; l < s.P.size(); ++l) {
            const double p = static_cast<double>(B.CalculateScattering.P[l][source]);
            ASSERT_NEAR(static_cast<double>(s.P[l][j]), p, 1e-6 * std::fabs(p));
        }
    }
    EXPECT_EQ(s.F.size(), s.P.size());
    EXPECT_EQ(s.DPDLnX.size(), s.P.size());

    // No "PhaseShiftData": false, list untouched.
    const std::string other = dir.Write("c.xml_ph", "<other/>");
    VqBarnFile xml(other, "r");
    EXPECT_FALSE(ExchangePhaseShiftData(read, xml));
    EXPECT_EQ(read.ListScatteringPhaseShift.size(), 2u);
}

TEST(PhaseShiftTest, FailedFileReadLeavesTheList)
{
    // The second record's matrix is short: the read fails and the part keeps its records.
    EngineTestDir dir;
    const std::string file = dir.Write(
        "short.xml_ph",
        "<PhaseShiftData><data><ListScatteringPhaseShift>"
        "<i><Ek_eV>40</Ek_eV><AtomName>A</AtomName></i>"
        "<i><Ek_eV>50</Ek_eV><PhaseShiftValue><vq_matrix><ColSize>1</ColSize><ColBegin>0</ColBegin>"
        "<RowSize>3</RowSize><RowBegin>0</RowBegin><elements>1.0,</elements></vq_matrix>"
        "</PhaseShiftValue></i></ListScatteringPhaseShift></data></PhaseShiftData>");
    VqDocScatteringPhaseShift part;
    part.ListScatteringPhaseShift.resize(3);
    part.ListScatteringPhaseShift[2].AtomName = "kept";
    VqBarnFile xml(file, "r");
    EXPECT_THROW(ExchangePhaseShiftData(part, xml), std::logic_error);
    ASSERT_EQ(part.ListScatteringPhaseShift.size(), 3u);
    EXPECT_EQ(part.ListScatteringPhaseShift[2].AtomName, "kept");
}

TEST(PhaseShiftTest, ErrorTextCanBePolledWhileTheRunGoes)
{
    // The phase-shift form's timer reads the status text while the worker may be writing it.
    VqMapAPotential map = CheapMap();
    map.Add(MakeCurve("Z", 1e-14L, 5.0L * kAngstrom, 50, [](long double) { return 0.0L; }));
    VqDocScatteringPhaseShift part;
    std::atomic<bool> done{false};
    std::string polled;
    std::thread timer([&] {
        while (!done) polled = part.HasError() ? part.GetErrorText() : std::string();
    });
    VqNotifyTerminateDummy never;
    CalculatePhaseShifts(part, never, {40}, map);
    done = true;
    timer.join();
    EXPECT_EQ(part.GetErrorText(), "MUFFINTIN SIZE IS TOO LARGE");
    EXPECT_TRUE(polled.empty() || polled == "MUFFINTIN SIZE IS TOO LARGE") << polled;
}
