// The phase shifts and the single-scattering atoms run on worker threads ahead of the
// calculation; with any thread count the results, the run fields, the cancel points and the
// failures are those of the sequential run (thread count 1).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_test_files.h"
#include "engine_test_potentials.h"
#include "zorv2/engine/VqMultipleScattering.h"
#include "zorv2/engine/VqNotifyTerminate.h"
#include "zorv2/engine/VqOrderedTasks.h"

namespace {

constexpr long double kAngstrom = 1e-10L;

// Answers false n times and true from then on. With n = 5 the first five queries pass and the
// sixth stops the run, leaving calls at 6. The counters are plain ints, so the queries must come
// from one thread at a time.
class StopAfter : public VqNotifyTerminate {
public:
    explicit StopAfter(int n) : left(n) {}
    bool IsTerminated() override { ++calls; return left-- <= 0; }
    int left;
    int calls = 0;
};

class NeverStop : public VqNotifyTerminate {
public:
    bool IsTerminated() override { ++calls; return false; }
    int calls = 0;
};

// The old count is read in the initializer list, before the body changes it, and is put back at
// the end of the scope, also when an ASSERT returns early or an exception passes through.
struct ThreadCount {
    explicit ThreadCount(int n) : saved(GetEngineTaskThreadCount()) { SetEngineTaskThreadCount(n); }
    ~ThreadCount() { SetEngineTaskThreadCount(saved); }
    int saved;
};

// Equality is exact, with no tolerance. The first difference ends this helper but not its caller,
// so the remaining tables are still compared.
void ExpectSameTable(const VqLComplexCoeffSH& a, const VqLComplexCoeffSH& b)
{
    ASSERT_EQ(a.GetSizeL(), b.GetSizeL());
    for (int i = 0; i < a.GetSize(); ++i) ASSERT_EQ(a.GetData()[i], b.GetData()[i]) << "at " << i;
}

// ---- phase shifts ----

struct PhaseShiftOutcome {
    // The map is kept beside the results because the records' solvers point at its curves. That is
    // also why the outcome is filled through a reference: the map has to stay where it is.
    VqMapAPotential map;
    VqDocScatteringPhaseShift part;
    int calls = 0;
};

// The default energies hold 40 twice, so a repeated energy is part of each comparison that does
// not pass its own list.
void RunPhaseShifts(PhaseShiftOutcome& out, int threads, int stopAfter, bool failing,
                    const VqDocKineticEnergy& energies = {40, 70, 40, 90})
{
    ThreadCount count(threads);
    // A is the zero potential and B an attraction of 30 eV that decays over 0.4 A. Both end at 1.2
    // A, whereas C, added for the failing case, reaches out to 5 A.
    out.map.Add(MakeCurve("A", 1e-14L, 1.2L * kAngstrom, 120, [](long double) { return 0.0L; }));
    out.map.Add(MakeCurve("B", 1e-14L, 1.2L * kAngstrom, 120,
                          [](long double r) { return -30.0L * std::exp(-r / (0.4L * kAngstrom)); }));
    if (failing) out.map.Add(MakeCurve("C", 1e-14L, 5.0L * kAngstrom, 50, [](long double) { return 0.0L; }));
    StopAfter stop(stopAfter);
    CalculatePhaseShifts(out.part, stop, energies, out.map);
    out.calls = stop.calls;
}

void ExpectSamePhaseShifts(const PhaseShiftOutcome& seq, const PhaseShiftOutcome& par)
{
    // Equal numbers of queries show that working ahead neither adds nor drops a cancel point. A
    // stop after n queries therefore hits both runs at the same place.
    EXPECT_EQ(par.calls, seq.calls);
    EXPECT_EQ(par.part.HasError(), seq.part.HasError());
    EXPECT_EQ(par.part.GetErrorText(), seq.part.GetErrorText());
    // The two indices tell where the run ended, which matters after a cancel or a failure, when
    // the list is incomplete.
    EXPECT_EQ(par.part.GetEnergyIndex(), seq.part.GetEnergyIndex());
    EXPECT_EQ(par.part.GetAtomIndex(), seq.part.GetAtomIndex());
    const auto& a = seq.part.ListScatteringPhaseShift;
    const auto& b = par.part.ListScatteringPhaseShift;
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b[i].AtomName, a[i].AtomName);
        EXPECT_EQ(b[i].Ek_eV, a[i].Ek_eV);
        EXPECT_EQ(b[i].L, a[i].L);
        ASSERT_EQ(b[i].PhaseShiftValue.GetVectorSize(), a[i].PhaseShiftValue.GetVectorSize());
        for (int l = 0; l < a[i].PhaseShiftValue.GetVectorSize(); ++l) {
            EXPECT_EQ(b[i].PhaseShiftValue[l], a[i].PhaseShiftValue[l]);
            EXPECT_EQ(b[i].Exp2iDeltaMinus1[l], a[i].Exp2iDeltaMinus1[l]);
        }
        EXPECT_EQ(b[i].CalculateScattering.LnX, a[i].CalculateScattering.LnX);
        EXPECT_EQ(b[i].CalculateScattering.P, a[i].CalculateScattering.P);
        EXPECT_EQ(b[i].CalculateScattering.S, a[i].CalculateScattering.S);
        // The solver names the caller's curve, as the sequential run leaves it.
        EXPECT_EQ(b[i].CalculateScattering.Func.Potential, &par.map.at(b[i].AtomName));
    }
    // MakeCurve leaves rV2 unset, so this compares what the calculation itself left in the
    // caller's curves.
    for (const auto& [name, pot] : seq.map) EXPECT_EQ(par.map.at(name).rV2, pot.rV2) << name;
}

