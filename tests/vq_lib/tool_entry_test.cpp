// The shared entry object of the image tools, over a small form of the test's own.
#include "vq_lib/vq_lib_tool_entry.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "host/host_model.h"
#include "host/host_proxy.h"
#include "platform/vcl/vcl.h"

namespace {

// A form that records how it is used. The counters are static because they must still be readable
// after the form is deleted, and because a test compares the numbers over several forms; lastHost
// belongs to one form.
class TFMProbe : public TForm {
public:
    explicit TFMProbe(TComponent* AOwner) : TForm(AOwner)
    {
        ++made;
        SetBounds(0, 0, 200, 100);
    }
    ~TFMProbe() override { ++deleted; }
    void Execute(VqPexaHost* host)
    {
        // The host and the count are recorded before anything is thrown, so a failing run still
        // counts as executed.
        lastHost = host;
        ++executed;
        if (throwText) throw std::logic_error(throwText);
        if (throwOther) throw 42;
    }
    static inline int made = 0, deleted = 0, executed = 0;
    static inline const char* throwText = nullptr;
    static inline bool throwOther = false;
    VqPexaHost* lastHost = nullptr;
};

// The entry reads and writes this pointer through a template argument, so it has to be a variable
// with static storage. Null means that no form exists.
TFMProbe* FMProbe = nullptr;

// The last argument asks for the form to be centred when it is made; kPlain below leaves the form
// where its own constructor put it.
constexpr VqToolEntryParams kCentred = VqToolEntry<TFMProbe, FMProbe>("Probe tool", "OneImage", true);
constexpr VqToolEntryParams kPlain = VqToolEntry<TFMProbe, FMProbe>("Probe tool", "Kelvo", false);

int notified = 0;
int changedWindow = -1;
// The lambda is called on the spot so that the three handlers can be filled in while the result
// stays constexpr. The handlers capture nothing and report through the two globals above.
constexpr VqToolEntryParams kEvents = [] {
    VqToolEntryParams p = VqToolEntry<TFMProbe, FMProbe>("Events", "Window", false);
    p.WantsEvent = [](int kind) { return kind == 0 || kind == 10 || kind == 11; };
    p.HostNotify = [](int, int) { ++notified; };
    p.WindowChanged = [](int window, VqPexaHost*) { changedWindow = window; };
    return p;
}();

struct ToolEntry : ::testing::Test {
    HostModel model;
    HostProxy host{model};
    // The counters and throw switches outlive a test, so they are set back here. The fixed screen
    // size makes the centred position predictable.
    void SetUp() override
    {
        vcl::testing::Reset();
        TFMProbe::made = TFMProbe::deleted = TFMProbe::executed = 0;
        TFMProbe::throwText = nullptr;
        TFMProbe::throwOther = false;
        Screen->SetSize(1000, 800);
    }
    // Deleting null is harmless, so tests that never ran the tool need no special case. The
    // pointer must be cleared, or the next test's Run would take the deleted form for a live one.
    void TearDown() override
    {
        delete FMProbe;
        FMProbe = nullptr;
        Screen->SetSize(0, 0);
    }
};

TEST_F(ToolEntry, NamesCountAndEvents)
{
    VqToolDLLFuncImpl entry(kCentred);
    entry.Init();
    EXPECT_EQ(entry.GetCount(), 1);
    struct Case {
        int index, kind;
        std::string expected;
    };
    // Kind 0 gives the title and kind 1 the second name, other kinds an empty string. Index 3 gets
    // the same title as index 0 although the count is 1.
    const Case cases[] = {{0, 0, "Probe tool"}, {3, 0, "Probe tool"}, {0, 1, "OneImage"},
                          {0, 2, ""}, {5, 7, ""}, {0, -1, ""}};
    for (const Case& c : cases) EXPECT_EQ(entry.GetName(c.index, c.kind), c.expected) << c.index << " " << c.kind;
    // kCentred sets no event handlers, so the entry answers 0 for these kinds and the two
    // notifications below pass without making a form.
    for (int kind : {0, 5, 10, 11}) EXPECT_EQ(entry.WantsEvent(kind), 0) << kind;
    entry.OnHostNotify(1, 2);
    entry.OnWindowChanged(0, &host);
    EXPECT_EQ(FMProbe, nullptr);
}

TEST_F(ToolEntry, RunMakesTheFormOnceAndCentresItOnlyThen)
{
    VqToolDLLFuncImpl entry(kCentred);
    entry.Run(0, &host, Application);
    ASSERT_NE(FMProbe, nullptr);
    TForm* first = FMProbe;
    EXPECT_EQ(first->Owner(), Application);
    // Centred on the 1000 by 800 screen: (1000 - 200) / 2 = 400 and (800 - 100) / 2 = 350.
    EXPECT_EQ(first->Left(), 400);
    EXPECT_EQ(first->Top(), 350);
    EXPECT_EQ(FMProbe->lastHost, &host);
    // Moving the form by hand shows whether the second Run places it again: 7 must stay.
    first->SetLeft(7);
    entry.Run(0, &host, Application);
    EXPECT_EQ(FMProbe, first);
    EXPECT_EQ(first->Left(), 7);
    EXPECT_EQ(TFMProbe::made, 1);
    EXPECT_EQ(TFMProbe::executed, 2);

    entry.Release();
    EXPECT_EQ(FMProbe, nullptr);
    EXPECT_EQ(TFMProbe::deleted, 1);
    entry.Release();   // nothing to delete
    EXPECT_EQ(TFMProbe::deleted, 1);
    entry.Run(0, &host, Application);
    EXPECT_EQ(TFMProbe::made, 2);
    EXPECT_EQ(FMProbe->Left(), 400);
}

TEST_F(ToolEntry, AFormThatPlacesItselfIsNotMoved)
{
    VqToolDLLFuncImpl entry(kPlain);
    entry.Run(0, &host, Application);
    ASSERT_NE(FMProbe, nullptr);
    // The 0 comes from SetBounds in the form's constructor; centring would have given 400.
    EXPECT_EQ(FMProbe->Left(), 0);
    EXPECT_EQ(entry.GetName(0, 1), std::string("Kelvo"));
}

TEST_F(ToolEntry, RunDropsEveryException)
{
    VqToolDLLFuncImpl entry(kPlain);
    TFMProbe::throwText = "Please select window";
    EXPECT_NO_THROW(entry.Run(0, &host, Application));
    TFMProbe::throwText = nullptr;
    TFMProbe::throwOther = true;
    EXPECT_NO_THROW(entry.Run(0, &host, Application));
    // The form outlives the first exception, so the second Run uses it again: one form made, two
    // executions.
    EXPECT_EQ(TFMProbe::made, 1);
    EXPECT_EQ(TFMProbe::executed, 2);
    EXPECT_TRUE(vcl::testing::asked().empty());   // dropped without a message
}

TEST_F(ToolEntry, EventsReachTheFormOnlyWhileItExists)
{
    VqToolDLLFuncImpl entry(kEvents);
    // WantsEvent answers from the parameters alone and needs no form, while the notifications
    // below are dropped until Run has made one.
    for (int kind : {0, 10, 11}) EXPECT_EQ(entry.WantsEvent(kind), 1) << kind;
    for (int kind : {1, 5, 12}) EXPECT_EQ(entry.WantsEvent(kind), 0) << kind;
    notified = 0;
    changedWindow = -1;
    entry.OnHostNotify(1, 2);
    entry.OnWindowChanged(3, &host);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(changedWindow, -1);
    entry.Run(0, &host, Application);
    entry.OnHostNotify(1, 2);
    entry.OnWindowChanged(3, &host);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(changedWindow, 3);
}

}  // namespace

namespace {

// ShowToolException takes no argument and learns what was thrown from the exception being handled,
// so it has to be called inside a catch block. A logic_error or a std::string shows its own text;
// a runtime_error falls under the general message like the int does.
TEST(ToolException, LogicErrorsStringsAndTheRest)
{
    struct Case {
        std::function<void()> thrower;
        std::string shown;
    };
    const Case cases[] = {
        {[] { throw std::logic_error("Please select window"); }, "Please select window"},
        {[] { throw std::string("index error"); }, "index error"},
        {[] { throw std::runtime_error("other"); }, "Error: Calculation is not completed!"},
        {[] { throw 3; }, "Error: Calculation is not completed!"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that exactly one recorded message box belongs to it.
        vcl::testing::Reset();
        try {
            c.thrower();
        } catch (...) {
            ShowToolException();
        }
        ASSERT_EQ(vcl::testing::asked().size(), 1u);
        EXPECT_EQ(vcl::testing::asked()[0].text, c.shown);
        EXPECT_EQ(vcl::testing::asked()[0].dlgType, mtWarning);
        EXPECT_EQ(vcl::testing::asked()[0].buttons, unsigned(mbOK));
    }
    vcl::testing::Reset();
}

}  // namespace
