// The export of the ZorvFluor library.
#include "zorvfluor/ZorvFluor.h"

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00() { return &zorvfluor::Entry(); }
