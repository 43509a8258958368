// The scattering-data file (".xml_sf"): round trip of entries, defaults of missing elements,
// long lists, and the reads that must fail without touching the scattering part.
#include "zorv2/engine/VqScatteringDataFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <stdexcept>
#include <string>

#include "engine_test_files.h"
#include "vq_lib/vq_lib_xml.h"

namespace {

using Complex = std::complex<long double>;

// Dividing by 3 and 7 gives coefficients that neither double nor long double holds exactly, so a
// coefficient stored as a double differs from its source where long double is wider. The seed
// keeps the waves apart, so mixed-up waves would show in a comparison.
VqFreeElectron Wave(long double x, long double y, long double z, int L, long double seed)
{
    VqFreeElectron w;
    w.SetKineticEnergy(321.5L);
    w.Position.SetX(x);
    w.Position.SetY(y);
    w.Position.SetZ(z);
    // GetSize() bounds the loop below, so the size has to be set before the coefficients are
    // filled in.
    w.CoeffPlus.SetSizeL(L);
    for (int i = 0; i < w.CoeffPlus.GetSize(); ++i)
        w.CoeffPlus.GetData()[i] = Complex(std::sin(seed + i) / 3.0L, std::cos(seed * i) / 7.0L);
    return w;
}

// The three waves have different L values (3, 4 and 2), so a reader that used one size for the
// whole list would fail. Only the first wave can become a plane wave.
VqScatteringData Entry(int st, int ew, bool planeWave)
{
    VqScatteringData e;
    e.StIndex = st;
    e.EWIndex = ew;
    // 0.75 plus a small integer is exact in binary, so the test may compare the ratio with
    // EXPECT_EQ.
    e.Ratio = 0.75L + st;
    VqVectorFreeElectron& set = e.NextListScatterer;
    set.waves = {Wave(0, 0, 0, 3, 1.0L), Wave(1.2345678912e-10L, -2.5e-10L, 3.75e-10L, 4, 2.0L),
                 Wave(-2.55e-10L, 0, -1.0e-11L, 2, 3.0L)};
    if (planeWave) {
        set.waves[0].SetPlaneWave(LDoubleMatrix(3), Complex(1, 0));  // (0,0,0) is replaced below
        set.waves[0].VecK.SetX(1.5e10L);
        set.waves[0].VecK.SetY(-2.5e9L);
        set.waves[0].VecK.SetZ(4.0e10L);
    }
    set.SetKineticEnergy(321.5L);
    set.SetMeanFreePath(8.5e-10L);
    set.SetTemperature(300);
    // Assigned once the set is complete, so both lists start out equal. A test that wants them to
    // differ changes one of them afterwards.
    e.ListScatterer = set;
    // The second name contains markup characters, so it survives only if the writer escapes them
    // and the reader turns them back.
    e.AtomName = {"Cu0", "Cu<1>&", "O"};
    e.PhaseShiftIndex = {0, 1, 2};
    return e;
}

// The first argument is the set that was read, the second the reference from which every tolerance
// is taken. Energies and flags must match exactly; lengths and wave vectors may differ by a
// relative 1e-8.
void ExpectSameSet(const VqVectorFreeElectron& a, const VqVectorFreeElectron& b)
{
    EXPECT_EQ(a.Ek, b.Ek);
    EXPECT_NEAR(a.MeanFreePath, b.MeanFreePath, 1e-8L * b.MeanFreePath);
    // The size check guards the indexing below. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    ASSERT_EQ(a.waves.size(), b.waves.size());
    for (size_t i = 0; i < a.waves.size(); ++i) {
        SCOPED_TRACE(i);
        const VqFreeElectron& u = a.waves[i];
        const VqFreeElectron& v = b.waves[i];
        EXPECT_EQ(u.IsPlaneWave, v.IsPlaneWave);
        for (int c = 0; c < 3; ++c) {
            // Counting from GetVectorBegin() keeps the loop independent of the index at which the
            // vector starts.
            const long double p = v.Position[v.Position.GetVectorBegin() + c];
            // A coordinate of -2.5e-10 may be off by 2.5e-18, while a coordinate of 0 has
            // tolerance 0 and must come back as exactly zero.
            EXPECT_NEAR(u.Position[u.Position.GetVectorBegin() + c], p, 1e-8L * std::fabs(p));
        }
        ASSERT_EQ(u.CoeffPlus.GetSizeL(), v.CoeffPlus.GetSizeL());
        for (int k = 0; k < u.CoeffPlus.GetSize(); ++k) {
            // The block keeps double precision.
            const Complex expected(static_cast<double>(v.CoeffPlus.GetData()[k].real()),
                                   static_cast<double>(v.CoeffPlus.GetData()[k].imag()));
            EXPECT_EQ(u.CoeffPlus.GetData()[k], expected);
        }
        // The wave vector is compared only where the reference is a plane wave; for the other
        // waves this test makes no demand on it.
        if (v.IsPlaneWave)
            for (int c = 0; c < 3; ++c) {
                const long double k = v.VecK[v.VecK.GetVectorBegin() + c];
                EXPECT_NEAR(u.VecK[u.VecK.GetVectorBegin() + c], k, 1e-8L * std::fabs(k));
            }
    }
}

// Returns the result of the exchange and lets its exceptions through, so callers can tell a false
// return from a throw. The same exchange function also writes; the mode given to the file selects
// the direction.
bool Load(const std::string& file, VqDocScattering& part)
{
    VqBarnFile xml(file, "r");
    return ExchangeScatteringData(part, xml);
}

std::string Body(const std::string& inner)
{
    return "<ZORV_ScatteringData><data>" + inner + "</data></ZORV_ScatteringData>";
}

}  // namespace

