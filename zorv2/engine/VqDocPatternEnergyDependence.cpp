/*
 * Cuts the scattering-data list into consecutive blocks as long as the selection and sends one
 * pattern per block to the host as a frame. Each block refills the same two layers through the
 * shared pattern functions, and a float copy of layer 0 goes out with the block's energy.
 * MakeScreen has to run first, and a cancelled block sends no frame.
 */
#include "zorv2/engine/VqDocPatternEnergyDependence.h"

#include <stdexcept>

#include "vq_lib/vq_lib_pexa.h"
#include "vq_lib/vq_lib_string.h"

std::string MakeEnergyFrameFileName(const std::string& baseFileName, long double ek_eV)
{
    return ReplaceFileExtension(baseFileName, "") + "_" + LongDoubleToString(ek_eV) + ".xml";
}

void VqDocPattern_AzimuthalEquidistant_EnergyDependence::Calculate(VqNotifyTerminate& cancel,
                                                                  VqDocScattering& scattering)
{
    if (BaseFileName.empty()) throw std::logic_error("err");
    const size_t s = Selected.size();
    if (s == 0) return;
    if (!Host) throw std::logic_error("Series window is not defined");
    // The division drops an incomplete last block: 7 entries with a selection of 3 give 2 frames,
    // and entry 6 is not used.
    const size_t n = scattering.ListScatteringData.size() / s;
    for (size_t k = 0; k < n; ++k) {
        CalcPatternScreenRotation(*this, scattering);
        const long double E =
            scattering.ListScatteringData[k * s].ListScatterer.GetKineticEnergy();
        if (SphereMap.layers.size() < 2) throw std::logic_error("Screen is not made");
        {
            // The form reads the layers on every tick (CopyLayer).
            std::lock_guard lock(LayerLock.mutex);
            // AddPatternEntry only adds, so without this clearing frame k would also contain the
            // blocks before it.
            SphereMap.layers[0].Clear();
            SphereMap.layers[1].Clear();
        }
        LDoubleMatrix theta, phi;
        CalcPatternDirections(*this, theta, phi);
        for (size_t j = 0; j < s; ++j) {
            if (cancel.IsTerminated()) return;
            if (!Selected[j]) continue;
            const int i = static_cast<int>(k * s + j);
            SelectPatternAtoms(*this, scattering, i);
            if (!AddPatternEntry(*this, cancel, scattering, i, theta, phi)) return;
        }
        VqFloatMatrix value(1);
        value.VectorAt(value.GetRowBegin()) = static_cast<float>(E);
        const VqFloatMatrix image = ToFloatMatrix(SphereMap.layers[0]);
        const std::string name = MakeEnergyFrameFileName(BaseFileName, E);
        Host->SelectWindow(SeriesWindow);
        Host->SetFrameIndex(static_cast<int>(k));
        Host->SetFrameImage(&image);
        Host->SetFrameValue(&value);
        Host->SetFrameFileName(name.c_str());
        Host->FinishFrame();
        Host->UpdateSeries();
    }
}
