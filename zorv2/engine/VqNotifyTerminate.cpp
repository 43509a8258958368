/*
 * Answers no at each checkpoint, so cancellation never ends the calculation.
 */
#include "zorv2/engine/VqNotifyTerminate.h"

bool VqNotifyTerminateDummy::IsTerminated() { return false; }
