/*
 * Tests SetCaptionsToComboBox, which reads window titles from the host by selecting one window
 * after another and puts them into a combo box. Each test gives it a list of window numbers, then
 * checks the items and which window the host has selected afterwards. That second check matters
 * because reading a title moves the host's selection. A host subclass with switchable faults
 * covers titles that are null or throw and a selection that cannot be queried.
 */
#include "vq_lib/Setcaptionstocombobox.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "host/host_model.h"
#include "host/host_proxy.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// An empty list still goes through SetVectorSize(0), which the empty-list test sets beside a
// matrix that was never sized.
VqLongMatrix Windows(std::initializer_list<int> numbers)
{
    VqLongMatrix m;
    m.SetVectorSize(static_cast<int>(numbers.size()));
    int i = 0;
    for (int n : numbers) m[i++] = n;
    return m;
}

// model must stay declared before host, because members are built in that order and host is
// constructed from model.
struct HostFixture : ::testing::Test {
    HostModel model;
    HostProxy host{model};
    int w0 = -1, w1 = -1, w2 = -1;
    void SetUp() override
    {
        w0 = model.NewWindow();
        w1 = model.NewWindow();
        w2 = model.NewWindow();
        model.SetTitle(w0, "Pattern");
        model.SetTitle(w1, "I0");
        model.SetTitle(w2, "画像");
    }
};

using SetCaptions = HostFixture;

TEST_F(SetCaptions, ItemIBelongsToElementIAndTheSelectionStays)
{
    TComboBox combo(nullptr);
    combo.Items()->Add("old");
    ASSERT_TRUE(host.SelectWindow(w1));
    // No window has the number 99. It must still produce an item, an empty one, or "Pattern" would
    // move to index 1 and no longer match element 2.
    SetCaptionsToComboBox(&combo, Windows({w2, 99, w0}), &host);
    ASSERT_EQ(combo.Items()->Count(), 3);
    EXPECT_EQ(combo.Items()->Strings(0), "画像");
    EXPECT_EQ(combo.Items()->Strings(1), "");
    EXPECT_EQ(combo.Items()->Strings(2), "Pattern");
    EXPECT_EQ(host.GetSelectedWindow(), w1);
}

TEST_F(SetCaptions, WithoutKeepingTheSelectionTheLastSelectableWindowStaysSelected)
{
    TComboBox combo(nullptr);
    combo.Items()->Add("old");
    // Selects an item first, so that the -1 expected below shows the refill dropped it.
    combo.SetItemIndex(0);
    ASSERT_TRUE(host.SelectWindow(w1));
    SetCaptionsToComboBox(&combo, Windows({w1, w2, w0}), &host, false);
    ASSERT_EQ(combo.Items()->Count(), 3);
    EXPECT_EQ(combo.Items()->Strings(2), "Pattern");
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(host.GetSelectedWindow(), w0);
    // A window that cannot be selected at the end leaves the one before it selected.
    SetCaptionsToComboBox(&combo, Windows({w2, 99}), &host, false);
    EXPECT_EQ(combo.Items()->Strings(1), "");
    EXPECT_EQ(host.GetSelectedWindow(), w2);
}

TEST_F(SetCaptions, EmptyListLeavesAnEmptyBox)
{
    TComboBox combo(nullptr);
    combo.Items()->Add("old");
    ASSERT_TRUE(host.SelectWindow(w2));
    SetCaptionsToComboBox(&combo, Windows({}), &host);
    EXPECT_EQ(combo.Items()->Count(), 0);
    SetCaptionsToComboBox(&combo, VqLongMatrix(), &host);  // no storage at all
    EXPECT_EQ(combo.Items()->Count(), 0);
    EXPECT_EQ(host.GetSelectedWindow(), w2);
}

// A host whose selection query, title or window selection misbehaves.
class FaultyHost : public HostProxy {
public:
    using HostProxy::HostProxy;
    bool selectionFails = false;
    // The value -1 keeps a title fault switched off, as it matches none of the fixture's windows.
    int titleThrowsFor = -1;
    int nullTitleFor = -1;
    int selectCalls = 0;

    int GetSelectedWindow() override
    {
        if (selectionFails) throw std::runtime_error("no selection");
        return HostProxy::GetSelectedWindow();
    }
    bool SelectWindow(int w) override
    {
        ++selectCalls;
        return HostProxy::SelectWindow(w);
    }
    const char* GetTitle() override
    {
        // Asks the base class directly and not the override above, so selectionFails does not also
        // break the titles.
        int w = HostProxy::GetSelectedWindow();
        if (w == titleThrowsFor) throw std::logic_error("title failed");
        if (w == nullTitleFor) return nullptr;
        return HostProxy::GetTitle();
    }
};

TEST_F(SetCaptions, FailuresOfTheHost)
{
    FaultyHost faulty{model};
    TComboBox combo(nullptr);

    // A null title gives an empty item.
    faulty.nullTitleFor = w0;
    ASSERT_TRUE(faulty.SelectWindow(w2));
    SetCaptionsToComboBox(&combo, Windows({w0, w1}), &faulty);
    ASSERT_EQ(combo.Items()->Count(), 2);
    EXPECT_EQ(combo.Items()->Strings(0), "");
    EXPECT_EQ(combo.Items()->Strings(1), "I0");
    EXPECT_EQ(faulty.GetSelectedWindow(), w2);

    // A host call that throws: the remembered window is selected again and the error goes on.
    faulty.titleThrowsFor = w1;
    // The null title for w0 is still in force, so the first element passes and the second one
    // throws.
    EXPECT_THROW(SetCaptionsToComboBox(&combo, Windows({w0, w1, w2}), &faulty), std::logic_error);
    EXPECT_EQ(faulty.GetSelectedWindow(), w2);

    // No selection to remember: the items are filled, nothing is re-selected.
    faulty.titleThrowsFor = -1;
    // From here the query for the current window throws, and the function has to absorb that error
    // instead of passing it on as it does for a title.
    faulty.selectionFails = true;
    faulty.selectCalls = 0;
    SetCaptionsToComboBox(&combo, Windows({w1, w0}), &faulty);
    ASSERT_EQ(combo.Items()->Count(), 2);
    EXPECT_EQ(combo.Items()->Strings(0), "I0");
    // One selection for each of the two elements. A third call would be an attempt to restore a
    // window that was never remembered.
    EXPECT_EQ(faulty.selectCalls, 2);
}

}  // namespace
