// A plug-in for the host application tests: entries in the categories that the host files into
// its own menus ("Window", "File", one with a sub-category). Run makes a window named after the
// entry.
#include "tests/host/quiet_pexa_entry.h"

#include <string>

namespace {

class VqPexaDLLFuncImpl : public hosttest::QuietPexaEntry {
public:
    int GetCount() override { return 3; }

    const char* GetName(int index, int kind) override
    {
        static const char* const names[3][3] = {
            {"Line profile", "Window", ""}, {"Open Test", "File", ""}, {"Export Test", "File", "Export Images"}};
        return index >= 0 && index < 3 && kind >= 0 && kind < 3 ? names[index][kind] : "";
    }

    void Run(int index, VqPexaHost* host, TWinControl*) override
    {
        const int window = host->NewWindow();
        host->SelectWindow(window);
        host->SetTitle(("run " + std::to_string(index)).c_str());
    }
};

VqPexaDLLFuncImpl g_entry;

}  // namespace

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00() { return &g_entry; }
