// The energy-dependent pattern: one azimuthal-equidistant pattern per block of scattering-data
// entries (one block per kinetic energy), each written from the worker thread as a frame of a
// series window of the host, with the energy as the frame's value.
#pragma once

#include <string>

#include "zorv2/engine/VqDocPattern.h"

class VqPexaHost;

class VqDocPattern_AzimuthalEquidistant_EnergyDependence
    : public VqDocPattern_AzimuthalEquidistant {
public:
    void SetSeriesWindow(VqPexaHost* host, int window)
    {
        Host = host;
        SeriesWindow = window;
    }
    void SetBaseFileName(const std::string& name) { BaseFileName = name; }

    // Blocks of s = selection size entries; frame k is block k, its energy that of entry k s.
    // Throws "err" without a base file name and "Series window is not defined" without a host.
    void Calculate(VqNotifyTerminate& cancel, VqDocScattering& scattering) override;

    int SeriesWindow = 0;
    VqPexaHost* Host = nullptr;  // not owned
    std::string BaseFileName;
};

// The base name without its extension, "_", the energy ("%.8Lg") and ".xml".
std::string MakeEnergyFrameFileName(const std::string& baseFileName, long double ek_eV);
