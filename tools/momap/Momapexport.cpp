// The export of the Momap library.
#include "tools/momap/Momap.h"

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00() { return &MomapEntry(); }
