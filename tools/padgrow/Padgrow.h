// Padgrow's entry object: one menu entry over the image padder's dialog.
#pragma once

#include "vq_lib/vq_lib_tool_entry.h"

VqToolDLLFuncImpl& PadgrowEntry();
