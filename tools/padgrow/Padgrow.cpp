/*
 * Ties the TFMPadgrow dialog to one statically initialised entry object, returned by reference.
 */
#include "tools/padgrow/Padgrow.h"

#include "tools/padgrow/MPadgrow.h"

namespace {
constexpr VqToolEntryParams kParams = VqToolEntry<TFMPadgrow, FMPadgrow>("Extend image size", "OneImage", true);
constinit VqToolDLLFuncImpl g_entry(kParams);
}

VqToolDLLFuncImpl& PadgrowEntry()
{
    return g_entry;
}
