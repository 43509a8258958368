/*
 * Damps the rows of a hologram matrix by a thermal factor that depends on the angle cosine of the
 * row. The energy is turned into a wave number at once, and Apply builds the cosine grid and lets
 * Factors compute one factor per row. Until both energy and temperature are set, the exponent is
 * zero and the data pass undamped.
 */
#include "physics/Hologramthermalfactor.h"

#include <cmath>
#include <stdexcept>

#include "physics/vq_free_electron.h"

namespace {
const long double kBoltzmann = 1.380658e-23L;  // J/K
const long double kForceConstant = 70;          // J/m^2
}  // namespace

void VqHologramThermalFactor::SetKineticEnergy(long double ek_eV)
{
    VqFreeElectron electron;
    electron.SetKineticEnergy(ek_eV);
    waveNumber = electron.GetWaveNumber();
}

VqHologramThermalFactor& VqHologramThermalFactor::SetTemperature(long double T)
{
    temperature = T;
    return *this;
}

void VqHologramThermalFactor::Factors(const std::vector<long double>& cosines,
                                      std::vector<long double>& factors) const
{
    const long double a = std::sqrt(kBoltzmann * temperature / kForceConstant) *
                          std::sqrt(2.0L) * waveNumber;
    // At 300 K u^2 is 5.92e-23 m^2; with k = 1e11 1/m a2 is about 1.18, so the factor is 1 at
    // cosine 1, 0.31 at 0 and 0.09 at -1.
    const long double a2 = a * a;  // 2 k^2 u^2
    factors.resize(cosines.size());
    for (size_t i = 0; i < cosines.size(); ++i) factors[i] = std::exp(-a2 * (1 - cosines[i]));
}

LDoubleMatrix VqHologramThermalFactor::Apply(const LDoubleMatrix& M) const
{
    const int colSize = M.GetColSize();
    const int rowSize = M.GetRowSize();
    if (rowSize < 2) throw std::logic_error("Thermal factor needs at least 2 rows");
    std::vector<long double> cosines(rowSize);
    // Five rows give a step of 0.5 and the cosines -1, -0.5, 0, 0.5, 1; a single row would divide
    // by zero.
    const long double step = 2.0L / (rowSize - 1);
    for (int j = 0; j < rowSize; ++j) cosines[j] = j * step - 1;
    std::vector<long double> factors;
    Factors(cosines, factors);
    LDoubleMatrix result(colSize, rowSize);
    for (int j = 0; j < rowSize; ++j)
        for (int i = 0; i < colSize; ++i) result.At(i, j) = M.At(i, j) * factors[j];
    return result;
}
