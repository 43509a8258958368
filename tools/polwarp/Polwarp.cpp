#include "tools/polwarp/Polwarp.h"

#include "tools/polwarp/Polwarp_M.h"

namespace {
// The form places itself on the host's main window.
constexpr VqToolEntryParams kParams =
    VqToolEntry<TFMPolwarp, FMPolwarp>("QUORL-SES ConvertToAZMap", "Kelvo", false);
constinit VqToolDLLFuncImpl g_entry(kParams);
}

VqToolDLLFuncImpl& PolwarpEntry()
{
    return g_entry;
}
