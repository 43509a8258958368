#include "zorv2/engine/VqEmittedWaveData.h"

#include <stdexcept>

#include "physics/vq_free_electron.h"
#include "vq_lib/vq_lib_xml.h"

namespace {

// The block reader answers false both for a missing block (table untouched) and for a damaged
// one (table cut to one coefficient): reading into an empty table tells the two apart.
void ReadCoefficientBlock(VqBarnXml& xml, const std::string& name, VqLComplexCoeffSH& coeff)
{
    VqLComplexCoeffSH read;
    if (read.Exchange(xml, name, "t")) {
        coeff = read;
        return;
    }
    if (read.GetSizeL() != 0) throw std::logic_error("Coefficient data is damaged: " + name);
}

}  // namespace

bool ExchangeFinalState(VqFinalState& wave, VqBarnXml& xml, const std::string& itemName)
{
    if (!xml.OpenRack(itemName)) return false;
    xml.ExchangeLongDouble("Ek", wave.Ek, 1000.0L);
    // The energy gives the wave number.
    if (!xml.IsWriteMode()) RequireKineticEnergy(wave.Ek, "Ek");
    xml.ExchangeLongDouble("Ratio", wave.Ratio, 1.0L);
    if (!xml.IsWriteMode()) RequireRatio(wave.Ratio, "Ratio");
    if (xml.IsWriteMode()) {
        wave.coeff.Exchange(xml, "coeff", "t");
    } else {
        ReadCoefficientBlock(xml, "coeff", wave.coeff);
        RequireCoefficients(wave.coeff, "coeff");
    }
    xml.ExchangeBool("IsPlaneWave", wave.IsPlaneWave, wave.IsPlaneWave);
    ExchangeFiniteLongDouble(xml, "PlaneWaveBeta_deg", wave.PlaneWaveBeta_deg, wave.PlaneWaveBeta_deg);
    ExchangeFiniteLongDouble(xml, "PlaneWaveGamma_deg", wave.PlaneWaveGamma_deg,
                             wave.PlaneWaveGamma_deg);
    xml.CloseRack(itemName);
    return true;
}

bool ExchangeFinalStateList(VqBarnXml& xml, const std::string& listName,
                            const std::string& itemName, VqListFinalState& list)
{
    if (!xml.OpenRack(listName)) return false;
    // Read waves are freshly default-constructed: nothing of the old list survives.
    ExchangeEntriesInSteps(xml, list, [&](VqBarnXml& x, VqFinalState& wave) {
        return ExchangeFinalState(wave, x, itemName);
    });
    xml.CloseRack(listName);
    return true;
}

bool ExchangeEmittedWaveData(VqListFinalState& list, VqBarnXml& xml)
{
    return GuardReadMemory([&] {
        if (!xml.OpenRack("emitted_wave_data")) return false;
        if (!xml.OpenRack("data")) throw std::logic_error("This emitter file has no data element");
        ExchangeFinalStateList(xml, "list_emitter", "i", list);
        xml.CloseRack("data");
        xml.CloseRack("emitted_wave_data");
        return true;
    });
}
