// The slot numbers of the host interface and of the entry interface are the binary contract
// with separately built plug-ins: each operation must sit in its slot of the virtual table.
#include "vq_lib/vq_lib_pexa.h"
#include "tests/host/quiet_pexa_entry.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

// Slot of a virtual member function in the Itanium C++ ABI: the pointer to member holds
// 1 + the byte offset of its entry in the virtual table.
template <class M>
long Slot(M member)
{
    static_assert(sizeof(M) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t words[2];
    std::memcpy(words, &member, sizeof words);
    return static_cast<long>((words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

TEST(HostInterfaceTest, HostOperationsSitInTheirSlots)
{
    struct Case { long slot; long actual; const char* name; };
#define VQ_SLOT(n, op) Case{n, Slot(&VqPexaHost::op), #op}
    const Case cases[] = {
        VQ_SLOT(0, GetCurrentWindow), VQ_SLOT(1, NewWindow), VQ_SLOT(3, GetWindowList), VQ_SLOT(4, SelectWindow),
        VQ_SLOT(5, GetSelectedWindow), VQ_SLOT(8, Refresh), VQ_SLOT(11, GetImage), VQ_SLOT(12, SetImage),
        VQ_SLOT(13, GetBitmap), VQ_SLOT(15, SetSourceFile), VQ_SLOT(16, SetFileName), VQ_SLOT(17, GetFileName),
        VQ_SLOT(18, SetTitle), VQ_SLOT(19, GetTitle), VQ_SLOT(20, SetFileFlag), VQ_SLOT(24, GetMaximum),
        VQ_SLOT(25, GetMinimum), VQ_SLOT(33, GetSelectedObject), VQ_SLOT(36, SelectRegion), VQ_SLOT(38, GetObjectType),
        VQ_SLOT(39, GetRegionPosition), VQ_SLOT(69, GetLineCount), VQ_SLOT(70, SelectLine), VQ_SLOT(71, SelectObject),
        VQ_SLOT(73, GetLineWidth), VQ_SLOT(74, SetLineWidth), VQ_SLOT(75, GetLineEnds), VQ_SLOT(77, GetLineColor),
        VQ_SLOT(79, NewSeriesWindow), VQ_SLOT(80, IsSeriesWindow), VQ_SLOT(81, GetFrameCount), VQ_SLOT(87, SelectFrame),
        VQ_SLOT(89, SetFrameIndex), VQ_SLOT(90, FinishFrame), VQ_SLOT(91, SetFrameImage), VQ_SLOT(92, SetFrameValue),
        VQ_SLOT(95, SetFrameFileName), VQ_SLOT(97, UpdateSeries), VQ_SLOT(100, HasNumber), VQ_SLOT(101, GetNumber),
        VQ_SLOT(102, SetNumber), VQ_SLOT(103, HasString), VQ_SLOT(104, GetString), VQ_SLOT(105, SetString),
        VQ_SLOT(118, SetWindowParameter),
    };
#undef VQ_SLOT
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.slot) << c.name;
}

TEST(HostInterfaceTest, EntryOperationsSitInTheirSlots)
{
    EXPECT_EQ(Slot(&VqPexaDLLFunc00::Init), 0);
    EXPECT_EQ(Slot(&VqPexaDLLFunc00::Release), 1);
    EXPECT_EQ(Slot(&VqPexaDLLFunc00::GetCount), 2);
    EXPECT_EQ(Slot(&VqPexaDLLFunc00::GetName), 3);
    EXPECT_EQ(Slot(&VqPexaDLLFunc00::Run), 4);
    EXPECT_EQ(Slot(&VqPexaDLLFunc00::WantsEvent), 5);
    EXPECT_EQ(Slot(&VqPexaDLLFunc00::OnHostNotify), 6);
    EXPECT_EQ(Slot(&VqPexaDLLFunc00::OnWindowChanged), 7);
}

// An implementation as the test plug-ins build theirs: a static object needing no run-time
// construction (constant-initialised) and no destructor work.
struct Entry final : hosttest::QuietPexaEntry {};
constinit Entry g_entry;

TEST(HostInterfaceTest, EntryObjectIsAStaticWithoutConstructionOrDestruction)
{
    EXPECT_EQ(sizeof(VqPexaDLLFunc00), sizeof(void*));
    EXPECT_TRUE(std::is_trivially_destructible_v<Entry>);
    EXPECT_EQ(g_entry.GetCount(), 0);
}

}  // namespace
