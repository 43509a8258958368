/*
 * Checks the one document object behind GetDoc, its parts and the stored host pointer. The
 * document lasts as long as the process, so the tests share its state: energies, clusters and
 * final states that a test adds are cleared at its end. The test of the defaults has to run before
 * the generator test, which leaves its structure name and size set.
 */
#include "zorv2/engine/VqDoc.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(VqDocTest, GetDocReturnsOneObject)
{
    VqDoc* a = GetDoc();
    VqDoc* b = GetDoc();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    a->Initialize();

    // A part changed through one pointer is seen through the other.
    a->GetKineticEnergy()->push_back(50);
    ASSERT_EQ(b->GetKineticEnergy()->size(), 1u);
    EXPECT_EQ(b->GetKineticEnergy()->at(0), 50);
    a->GetKineticEnergy()->clear();
}

TEST(VqDocTest, PartsStartWithTheirDefaults)
{
    VqDoc* doc = GetDoc();
    EXPECT_TRUE(doc->GetCluster()->empty());
    EXPECT_TRUE(doc->GetFinalState()->empty());
    EXPECT_TRUE(doc->GetInitialState()->empty());
    EXPECT_EQ(doc->GetCreateCrystalStructure()->size(), 5u);
    EXPECT_EQ(doc->GetPhoton()->GetDipoleComponent(0), std::complex<long double>(0, 0));
    EXPECT_EQ(doc->GetPhoton()->GetAlpha(), 0);
    const VqGenCluster* gen = doc->GetGenCluster();
    EXPECT_EQ(gen->GetStructureName(), "");
    EXPECT_EQ(gen->GetShellLimit(), 0);
    EXPECT_EQ(gen->GetRadius(), 0);
    EXPECT_FALSE(gen->GetMarkEmitter());
}

TEST(VqDocTest, GeneratorsWorkOnTheDocumentsParts)
{
    VqDoc* doc = GetDoc();
    VqGenCluster* gen = doc->GetGenCluster();
    gen->SetStructureName("Cu");
    gen->SetSizeNthNeighbour(2);
    gen->Generate(*doc->GetCreateCrystalStructure(), *doc->GetCluster());
    ASSERT_EQ(doc->GetCluster()->size(), 1u);
    // The central atom and its 12 nearest neighbours in face-centred cubic copper.
    EXPECT_EQ(doc->GetCluster()->at(0).size(), 13u);

    doc->GetGenFinalState()->GenFinalStateSWave(*doc->GetFinalState(), {100}, {1});
    EXPECT_EQ(doc->GetFinalState()->size(), 1u);
    doc->GetCluster()->clear();
    doc->GetFinalState()->clear();
}

TEST(VqDocTest, GetHostBeforeSetHostThrowsError)
{
    // Runs before any test of this binary stores a host.
    try {
        GetHost();
        FAIL() << "GetHost without a stored host must throw";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "ERROR");
    }
    // The address belongs to no object; it may be stored and compared but not followed.
    VqPexaHost* fake = reinterpret_cast<VqPexaHost*>(0x1000);
    SetHost(fake);
    EXPECT_EQ(GetHost(), fake);
    // Storing null counts as having no host, and leaves none behind for later tests.
    SetHost(nullptr);
    EXPECT_THROW(GetHost(), std::logic_error);
}
