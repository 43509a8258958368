/*
 * Loads shared libraries and drives the entry object each one exports through its life.
 * LoadLibrary calls Init and reads the menu texts and event wishes once; after that Run carries
 * out a menu choice and OnEvent passes on window events from the model, until ReleaseAll ends
 * both. Calls on an entry object go through Guard, which turns an escaping exception into an error
 * text and a false result. A menu entry finds its plug-in by position in plugins_, so that list
 * only grows and is never reordered.
 */
#include "host/plugin_loader.h"

#include "host/host_model.h"
#include "host/host_proxy.h"
#include "platform/vcl/Forms.h"
#include "vq_lib/vq_lib_pexa.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {
// The events the host forwards, in the order of Plugin::wants.
const int kEvents[] = {HostModel::EventCurrentWindow, HostModel::EventLineObject, HostModel::EventLineStyle};

// Gives the index into Plugin::wants for an event number, or -1 for one that is not forwarded.
int EventSlot(int event)
{
    // The count 3 is repeated in the size of wants and in the WantsEvent loop of LoadLibrary; a
    // new event has to raise it in those places too.
    for (int i = 0; i < 3; ++i)
        if (kEvents[i] == event) return i;
    return -1;
}
}  // namespace

struct PluginLoader::Plugin {
    std::string path;
    void* handle = nullptr;
    VqPexaDLLFunc00* entry = nullptr;
    std::unique_ptr<HostProxy> host;
    bool wants[3] = {false, false, false};
};

PluginLoader::PluginLoader(HostModel& model) : model_(model)
{
    listener_ = model_.AddEventListener([this](int event, int window) { OnEvent(event, window); });
}

PluginLoader::~PluginLoader()
{
    // The listener holds this, so it must be gone before the members are destroyed.
    model_.RemoveEventListener(listener_);
    ReleaseAll();
    // No dlclose: code of a plug-in may still run (a detached worker, a form it owns).
}

void PluginLoader::Report(const std::string& text)
{
    errors_.push_back(text);
    std::fprintf(stderr, "pexa: %s\n", text.c_str());
}

// Runs f and tells whether it returned normally. Whatever f assigned before throwing stays, so
// callers preset their results with usable defaults.
template <class F>
bool PluginLoader::Guard(const Plugin& p, const char* call, F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Report(p.path + ": " + call + ": " + e.what());
    } catch (const char* s) {
        Report(p.path + ": " + call + ": " + (s ? s : ""));
    } catch (...) {
        Report(p.path + ": " + call + ": unknown exception");
    }
    return false;
}

int PluginLoader::LoadFolder(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = item.path().filename().string();
        // "libx.so" (7 characters) passes, "lib.so" (6) does not. The length test comes first
        // because size() - 3 would wrap for shorter names.
        if (name.size() > 6 && name.rfind("lib", 0) == 0 && name.compare(name.size() - 3, 3, ".so") == 0 &&
            item.is_regular_file(ec))
            files.push_back(item.path().string());
    }
    if (ec) Report(folder + ": " + ec.message());
    // Directory order is unspecified; sorting keeps plug-in positions and menu order the same from
    // run to run.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const std::string& f : files) loaded += LoadLibrary(f);
    return loaded;
}

