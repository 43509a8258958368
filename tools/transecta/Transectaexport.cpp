// The export of the Transecta library.
#include "tools/transecta/Transecta.h"

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00() { return &TransectaEntry(); }
