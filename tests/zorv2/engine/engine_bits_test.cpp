// The engine's stages give the same bits on 1, 2 and all threads: phase shifts, the three
// scattering types, the hologram pattern and its convolution, each hashed over the full 80-bit
// values it produces, on a small fcc Cu cluster with the built-in potential. A cancelled
// parallel forward run ends at its next atom and writes no file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine_test_files.h"
#include "engine_test_potentials.h"
#include "zorv2/engine/VqDocPattern.h"
#include "zorv2/engine/VqMultipleScattering.h"
#include "zorv2/engine/VqNotifyTerminate.h"
#include "zorv2/engine/VqOrderedTasks.h"
#include "zorv2/engine/VqParallelColumns.h"

namespace {

constexpr long double kAngstrom = 1e-10L;

// FNV-1a over the ten significant bytes of every long double (the rest is padding).
class BitHash {
public:
    // Works on the stored bytes and not on the value, so even +0 and -0 give different hashes,
    // which == would call equal. The multiplication wraps modulo 2^64, as unsigned arithmetic
    // does. The order of calls matters: the same numbers added in another order give another hash.
    void Add(long double v)
    {
        unsigned char bytes[sizeof(long double)];
        std::memcpy(bytes, &v, sizeof v);
        for (int i = 0; i < 10; ++i) h_ = (h_ ^ bytes[i]) * 1099511628211ull;
    }
    void Add(const std::complex<long double>& c)
    {
        Add(c.real());
        Add(c.imag());
    }
    // Hashes the elements alone, without the dimensions; a matrix of another shape with the same
    // element sequence would give the same value.
    void Add(const LDoubleMatrix& m)
    {
        for (int i = 0; i < m.GetCount(); ++i) Add(m.GetData()[i]);
    }
    void Add(const VqLComplexCoeffSH& c)
    {
        for (int i = 0; i < c.GetSize(); ++i) Add(c.GetData()[i]);
    }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

// Sets the thread counts of the task runner and of the pattern together for one scope. The
// destructor puts both to 0, meaning all threads, and not to the values found before, so two of
// these objects should not be nested.
struct Threads {
    explicit Threads(int n)
    {
        SetEngineTaskThreadCount(n);
        SetPatternThreadCount(n);
    }
    ~Threads()
    {
        SetEngineTaskThreadCount(0);
        SetPatternThreadCount(0);
    }
};

// Takes the coordinates in angstrom and stores them in metres.
VqAtomPosition Cu(long double x, long double y, long double z)
{
    VqAtomPosition a;
    a.name = a.atom = "Cu";
    a.position = LDoubleMatrix(3);
    a.position.SetX(x * kAngstrom);
    a.position.SetY(y * kAngstrom);
    a.position.SetZ(z * kAngstrom);
    return a;
}

// The emitter, its fcc Cu neighbours on and above its layer (a = 3.615 A) within 3.7 A, and
// three atoms further out behind neighbours, so that the fast method finds atoms in its
// cylinders: 17 atoms.
VqDocCluster SmallCopperCluster()
{
    const long double h = 3.615L / 2;
    VqAtomCluster c;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            for (int k = 0; k <= 2; ++k) {
                // Points whose index sum is even form the fcc lattice when h is half the cube
                // edge. The nearest neighbour (1, 1, 0) then lies at 1.8075 * sqrt(2) = 2.556 A.
                if ((i + j + k) % 2 != 0) continue;
                const long double x = i * h, y = j * h, z = k * h;
                // Keeps (2, 0, 0) at 3.615 A and drops (2, 1, 1) at 4.43 A. The layers k = 0, 1
                // and 2 contribute 9, 4 and 1 atoms, 14 in total.
                if (x * x + y * y + z * z > 3.7L * 3.7L) continue;
                c.push_back(Cu(x, y, z));
            }
    // These three lie on lines from the origin through atoms already kept: (2, 2, 0) behind (1, 1,
    // 0), (0, 0, 4) behind (0, 0, 2), and (2, 0, 2) behind (1, 0, 1). They bring the count to the
    // 17 the tests expect.
    c.push_back(Cu(2 * h, 2 * h, 0));
    c.push_back(Cu(0, 0, 4 * h));
    c.push_back(Cu(2 * h, 0, 2 * h));
    return {c};
}

const VqDocScatteringPhaseShift& CopperPhaseShifts()
{
    // Computed on the first call, under whatever thread count is then set, and reused by later
    // calls. The filling is not locked, so calls must not overlap; the cancel test keeps to this
    // by calling from its run thread alone. A run that left the list empty would be repeated on
    // the next call.
    static VqDocScatteringPhaseShift part;
    if (part.ListScatteringPhaseShift.empty()) {
        VqMapAPotential map;
        map.Add(BuiltInCopper());
        VqNotifyTerminateDummy never;
        CalculatePhaseShifts(part, never, {150}, map);
    }
    return part;
}

// The energy has to stay the 150 eV for which CopperPhaseShifts computes its records.
VqFinalState PWave()
{
    VqFinalState w;
    w.Ek = 150;
    w.Ratio = 1;
    w.coeff.SetSizeL(2);
    w.coeff.At(1, 0) = 1;
    w.coeff.At(1, 1) = std::complex<long double>(0, 0.5L);
    return w;
}

struct ScatteringResult {
    VqDocScattering part;
    uint64_t hash = 0;
};

void RunScattering(ScatteringResult& out, int type, int threads)
{
    Threads count(threads);
    // The folder goes away when this function returns, so later code can use the results held in
    // out.part but not the file its FileName still names.
    EngineTestDir dir;
    VqDocCluster clusters = SmallCopperCluster();
    out.part.SetCalculationType(type);
    out.part.MultiScattering = 1;
    out.part.EPS = 0.01L;
    out.part.FileName = dir.File("r.xml_sf");
    VqNotifyTerminateDummy never;
    CalculateMultipleScattering(out.part, never, clusters, {PWave()}, CopperPhaseShifts(), out.part);
    BitHash h;
    for (const VqScatteringData& e : out.part.ListScatteringData)
        for (const VqFreeElectron& w : e.NextListScatterer.waves) {
            h.Add(w.CoeffPlus);
            h.Add(w.CoeffMinus);
        }
    // These two values describe how the integration ended up being sampled. Hashing them catches
    // runs that reach equal coefficients with different settings.
    h.Add(out.part.SampleKr.load());
    h.Add(static_cast<long double>(out.part.IntegralLevel.load()));
    out.hash = h.Value();
}

}  // namespace

TEST(EngineBitsTest, PhaseShiftsOnAnyThreadCount)
{
    std::vector<uint64_t> hashes;
    // The count 0 stands for all threads. The first pass is the single-threaded one, so hashes[0]
    // is the reference for the other two.
    for (int threads : {1, 2, 0}) {
        Threads count(threads);
        VqMapAPotential map;
        map.Add(BuiltInCopper());
        VqDocScatteringPhaseShift part;
        VqNotifyTerminateDummy never;
        // The energies are out of order and hold 60 twice, so the tasks include a repeated energy
        // as well as runs of different size.
        CalculatePhaseShifts(part, never, {60, 500, 150, 60, 900}, map);
        // Runs that all failed in the same way would also give equal hashes, so an error has to
        // end the test before anything is hashed.
        ASSERT_FALSE(part.HasError()) << part.GetErrorText();
        BitHash h;
        for (const VqScatteringPhaseShift& r : part.ListScatteringPhaseShift) {
            h.Add(r.Ek_eV);
            h.Add(r.PhaseShiftValue);
            for (int l = 0; l < r.Exp2iDeltaMinus1.GetVectorSize(); ++l) h.Add(r.Exp2iDeltaMinus1[l]);
            for (long double x : r.CalculateScattering.LnX) h.Add(x);
            for (const auto& row : r.CalculateScattering.P)
                for (long double p : row) h.Add(p);
        }
        hashes.push_back(h.Value());
    }
    EXPECT_EQ(hashes[1], hashes[0]);
    EXPECT_EQ(hashes[2], hashes[0]);
}

TEST(EngineBitsTest, ScatteringTypesOnAnyThreadCount)
{
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        ScatteringResult one, two, all;
        RunScattering(one, type, 1);
        RunScattering(two, type, 2);
        RunScattering(all, type, 0);
        // One cluster and one final state give one entry, and that entry holds one outgoing wave
        // per atom.
        ASSERT_EQ(one.part.ListScatteringData.size(), 1u);
        EXPECT_EQ(one.part.ListScatteringData[0].NextListScatterer.waves.size(), 17u);
        EXPECT_EQ(two.hash, one.hash);
        EXPECT_EQ(all.hash, one.hash);
        // The number of incoming waves is not part of the hash and is therefore compared by
        // itself.
        EXPECT_EQ(all.part.NumberOfIncomingWaves, one.part.NumberOfIncomingWaves);
        if (type == 2) {
            // the last atoms see more than the direct wave
            EXPECT_GT(one.part.NumberOfIncomingWaves, 1);
        }
    }
}

