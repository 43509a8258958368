// The multiple-scattering calculation: a two-atom case against the single-scattering formula
// evaluated here with the standard library's Bessel functions, forward focusing by a Cu atom at
// 500 eV, the order of the entries, the fast forward cylinder, and the failures and cancel that
// must leave no result file (a stop inside a long expansion and values that are not finite
// among them).
#include "zorv2/engine/VqMultipleScattering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine_test_files.h"
#include "engine_test_potentials.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqNotifyTerminate.h"
#include "zorv2/engine/VqScatteringDataFile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr long double kAngstrom = 1e-10L;
using Complex = std::complex<long double>;

// Takes electronvolts and returns the wave number per metre: 150 eV gives about 6.27e10, and with
// 2.5 angstrom kd is about 15.7. It is evaluated here so that the two-atom formula does not borrow
// k from the engine.
double WaveNumber(double E) { return std::sqrt(1.82187794e-30 * E * 1.60217733e-19) * 9.482513906126765e33; }

// Coordinates come in angstrom and are stored in metres. The one name fills both text fields, and
// the tests give the same text to Record so that atom and phase shifts belong together.
VqAtomPosition Atom(const std::string& name, long double x, long double y, long double z)
{
    VqAtomPosition a;
    a.name = name;
    a.atom = name;
    a.position = LDoubleMatrix(3);
    a.position.SetX(x * kAngstrom);
    a.position.SetY(y * kAngstrom);
    a.position.SetZ(z * kAngstrom);
    return a;
}

// A record with the given phase shifts (degrees) and a radial grid ending at rOuter.
VqScatteringPhaseShift Record(const std::string& name, long double Ek,
                              const std::vector<double>& deltas, long double rOuter = 1.2e-10L)
{
    VqScatteringPhaseShift r;
    r.AtomName = name;
    r.Ek_eV = Ek;
    const int n = static_cast<int>(deltas.size());
    r.PhaseShiftValue = LDoubleMatrix(n);
    r.Exp2iDeltaMinus1.SetVectorSize(n);
    for (int l = 0; l < n; ++l) {
        r.PhaseShiftValue[l] = deltas[l];
        // The stored factor is exp(2i delta) - 1 with delta converted to radians. For 30 degrees
        // it is about -0.5 + 0.866i; for 0 degrees it is 0, a partial wave that is not scattered.
        r.Exp2iDeltaMinus1[l] = std::polar(1.0L, 2.0L * deltas[l] * static_cast<long double>(kPi) / 180) - 1.0L;
    }
    // The grid holds logarithms of radii in metres. The fast method takes the last point as the
    // atom's radius, so two points are enough for these records.
    r.CalculateScattering.LnX = {std::log(1e-14L), std::log(rOuter)};
    return r;
}

// A single l = 0 coefficient of 1, which makes the direct intensity 1 / (4 pi) in all directions
// unless a test changes the coefficient.
VqFinalState SWave(long double Ek)
{
    VqFinalState w;
    w.Ek = Ek;
    w.Ratio = 1;
    w.coeff.SetSizeL(1);
    w.coeff.At(0, 0) = 1;
    return w;
}

class StopAfter : public VqNotifyTerminate {
public:
    explicit StopAfter(int n) : left(n) {}
    // The count is tested before it is lowered, so StopAfter(2) answers no twice and yes from the
    // third question on.
    bool IsTerminated() override { return left-- <= 0; }
    int left;
};

// Holds the input of one run together with its output. A test fills clusters, waves and
// phaseShifts, adjusts part, calls Calculate and then reads the progress fields and the entries
// from the same part. The clusters are handed over as they are, and a run may reorder their atoms.
struct ScatteringRun {
    VqDocCluster clusters;
    VqListFinalState waves;
    VqDocScatteringPhaseShift phaseShifts;
    VqDocScattering part;
    EngineTestDir dir;

    ScatteringRun(int type = 0)
    {
        part.SetCalculationType(type);
        // One pass is the value these runs need; FailuresAndCancelWriteNoFile shows that 2 is
        // refused.
        part.MultiScattering = 1;
        part.EPS = 1e-4L;
        part.FileName = dir.File("result.xml_sf");
    }
    void Calculate(VqNotifyTerminate& cancel)
    {
        // The same part goes in as the first and the last argument, so the settings read and the
        // results written live in one object.
        CalculateMultipleScattering(part, cancel, clusters, waves, phaseShifts, part);
    }
    void Calculate()
    {
        VqNotifyTerminateDummy never;
        Calculate(never);
    }
    bool FileWritten() const { return std::filesystem::exists(part.FileName); }
};

}  // namespace

