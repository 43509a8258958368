// Test entry for forms and plug-ins: the offscreen platform is chosen before the application
// exists; the form class library's Application object lives as long as the QApplication.
#include <cstdlib>
#include <gtest/gtest.h>
#include <QApplication>

#include "platform/vcl/Forms.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = 0;
    {
        TApplication application(nullptr);
        rc = RUN_ALL_TESTS();
    }
    return rc;
}