TEST(EngineBitsTest, PatternAndConvolutionOnAnyThreadCount)
{
    ScatteringResult scattered;
    // The scattering is computed once and shared by the three passes, so a difference between the
    // hashes can come only from the pattern stages.
    RunScattering(scattered, 2, 0);
    std::vector<uint64_t> patterns, convolutions;
    for (int threads : {1, 2, 0}) {
        Threads count(threads);
        VqDocPattern_AzimuthalEquidistant pattern;
        pattern.SetStep(4.0L);
        // The selection has one flag for the single scattering entry. Temperature, mean free path
        // and escape weighting are set too, so the comparison includes these factors.
        pattern.SetSelection({true});
        pattern.SetTemperature(300.0L);
        pattern.SetMeanFreePath(8e-10L);
        pattern.SetEscapeWeighting(true);
        pattern.SetConvolutionSigma(6.0L);
        pattern.MakeScreen();
        VqNotifyTerminateDummy never;
        pattern.Calculate(never, scattered.part);
        CalcPatternConvolution(pattern, never);
        // Layers 0 and 1 go into one hash and layer 2, the convolution, into another, so a failure
        // tells which of the two stages depends on the thread count.
        BitHash p, c;
        p.Add(pattern.SphereMap.layers[0]);
        p.Add(pattern.SphereMap.layers[1]);
        c.Add(pattern.SphereMap.layers[2]);
        patterns.push_back(p.Value());
        convolutions.push_back(c.Value());
    }
    EXPECT_EQ(patterns[1], patterns[0]);
    EXPECT_EQ(patterns[2], patterns[0]);
    EXPECT_EQ(convolutions[1], convolutions[0]);
    EXPECT_EQ(convolutions[2], convolutions[0]);
}

