// The export of the Flipdeck library.
#include "tools/flipdeck/Flipdeck.h"

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00() { return &FlipdeckEntry(); }
