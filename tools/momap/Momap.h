// Momap's entry object: one menu entry over the k-space mapper's dialog.
#pragma once

#include "vq_lib/vq_lib_tool_entry.h"

VqToolDLLFuncImpl& MomapEntry();
