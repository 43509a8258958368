// A modal run on the window system's own loop (not the scripted answers) leaves no modal window
// behind, so the other windows take input again.
#include "platform/vcl/vcl.h"

#include <QGuiApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ModalLoop, EndsAndLeavesNoModalWindow)
{
    vcl::testing::SetScripted(false);
    TForm other(nullptr);
    other.Show();
    TForm form(nullptr);
    QTimer::singleShot(0, [&] { form.SetModalResult(mrOk); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    vcl::testing::SetScripted(std::nullopt);
}

}  // namespace