TEST(MultipleScatteringTest, TwoAtomsAgainstTheSingleScatteringFormula)
{
    const long double Ek = 150, d = 2.5;
    // Six phase shifts in degrees with both signs, so l runs from 0 to 5 and a lost sign or
    // conjugate shows in the comparison.
    const std::vector<double> deltas = {55, -32, 21, 9, 3, 0.8};
    ScatteringRun run;
    run.clusters = {VqAtomCluster{Atom("E", 0, 0, 0), Atom("S", 0, 0, d)}};
    run.waves = {SWave(Ek)};
    // A complex source of modulus 1 shows whether its phase is carried into the scattered
    // coefficients.
    run.waves[0].coeff.At(0, 0) = Complex(0.6L, -0.8L);
    // Ten times tighter than the relative bound of 1e-4 used in the comparison, so the expansion
    // error does not use it up.
    run.part.EPS = 1e-5L;
    run.phaseShifts.ListScatteringPhaseShift = {Record("E", Ek, {10}), Record("S", Ek, deltas)};
    run.Calculate();

    ASSERT_EQ(run.part.ListScatteringData.size(), 1u);
    const VqScatteringData& entry = run.part.ListScatteringData[0];
    ASSERT_EQ(entry.NextListScatterer.waves.size(), 2u);
    // Entry 0 is the emitter, whose own wave has to pass through the calculation unchanged.
    const VqLComplexCoeffSH& direct = entry.NextListScatterer.waves[0].CoeffPlus;
    ASSERT_EQ(direct.GetSizeL(), 1);
    EXPECT_EQ(direct.At(0, 0), Complex(0.6L, -0.8L));

    // The s wave c h0+(k|r|) Y00 about the scatterer at R = d z: by the addition theorem its
    // regular part is sum_l c (-1)^l sqrt(2l+1) h_l+(kd) j_l(k rho) Y_l0, and the scatterer
    // sends out half of each coefficient times exp(2i delta_l) - 1.
    const double kd = WaveNumber(static_cast<double>(Ek)) * static_cast<double>(d * kAngstrom);
    const VqLComplexCoeffSH& scattered = entry.NextListScatterer.waves[1].CoeffPlus;
    ASSERT_EQ(scattered.GetSizeL(), static_cast<int>(deltas.size()));
    for (int l = 0; l < scattered.GetSizeL(); ++l) {
        // The outgoing function is h_l+ = j_l + i n_l, with n_l from sph_neumann.
        const std::complex<double> h(std::sph_bessel(l, kd), std::sph_neumann(l, kd));
        const std::complex<double> t = std::polar(1.0, 2 * deltas[l] * kPi / 180) - 1.0;
        // For l = 1 the factors are -1, sqrt(3) and t = exp(-64i degrees) - 1. The division by 2
        // is there because j_l is half h+ plus half h-, and scattering changes the h+ half only.
        const std::complex<double> expected =
            std::complex<double>(0.6, -0.8) * (l % 2 ? -1.0 : 1.0) * std::sqrt(2.0 * l + 1) * h * t / 2.0;
        for (int m = -l; m <= l; ++m) {
            SCOPED_TRACE(testing::Message() << "l=" << l << " m=" << m);
            const std::complex<double> got(scattered.At(l, m));
            // Both atoms lie on z, so symmetry leaves m = 0 alone and the other m are compared
            // with zero. The bound grows with the expected size at this l, and 1e-9 is its floor.
            EXPECT_LT(std::abs(got - (m == 0 ? expected : 0.0)), 1e-4 * std::abs(expected) + 1e-9);
        }
    }

    // Run fields as the last step left them, and the file of the result.
    EXPECT_EQ(run.part.StIndex, 1);
    EXPECT_EQ(run.part.EWIndex, 1);
    EXPECT_EQ(run.part.MuIndex, 1);
    // The index fields end as counts, here 2 for two atoms. CurrSize_l is the scatterer's number
    // of phase shifts, and its one incoming wave is the emitter's.
    EXPECT_EQ(run.part.AtIndex, 2);
    EXPECT_EQ(run.part.CurrSize_l, 6);
    EXPECT_EQ(run.part.NumberOfIncomingWaves, 1);
    EXPECT_GT(run.part.IntegralLevel, 0);
    EXPECT_GT(run.part.SampleKr, 0.0L);
    ASSERT_TRUE(run.FileWritten());
    VqDocScattering loaded;
    VqBarnFile xml(run.part.FileName, "r");
    ASSERT_TRUE(ExchangeScatteringData(loaded, xml));
    ASSERT_EQ(loaded.ListScatteringData.size(), 1u);
    // The six l rows of the scatterer have to survive the way through the file.
    EXPECT_EQ(loaded.ListScatteringData[0].NextListScatterer.waves[1].CoeffPlus.GetSizeL(), 6);
}

