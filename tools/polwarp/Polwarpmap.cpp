#include "tools/polwarp/Polwarpmap.h"

#include <cmath>
#include <numbers>

#include "physics/Docspheremap.h"

namespace {

constexpr long double kDegPerRad = 180.0L / std::numbers::pi_v<long double>;
constexpr double kStepDeg = 0.5;

// Adds source pixel (floor(col), floor(row)), counted from the source's first column and row,
// to the sum and the count of map pixel (j, i) when it lies inside the source. The position is
// tested as a number before it becomes an index. When the rows cover the full turn, the row
// past the last is the azimuth of row 0.
void AddSample(VqFloatMatrix& sum, VqFloatMatrix& count, int j, int i, const VqFloatMatrix& source,
               long double col, long double row, bool fullTurn)
{
    col = std::floor(col);
    row = std::floor(row);
    if (!std::isfinite(col) || !std::isfinite(row)) return;
    if (fullTurn && row == source.GetRowSize()) row = 0;
    if (col < 0 || col >= source.GetColSize() || row < 0 || row >= source.GetRowSize()) return;
    sum.At(j, i) += source.At(source.GetColBegin() + static_cast<int>(col),
                              source.GetRowBegin() + static_cast<int>(row));
    count.At(j, i) += 1;
}

} // namespace

int AzimuthalMapSize()
{
    return static_cast<int>(180.0 / kStepDeg + 1.5);
}

VqFloatMatrix ThetaPhiToAzimuthalMap(const VqFloatMatrix& source, long double centre, long double angleH,
                                     long double angleV)
{
    const int n = AzimuthalMapSize();
    VqFloatMatrix sum(n, n), count(n, n);
    sum.Fill(0);
    count.Fill(0);
    const VqConvertAzimuthalEquidistantMap projection;
    // Within rounding of the typed step: rows of 0.1 degrees make 360 only to about 1e-14.
    const bool fullTurn = std::fabs(source.GetRowSize() * angleV - 360) <= 1e-9L * 360;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            long double x = 0, y = 0, z = 0, weight = 0;
            if (!projection.PixelToDirection(x, y, z, weight, j, i, n, n)) continue;
            const long double theta = std::acos(z) * kDegPerRad;
            long double phi = std::atan2(y, x) * kDegPerRad;
            if (phi < 0) phi += 360;
            AddSample(sum, count, j, i, source, theta / angleH + centre + 0.5L, phi / angleV + 0.5L, fullTurn);
            long double phi2 = phi + 180;
            if (phi2 > 360) phi2 -= 360;
            AddSample(sum, count, j, i, source, centre - theta / angleH + 0.5L, phi2 / angleV + 0.5L, fullTurn);
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (count.At(j, i) > 1) sum.At(j, i) /= count.At(j, i);
    return sum;
}
