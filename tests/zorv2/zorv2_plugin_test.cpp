// The real Zorv2 plug-in library loaded through the host's loader: its one export, its menu
// entry, and the main menu form's life through Run and Release as the host drives it.
#include "host/host_model.h"
#include "host/plugin_loader.h"
#include "platform/vcl/vcl.h"
#include "vq_lib/vq_lib_pexa.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include <vector>

namespace {

// The match is exact: the ideographic space U+3000 after ZORV and the two blanks after "for"
// belong to the caption, so a form with any other spelling goes uncounted.
const char* const kCaption = "ZORV\u3000[ Simulation for  Photoelectron Hologram ]";

// The live forms with the main menu's caption.
std::vector<TForm*> MainMenuForms()
{
    // The forms are looked up through the Screen because the plug-in's own form pointer cannot be
    // reached from here by symbol.
    std::vector<TForm*> forms;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Caption() == kCaption) forms.push_back(Screen->Forms(i));
    return forms;
}

class Zorv2Plugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        vcl::EnsureApplication();
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(loader.LoadLibrary(ZORV2_PLUGIN_PATH)) << ZORV2_PLUGIN_PATH;
        ASSERT_EQ(loader.GetPluginCount(), 1);
        entry = loader.GetEntryObject(0);
        ASSERT_NE(entry, nullptr);
    }
    void TearDown() override
    {
        // Release comes first, so a main form that a test left open must be gone by the next
        // check.
        loader.ReleaseAll();
        EXPECT_TRUE(MainMenuForms().empty());
        EXPECT_TRUE(loader.GetErrors().empty());
    }

    // The loader is built on the model, so the model must be declared before it. The entry object
    // is borrowed and never deleted here.
    HostModel model;
    PluginLoader loader{model};
    VqPexaDLLFunc00* entry = nullptr;
};

TEST_F(Zorv2Plugin, ExportsOnlyTheEntryFunctionWhichAlwaysGivesTheSameObject)
{
    // RTLD_NOLOAD gives a handle only if the library is already loaded, so the test looks at the
    // loader's copy. The handle still counts as a reference, which dlclose gives back at the end.
    void* handle = dlopen(ZORV2_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto get = reinterpret_cast<GetPexaDLLFunc00Proc>(dlsym(handle, kGetPexaDLLFunc00Name));
    ASSERT_NE(get, nullptr);
    VqPexaDLLFunc00* first = get();
    EXPECT_EQ(get(), first);
    EXPECT_EQ(first, entry);
    // The plug-in's own globals stay inside the library.
    for (const char* hidden : {"FMMainMenu", "_Z6GetDocv", "_Z7SetHostP10VqPexaHost", "_GetPexaDLLFunc00"})
        EXPECT_EQ(dlsym(handle, hidden), nullptr) << hidden;
    dlclose(handle);
}

TEST_F(Zorv2Plugin, MenuEntryIsFiledUnderHolography)
{
    const auto& entries = loader.GetMenuEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, "ZORV (Simulation for holography)");
    EXPECT_EQ(entries[0].category, "Holography");
    EXPECT_EQ(entries[0].subCategory, "");
    // EXPECT_STREQ tells an empty text from a null pointer, so these names must be real empty
    // strings.
    EXPECT_STREQ(entry->GetName(0, 2), "");
    EXPECT_STREQ(entry->GetName(0, 7), "");
    EXPECT_STREQ(entry->GetName(5, 0), "ZORV (Simulation for holography)");
    for (int event : {0, 10, 11}) EXPECT_FALSE(loader.WantsEvent(0, event)) << event;
}

TEST_F(Zorv2Plugin, RunShowsOneMainFormAboveItsOwnerAndReusesIt)
{
    ASSERT_TRUE(MainMenuForms().empty());
    ASSERT_TRUE(loader.Run(0));
    auto forms = MainMenuForms();
    ASSERT_EQ(forms.size(), 1u);
    TForm* form = forms[0];
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(form->Widget()->isVisible());
    EXPECT_EQ(form->Owner(), Application);
    EXPECT_EQ(form->Widget()->parentWidget(), Application->Widget());
    EXPECT_EQ(form->ClientWidth(), 486);
    EXPECT_EQ(form->ClientHeight(), 504);

    // Hiding keeps the form alive. The second Run has to show this same object; a new form would
    // make the count 2.
    form->Hide();
    ASSERT_TRUE(loader.Run(0));
    forms = MainMenuForms();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0], form);
    EXPECT_TRUE(form->Visible());
}

TEST_F(Zorv2Plugin, ReleaseDeletesTheFormAndALaterRunMakesANewOne)
{
    entry->Release();   // no main form yet: nothing happens
    ASSERT_TRUE(loader.Run(0));
    ASSERT_EQ(MainMenuForms().size(), 1u);
    // A QPointer turns null when its widget is destroyed, which proves that the window itself went
    // and not just its place in the Screen's list.
    QPointer<QWidget> window = MainMenuForms()[0]->Widget();
    entry->Release();
    EXPECT_TRUE(MainMenuForms().empty());
    EXPECT_TRUE(window.isNull());
    entry->Release();

    ASSERT_TRUE(loader.Run(0));
    auto forms = MainMenuForms();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_TRUE(forms[0]->Visible());
}

TEST_F(Zorv2Plugin, OwnerThatDeletesTheFormFirstLeavesReleaseNothingToDo)
{
    // This form has no owner, so the test deletes it itself, and the main form it owns goes with
    // it.
    TForm* owner = new TForm(nullptr);
    ASSERT_TRUE(loader.Run(0, owner));
    auto forms = MainMenuForms();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0]->Owner(), owner);
    EXPECT_EQ(forms[0]->Widget()->parentWidget(), owner->Widget());
    delete owner;
    EXPECT_TRUE(MainMenuForms().empty());
    entry->Release();   // the plug-in's pointer was cleared by the form itself

    // A pointer left over from the deleted form would break this Run; a new form must appear
    // instead.
    ASSERT_TRUE(loader.Run(0));
    EXPECT_EQ(MainMenuForms().size(), 1u);
}

} // namespace
