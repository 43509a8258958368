#include "zorv2/potential_table/Potentialxaex.h"

#include <cmath>
#include <stdexcept>

#include "physics/vq_spline.h"

namespace {

// Generated data: kPotentialTableV[83][130] (see generate/generate_potential_table.cpp).
#include <Potentialxaex_table.inc>

constexpr int kGridSize = 130;
constexpr int kRows = 83;

// ln(r / bohr) of the grid, as decimals; x_80 is kept at 4.4408921e-16 rather than 0.
const double kLnR[kGridSize] = {
    -8.0, -7.9, -7.8, -7.7, -7.6, -7.5, -7.4, -7.3, -7.2, -7.1,
    -7.0, -6.9, -6.8, -6.7, -6.6, -6.5, -6.4, -6.3, -6.2, -6.1,
    -6.0, -5.9, -5.8, -5.7, -5.6, -5.5, -5.4, -5.3, -5.2, -5.1,
    -5.0, -4.9, -4.8, -4.7, -4.6, -4.5, -4.4, -4.3, -4.2, -4.1,
    -4.0, -3.9, -3.8, -3.7, -3.6, -3.5, -3.4, -3.3, -3.2, -3.1,
    -3.0, -2.9, -2.8, -2.7, -2.6, -2.5, -2.4, -2.3, -2.2, -2.1,
    -2.0, -1.9, -1.8, -1.7, -1.6, -1.5, -1.4, -1.3, -1.2, -1.1,
    -1.0, -0.9, -0.8, -0.7, -0.6, -0.5, -0.4, -0.3, -0.2, -0.1,
    4.4408921e-16, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9,
    1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9,
    2.0, 2.1, 2.2, 2.3, 2.4, 2.5, 2.6, 2.7, 2.8, 2.9,
    3.0, 3.1, 3.2, 3.3, 3.4, 3.5, 3.6, 3.7, 3.8, 3.9,
    4.0, 4.1, 4.2, 4.3, 4.4, 4.5, 4.6, 4.7, 4.8, 4.9,
};

}  // namespace

void VqAtomicPotentialParameter::FillTable()
{
    LnR.resize(kGridSize);
    V.resize(kRows);
    for (std::vector<long double>& row : V) row.resize(kGridSize);
    for (int j = 0; j < kGridSize; ++j) LnR[j] = kLnR[j];
    for (int i = 0; i < kRows; ++i)
        for (int j = 0; j < kGridSize; ++j) V[i][j] = kPotentialTableV[i][j];
}

void VqAtomicPotentialParameterEx::Build()
{
    if (Built) return;
    FillTable();
    RV = V;
    const size_t nrows = RV.size();
    const size_t ncols = RV[0].size();
    // The factor is e^x of the stored grid value itself (at j = 80 not exactly 1).
    for (size_t j = 0; j < ncols; ++j) {
        const long double f = std::exp(LnR[j]);
        for (size_t i = 0; i < nrows; ++i) RV[i][j] = f * RV[i][j];
    }
    // The spline set-up of a row depends on the row alone; held here instead of being repeated
    // on every lookup, with the same result.
    const VqSplineBoundary boundary;
    RV2.assign(nrows, {});
    for (size_t i = 0; i < nrows; ++i) SplineSecondDerivatives(boundary, RV2[i], LnR, RV[i]);
    Built = true;
}

long double VqAtomicPotentialParameterEx::GetPotentialAU(int Z, long double r) const
{
    if (Z < kMinZ || Z > kMaxZ) throw std::logic_error("Numerical potential is not defined at this atomic number");
    if (!Built) throw std::logic_error("Numerical potential table is not built");
    if (!(r > 0.0L)) throw std::logic_error("Numerical potential: r must be positive");
    const long double x = std::log(r);
    const size_t row = static_cast<size_t>(Z - 1);
    const size_t n = LnR.size();
    long double rV;
    if (x < LnR[0]) rV = -static_cast<long double>(Z);
    else if (x > LnR[n - 1]) rV = 0.0L;
    else rV = SplineInterpolate(x, LnR, RV[row], RV2[row]);
    return rV / r;
}

long double VqAtomicPotentialParameterEx::GetPotential(int Z, long double r) const
{
    const long double a0 = 5.29177249e-11;   // Bohr radius, m (the double nearest the decimal)
    const long double inv = 1.0L / a0;
    const long double r_bohr = r * inv;
    const long double v = GetPotentialAU(Z, r_bohr);
    return v * static_cast<long double>(27.2116);   // eV per hartree
}
