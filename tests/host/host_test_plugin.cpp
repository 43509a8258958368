// A plug-in for the loader tests: four entries whose Run throws a std::logic_error, a bare
// string and an int, and one that works through the host; it asks for the window events and
// writes what it receives back into the host.
#include "platform/vcl/Forms.h"
#include "vq_lib/vq_lib_pexa.h"

#include <stdexcept>
#include <string>

namespace {

VqPexaHost* g_host = nullptr;
int g_window = -1;
bool g_inRun = false;

class VqPexaDLLFuncImpl : public VqPexaDLLFunc00 {
public:
    void Init() override {}

    void Release() override
    {
        if (g_host && g_host->SelectWindow(g_window)) g_host->SetString("released", 0, "yes");
        g_host = nullptr;  // the host's interface is not used after Release
    }

    int GetCount() override { return 4; }

    const char* GetName(int index, int kind) override
    {
        static const char* const titles[] = {"Throws logic_error", "Throws text", "Throws int", "Makes window"};
        if (index == 1 && kind == 2) throw std::logic_error("no sub-category");
        if (index < 0 || index >= 4) return "";
        if (kind == 0) return titles[index];
        if (kind == 1) return "Test";
        return index == 3 ? "Sub" : "";
    }

    void Run(int index, VqPexaHost* host, TWinControl* owner) override
    {
        struct InRun {
            InRun() { g_inRun = true; }
            ~InRun() { g_inRun = false; }
        } inRun;
        if (index == 0) throw std::logic_error("Please select window");
        if (index == 1) throw "DataError";
        if (index == 2) throw 42;
        g_host = host;
        g_window = host->NewWindow();
        host->SelectWindow(g_window);
        VqFloatMatrix m(2, 3);
        m.Fill(1.5f);
        host->SetImage(&m);
        host->SetTitle(owner && owner == static_cast<TWinControl*>(Application) ? "owned by Application" : "other owner");
        // Widen the first line of the current window: the host announces it later, not now.
        if (host->SelectWindow(host->GetCurrentWindow())) {
            host->SelectLine(0);
            host->SetLineWidth(5);
        }
    }

    int WantsEvent(int type) override { return type == 0 || type == 10 || type == 11; }
    void OnHostNotify(int, int) override {}

    void OnWindowChanged(int window, VqPexaHost* host) override
    {
        if (!host->SelectWindow(window)) return;
        if (std::string(host->GetTitle()) == "throw") throw std::runtime_error("event failed");
        host->SetNumber("events", 0, host->GetNumber("events", 0) + 1);
        if (g_inRun) host->SetString("reentered", 0, "yes");
    }
};

VqPexaDLLFuncImpl g_entry;

}  // namespace

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00() { return &g_entry; }
