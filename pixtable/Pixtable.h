// Pixtable's entry object: one menu entry, the figure dialog.
#pragma once

#include "vq_lib/vq_lib_tool_entry.h"

VqToolDLLFuncImpl& PixtableEntry();
