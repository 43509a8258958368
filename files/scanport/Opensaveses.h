// File class of Scanport: reads a SES text file into the selected host window with its axes.
#pragma once

#include "files/Iffile.h"

class VqOpenSES : public VqIFFile {
public:
    VqOpenSES() : VqIFFile("r") {}
    int Prepare(VqPexaHost* host, int series, TWinControl* owner) override;
    const char* GetName() override { return "Open SES TXT"; }
    const char* GetExt() override { return "txt"; }
    int Process(VqPexaHost* host, const char* fileName) override;
};
