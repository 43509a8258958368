// The host's Qt application object: an exception that leaves an event handler (a plug-in's
// timer, posted call or form) is reported in the class library's message box, and the event
// loop goes on. Its own test program: it makes the one QApplication of the process.
#include "host/app/pexa_application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Testing.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>
#include <stdexcept>

namespace {

bool Told(const std::string& part)
{
    for (const auto& q : vcl::testing::asked())
        if (q.text.find(part) != std::string::npos) return true;
    return false;
}

TEST(PexaApplication, AnExceptionFromAnEventHandlerIsReportedAndTheLoopGoesOn)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "pexa_guard_tests";
    char* argv[] = {name, nullptr};
    PexaApplication app(argc, argv);
    TApplication application(nullptr);
    vcl::testing::Reset();

    bool after = false;
    QTimer::singleShot(0, &app, [] { throw std::logic_error("timer failed"); });
    QTimer::singleShot(0, &app, [] { throw "bare text"; });
    QTimer::singleShot(0, &app, [] { throw 7; });
    QTimer::singleShot(5, &app, [&] {
        after = true;
        app.quit();
    });
    EXPECT_EQ(app.exec(), 0);
    EXPECT_TRUE(after);
    EXPECT_TRUE(Told("timer failed"));
    EXPECT_TRUE(Told("bare text"));
    EXPECT_GE(vcl::testing::asked().size(), 3u);
}

}  // namespace
