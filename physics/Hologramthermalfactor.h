// Debye-Waller-type damping of hologram interference terms: exp(-2 k^2 u^2 (1 - cos theta))
// with u^2 = kB T / 70 (m^2), for one electron energy and one temperature.
#pragma once

#include <vector>

#include "vq_lib/vq_lib_matrix.h"

class VqHologramThermalFactor {
public:
    VqHologramThermalFactor() = default;

    void SetKineticEnergy(long double ek_eV);
    VqHologramThermalFactor& SetTemperature(long double T);
    long double GetWaveNumber() const { return waveNumber; }
    long double GetTemperature() const { return temperature; }

    void Factors(const std::vector<long double>& cosines, std::vector<long double>& factors) const;
    // Row j of the result is row j of M times the factor for cos theta_j = j 2/(RowSize-1) - 1.
    // M must have begins 0 and at least two rows (else std::logic_error).
    LDoubleMatrix Apply(const LDoubleMatrix& M) const;

private:
    long double waveNumber = 0;   // 1/m
    long double temperature = 0;  // K
};
