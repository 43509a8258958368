// File class of Tagport: writes the selected window (or frame) as a 16-bit grey TIFF file,
// directly or rescaled between the window's minimum and maximum.
#pragma once

#include "files/Iffile.h"

#include <cstdint>

class VqSaveTiff : public VqIFFile {
public:
    VqSaveTiff() : VqIFFile("w") {}
    // Asks for the data mode in the TIFF parameter dialog; 1 when it was cancelled.
    int Prepare(VqPexaHost* host, int series, TWinControl* owner) override;
    const char* GetName() override { return "Save Tiff"; }
    const char* GetExt() override { return "tif"; }
    int Process(VqPexaHost* host, const char* fileName) override;

    int32_t DataMode = 0; // 0 Direct, 1 Rescale
};
