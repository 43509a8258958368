// Flipdeck's entry object: one menu entry over the image switcher's window.
#pragma once

#include "vq_lib/vq_lib_tool_entry.h"

VqToolDLLFuncImpl& FlipdeckEntry();
