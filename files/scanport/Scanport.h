// Scanport's entry object: the file plug-in frame with the SES text reader.
#pragma once

#include "files/Filepluginframe.h"

VqPexaDLLFuncImpl& ScanportEntry();