// ---- single scattering ----

VqScatteringPhaseShift Record(const std::string& name, const std::vector<double>& deltas)
{
    VqScatteringPhaseShift r;
    r.AtomName = name;
    r.Ek_eV = 120;
    // The deltas are in degrees, one for each l starting at 0. Each becomes exp(2i delta) - 1: for
    // 15 degrees the angle is 30 degrees and the factor about -0.134 + 0.5i.
    const int n = static_cast<int>(deltas.size());
    r.PhaseShiftValue = LDoubleMatrix(n);
    r.Exp2iDeltaMinus1.SetVectorSize(n);
    for (int l = 0; l < n; ++l)
        r.Exp2iDeltaMinus1[l] = std::polar(1.0L, 2.0L * deltas[l] * 3.14159265358979323846L / 180) - 1.0L;
    r.CalculateScattering.LnX = {std::log(1e-14L), std::log(1.2e-10L)};
    return r;
}

struct ScatteringOutcome {
    VqDocScattering part;
    int calls = 0;
    std::string error;
    EngineTestDir dir;
};

// Emitter and nine atoms, atom names S and T (T's record has no values when failing).
void RunScattering(ScatteringOutcome& out, int threads, int stopAfter, bool failing)
{
    // Runs one scattering calculation and records how it ended. The loop places the atoms on a
    // widening, rising spiral: atom 5 stands 3.5 A from the axis at a height of 2.5 A.
    ThreadCount count(threads);
    VqAtomCluster cluster;
    for (int i = 0; i < 10; ++i) {
        VqAtomPosition a;
        // T stands at index 6, behind five S atoms, so its failure arises when workers may already
        // have later atoms in hand. The sequential run has to be matched all the same.
        a.name = i == 0 ? "E" : (i == 6 ? "T" : "S");
        a.position = LDoubleMatrix(3);
        a.position.SetX(0.7L * std::cos(i * 1.3L) * i * kAngstrom);
        a.position.SetY(0.7L * std::sin(i * 1.3L) * i * kAngstrom);
        a.position.SetZ((0.5L + 0.4L * i) * kAngstrom);
        // Removes the height of 0.5 A that the formula gives for index 0.
        if (i == 0) a.position.Clear();
        cluster.push_back(a);
    }
    VqDocCluster clusters = {cluster};
    VqFinalState wave;
    wave.Ek = 120;
    wave.Ratio = 1;
    wave.coeff.SetSizeL(2);
    wave.coeff.At(1, 0) = 1;
    wave.coeff.At(1, 1) = std::complex<long double>(0, 0.5L);
    VqDocScatteringPhaseShift phaseShifts;
    phaseShifts.ListScatteringPhaseShift = {Record("E", {20}), Record("S", {40, 15, 4}),
                                            Record("T", {30, 10})};
    // Index 2 is T's record. It is still found by name and energy but has no factors, so the
    // calculation fails at that atom and not in the lookup.
    if (failing) phaseShifts.ListScatteringPhaseShift[2].Exp2iDeltaMinus1 = LComplexMatrix();
    out.part.SetCalculationType(0);
    out.part.MultiScattering = 1;
    out.part.EPS = 1e-3L;
    out.part.FileName = out.dir.File("r.xml_sf");
    StopAfter stop(stopAfter);
    // The error text becomes part of the outcome, so failing runs can be compared like the others.
    // The query count is stored after the catch and is therefore valid for them too.
    try {
        CalculateMultipleScattering(out.part, stop, clusters, {wave}, phaseShifts, out.part);
    } catch (const std::logic_error& e) {
        out.error = e.what();
    }
    out.calls = stop.calls;
}

