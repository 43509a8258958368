/*
 * Gives the interference term of one scatterer from a tabulated form factor. ScatteringTerm turns
 * angle and energy into s, looks up the table and combines the result with phase, polarisation and
 * damping; FillPatternMatrix evaluates it over a grid of distances and angles. The constructor
 * loads the table, and the const methods only read it, so parallel columns can share it.
 */
#include "zorvfluor/VqXFHPattern.h"

#include <cmath>
#include <cstddef>
#include <complex>
#include <stdexcept>

#include "zorv2/engine/VqParallelColumns.h"

namespace {

#include "zorvfluor/VqXFHPattern_table.inc"

constexpr long double kPi = 3.141592653589793238462643383279502884L;

}  // namespace

VqXFHPattern::VqXFHPattern() { LoadReferenceTable(); }

void VqXFHPattern::LoadReferenceTable()
{
    Table.clear();
    // The source array ends with -1, which therefore cannot occur as a table value.
    for (const long double* v = kReferenceTable; *v != -1.0L; ++v) Table.push_back(*v);
}

long double VqXFHPattern::ReferenceFormFactor(long double s) const
{
    // Takes the lower table point without interpolation: s = 0.4567 gives 91.34 and so entry 91.
    const long double k = std::trunc(200.0L * s);
    // Also refuses a NaN.
    if (!(k >= 0.0L && k < static_cast<long double>(Table.size()))) throw std::out_of_range("err");
    return Table[static_cast<std::size_t>(k)];
}

long double VqXFHPattern::ScatteringTerm(long double theta_deg, long double ePhoton_keV,
                                         long double r_angstrom, long double f1, long double f2,
                                         long double Z) const
{
    const long double theta = theta_deg * kPi * (1.0L / 180.0L);
    const long double lambda = 12.3984172L / ePhoton_keV;  // angstrom
    const long double k = 2.0L * kPi / lambda;
    // At 12 keV lambda is about 1.0332, so backscattering at 180 degrees has s = 0.9679 and reads
    // entry 193. From about 24.86 keV upward, s at 180 degrees passes the end of the 401 values
    // and the lookup throws.
    const long double s = std::sin(theta * 0.5L) / lambda;
    const long double cosTheta = std::cos(theta);
    const long double P = (cosTheta * cosTheta + 1.0L) * 0.5L;  // polarisation
    // Thermal damping with the mean-square displacement 0.0156 angstrom^2.
    const long double D = std::exp(0.0156L * (-2.0L * k * k) * (1.0L - cosTheta));
    const long double phi = 2.0L * kPi * r_angstrom * (cosTheta - 1.0L) / lambda;
    const std::complex<long double> e = std::exp(std::complex<long double>(0.0L, phi));
    const std::complex<long double> f(f1 + Z * ReferenceFormFactor(s) / 79.0L, f2);
    // 2.8e-5 angstrom: the classical electron radius as this calculation has always used it.
    return ((f / r_angstrom) * e).real() * (-2.0L * 2.8e-5L) * P * D;
}

void VqXFHPattern::FillPatternMatrix(LDoubleMatrix& M, int rCount, int cosDivisions, long double f1,
                                     long double f2, long double Z, long double ePhoton_keV,
                                     long double r0_angstrom, long double dr_angstrom) const
{
    M.SetSize(rCount, cosDivisions + 1);
    std::vector<long double> theta_deg(static_cast<std::size_t>(cosDivisions) + 1);
    for (int j = 0; j <= cosDivisions; ++j) {
        // With cosDivisions = 4 the cosines are -1, -0.5, 0, 0.5 and 1, so the rows run from 180
        // through 120, 90 and 60 down to 0 degrees.
        long double c = (2.0L / cosDivisions) * j - 1.0L;
        if (c > 1.0L) c = 1.0L;  // rounding at the last row
        theta_deg[static_cast<std::size_t>(j)] = std::acos(c) * (1.0L / kPi) * 180.0L;
    }
    ParallelColumns(rCount, [&](int i) {
        const long double r = i * dr_angstrom + r0_angstrom;
        for (int j = 0; j <= cosDivisions; ++j)
            M.At(i, j) = ScatteringTerm(theta_deg[static_cast<std::size_t>(j)], ePhoton_keV, r, f1, f2, Z) * r;
        return true;
    });
}
