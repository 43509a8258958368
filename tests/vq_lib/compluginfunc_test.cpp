/*
 * Tests VqComPluginFunc, which carries out host operations on a given window while keeping the
 * user's selection. An operation remembers the selected window, selects its target, makes the host
 * call and selects the remembered window again. The recording proxy writes down the calls in order
 * and passes them on to a real HostModel, so the tests can check both the sequence and the
 * resulting state. The fixture and the tests also call the host themselves, so the record is
 * cleared just before the step under test.
 */
#include "vq_lib/Compluginfunc.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_model.h"
#include "host/host_proxy.h"
#include "tests/common/vq_test_files.h"
#include "vq_lib/vq_lib_xml_matrix.h"

namespace {

// The host proxy, with a record of the calls the wrapper makes.
class RecordingHost : public HostProxy {
public:
    using HostProxy::HostProxy;
    std::vector<std::string> calls;

    // The host call runs first, as an argument of Note, so that its result can be recorded.
    int NewWindow() override { return Note("NewWindow", HostProxy::NewWindow()); }
    bool SelectWindow(int w) override
    {
        // Recorded before the call is passed on, so a selection that fails still appears in the
        // list.
        calls.push_back("SelectWindow " + std::to_string(w));
        return HostProxy::SelectWindow(w);
    }
    int GetSelectedWindow() override { return Note("GetSelectedWindow", HostProxy::GetSelectedWindow()); }
    void Refresh() override { calls.push_back("Refresh"), HostProxy::Refresh(); }
    void SetFileFlag(bool f) override { calls.push_back("SetFileFlag"), HostProxy::SetFileFlag(f); }
    void SetFileName(const char* n) override { calls.push_back("SetFileName"), HostProxy::SetFileName(n); }
    void SetSourceFile(const char* p) override
    {
        calls.push_back("SetSourceFile"), HostProxy::SetSourceFile(p);
    }
    void SetWindowParameter(int v) override
    {
        calls.push_back("SetWindowParameter " + std::to_string(v));
        HostProxy::SetWindowParameter(v);
    }

private:
    int Note(const char* what, int result)
    {
        calls.push_back(std::string(what) + " -> " + std::to_string(result));
        return result;
    }
};

using Calls = std::vector<std::string>;

// Declaration order matters: host is built from model and func from the address of host. The
// windows are created through model, so they leave no entry in calls.
struct ComPluginFunc : ::testing::Test {
    HostModel model;
    RecordingHost host{model};
    VqComPluginFunc func{&host};
    int w0 = model.NewWindow();
    int w1 = model.NewWindow();
};

TEST_F(ComPluginFunc, NewWindowLeavesTheSelection)
{
    ASSERT_TRUE(host.SelectWindow(w0));
    host.calls.clear();
    int w = func.NewWindow(-1);
    EXPECT_EQ(w, 2);
    // The fixture holds windows 0 and 1, so the new one is 2. It has to be selected before its
    // parameter is set, since SetWindowParameter takes no window number and acts on the selection.
    EXPECT_EQ(host.calls, (Calls{"GetSelectedWindow -> 0", "NewWindow -> 2", "SelectWindow 2",
                                 "SetWindowParameter -1", "SelectWindow 0"}));
    EXPECT_EQ(model.GetWindowParameter(w), -1);
    EXPECT_EQ(host.GetSelectedWindow(), w0);
    EXPECT_EQ(func.GetHost(), &host);
}

TEST_F(ComPluginFunc, EachOperationActsOnItsTargetOnly)
{
    vqtest::ScratchDir dir;
    const std::string image = dir.File("pattern.xml");
    {
        // Three columns by two rows, the shape recognised by the column count of 3 below. The
        // block ends the writer's lifetime before the path is handed to the host.
        LDoubleMatrix m(3, 2);
        for (int k = 0; k < 6; ++k) m.GetData()[k] = k;
        VqBarnFile xml(image, "w");
        ExchangeLDoubleMatrix(xml, "vq_image", m, "t");
    }
    ASSERT_TRUE(host.SelectWindow(w0));
    // Set to true directly in the model, so the false found at the end can only come from the
    // wrapper's SetFileFlag.
    model.SetFileFlag(w1, true);
    func.SetSourceFile(w1, image);
    func.SetFileName(w1, "");
    func.SetFileFlag(w1, false);
    host.calls.clear();
    func.RefreshWindow(w1);
    EXPECT_EQ(host.calls, (Calls{"GetSelectedWindow -> 0", "SelectWindow 1", "Refresh", "SelectWindow 0"}));
    EXPECT_EQ(host.GetSelectedWindow(), w0);
    EXPECT_EQ(model.GetSourceFile(w1), image);
    EXPECT_EQ(model.GetImage(w1)->GetColSize(), 3);
    EXPECT_FALSE(model.GetFileFlag(w1));
    // w0 was given no source file, so columns here would mean that the refresh had reached the
    // wrong window.
    EXPECT_TRUE(model.GetImage(w0)->GetColSize() == 0);  // the selected window is untouched
}

TEST_F(ComPluginFunc, MissingTargetThrowsBeforeTheHostCall)
{
    ASSERT_TRUE(host.SelectWindow(w1));
    struct Case {
        const char* call;
        std::function<void()> run;
    } cases[] = {
        {"Refresh", [&] { func.RefreshWindow(99); }},
        {"SetFileFlag", [&] { func.SetFileFlag(99, true); }},
        {"SetFileName", [&] { func.SetFileName(99, "x"); }},
        {"SetSourceFile", [&] { func.SetSourceFile(99, "x"); }},
        {"SelectWindow", [&] { func.SelectWindow(99); }},
    };
    for (const auto& c : cases) {
        host.calls.clear();
        try {
            c.run();
            // Reached only if the call returned without throwing. It reports the failure and lets
            // the remaining cases run.
            ADD_FAILURE() << c.call;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Current Window is not found");
        }
        // Whole strings are compared, so the entry "SelectWindow 99" does not count as
        // "SelectWindow" and the attempted selection is allowed.
        for (const auto& call : host.calls) EXPECT_NE(call, c.call);
        // The remembered window is not selected again; the proxy ends on the failed selection.
        EXPECT_EQ(host.calls.back(), "SelectWindow 99");
    }
}

TEST_F(ComPluginFunc, NestedUseRestoresInReverseOrder)
{
    ASSERT_TRUE(host.SelectWindow(w0));
    func.PushCurrentWindow();
    func.SelectWindow(w1);
    func.PushCurrentWindow();
    // Goes to w0 and comes back to w1 by itself, leaving the two windows pushed above still
    // remembered.
    func.RefreshWindow(w0);
    EXPECT_EQ(host.GetSelectedWindow(), w1);
    // Takes the inner entry, w1, which is already selected, so the selection stays the same. The
    // next pop takes the outer entry and returns to w0.
    func.PopWindow();
    EXPECT_EQ(host.GetSelectedWindow(), w1);
    func.PopWindow();
    EXPECT_EQ(host.GetSelectedWindow(), w0);
    host.calls.clear();
    func.PopWindow();  // nothing remembered: no host call
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
