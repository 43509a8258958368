/*
 * Makes the figure dialog available as one menu entry and hands out its static entry object.
 */
#include "pixtable/Pixtable.h"

#include "pixtable/Pixtable_M.h"

namespace {
constexpr VqToolEntryParams kParams =
    VqToolEntry<TFMPixtable, FMPixtable>("Printout image (Write numerals)", "Holography", false);
constinit VqToolDLLFuncImpl g_entry(kParams);
}

VqToolDLLFuncImpl& PixtableEntry()
{
    return g_entry;
}
