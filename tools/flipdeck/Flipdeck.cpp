/*
 * Builds the library's single tool entry by constant initialisation and hands it out by reference.
 */
#include "tools/flipdeck/Flipdeck.h"

#include "tools/flipdeck/Flipdeck_M.h"

namespace {
constexpr VqToolEntryParams kParams = VqToolEntry<TFMFlipdeck, FMFlipdeck>("Switch images", "OneImage", false);
constinit VqToolDLLFuncImpl g_entry(kParams);
}

VqToolDLLFuncImpl& FlipdeckEntry()
{
    return g_entry;
}
