// The export of the Padgrow library.
#include "tools/padgrow/Padgrow.h"

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00() { return &PadgrowEntry(); }
