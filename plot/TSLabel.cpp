#include "plot/TSLabel.h"