void ExpectSameScattering(const ScatteringOutcome& seq, const ScatteringOutcome& par)
{
    EXPECT_EQ(par.error, seq.error);
    EXPECT_EQ(par.calls, seq.calls);
    const VqDocScattering& a = seq.part;
    const VqDocScattering& b = par.part;
    EXPECT_EQ(b.AtIndex, a.AtIndex);
    EXPECT_EQ(b.NumberOfIncomingWaves, a.NumberOfIncomingWaves);
    EXPECT_EQ(b.CurrSize_l, a.CurrSize_l);
    EXPECT_EQ(b.IntegralLevel, a.IntegralLevel);
    EXPECT_EQ(b.SampleKr, a.SampleKr);
    ASSERT_EQ(b.ListScatteringData.size(), a.ListScatteringData.size());
    // The pointers to members let one loop body compare both lists of an entry, ListScatterer and
    // NextListScatterer. After a cancel or a failure this covers the partly filled state as well.
    for (size_t e = 0; e < a.ListScatteringData.size(); ++e)
        for (const auto member : {&VqScatteringData::ListScatterer, &VqScatteringData::NextListScatterer}) {
            const auto& u = a.ListScatteringData[e].*member;
            const auto& v = b.ListScatteringData[e].*member;
            ASSERT_EQ(v.waves.size(), u.waves.size());
            for (size_t i = 0; i < u.waves.size(); ++i) {
                SCOPED_TRACE(i);
                ExpectSameTable(v.waves[i].CoeffPlus, u.waves[i].CoeffPlus);
                ExpectSameTable(v.waves[i].CoeffMinus, u.waves[i].CoeffMinus);
            }
        }
}

}  // namespace

TEST(EngineParallelTest, PhaseShiftsAreThoseOfTheSequentialRun)
{
    struct Case {
        const char* what;
        int stopAfter;
        bool failing;
    };
    // The cancel case stops at the sixth query; the other two use a limit high enough to let the
    // run go to its end or its failure.
    for (const Case c : {Case{"complete", 1000, false}, Case{"cancel", 5, false}, Case{"failure", 1000, true}}) {
        SCOPED_TRACE(c.what);
        PhaseShiftOutcome seq, par;
        RunPhaseShifts(seq, 1, c.stopAfter, c.failing);
        RunPhaseShifts(par, 4, c.stopAfter, c.failing);
        ExpectSamePhaseShifts(seq, par);
    }
    // An energy that equals no other (NaN, from a damaged number text) is computed in place and
    // fails there in both runs.
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    PhaseShiftOutcome seq, par;
    RunPhaseShifts(seq, 1, 1000, false, {40, nan, 70});
    RunPhaseShifts(par, 4, 1000, false, {40, nan, 70});
    ExpectSamePhaseShifts(seq, par);
    // The comparison above would also pass if both runs failed for some other reason, so the error
    // is pinned down here.
    EXPECT_EQ(par.part.GetErrorText(), "Kinetic energy is not deined");
    // The two records are those of curves A and B at 40 eV. The run ends at the NaN, so nothing is
    // stored for 70 eV even if a worker has already computed it.
    EXPECT_EQ(par.part.ListScatteringPhaseShift.size(), 2u);
}

TEST(EngineParallelTest, SingleScatteringIsThatOfTheSequentialRun)
{
    struct Case {
        const char* what;
        int stopAfter;
        bool failing;
    };
    for (const Case c : {Case{"complete", 1000, false}, Case{"cancel", 4, false}, Case{"failure", 1000, true}}) {
        SCOPED_TRACE(c.what);
        ScatteringOutcome seq, par;
        RunScattering(seq, 1, c.stopAfter, c.failing);
        // Zero lets the engine use all threads, unlike the fixed four of the phase-shift test.
        RunScattering(par, 0, c.stopAfter, c.failing);
        ExpectSameScattering(seq, par);
        if (c.failing) {
            EXPECT_EQ(par.error, "Please set CurrSize_l_");
        }
    }
}