TEST(MultipleScatteringTest, ForwardFocusingAlongTheEmitterScattererAxis)
{
    // The radius is half of the 2.556 angstrom between the atoms, so the two spheres just touch.
    const long double Ek = 500, rMT = 1.278L * kAngstrom;
    VqMapAPotential map;
    map.Add(MakeSlaterAtom("Cu", 29, rMT));
    VqScatteringPhaseShift cu;
    // The record brings its energy and atom name into the calculation, so both are set first; the
    // name is the one under which the potential was made.
    cu.Ek_eV = Ek;
    cu.AtomName = "Cu";
    VqNotifyTerminateDummy never;
    CalculateOnePhaseShift(cu, never, map);

    // Scatterer at 2.556 A along 40 degrees from z in the x-z plane.
    const double alpha = 40 * kPi / 180, d = 2.556;
    ScatteringRun run;
    run.clusters = {VqAtomCluster{Atom("Cu", 0, 0, 0), Atom("Cu", d * std::sin(alpha), 0, d * std::cos(alpha))}};
    run.waves = {SWave(Ek)};
    // One record serves emitter and scatterer, as both atoms are called Cu.
    run.phaseShifts.ListScatteringPhaseShift = {cu};
    run.Calculate();
    const VqVectorFreeElectron& out = run.part.ListScatteringData.at(0).NextListScatterer;

    // The scan goes in steps of 2 degrees through four half planes, so the axis at theta 40, phi 0
    // is itself a grid point and can be compared exactly. The comparison is strict, so the first
    // of several equal maxima is kept.
    double best = -1, bestTheta = 0, bestPhi = 0;
    for (int phiDeg : {0, 90, 180, 270})
        for (int thetaDeg = 0; thetaDeg <= 180; thetaDeg += 2) {
            const double theta = thetaDeg * kPi / 180, phi = phiDeg * kPi / 180;
            const double I = std::norm(std::complex<double>(out.FarFieldAmplitude(theta, phi, 0)));
            if (I > best) best = I, bestTheta = thetaDeg, bestPhi = phiDeg;
        }
    EXPECT_EQ(bestTheta, 40);
    EXPECT_EQ(bestPhi, 0);
    // The focused intensity stands well above the isotropic direct wave (|F|^2 = 1/(4 pi)).
    EXPECT_GT(best, 2.0 / (4 * kPi));
}

TEST(MultipleScatteringTest, EntriesFollowStructuresThenEmittedWaves)
{
    struct Case {
        int clusters, waves;
        std::vector<std::pair<int, int>> expected;
    };
    // The expected pairs are (structure, wave), both counted from zero; each case varies one of
    // the two.
    const Case cases[] = {{1, 2, {{0, 0}, {0, 1}}}, {2, 1, {{0, 0}, {1, 0}}}};
    for (const Case& c : cases) {
        ScatteringRun run;
        for (int s = 0; s < c.clusters; ++s)
            run.clusters.push_back({Atom("E", 0, 0, 0), Atom("S", 0, 1.5 + s, 2)});
        for (int w = 0; w < c.waves; ++w) {
            run.waves.push_back(SWave(100));
            // The ratio labels the wave, 0.5 for the first and 1.5 for the second, so the check of
            // e.Ratio ties each entry to the wave it came from.
            run.waves.back().Ratio = 0.5L + w;
        }
        // The scatterer needs two phase shifts so that its table has the l = 1 row read below.
        run.phaseShifts.ListScatteringPhaseShift = {Record("E", 100, {10}), Record("S", 100, {20, 5})};
        run.Calculate();
        ASSERT_EQ(run.part.ListScatteringData.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const VqScatteringData& e = run.part.ListScatteringData[i];
            EXPECT_EQ(e.StIndex, c.expected[i].first);
            EXPECT_EQ(e.EWIndex, c.expected[i].second);
            EXPECT_EQ(e.Ratio, 0.5L + c.expected[i].second);
            // After the run the emitted set is the scattered set.
            EXPECT_EQ(e.ListScatterer.waves[1].CoeffPlus.At(1, 0), e.NextListScatterer.waves[1].CoeffPlus.At(1, 0));
        }
        EXPECT_TRUE(run.FileWritten());
    }
}

TEST(MultipleScatteringTest, PlaneWaveOrdersTheAtomsAlongItsDirection)
{
    ScatteringRun run;
    // Along +x the atoms lie at 0, 0, 0 and 2.5 angstrom. Sorted by distance from E instead, the
    // atom at z = -3 would come last, so finding the one at x = 2.5 there shows that the direction
    // of the wave decides.
    run.clusters = {VqAtomCluster{Atom("S", 0, 0, -3), Atom("E", 0, 0, 0), Atom("S", 2.5, 0, 0),
                                  Atom("S", 0, 0, 2)}};
    VqFinalState plane = SWave(100);
    plane.IsPlaneWave = true;
    plane.PlaneWaveBeta_deg = 90;  // along +x
    plane.PlaneWaveGamma_deg = 0;
    run.waves = {plane};
    run.phaseShifts.ListScatteringPhaseShift = {Record("E", 100, {10}), Record("S", 100, {20})};
    run.Calculate();
    const VqScatteringData& e = run.part.ListScatteringData.at(0);
    const std::vector<long double> x = {0, -0, 0, 2.5};
    ASSERT_EQ(e.NextListScatterer.waves.size(), 4u);
    // Three atoms share x = 0, and E, second in the input, still has to come first because entry 0
    // is the emitter.
    EXPECT_EQ(e.AtomName[0], "E");
    EXPECT_EQ(e.NextListScatterer.waves[3].Position.X(), 2.5L * kAngstrom);
    const VqFreeElectron& emitter = e.NextListScatterer.waves[0];
    EXPECT_TRUE(emitter.IsPlaneWave);
    // Dividing by K gives the unit direction. A beta of 90 degrees turns z into +x, with a
    // rounding remainder allowed in the z part.
    EXPECT_NEAR(static_cast<double>(emitter.VecK.X() / emitter.K), 1.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(emitter.VecK.Z() / emitter.K), 0.0, 1e-15);
    EXPECT_EQ(emitter.CoeffPlus.At(0, 0), Complex(1, 0));
    // The document's cluster itself is reordered.
    EXPECT_EQ(run.clusters[0][0].name, "E");
}

