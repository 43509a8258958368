// The export of the Scanport library.
#include "files/scanport/Scanport.h"

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00() { return &ScanportEntry(); }