// Entry 0 is saved with two waves in ListScatterer and three in NextListScatterer, so a reader
// that restored the emitted set would fail on the wave count.
TEST(ScatteringDataFileTest, RoundTripGivesTheScatteredSetTwice)
{
    EngineTestDir dir;
    VqDocScattering saved;
    saved.SetCalculationType(2);
    saved.EPS = 0.001L;
    saved.MultiScattering = 1;
    saved.StIndex = 1;
    saved.EWIndex = 2;
    saved.AtIndex = 3;
    saved.MuIndex = 1;
    saved.ListScatteringData = {Entry(0, 0, false), Entry(0, 1, true), Entry(1, 0, false)};
    // The emitted set differs from the scattered one; only the scattered set is read back.
    saved.ListScatteringData[0].ListScatterer.waves.pop_back();
    {
        // The writer lives in its own block, so it is destroyed before Load opens the same file.
        VqBarnFile xml(dir.File("a.xml_sf"), "w");
        ASSERT_TRUE(ExchangeScatteringData(saved, xml));
    }
    VqDocScattering read;
    ASSERT_TRUE(Load(dir.File("a.xml_sf"), read));
    EXPECT_EQ(read.GetCalculationType(), 2);
    // An exact comparison in long double: where that type is wider than double, a value that had
    // passed through double would not be equal to 0.001L.
    EXPECT_EQ(read.EPS, 0.001L);
    EXPECT_EQ(read.MultiScattering, 1);
    EXPECT_EQ(read.StIndex, 1);
    EXPECT_EQ(read.EWIndex, 2);
    EXPECT_EQ(read.AtIndex, 3);
    EXPECT_EQ(read.MuIndex, 1);
    ASSERT_EQ(read.ListScatteringData.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const VqScatteringData& r = read.ListScatteringData[i];
        const VqScatteringData& s = saved.ListScatteringData[i];
        EXPECT_EQ(r.StIndex, s.StIndex);
        EXPECT_EQ(r.EWIndex, s.EWIndex);
        EXPECT_EQ(r.Ratio, s.Ratio);
        EXPECT_EQ(r.AtomName, s.AtomName);
        ExpectSameSet(r.NextListScatterer, s.NextListScatterer);
        // The reference is NextListScatterer here too, on purpose: both lists that are read are
        // filled from the one scattered set.
        ExpectSameSet(r.ListScatterer, s.NextListScatterer);
        // Entry() set three phase shift indices and a temperature of 300. Neither comes back, so
        // whoever needs them after a load has to set them again.
        EXPECT_TRUE(r.PhaseShiftIndex.empty());
        EXPECT_EQ(r.NextListScatterer.Temperature, 0.0L);
    }
}

