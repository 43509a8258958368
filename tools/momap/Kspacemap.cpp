#include "tools/momap/Kspacemap.h"

#include <cmath>
#include <numbers>

#include "physics/vq_free_electron.h"

double WaveNumberPerAngstrom(double ek_eV)
{
    VqFreeElectron electron;
    electron.SetKineticEnergy(ek_eV);
    return double(electron.GetWaveNumber()) * 1e-10;   // 1/m to 1/Å
}

double KSpaceAxisValue(int n, int N, double kmax)
{
    // In floating point: integer division would snap every value to -kmax, 0 or kmax.
    return double(n - N) / N * kmax;
}

void FillKSpaceColumn(VqFloatMatrix& R, const VqFloatMatrix& S, int i, int N, double kmax, double k)
{
    const int M = 2 * N + 1;
    const double L = S.GetColSize();
    const double c = (L - 1) * 0.5;   // centre of the source map, and its 90-degree radius
    const double d = 90 / c;          // degrees per source pixel
    const double kx = KSpaceAxisValue(i, N, kmax);
    for (int j = 0; j < M; ++j) {
        const double ky = KSpaceAxisValue(j, N, kmax);
        const double q = k * k - kx * kx - ky * ky;
        if (q < 0) continue;
        const double theta = std::acos(std::sqrt(q) / k);
        const double phi = kx == 0 && ky == 0 ? 0 : std::atan2(ky, kx);
        const double r = theta * 180 * (1 / std::numbers::pi) / d;
        const double x = std::cos(phi) * r + c;
        const double y = std::sin(phi) * r + c;
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        // Nearest pixel, halves upward: x and y are not below 0 here, so truncation rounds.
        const double ix = std::trunc(x + 0.5), iy = std::trunc(y + 0.5);
        // Both indexes against the column count: the source is taken as square.
        if (ix >= 0 && iy >= 0 && ix < L && iy < L) R.At(i, j) = S.At(int(ix), int(iy));
    }
}
