// Transecta's entry object: one menu entry over the line-profile tool, which follows the host's
// window notifications.
#pragma once

#include "vq_lib/vq_lib_tool_entry.h"

VqToolDLLFuncImpl& TransectaEntry();
