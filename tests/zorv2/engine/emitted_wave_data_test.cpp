// The emitter file (".xml_emt"): round trip, defaults of missing fields, long lists, and the
// failures that must leave the list as it was.
#include "zorv2/engine/VqEmittedWaveData.h"

#include <gtest/gtest.h>

#include <complex>
#include <stdexcept>
#include <string>

#include "engine_test_files.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/Genfinalstate.h"

namespace {

using Complex = std::complex<long double>;

// The plane wave is pushed last, so list.back() is the wave with the plane-wave fields set. The
// failure test relies on this when it looks at the last gamma.
VqListFinalState SampleList()
{
    VqListFinalState list;
    VqGenFinalState gen;
    gen.GenFinalStateLWave(list, {123.456789L}, {0.25L}, 2);
    VqFinalState plane;
    // Each value set here differs from the default a missing field gets (1000 for Ek, 1 for Ratio,
    // false and 0 for the plane-wave fields), so a field lost on the way through the file shows up
    // as a difference.
    plane.Ek = 987.654321L;
    plane.Ratio = 2.5L;
    plane.coeff.SetSizeL(1);
    plane.coeff.At(0, 0) = Complex(0.3L, -0.7L);
    plane.IsPlaneWave = true;
    plane.PlaneWaveBeta_deg = 35.25L;
    plane.PlaneWaveGamma_deg = -120.5L;
    list.push_back(plane);
    return list;
}

void Save(const std::string& file, VqListFinalState& list)
{
    // The file object is local, so it is destroyed before the caller opens the same path for
    // reading. A failed ASSERT leaves just this helper; the calling test goes on.
    VqBarnFile xml(file, "w");
    ASSERT_TRUE(ExchangeEmittedWaveData(list, xml));
}

// Passes on both kinds of failure, the false result and the exception, so that the tests can tell
// them apart.
bool Load(const std::string& file, VqListFinalState& list)
{
    VqBarnFile xml(file, "r");
    return ExchangeEmittedWaveData(list, xml);
}

std::string Wave(const std::string& inner) { return "<i>" + inner + "</i>"; }
std::string File(const std::string& items)
{
    return "<emitted_wave_data><data><list_emitter>" + items +
           "</list_emitter></data></emitted_wave_data>";
}

}  // namespace

TEST(EmittedWaveDataTest, RoundTripKeepsEveryField)
{
    EngineTestDir dir;
    VqListFinalState saved = SampleList();
    Save(dir.File("a.xml_emt"), saved);

    VqListFinalState read;
    ASSERT_TRUE(Load(dir.File("a.xml_emt"), read));
    ASSERT_EQ(read.size(), saved.size());
    for (size_t w = 0; w < saved.size(); ++w) {
        SCOPED_TRACE(w);
        // Energy and ratio are compared with a relative tolerance: for Ek = 987.654321 it is about
        // 1e-5. The angles below are compared exactly, which 35.25 and -120.5 allow because both
        // are exact binary fractions.
        EXPECT_NEAR(read[w].Ek, saved[w].Ek, 1e-8L * saved[w].Ek);
        EXPECT_NEAR(read[w].Ratio, saved[w].Ratio, 1e-8L * saved[w].Ratio);
        EXPECT_EQ(read[w].IsPlaneWave, saved[w].IsPlaneWave);
        EXPECT_EQ(read[w].PlaneWaveBeta_deg, saved[w].PlaneWaveBeta_deg);
        EXPECT_EQ(read[w].PlaneWaveGamma_deg, saved[w].PlaneWaveGamma_deg);
        // The sizes must agree before the raw coefficient arrays are walked with one shared index.
        ASSERT_EQ(read[w].coeff.GetSizeL(), saved[w].coeff.GetSizeL());
        for (int i = 0; i < saved[w].coeff.GetSize(); ++i)
            EXPECT_LT(std::abs(read[w].coeff.GetData()[i] - saved[w].coeff.GetData()[i]), 1e-8L);
    }
    // Saving what was read writes the same file.
    Save(dir.File("b.xml_emt"), read);
    // The comparison of the file texts is stricter than the tolerances above: a value that drifts
    // a little with each save and load would fail here.
    EXPECT_EQ(EngineTestDir::Read(dir.File("a.xml_emt")), EngineTestDir::Read(dir.File("b.xml_emt")));
}

TEST(EmittedWaveDataTest, MissingFieldsTakeTheirDefaults)
{
    EngineTestDir dir;
    // One wave lacks every field and the other has just its energy, so defaults are checked for a
    // wholly and for a partly missing record.
    const std::string file = dir.Write("d.xml_emt", File(Wave("") + Wave("<Ek>50</Ek>")));
    VqListFinalState list = SampleList();  // plane-wave fields must not leak into read waves
    ASSERT_TRUE(Load(file, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Ek, 1000.0L);
    EXPECT_EQ(list[0].Ratio, 1.0L);
    EXPECT_EQ(list[1].Ek, 50.0L);
    for (const VqFinalState& w : list) {
        EXPECT_FALSE(w.IsPlaneWave);
        EXPECT_EQ(w.PlaneWaveBeta_deg, 0.0L);
        EXPECT_EQ(w.PlaneWaveGamma_deg, 0.0L);
        EXPECT_EQ(w.coeff.GetSizeL(), 0);
    }
}

TEST(EmittedWaveDataTest, ReadsListsLongerThanOneGrowthStep)
{
    EngineTestDir dir;
    std::string items;
    for (int i = 1; i <= 300; ++i) items += Wave("<Ek>" + std::to_string(i) + "</Ek>");
    VqListFinalState list;
    ASSERT_TRUE(Load(dir.Write("long.xml_emt", File(items)), list));
    ASSERT_EQ(list.size(), 300u);
    // Energies count from 1 and indices from 0, so entry k holds k + 1. Index 256 is the first
    // entry past 256, where a fault in growing the list would lose or shift values.
    EXPECT_EQ(list[256].Ek, 257.0L);
    EXPECT_EQ(list[299].Ek, 300.0L);
}

// Cases where the document's list must stay as it was.
TEST(EmittedWaveDataTest, FailedOrEmptyReadsLeaveTheList)
{
    struct Case {
        const char* what;
        std::string body;
        bool result;       // when no exception is expected
        bool throws;
    };
    // A missing list_emitter counts as success with nothing to read, while a missing data element
    // throws. In the damaged case a good wave comes first, so a reader that filled the list
    // directly would leave that wave behind.
    const Case cases[] = {
        {"no root", "<other><data/></other>", false, false},
        {"no list_emitter", "<emitted_wave_data><data></data></emitted_wave_data>", true, false},
        {"no data element", "<emitted_wave_data></emitted_wave_data>", false, true},
        {"damaged block",
         File(Wave("<Ek>5</Ek>") +
              Wave("<coeff><Size_l>2</Size_l><base64>AAAA</base64></coeff>")),
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineTestDir dir;
        const std::string file = dir.Write("x.xml_emt", c.body);
        VqListFinalState list = SampleList();
        if (c.throws) {
            EXPECT_THROW(Load(file, list), std::logic_error);
        } else {
            EXPECT_EQ(Load(file, list), c.result);
        }
        // The size and the last wave's gamma together show that the old waves were neither
        // replaced nor extended. The check runs after a throw as well as after a plain return.
        ASSERT_EQ(list.size(), SampleList().size());
        EXPECT_EQ(list.back().PlaneWaveGamma_deg, -120.5L);
    }
}
