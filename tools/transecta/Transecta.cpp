/*
 * Describes the tool to the host in a parameter block built at compile time: the event kinds it
 * wants and the functions that pass notifications to the form in FMTransecta.
 */
#include "tools/transecta/Transecta.h"

#include "tools/transecta/Transecta_M.h"

namespace {

constexpr VqToolEntryParams kParams = [] {
    VqToolEntryParams p = VqToolEntry<TFMTransecta, FMTransecta>("Line profile", "Window", false);
    p.WantsEvent = [](int kind) {
        return kind == VqPexaEventCurrentWindow || kind == VqPexaEventLineObject || kind == VqPexaEventLineStyle;
    };
    p.HostNotify = [](int a, int b) { FMTransecta->HostNotify(a, b); };
    // Called from the host's notification, outside any handler of the form: nothing may escape.
    p.WindowChanged = [](int window, VqPexaHost* host) {
        try {
            FMTransecta->UpdateProfiles(window, host);
        } catch (...) {
            ShowToolException();
        }
    };
    return p;
}();
// Constant-initialised, so the entry is ready before any dynamic initialisation runs.
constinit VqToolDLLFuncImpl g_entry(kParams);

} // namespace

VqToolDLLFuncImpl& TransectaEntry()
{
    return g_entry;
}