bool PluginLoader::LoadLibrary(const std::string& path)
{
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a later call;
    // RTLD_LOCAL keeps one plug-in's symbols from resolving another's.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        Report(path + ": " + (why ? why : "cannot load"));
        return false;
    }
    // dlopen returns the same handle for a library that is already open, even through another
    // path, so handles are compared and not names.
    for (const auto& loaded : plugins_) {
        if (loaded->handle == handle) {  // one entry object per library: never initialised twice
            Report(path + ": already loaded");
            dlclose(handle);  // only drops the extra reference
            return false;
        }
    }
    dlerror();
    auto proc = reinterpret_cast<GetPexaDLLFunc00Proc>(dlsym(handle, kGetPexaDLLFunc00Name));
    if (!proc) {
        Report(path + ": no " + kGetPexaDLLFunc00Name + " export");
        dlclose(handle);  // nothing of it was called: not a plug-in
        return false;
    }
    auto p = std::make_unique<Plugin>();
    p->path = path;
    p->handle = handle;
    // From this call on the library's code has run, so the failure returns below do not dlclose
    // it.
    if (!Guard(*p, "GetPexaDLLFunc00", [&] { p->entry = proc(); })) return false;
    if (!p->entry) {
        Report(path + ": GetPexaDLLFunc00 gave no entry object");
        return false;
    }
    // A failed Init leaves the library loaded (its code ran) but offers none of its entries.
    if (!Guard(*p, "Init", [&] { p->entry->Init(); })) return false;
    p->host = std::make_unique<HostProxy>(model_);
    // The position p gets at push_back below; nothing else may be added to plugins_ before then,
    // or the entries would point to the wrong plug-in.
    const int plugin = static_cast<int>(plugins_.size());
    // Stays 0 when GetCount throws: the plug-in is still kept and can receive events, but has no
    // menu entries.
    int count = 0;
    Guard(*p, "GetCount", [&] { count = p->entry->GetCount(); });
    for (int i = 0; i < count; ++i) {
        PluginMenuEntry e;
        e.plugin = plugin;
        e.index = i;
        std::string* texts[3] = {&e.title, &e.category, &e.subCategory};
        for (int kind = 0; kind < 3; ++kind) {
            Guard(*p, "GetName", [&] {
                const char* s = p->entry->GetName(i, kind);
                *texts[kind] = s ? s : "";
            });
        }
        entries_.push_back(std::move(e));
    }
    for (int i = 0; i < 3; ++i) Guard(*p, "WantsEvent", [&] { p->wants[i] = p->entry->WantsEvent(kEvents[i]) != 0; });
    plugins_.push_back(std::move(p));
    return true;
}

std::string PluginLoader::GetPluginPath(int plugin) const
{
    return plugin >= 0 && plugin < GetPluginCount() ? plugins_[static_cast<size_t>(plugin)]->path : std::string();
}

VqPexaDLLFunc00* PluginLoader::GetEntryObject(int plugin) const
{
    return plugin >= 0 && plugin < GetPluginCount() ? plugins_[static_cast<size_t>(plugin)]->entry : nullptr;
}

HostProxy* PluginLoader::GetHost(int plugin) const
{
    return plugin >= 0 && plugin < GetPluginCount() ? plugins_[static_cast<size_t>(plugin)]->host.get() : nullptr;
}

bool PluginLoader::WantsEvent(int plugin, int event) const
{
    const int slot = EventSlot(event);
    return slot >= 0 && plugin >= 0 && plugin < GetPluginCount() && plugins_[static_cast<size_t>(plugin)]->wants[slot];
}

bool PluginLoader::Run(int entry, TWinControl* owner)
{
    if (entry < 0 || entry >= static_cast<int>(entries_.size()) || released_) return false;
    const PluginMenuEntry& e = entries_[static_cast<size_t>(entry)];
    Plugin& p = *plugins_[static_cast<size_t>(e.plugin)];
    if (!owner) owner = vcl::EnsureApplication();
    const int index = e.index;
    return Guard(p, "Run", [&] { p.entry->Run(index, p.host.get(), owner); });
}

void PluginLoader::ReleaseAll()
{
    if (released_) return;
    // Set before the loop, so an event or a Run caused by a plug-in's Release is already turned
    // away.
    released_ = true;
    for (auto& p : plugins_) Guard(*p, "Release", [&] { p->entry->Release(); });
}

void PluginLoader::OnEvent(int event, int window)
{
    const int slot = EventSlot(event);
    if (slot < 0 || released_) return;
    // Plug-ins are told in load order, and one that throws does not keep the event from the next.
    for (auto& p : plugins_)
        if (p->wants[slot]) Guard(*p, "OnWindowChanged", [&] { p->entry->OnWindowChanged(window, p->host.get()); });
}

std::string HostProgramFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    std::string folder = exe.parent_path().string();
    // parent_path leaves off the slash except for the root: "/opt/app/host" gives "/opt/app/",
    // while "/host" stays "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

void EnsureHostFolders(const std::string& folder)
{
    std::error_code ec;
    for (const char* sub : {"plugins", "cmd", "tmp"}) std::filesystem::create_directories(std::filesystem::path(folder) / sub, ec);
}