namespace {

class StopFlag : public VqNotifyTerminate {
public:
    // Read by the calculation while the test's own thread sets the flag, hence the atomic.
    bool IsTerminated() override { return stop.load(); }
    std::atomic<bool> stop{false};
};

}  // namespace

TEST(EngineBitsTest, CancelOfAParallelForwardRunEndsAtTheNextAtom)
{
    Threads count(0);
    EngineTestDir dir;
    VqDocCluster clusters = SmallCopperCluster();
    VqDocScattering part;
    part.SetCalculationType(1);
    part.MultiScattering = 1;
    part.EPS = 0.01L;
    part.FileName = dir.File("cancelled.xml_sf");
    StopFlag cancel;
    std::atomic<bool> ended{false};
    // The lambda holds references to this function's locals, so the thread has to be joined before
    // they go out of scope. ended is set after the calculation returns, which lets the polling
    // loop finish even when the run was never cancelled.
    std::thread run([&] {
        CalculateMultipleScattering(part, cancel, clusters, {PWave()}, CopperPhaseShifts(), part);
        ended = true;
    });
    // Progress only rises while the run goes; it is stopped once half the atoms are done.
    int last = 0, atCancel = -1;
    bool monotonic = true;
    while (!ended.load()) {
        const int at = part.AtIndex.load();
        if (at < last) monotonic = false;
        last = at;
        // atCancel stays negative until the first reading of 6 or more, so the flag is set once
        // and the index seen at that moment is kept. If the run ends earlier, atCancel is still -1
        // and the assertion below reports it.
        if (atCancel < 0 && at >= 6) {
            atCancel = at;
            cancel.stop = true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Joining comes before the assertions because an ASSERT returns at once, and destroying a
    // thread that is still joinable ends the program.
    run.join();
    EXPECT_TRUE(monotonic);
    ASSERT_GE(atCancel, 6) << "the run ended before it could be stopped";
    // The atom under way when the flag was set is finished, none after it is begun.
    EXPECT_LE(part.AtIndex.load(), atCancel + 1);
    // Needed beside the bound above: with a cancel seen as late as 16 that bound would admit 17, a
    // complete run.
    EXPECT_LT(part.AtIndex.load(), 17);
    EXPECT_FALSE(std::filesystem::exists(part.FileName));
}
