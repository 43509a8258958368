// The export of the Pixtable library.
#include "pixtable/Pixtable.h"

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00() { return &PixtableEntry(); }