TEST(MultipleScatteringTest, PlaneWaveOnOneAtomGivesThePartialWaveAmplitude)
{
    // A plane wave exp(i k.r) on one atom at R sends out f(theta) exp(ikr) / r with
    // f = (1/k) sum (2l + 1) exp(i delta_l) sin(delta_l) P_l(cos theta), theta between the
    // incident and the outgoing direction; the far-field amplitude (of exp(ikr) / (kr)) is k f,
    // times the phase exp(i k.R - i k u.R) of the atom's place.
    const long double Ek = 150;
    const std::vector<double> deltas = {55, -32, 21, 9, 3, 0.8};
    // The first incidence runs along z. The second, with beta 40 and gamma 25, has x, y and z
    // parts, as has the position of the scatterer, so each component enters the phase.
    for (double incidence : {0.0, 40.0}) {
        SCOPED_TRACE(incidence);
        ScatteringRun run;
        run.part.EPS = 1e-4L;
        run.clusters = {VqAtomCluster{Atom("E", 0, 0, 0), Atom("S", 0.3, -0.4, 2)}};
        VqFinalState plane = SWave(Ek);
        plane.IsPlaneWave = true;
        plane.PlaneWaveBeta_deg = incidence;
        plane.PlaneWaveGamma_deg = 25;
        run.waves = {plane};
        run.phaseShifts.ListScatteringPhaseShift = {Record("E", Ek, {10}), Record("S", Ek, deltas)};
        run.Calculate();
        const VqVectorFreeElectron& set = run.part.ListScatteringData.at(0).NextListScatterer;
        ASSERT_EQ(set.waves.size(), 2u);
        const VqFreeElectron& emitter = set.waves[0];
        const double k = static_cast<double>(emitter.K);
        // Unit vector of the incident direction, taken from the emitter's wave vector; the check
        // after it ties its z part to beta.
        const double kin[3] = {static_cast<double>(emitter.VecK.X()) / k,
                               static_cast<double>(emitter.VecK.Y()) / k,
                               static_cast<double>(emitter.VecK.Z()) / k};
        EXPECT_NEAR(kin[2], std::cos(incidence * kPi / 180), 1e-15);
        // The formula covers the scattered wave only, so the incident wave is removed from a copy.
        // The original set stays whole, because the scatterer's position is read from its entry 1.
        VqVectorFreeElectron scatterer = set;
        scatterer.waves.erase(scatterer.waves.begin());  // the scattered wave alone
        const LDoubleMatrix& P = set.waves[1].Position;
        const double R[3] = {static_cast<double>(P.X()), static_cast<double>(P.Y()), static_cast<double>(P.Z())};
        // The grid contains the forward direction of both incidences, theta 0 and theta 40 with
        // phi 25, where each P_l is 1. For the first incidence, theta 180 is straight back.
        for (double th : {0.0, 20.0, 40.0, 75.0, 110.0, 160.0, 180.0})
            for (double ph : {0.0, 25.0, 130.0, 250.0}) {
                const double t = th * kPi / 180, p = ph * kPi / 180;
                const double u[3] = {std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
                // Cosine of the scattering angle as a product of unit vectors. In the forward
                // direction rounding can lift it just above 1, outside the range of std::legendre,
                // hence the clamp below.
                const double c = kin[0] * u[0] + kin[1] * u[1] + kin[2] * u[2];
                std::complex<double> f = 0;
                for (size_t l = 0; l < deltas.size(); ++l) {
                    const double d = deltas[l] * kPi / 180;
                    // The sum is k f rather than f, so there is no division by k. The l = 0 term
                    // is exp(55i degrees) sin(55 degrees), about 0.470 + 0.671i in each direction.
                    f += (2.0 * l + 1) * std::polar(1.0, d) * std::sin(d) *
                         std::legendre(static_cast<unsigned>(l), std::clamp(c, -1.0, 1.0));
                }
                // Phase of the wave arriving at R and leaving again along u, relative to a path
                // through the origin. It is zero in the forward direction, where u equals kin.
                const double phase =
                    k * ((kin[0] - u[0]) * R[0] + (kin[1] - u[1]) * R[1] + (kin[2] - u[2]) * R[2]);
                const std::complex<double> expected = f * std::polar(1.0, phase);
                const std::complex<double> got(scatterer.FarFieldAmplitude(t, p, 0));
                // The bound is relative to |f|; the added 1e-6 covers directions where the partial
                // waves nearly cancel.
                EXPECT_LT(std::abs(got - expected), 2e-4 * std::abs(f) + 1e-6)
                    << "theta=" << th << " phi=" << ph << " got " << got << " expected " << expected;
            }
    }
}

TEST(MultipleScatteringTest, SavedAndLoadedPhaseShiftsGiveTheSameFastForwardResult)
{
    // The cylinder of the fast method has the radius of the phase shift's last radial point; a
    // file keeps that point, so an atom just inside the cylinder counts in both runs.
    VqMapAPotential potentials;
    potentials.Add(BuiltInCopper());
    VqDocScatteringPhaseShift computed;
    VqNotifyTerminateDummy never;
    CalculatePhaseShifts(computed, never, VqDocKineticEnergy{100.0L}, potentials);
    ASSERT_FALSE(computed.HasError()) << computed.GetErrorText();
    ASSERT_EQ(computed.ListScatteringPhaseShift.size(), 1u);
    EngineTestDir dir;
    {
        // The inner scope destroys the writer before the reader opens the same file.
        VqBarnFile out(dir.File("cu.xml_ph"), "w");
        ASSERT_TRUE(ExchangePhaseShiftData(computed, out));
    }
    VqDocScatteringPhaseShift loaded;
    {
        VqBarnFile in(dir.File("cu.xml_ph"), "r");
        ASSERT_TRUE(ExchangePhaseShiftData(loaded, in));
    }
    const VqScatteringPhaseShift& a = computed.ListScatteringPhaseShift[0];
    const VqScatteringPhaseShift& b = loaded.ListScatteringPhaseShift.at(0);
    const long double R = GetPhaseShiftOuterRadius(a);
    // ln r travels with seven digits
    EXPECT_NEAR(static_cast<double>(GetPhaseShiftOuterRadius(b) / R), 1.0, 3e-5);
    // every 20th point alone would end up to 19 points further in
    const std::vector<long double>& lnX = a.CalculateScattering.LnX;
    // Integer division gives the last index that is a multiple of 20: with 250 points, 249 / 20 *
    // 20 = 240. The assertion after it demands a gap of at least 0.5 percent between the radii, or
    // the test atom could not be placed between them.
    const long double thinned = std::exp(lnX[(lnX.size() - 1) / 20 * 20]);
    ASSERT_LT(thinned, R * 0.995L);

    auto run = [&](const VqDocScatteringPhaseShift& phaseShifts) {
        ScatteringRun r(2);
        r.part.EPS = 1e-3L;
        // Halfway between the radii, converted to angstrom, the atom is inside the cylinder of the
        // full grid and outside that of a thinned one.
        const long double off = (R + thinned) / 2 / kAngstrom;  // between the two radii
        r.clusters = {VqAtomCluster{Atom("Cu", 0, 0, 0), Atom("Cu", static_cast<double>(off), 0, 2.2),
                                    Atom("Cu", 0, 0, 4.4)}};
        r.waves = {SWave(100)};
        // Only the records differ between the two runs; geometry, wave and tolerance are the same.
        r.phaseShifts.ListScatteringPhaseShift = phaseShifts.ListScatteringPhaseShift;
        r.Calculate();
        // The count belongs to the last atom handled, the one at 4.4 angstrom on z. Seen from
        // there, the middle atom's distance from the axis is its x coordinate, and a cylinder too
        // narrow for it would leave a count of 1.
        EXPECT_EQ(r.part.NumberOfIncomingWaves, 2);  // the emitter and the atom off the axis
        return r.part.ListScatteringData.at(0).NextListScatterer;
    };
    const VqVectorFreeElectron x = run(computed), y = run(loaded);
    ASSERT_EQ(x.waves.size(), y.waves.size());
    for (size_t i = 0; i < x.waves.size(); ++i) {
        const VqLComplexCoeffSH& cx = x.waves[i].CoeffPlus;
        const VqLComplexCoeffSH& cy = y.waves[i].CoeffPlus;
        ASSERT_EQ(cx.GetSizeL(), cy.GetSizeL()) << i;
        // The difference is measured against the largest coefficient of the same atom, since a
        // relative error of each coefficient would mean little for those near zero.
        long double largest = 0, worst = 0;
        for (int l = 0; l < cx.GetSizeL(); ++l)
            for (int m = -l; m <= l; ++m) {
                largest = std::max(largest, std::abs(cx.At(l, m)));
                worst = std::max(worst, std::abs(cx.At(l, m) - cy.At(l, m)));
            }
        // the file keeps seven digits of each phase shift
        EXPECT_LE(worst, 1e-5L * largest) << "atom " << i;
    }
}

TEST(MultipleScatteringTest, FastForwardTakesOnlyTheAtomsInTheCylinder)
{
    // Emitter, A on the axis at 2 A, C at 2.5 A but 2.2 A off the emitter-B line, B at 4 A.
    struct Case {
        int type;
        int incomingAtB;
    };
    // Type 0 counts the emitter's wave alone, type 1 adds the atoms handled before B, so E, A and
    // C, and type 2 keeps those in the cylinder, E and A.
    for (const Case c : {Case{2, 2}, Case{1, 3}, Case{0, 1}}) {
        SCOPED_TRACE(c.type);
        ScatteringRun run(c.type);
        // C is sqrt(2.2^2 + 1.2^2), about 2.5 angstrom, from E and so comes before B. Its 2.2
        // angstrom from the axis exceed the 1.0 and 1.2 angstrom radii of the records.
        run.clusters = {VqAtomCluster{Atom("E", 0, 0, 0), Atom("A", 0, 0, 2), Atom("C", 2.2, 0, 1.2),
                                      Atom("B", 0, 0, 4)}};
        run.waves = {SWave(100)};
        run.phaseShifts.ListScatteringPhaseShift = {Record("E", 100, {10}), Record("A", 100, {30, 10}),
                                                    Record("B", 100, {30, 10}),
                                                    Record("C", 100, {30, 10}, 1.0e-10L)};
        run.Calculate();
        // The number of incoming waves is left by the last atom, so it describes B only if B is
        // sorted to the end.
        EXPECT_EQ(run.clusters[0].back().name, "B");
        EXPECT_EQ(run.part.NumberOfIncomingWaves, c.incomingAtB);
        if (c.type == 2) {
            EXPECT_EQ(run.part.CurrentEk, 100.0L);
        }
    }
}

TEST(MultipleScatteringTest, PhaseShiftIndicesBeyond127)
{
    ScatteringRun run;
    run.clusters = {VqAtomCluster{Atom("E", 0, 0, 0), Atom("S", 0, 0, 2)}};
    run.waves = {SWave(100)};
    // No atom is called X, so these 200 records only push S to index 200 and E to 201. The
    // expected indices follow the atoms, emitter first. Held in a signed 8-bit type they would
    // come back as -55 and -56.
    for (int i = 0; i < 200; ++i) run.phaseShifts.ListScatteringPhaseShift.push_back(Record("X", 100, {1}));
    run.phaseShifts.ListScatteringPhaseShift.push_back(Record("S", 100, {20}));
    run.phaseShifts.ListScatteringPhaseShift.push_back(Record("E", 100, {10}));
    run.Calculate();
    EXPECT_EQ(run.part.ListScatteringData.at(0).PhaseShiftIndex, (std::vector<int32_t>{201, 200}));
}

TEST(MultipleScatteringTest, FailuresAndCancelWriteNoFile)
{
    struct Case {
        const char* what;
        const char* message;  // nullptr: cancelled, no failure
        std::function<void(ScatteringRun&)> setUp;
    };
    // Each case disturbs a valid run in one respect. A record at 999.9999 eV does not serve a wave
    // of 1000 eV, so energies that are merely close do not match. The position 1e3990 is itself
    // finite in an 80-bit long double, but its square is not, which is how a distance stops being
    // finite.
    const Case cases[] = {
        {"no emitted wave", "Emitted wave is not defined", [](ScatteringRun& r) { r.waves.clear(); }},
        {"no matching phase shift", "Error: There is no phase shift data",
         [](ScatteringRun& r) { r.waves[0].Ek = 1000; r.phaseShifts.ListScatteringPhaseShift[1].Ek_eV = 999.9999L; }},
        {"second pass", "This is not support full multi-scattering calc.",
         [](ScatteringRun& r) { r.part.MultiScattering = 2; }},
        {"record without values", "Please set CurrSize_l_",
         [](ScatteringRun& r) { r.phaseShifts.ListScatteringPhaseShift[1].Exp2iDeltaMinus1 = LComplexMatrix(); }},
        {"cancel", nullptr, [](ScatteringRun&) {}},
        // Values that no reader lets in, put into the document directly.
        {"an atom at z = 1e4000 angstrom", "ERROR: the wave is not finite at a sample of the expansion",
         [](ScatteringRun& r) { r.clusters[0][1].position.SetZ(1e3990L); }},
        {"a NaN coefficient", "ERROR: the wave is not finite at a sample of the expansion",
         [](ScatteringRun& r) { r.waves[0].coeff.At(0, 0) = std::nanl(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScatteringRun run;
        run.clusters = {VqAtomCluster{Atom("E", 0, 0, 0), Atom("S", 0, 0, 2), Atom("S", 0, 2, 0)}};
        run.waves = {SWave(1000)};
        run.phaseShifts.ListScatteringPhaseShift = {Record("E", 1000, {10}), Record("S", 1000, {20})};
        // Applied after the valid input is complete, so that a case can overwrite what it needs,
        // including fields of the second record.
        c.setUp(run);
        // A previous result stays untouched.
        const std::string previous = run.dir.Write("result.xml_sf", "<previous/>");
        // Two questions are answered no and the third yes; only the cancel case uses it.
        StopAfter stop(2);
        if (c.message) {
            try {
                run.Calculate();
                // ADD_FAILURE lets the test go on, so the previous file is still compared below.
                ADD_FAILURE() << "no exception";
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
        } else {
            run.Calculate(stop);
            // A cancel is not an error: the call returns normally and leaves the entry it had
            // begun, with AtIndex at 2 of the 3 atoms.
            ASSERT_EQ(run.part.ListScatteringData.size(), 1u);
            EXPECT_EQ(run.part.AtIndex, 2);
        }
        // The expected text includes the XML header that Write puts in front. A file emptied,
        // replaced or partly written by the run would differ.
        EXPECT_EQ(EngineTestDir::Read(previous), GetXmlHeader() + "<previous/>");
    }
}

// Answers what another thread sets; counts the questions.
class StopFlag : public VqNotifyTerminate {
public:
    bool IsTerminated() override
    {
        // The worker asks while the test thread reads the count and sets stop, which is why both
        // members are atomic. The count tells the test how far the run has come.
        ++asked;
        return stop.load();
    }
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};
};

TEST(MultipleScatteringTest, StopDuringAnExpansionEndsTheRun)
{
    // Tolerance 0: no expansion ends by itself, so only a stop asked inside it ends the run.
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        ScatteringRun run(type);
        run.part.EPS = 0;
        run.clusters = {VqAtomCluster{Atom("E", 0, 0, 0), Atom("S", 0, 0, 2), Atom("S", 0, 2, 0)}};
        run.waves = {SWave(1000)};
        run.phaseShifts.ListScatteringPhaseShift = {Record("E", 1000, {10}), Record("S", 1000, {20})};
        const std::string previous = run.dir.Write("result.xml_sf", "<previous/>");
        StopFlag cancel;
        // The run gets its own thread so that this one can stop it. An exception comes back as its
        // text, so an empty string means that the call returned normally.
        std::future<std::string> ended = std::async(std::launch::async, [&] {
            try {
                run.Calculate(cancel);
            } catch (const std::exception& e) {
                return std::string(e.what());
            }
            return std::string();
        });
        // The emitter and the first scatterer have been asked for: its expansion runs.
        for (int i = 0; i < 60000 && cancel.asked < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The count shows that the scatterer has been reached, not that its expansion is under
        // way; the pause gives it time to start. The loop before it gives up after 60000 sleeps of
        // a millisecond, so the test cannot wait there for ever.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel.stop = true;
        // A future made by std::async waits for its thread when it is destroyed, so an ordinary
        // assertion that leaves the test would hang with the run. Ending the process is the way
        // out.
        if (ended.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            std::fprintf(stderr, "the run did not end\n");
            std::_Exit(1);  // it would be waited for while its levels grow
        }
        EXPECT_EQ(ended.get(), "");
        EXPECT_EQ(EngineTestDir::Read(previous), GetXmlHeader() + "<previous/>");
    }
}

TEST(MultipleScatteringTest, EmptyClusterPartStillWritesTheFile)
{
    ScatteringRun run;
    run.waves = {SWave(100)};
    // Two old entries are put in, so the empty list afterwards shows that the run clears what an
    // earlier one left, even with nothing to calculate.
    run.part.ListScatteringData.resize(2);
    run.Calculate();
    EXPECT_TRUE(run.part.ListScatteringData.empty());
    EXPECT_TRUE(run.FileWritten());
}

TEST(MultipleScatteringTest, DocumentPartsStartWithTheirDefaults)
{
    // These are the document's own starting values. ScatteringRun replaces two of them for the
    // tests, with an EPS of 1e-4 instead of 0.01 and MultiScattering 1 instead of 0.
    VqDoc* doc = GetDoc();
    const VqDocScatteringPhaseShift* ps = doc->GetScatteringPhaseShift();
    EXPECT_EQ(ps->MinPhaseShift, 0.5L);
    EXPECT_EQ(ps->EPS, 1e-6L);
    EXPECT_FALSE(ps->HasError());
    EXPECT_TRUE(ps->ListScatteringPhaseShift.empty());
    const VqDocScattering* sc = doc->GetScattering();
    EXPECT_EQ(sc->EPS, 0.01L);
    EXPECT_EQ(sc->GetCalculationType(), 0);
    EXPECT_EQ(sc->EWMark + sc->StMark + sc->AtMark + sc->MuMark, 0);
    EXPECT_EQ(sc->MultiScattering, 0);
    EXPECT_TRUE(sc->FileName.empty());
    EXPECT_TRUE(sc->ListScatteringData.empty());
}

TEST(MultipleScatteringTest, EmitterScattererPairAndTheTotalWaveOutside)
{
    VqLComplexCoeffSH p;
    p.SetSizeL(2);
    p.At(1, -1) = Complex(0.3L, 0.1L);
    VqScatteringData pair;
    // The values are the emitter's coefficients, the energy, the distance along z in metres, the
    // atom name, the phase shift index and the temperature. Name and index apply to both atoms of
    // the pair.
    pair.SetEmitterScattererPair(p, 300, 2.5e-10L, "Cu", 7, 300);
    ASSERT_EQ(pair.ListScatterer.waves.size(), 2u);
    EXPECT_EQ(pair.ListScatterer.waves[0].CoeffPlus.At(1, -1), Complex(0.3L, 0.1L));
    EXPECT_EQ(pair.ListScatterer.waves[1].Position.Z(), 2.5e-10L);
    EXPECT_EQ(pair.ListScatterer.waves[1].Ek, 300.0L);
    EXPECT_EQ(pair.ListScatterer.Temperature, 300.0L);
    // No amplitude is passed in, so a positive value has to be worked out by the call.
    EXPECT_GT(pair.ListScatterer.VibrationAmplitude, 0.0L);
    EXPECT_EQ(pair.AtomName, (std::vector<std::string>{"Cu", "Cu"}));
    EXPECT_EQ(pair.PhaseShiftIndex, (std::vector<int32_t>{7, 7}));
    EXPECT_EQ(pair.NextListScatterer.waves.size(), 2u);

    // The regular wave a j_l = a/2 (h+ + h-) leaves the atom as a/2 (S_l h+ + h-).
    VqFreeElectron F;
    F.CoeffPlus.SetSizeL(2);
    F.CoeffMinus.SetSizeL(2);
    // The rows l = 0 and l = 1 hold 1 + 3 = 4 coefficients. Equal plus and minus parts describe a
    // regular wave, the state before scattering.
    for (int i = 0; i < 4; ++i) F.CoeffPlus.GetData()[i] = F.CoeffMinus.GetData()[i] = Complex(0.1L * i, 1);
    const VqScatteringPhaseShift record = Record("Cu", 250, {30, 0});
    VqDocScattering run;
    // Set by hand, as no calculation has run on this part to fill it.
    run.CurrSize_l = 2;
    VqFreeElectron out;
    ApplyPhaseShiftToScatterer(run, out, F, record);
    EXPECT_EQ(out.Ek, 250.0L);
    // S_0 = exp(2i delta_0), so a phase shift of 30 degrees turns the outgoing part by 60.
    const Complex S0 = std::polar(1.0L, 60.0L * static_cast<long double>(kPi) / 180);
    EXPECT_LT(std::abs(out.CoeffPlus.At(0, 0) - F.CoeffPlus.At(0, 0) * S0), 1e-15L);
    // With a phase shift of 0 for l = 1 the factor S is 1 and the outgoing part stays as it was.
    // The incoming part must be copied exactly, as scattering does not change it.
    for (int m = -1; m <= 1; ++m) {
        EXPECT_LT(std::abs(out.CoeffPlus.At(1, m) - F.CoeffPlus.At(1, m)), 1e-18L);
        EXPECT_EQ(out.CoeffMinus.At(1, m), F.CoeffMinus.At(1, m));
    }
}

TEST(MultipleScatteringTest, ProgressAccessorsAnswerTheRunFields)
{
    // The scattering-parameter form polls these from its timer while the worker writes them.
    ScatteringRun run(2);
    run.part.EPS = 1e-2L;
    run.clusters = {VqAtomCluster{Atom("E", 0, 0, 0), Atom("S", 0, 0, 2), Atom("S", 0, 0, 4)}};
    // Both waves have 100 eV, so the poller must not see a larger energy at any moment of the run.
    run.waves = {SWave(100), SWave(100)};
    run.phaseShifts.ListScatteringPhaseShift = {Record("E", 100, {10}), Record("S", 100, {20, 5})};
    std::atomic<bool> done{false};
    // Only the poller touches these two while it runs. The test sets done, joins and then reads
    // them; without done the join would not return, and before the join the reads would race with
    // the writes.
    long double largestEk = 0, largestKr = 0;
    std::thread poller([&] {
        while (!done) {
            largestEk = std::max(largestEk, run.part.GetEk());
            largestKr = std::max(largestKr, run.part.GetCalcRWaveK());
        }
    });
    run.Calculate();
    done = true;
    poller.join();
    EXPECT_LE(largestEk, 100.0L);
    EXPECT_LE(largestKr, run.part.GetCalcRWaveK());  // every atom has the same l count

    const VqDocScattering& p = run.part;
    struct Case {
        const char* what;
        long double got, expected;
    };
    // Integer answers are cast to long double so that one table can hold them all. The run has two
    // waves, one structure and three atoms, and each index has reached its count. The last two
    // rows compare accessors with the fields behind them.
    const Case cases[] = {
        {"EW index", static_cast<long double>(p.GetEWIndex()), 2}, {"EW count", static_cast<long double>(p.GetEWCount()), 2},
        {"St index", static_cast<long double>(p.GetStIndex()), 1}, {"St count", static_cast<long double>(p.GetStCount()), 1},
        {"Mu index", static_cast<long double>(p.GetMuIndex()), 1}, {"Mu count", static_cast<long double>(p.GetMuCount()), 1},
        {"At index", static_cast<long double>(p.GetAtIndex()), 3}, {"At count", static_cast<long double>(p.GetAtCount()), 3},
        // At the last atom: the direct wave and the one of the atom on the axis before it.
        {"incoming waves", static_cast<long double>(p.GetNEmitter()), 2},
        {"l count", static_cast<long double>(p.GetSizeL()), 2},
        {"energy", p.GetEk(), 100},
        {"integral level", static_cast<long double>(p.GetIntegLevel()), static_cast<long double>(p.IntegralLevel.load())},
        {"sample k r", p.GetCalcRWaveK(), p.SampleKr.load()},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // Rules out that the last two rows agreed merely because both sides were still zero.
    EXPECT_GT(p.GetIntegLevel(), 0);
    EXPECT_GT(p.GetCalcRWaveK(), 0.0L);
}
