// Polwarp's entry object: one menu entry over the angle-scan converter's dialog.
#pragma once

#include "vq_lib/vq_lib_tool_entry.h"

VqToolDLLFuncImpl& PolwarpEntry();
