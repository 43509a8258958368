// Helpers shared by the image tools' tests: controls found by name, synthetic images, the
// pictures saved into the build folder, and one plug-in library loaded as the host loads it.
#pragma once

#include <functional>
#include <string>

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "host/host_model.h"
#include "host/host_proxy.h"
#include "host/plugin_loader.h"
#include "platform/vcl/vcl.h"
#include "vq_lib/vq_lib_matrix.h"
#include "vq_lib/vq_lib_pexa.h"

namespace tooltest {

// The component of that name among those the root owns (at any depth), null when none.
inline TComponent* FindComponent(TComponent* root, const std::string& name)
{
    if (!root) return nullptr;
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* c = root->Components(i);
        if (c->Name() == name) return c;
        if (TComponent* inner = FindComponent(c, name)) return inner;
    }
    return nullptr;
}

template <class T>
T* Find(TComponent* root, const std::string& name)
{
    T* c = dynamic_cast<T*>(FindComponent(root, name));
    EXPECT_NE(c, nullptr) << "no " << name;
    return c;
}

// The form of that caption among the live forms, null when none.
inline TForm* FormByCaption(const std::string& caption)
{
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Caption() == caption) return Screen->Forms(i);
    return nullptr;
}

inline VqFloatMatrix MakeImage(int cols, int rows, const std::function<float(int, int)>& value)
{
    VqFloatMatrix m(cols, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) m.At(c, r) = value(c, r);
    return m;
}

inline std::string BuildFile(const std::string& name) { return std::string(VQ_BUILD_DIR) + "/" + name; }

// Saves a picture into the build folder for a person to look at.
inline void SavePicture(const QImage& image, const std::string& name)
{
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_TRUE(image.save(QString::fromStdString(BuildFile(name)), "PNG")) << name;
}

inline void SaveWindow(TControl* control, const std::string& name)
{
    ASSERT_NE(control, nullptr);
    control->Widget()->ensurePolished();
    SavePicture(control->Widget()->grab().toImage(), name);
}

// A tool form of class F made without an owner, over a host model with one current window.
template <class F, class Host = HostProxy>
struct ToolForm : ::testing::Test {
    HostModel model;
    Host host{model};
    F* form = nullptr;
    int source = -1;
    void SetUp() override
    {
        vcl::testing::Reset();
        form = new F(nullptr);
        source = model.NewWindow();
        model.SetCurrentWindow(source);
    }
    void TearDown() override
    {
        delete form;
        vcl::testing::Reset();
    }
};

// One plug-in library of build/bin/plugins loaded through the host's loader, on a screen of
// 1200 x 900 pixels.
class LoadedTool : public ::testing::Test {
protected:
    void Load(const std::string& library)
    {
        vcl::EnsureApplication();
        vcl::testing::Reset();
        Screen->SetSize(1200, 900);
        ASSERT_TRUE(loader.LoadLibrary(std::string(VQ_PLUGIN_DIR) + "/" + library)) << library;
        ASSERT_EQ(loader.GetMenuEntries().size(), 1u);
    }
    void TearDown() override
    {
        loader.ReleaseAll();
        vcl::testing::Reset();
        Screen->SetSize(0, 0);
    }
    VqPexaDLLFunc00* Entry() const { return loader.GetEntryObject(0); }
    // The one menu entry and the names every kind and index give.
    void ExpectEntry(const std::string& title, const std::string& category) const
    {
        const PluginMenuEntry& e = loader.GetMenuEntries()[0];
        EXPECT_EQ(e.title, title);
        EXPECT_EQ(e.category, category);
        EXPECT_EQ(e.subCategory, "");
        EXPECT_EQ(Entry()->GetCount(), 1);
        EXPECT_EQ(Entry()->GetName(5, 0), title);
        EXPECT_EQ(Entry()->GetName(3, 1), category);
        EXPECT_STREQ(Entry()->GetName(0, 2), "");
        EXPECT_STREQ(Entry()->GetName(5, 7), "");
    }

    HostModel model;
    PluginLoader loader{model};
};

}  // namespace tooltest
