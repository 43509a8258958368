// Tagport's entry object: the file plug-in frame with the 16-bit TIFF writer.
#pragma once

#include "files/Filepluginframe.h"

VqPexaDLLFuncImpl& TagportEntry();
