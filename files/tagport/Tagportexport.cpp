// The export of the Tagport library.
#include "files/tagport/Tagport.h"

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00() { return &TagportEntry(); }
