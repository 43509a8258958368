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
    VqPexaHost* fake = reinterpret_cast<VqPexaHost*>(0x1000);
    SetHost(fake);
    EXPECT_EQ(GetHost(), fake);
    SetHost(nullptr);
    EXPECT_THROW(GetHost(), std::logic_error);
}
