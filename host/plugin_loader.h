// Loads the plug-in libraries of a folder and is the host's side of the entry interface: menu
// entries from GetCount/GetName, window events to the plug-ins that want them, Run with the
// plug-in's own host proxy, Release at exit. Every call into a plug-in is guarded: what escapes
// it is reported (Errors(), standard error), never fatal. Libraries are never unloaded: a
// plug-in's worker thread or owned form may outlive Release, so they stay until the process ends.
// Use on the GUI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

class HostModel;
class HostProxy;
class TWinControl;
class VqPexaDLLFunc00;

struct PluginMenuEntry {
    int plugin = 0;  // position in the loader's plug-in list
    int index = 0;   // the plug-in's own entry index
    std::string title;        // GetName kind 0
    std::string category;     // kind 1
    std::string subCategory;  // kind 2
};

class PluginLoader {
public:
    explicit PluginLoader(HostModel& model);
    // Calls Release when ReleaseAll has not run. The libraries stay loaded.
    ~PluginLoader();
    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    // Loads every lib*.so of the folder in name order; returns how many became plug-ins.
    int LoadFolder(const std::string& folder);
    // dlopen, GetPexaDLLFunc00, Init, the menu entries and WantsEvent(0, 10, 11). False (and
    // reported) when the library is no plug-in or its Init failed.
    bool LoadLibrary(const std::string& path);

    int GetPluginCount() const { return static_cast<int>(plugins_.size()); }
    std::string GetPluginPath(int plugin) const;
    VqPexaDLLFunc00* GetEntryObject(int plugin) const;
    HostProxy* GetHost(int plugin) const;
    bool WantsEvent(int plugin, int event) const;  // event 0, 10 or 11

    const std::vector<PluginMenuEntry>& GetMenuEntries() const { return entries_; }
    // Runs menu entry i with the plug-in's host proxy; the owner defaults to the Application
    // object. False when the entry does not exist or the plug-in let an exception escape.
    bool Run(int entry, TWinControl* owner = nullptr);
    // Calls every plug-in's Release once.
    void ReleaseAll();

    // Every failure reported so far, one text each ("<library>: <call>: <message>").
    const std::vector<std::string>& GetErrors() const { return errors_; }

private:
    struct Plugin;
    void OnEvent(int event, int window);
    void Report(const std::string& text);
    template <class F>
    bool Guard(const Plugin& p, const char* call, F&& f);

    HostModel& model_;
    int listener_ = 0;
    bool released_ = false;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    std::vector<PluginMenuEntry> entries_;
    std::vector<std::string> errors_;
};

// The folder of the running host program, with a trailing '/'.
std::string HostProgramFolder();
// Makes plugins/, cmd/ and tmp/ in that folder when they are missing.
void EnsureHostFolders(const std::string& folder);