// The first atom has a name and an incomplete plane wave, the second only a z coordinate, so each
// leaves out elements that the other or the test above supplies.
TEST(ScatteringDataFileTest, MissingElementsTakeTheirDefaults)
{
    EngineTestDir dir;
    const std::string wave =
        "<NextListScatterer><Ek_eV>100</Ek_eV><atom_list>"
        "<i><x>1e-10</x><a>Cu</a><IsPlaneWave>true</IsPlaneWave><PlaneWaveX>2</PlaneWaveX></i>"
        "<i><z>2e-10</z></i></atom_list></NextListScatterer>";
    const std::string file = dir.Write(
        "d.xml_sf", Body("<ListScatteringData><i>" + wave + "</i></ListScatteringData>"));
    VqDocScattering part;
    ASSERT_TRUE(Load(file, part));
    EXPECT_EQ(part.EPS, 1.0L);
    EXPECT_EQ(part.MultiScattering, 1);
    EXPECT_EQ(part.GetCalculationType(), 0);
    ASSERT_EQ(part.ListScatteringData.size(), 1u);
    const VqScatteringData& e = part.ListScatteringData[0];
    EXPECT_EQ(e.Ratio, 0.0L);
    ASSERT_EQ(e.ListScatterer.waves.size(), 2u);
    const VqFreeElectron& emitter = e.ListScatterer.waves[0];
    EXPECT_TRUE(emitter.IsPlaneWave);
    // Only the x component is in the file. The missing y becomes 0 but the missing z becomes 1,
    // giving (2, 0, 1).
    EXPECT_EQ(emitter.VecK.X(), 2.0L);
    EXPECT_EQ(emitter.VecK.Y(), 0.0L);
    EXPECT_EQ(emitter.VecK.Z(), 1.0L);
    EXPECT_EQ(emitter.Position.X(), 1e-10L);
    EXPECT_EQ(e.ListScatterer.waves[1].Position.Z(), 2e-10L);
    // The energy stands once, on the set, and has to reach each wave in it.
    EXPECT_EQ(e.ListScatterer.waves[1].Ek, 100.0L);
    // An atom without a name still gets an empty string, which keeps the names in step with the
    // waves by index.
    EXPECT_EQ(e.AtomName, (std::vector<std::string>{"Cu", ""}));
    EXPECT_EQ(e.ListScatterer.SurfaceZ, -1e100L);
}

TEST(ScatteringDataFileTest, ReadsManyEntriesAndAnEmptyList)
{
    EngineTestDir dir;
    std::string items;
    for (int i = 0; i < 1000; ++i)
        items += "<i><StIndex>" + std::to_string(i) + "</StIndex></i>";
    VqDocScattering part;
    ASSERT_TRUE(Load(dir.Write("many.xml_sf",
                               Body("<ListScatteringData>" + items + "</ListScatteringData>")),
                     part));
    ASSERT_EQ(part.ListScatteringData.size(), 1000u);
    // Each index equals its position, so the last value shows that the order was kept as well as
    // the count.
    EXPECT_EQ(part.ListScatteringData[999].StIndex, 999);

    // A run over an empty cluster part writes a data element with an empty list.
    VqDocScattering empty;
    {
        VqBarnFile xml(dir.File("empty.xml_sf"), "w");
        ExchangeScatteringData(empty, xml);
    }
    // The part still holds the 1000 entries of the first load. An empty list afterwards shows that
    // a read replaces the list and does not append to it.
    ASSERT_TRUE(Load(dir.File("empty.xml_sf"), part));
    EXPECT_TRUE(part.ListScatteringData.empty());
}

TEST(ScatteringDataFileTest, FailedReadsLeaveThePart)
{
    struct Case {
        const char* what;
        std::string body;
        bool throws;
    };
    // A wrong document element is reported by returning false, the other two cases by an
    // exception. The damaged case puts a valid EPS of 0.5 before the bad block, so a reader that
    // assigned values as it went would leave 0.5 behind.
    const Case cases[] = {
        {"no document element", "<other><data/></other>", false},
        {"no data element", "<ZORV_ScatteringData></ZORV_ScatteringData>", true},
        {"damaged block",
         Body("<EPS>0.5</EPS><ListScatteringData><i><NextListScatterer><atom_list><i>"
              "<c><Size_l>2</Size_l><base64>AAAA</base64></c></i></atom_list>"
              "</NextListScatterer></i></ListScatteringData>"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineTestDir dir;
        const std::string file = dir.Write("x.xml_sf", c.body);
        VqDocScattering part;
        // 0.01 is neither the default of 1 nor the 0.5 in the damaged file, so both a reset and a
        // partial read would be noticed.
        part.EPS = 0.01L;
        part.ListScatteringData = {Entry(4, 5, false)};
        if (c.throws) EXPECT_THROW(Load(file, part), std::logic_error);
        else EXPECT_FALSE(Load(file, part));
        EXPECT_EQ(part.EPS, 0.01L);
        ASSERT_EQ(part.ListScatteringData.size(), 1u);
        EXPECT_EQ(part.ListScatteringData[0].StIndex, 4);
    }
}
