/*
 * Lays out directions at equal polar-angle steps, lets the shared pattern functions add the
 * intensities, and turns the result into curve points. MakeScreen must come before Calculate and
 * also resets the sums, because Calculate adds to what the layers hold.
 */
#include "zorv2/engine/VqDocPatternOneDimensional.h"

#include <cmath>
#include <stdexcept>

void VqDocPattern_OneDimensional::MakeScreen()
{
    if (!(Step > 0.0L)) throw std::logic_error("Step should be positive");
    // The last point lies beyond MaxAngle: 10 degrees in steps of 4 gives floor(3.5) + 1 = 4
    // points, at 0, 4, 8 and 12.
    const long double count = std::floor(MaxAngle / Step + 1.0L) + 1.0L;
    // The negated comparison also catches NaN, a negative MaxAngle falls below two points, and the
    // upper bound keeps the cast to int valid.
    if (!(count >= 2.0L) || count > 1e8L)
        throw std::logic_error("One-dimensional pattern needs at least two points");
    const int n = static_cast<int>(std::trunc(count));
    SphereMap.layers.assign(2, LDoubleMatrix());
    for (LDoubleMatrix& layer : SphereMap.layers) {
        layer.SetVectorSize(n);
        layer.Clear();
    }
    SphereMap.weight.SetVectorSize(n);
    SphereMap.weight.Fill(1.0L);
    for (LDoubleMatrix* m : {&SphereMap.dirX, &SphereMap.dirY, &SphereMap.dirZ, &AngleList}) {
        m->SetVectorSize(n);
        m->Clear();
    }
    const long double pi = 3.141592653589793238462643383279502884L;
    const int b = AngleList.GetVectorBegin();
    for (int i = 0; i < n; ++i) {
        const long double theta = Step * i;
        AngleList.VectorAt(b + i) = theta;
        SphereMap.dirX.VectorAt(SphereMap.dirX.GetVectorBegin() + i) = std::sin(theta * pi / 180.0L);
        SphereMap.dirZ.VectorAt(SphereMap.dirZ.GetVectorBegin() + i) = std::cos(theta * pi / 180.0L);
    }
}

void VqDocPattern_OneDimensional::Calculate(VqNotifyTerminate& cancel, VqDocScattering& scattering)
{
    CalcPatternScreenRotation(*this, scattering);
    CalcPatternPixels(*this, cancel, scattering);
}

TSData PlotOneDimensionalPattern(const VqDocPattern_OneDimensional& pattern)
{
    TSData series;
    const LDoubleMatrix& angles = pattern.AngleList;
    // Before MakeScreen there are no layers, and at(0) would throw; an empty curve is returned
    // instead.
    if (angles.GetCount() == 0) return series;
    const LDoubleMatrix& L0 = pattern.SphereMap.layers.at(0);
    const LDoubleMatrix& L1 = pattern.SphereMap.layers.at(1);
    for (int i = 0; i < angles.GetVectorSize(); ++i) {
        TSPoint p;
        p.X() = angles.VectorAt(angles.GetVectorBegin() + i);
        const long double v = L0.VectorAt(L0.GetVectorBegin() + i);
        p.Y() = pattern.Difference ? v - L1.VectorAt(L1.GetVectorBegin() + i) : v;
        series.push_back(p);
    }
    return series;
}
