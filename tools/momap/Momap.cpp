/*
 * Ties the TFMMomap dialog to one statically initialised entry object, returned by reference.
 */
#include "tools/momap/Momap.h"

#include "tools/momap/MFormPlugin.h"

namespace {
constexpr VqToolEntryParams kParams = VqToolEntry<TFMMomap, FMMomap>("K Space Mapping", "Kelvo", true);
constinit VqToolDLLFuncImpl g_entry(kParams);
}

VqToolDLLFuncImpl& MomapEntry()
{
    return g_entry;
}
