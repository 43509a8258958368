// The plug-in loader with the small test plug-ins: menu entries, guarded calls, host proxies and
// window events delivered from the event loop.
#include "host/plugin_loader.h"

#include "host/host_model.h"
#include "host/host_proxy.h"
#include "platform/vcl/Forms.h"
#include "vq_lib/vq_lib_pexa.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

bool AnyErrorHas(const PluginLoader& loader, const std::string& text)
{
    const auto& errors = loader.GetErrors();
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; });
}

TEST(PluginLoaderTest, LoadsPluginsGuardsCallsAndForwardsEvents)
{
    HostModel model;
    const int current = model.NewWindow();
    model.AddLine(current, 0, 0, 4, 0);
    model.SetCurrentWindow(current);
    model.PumpEvents();

    PluginLoader loader(model);
    EXPECT_EQ(loader.LoadFolder(HOST_TEST_PLUGIN_DIR), 1);
    EXPECT_TRUE(AnyErrorHas(loader, "libhost_test_noexport.so: no GetPexaDLLFunc00 export"));
    EXPECT_FALSE(loader.LoadLibrary(std::string(HOST_TEST_PLUGIN_DIR) + "/libmissing.so"));
    ASSERT_EQ(loader.GetPluginCount(), 1);
    VqPexaDLLFunc00* entry = loader.GetEntryObject(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(static_cast<VqPexaHost*>(loader.GetHost(0)), nullptr);

    // Menu entries; the sub-category of entry 1 threw and reads as "".
    const auto& entries = loader.GetMenuEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].title, "Throws logic_error");
    EXPECT_EQ(entries[3].title, "Makes window");
    EXPECT_EQ(entries[3].category, "Test");
    EXPECT_EQ(entries[3].subCategory, "Sub");
    EXPECT_EQ(entries[1].subCategory, "");
    EXPECT_TRUE(AnyErrorHas(loader, "GetName: no sub-category"));
    for (int e : {0, 10, 11}) EXPECT_TRUE(loader.WantsEvent(0, e));
    EXPECT_FALSE(loader.WantsEvent(0, 1));

    // Whatever escapes Run is reported, never fatal.
    struct Case { int entry; const char* report; };
    const Case throwing[] = {{0, "Run: Please select window"}, {1, "Run: DataError"}, {2, "Run: unknown exception"}};
    for (const Case& c : throwing) {
        EXPECT_FALSE(loader.Run(c.entry)) << c.entry;
        EXPECT_TRUE(AnyErrorHas(loader, c.report)) << c.report;
    }
    EXPECT_FALSE(loader.Run(9));

    // The working entry: runs with the Application object as owner, through its own proxy.
    ASSERT_TRUE(loader.Run(3));
    const std::vector<int> windows = model.GetWindowList();
    ASSERT_EQ(windows.size(), 2u);
    const int made = windows[1];
    EXPECT_EQ(model.GetTitle(made), "owned by Application");
    EXPECT_EQ(model.GetImage(made)->GetRowSize(), 3);
    EXPECT_EQ(model.GetObjects(current)[0].width, 5);
    EXPECT_EQ(loader.GetHost(0)->GetSelectedWindow(), current);
    EXPECT_EQ(model.GetNumber(current, "events", 0), 0);  // not inside the plug-in's own call

    model.PumpEvents();
    EXPECT_EQ(model.GetNumber(current, "events", 0), 1);  // event 11 for the widened line
    EXPECT_FALSE(model.HasString(current, "reentered"));

    model.SetCurrentWindow(made);  // event 0
    model.MoveLine(current, 0, 1, 1, 2, 2);  // event 10
    model.PumpEvents();
    EXPECT_EQ(model.GetNumber(made, "events", 0), 1);
    EXPECT_EQ(model.GetNumber(current, "events", 0), 2);

    // An exception in OnWindowChanged is reported too.
    model.SetTitle(current, "throw");
    model.SetLineColor(current, 0, 0);
    model.PumpEvents();
    EXPECT_TRUE(AnyErrorHas(loader, "OnWindowChanged: event failed"));

    loader.ReleaseAll();
    EXPECT_EQ(model.GetString(made, "released", 0), "yes");
    EXPECT_FALSE(loader.Run(3));  // nothing runs after Release
}

TEST(PluginLoaderTest, FailedInitOffersNothingAndPluginsStayLoaded)
{
    const std::string dir = HOST_TEST_PLUGIN_DIR;
    HostModel model;
    {
        PluginLoader loader(model);
        EXPECT_FALSE(loader.LoadLibrary(dir + "/libhost_test_badinit.so"));
        EXPECT_TRUE(AnyErrorHas(loader, "libhost_test_badinit.so: Init: no licence"));
        EXPECT_EQ(loader.GetPluginCount(), 0);
        EXPECT_TRUE(loader.GetMenuEntries().empty());
        EXPECT_TRUE(loader.LoadLibrary(dir + "/libhost_test_plugin.so"));
        EXPECT_FALSE(loader.LoadLibrary(dir + "/./libhost_test_plugin.so"));  // the same library
        EXPECT_TRUE(AnyErrorHas(loader, "already loaded"));
        EXPECT_EQ(loader.GetPluginCount(), 1);
        EXPECT_EQ(loader.GetMenuEntries().size(), 4u);
        EXPECT_FALSE(loader.LoadLibrary(dir + "/libhost_test_noexport.so"));
    }
    // The loader is gone; a plug-in's code may still run, so its library stays loaded. A library
    // that turned out to be no plug-in was let go.
    EXPECT_NE(dlopen((dir + "/libhost_test_plugin.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_NE(dlopen((dir + "/libhost_test_badinit.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(dlopen((dir + "/libhost_test_noexport.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(PluginLoaderTest, HostFolders)
{
    const std::string folder = HostProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "host_model_tests"));

    const std::string fresh = (std::filesystem::temp_directory_path() / ("host_folders_" + std::to_string(getpid()))).string() + "/";
    EnsureHostFolders(fresh);
    EnsureHostFolders(fresh);  // existing folders are fine
    for (const char* sub : {"plugins", "cmd", "tmp"}) EXPECT_TRUE(std::filesystem::is_directory(fresh + sub)) << sub;
    std::filesystem::remove_all(fresh);
}

}  // namespace
