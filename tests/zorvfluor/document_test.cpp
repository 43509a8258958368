// ZorvFluor's document: its parts' defaults, the one object, the host pointer, and its
// separation from the engine's document of the same names.
#include "zorvfluor/VqDoc.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/common/vq_test_errors.h"
#include "zorv2/engine/VqDoc.h"

TEST(FluorDocument, PartsStartWithTheirDefaults)
{
    zorvfluor::VqDoc& doc = zorvfluor::GetDoc();
    // The document is one object for the whole process, so it is initialized before its defaults
    // are read.
    doc.Initialize();
    EXPECT_TRUE(doc.GetCluster()->empty());
    EXPECT_EQ(doc.GetPatternKelvo()->MaxAngle_deg, 60.0L);
    EXPECT_EQ(doc.GetPatternKelvo()->ImageSize, 0);
    EXPECT_EQ(doc.GetPatternEquidistantCylindrical()->Step_deg, 1.0L);
    EXPECT_EQ(doc.GetPatternAzimuthalEquidistant()->Step_deg, 1.0L);
    EXPECT_EQ(doc.GetPatternStereoProjection()->MaxAngle_deg, 90.0L);
    EXPECT_EQ(doc.GetPatternStereoProjection()->ImageSize, 0);
    EXPECT_EQ(doc.GetPatternOrthographic()->ImageSize, 0);
    // The five patterns have types of their own; pointers to their common base let one loop check
    // what they share.
    for (VqDocPattern* p : std::initializer_list<VqDocPattern*>{
             doc.GetPatternKelvo(), doc.GetPatternEquidistantCylindrical(),
             doc.GetPatternAzimuthalEquidistant(), doc.GetPatternStereoProjection(),
             doc.GetPatternOrthographic()}) {
        EXPECT_TRUE(p->Selected.empty());
        EXPECT_EQ(p->LayerCount, 3);
        EXPECT_TRUE(p->SphereMap.layers.empty());
    }

    const VqDocXFH& xfh = *doc.GetXFH();
    EXPECT_EQ(xfh.Pattern.Table.size(), 401u);
    EXPECT_EQ(xfh.F1, 0);
    EXPECT_EQ(xfh.F2, 0);
    EXPECT_EQ(xfh.PhotonEnergy_eV, 12000);
    EXPECT_EQ(xfh.RMin_m, 0);
    EXPECT_EQ(xfh.RStep_m, 0);
    EXPECT_EQ(xfh.RCount, 0);
    EXPECT_EQ(xfh.CosDivisions, 0);
    EXPECT_EQ(xfh.ClusterIndex, 0);
    EXPECT_EQ(xfh.ClusterCount, 0);
    EXPECT_EQ(xfh.AtomIndex, 0);
    EXPECT_EQ(xfh.AtomCount, 0);
    EXPECT_FALSE(xfh.Abort);
}

TEST(FluorDocument, OneObjectApartFromTheEngines)
{
    zorvfluor::VqDoc& a = zorvfluor::GetDoc();
    zorvfluor::VqDoc& b = zorvfluor::GetDoc();
    EXPECT_EQ(&a, &b);
    // A value written through one reference must be readable through the other. F1 goes back to 0
    // afterwards because the object outlives this test.
    a.GetXFH()->F1 = 2.5L;
    EXPECT_EQ(b.GetXFH()->F1, 2.5L);
    a.GetXFH()->F1 = 0;
    // The two document classes are unrelated types, so their addresses can be compared only as
    // void pointers. One GetDoc returns a reference and the other a pointer, hence the single
    // address operator.
    EXPECT_NE(static_cast<void*>(&a), static_cast<void*>(GetDoc()));
    EXPECT_NE(static_cast<void*>(a.GetCluster()), static_cast<void*>(GetDoc()->GetCluster()));
}

TEST(FluorDocument, HostPointer)
{
    // Runs before anything of this binary stores a host.
    EXPECT_THROW(zorvfluor::GetHost(), std::logic_error);
    // Without a host the call throws rather than returning null, and the text of the exception is
    // part of what is checked.
    EXPECT_EQ(vqtest::LogicErrorText([] { zorvfluor::GetHost(); }), "ERROR");
    // The address is made up and points to no object. It may be stored and compared, but nothing
    // may call through it.
    VqPexaHost* fake = reinterpret_cast<VqPexaHost*>(0x1000);
    zorvfluor::SetHost(fake);
    EXPECT_EQ(zorvfluor::GetHost(), fake);
    // The engine's host pointer is another one.
    EXPECT_EQ(vqtest::LogicErrorText([] { GetHost(); }), "ERROR");
    // The made-up address must not stay behind for later code in this process.
    zorvfluor::SetHost(nullptr);
}
