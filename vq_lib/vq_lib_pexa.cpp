#include "vq_lib/vq_lib_pexa.h"

// The contract is declarations only; this unit checks that the header stands on its own.
