// The export of the Polwarp library.
#include "tools/polwarp/Polwarp.h"

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00() { return &PolwarpEntry(); }
