/*
 * Evaluates the wave field of the selected entries at the points of a plane grid and adds one real
 * number per point to layer 0. MakeScreen sizes and zeroes the layers from region and step;
 * Calculate recomputes both counts and refuses to run when layer 0 does not match them. For each
 * selected entry it prepares the wave sets, works on a copy of the resulting waves and computes
 * the columns in parallel. Because it only adds, a second run without MakeScreen sums onto the
 * first.
 */
#include "zorv2/engine/VqDocPatternNano.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "zorv2/engine/VqParallelColumns.h"

namespace {

constexpr long double kElementaryCharge = 1.60217733e-19L;   // C
constexpr long double kInverseHbar = 9.482513906126765e33L;  // 1/(J s)

// Counts the grid points including the one at min: 0 to 10 in steps of 3 gives trunc(4.33) = 4
// points, at 0, 3, 6 and 9. Reversed bounds give a count below 1, which MakeScreen rejects.
int GridCount(long double min, long double max, long double step)
{
    if (!(step > 0.0L)) throw std::logic_error("Step should be positive");
    const long double n = std::trunc((max - min) / step + 1.0L);
    // A count that no int holds (or NaN from a region without a value) is refused, not cast.
    if (!(std::fabs(n) <= static_cast<long double>(std::numeric_limits<int>::max())))
        throw std::logic_error("Region is too large for the step");
    return static_cast<int>(n);
}

}  // namespace

VqDocPatternNano::VqDocPatternNano() { PatternType = 0; }

void VqDocPatternNano::SetRegion(long double xmin, long double ymin, long double xmax,
                                 long double ymax)
{
    XMin = xmin;
    YMin = ymin;
    XMax = xmax;
    YMax = ymax;
}

void VqDocPatternNano::SetPhase(long double deg)
{
    PhaseAngle = deg * 3.141592653589793238462643383279502884L / 180.0L;
}

int VqDocPatternNano::GetColCount() const { return GridCount(XMin, XMax, Step); }
int VqDocPatternNano::GetRowCount() const { return GridCount(YMin, YMax, Step); }

void VqDocPatternNano::MakeScreen()
{
    const int cols = GetColCount(), rows = GetRowCount();
    if (cols < 1 || rows < 1) throw std::logic_error("Region is empty");
    SphereMap.layers.assign(3, LDoubleMatrix());
    for (LDoubleMatrix& layer : SphereMap.layers) {
        layer.SetSize(cols, rows);
        layer.Clear();
    }
    // Directions and weights are sized but stay zero, since Calculate derives its points from the
    // region and not from a direction per pixel.
    for (LDoubleMatrix* m : {&SphereMap.dirX, &SphereMap.dirY, &SphereMap.dirZ, &SphereMap.weight}) {
        m->SetSize(cols, rows);
        m->Clear();
    }
}

std::complex<long double> NanoTestKernel(const VqVectorFreeElectron& W,
                                         const VqVectorFreeElectron& S, const LDoubleMatrix& p)
{
    using Complex = std::complex<long double>;
    const long double k = W.GetWaveNumber();
    Complex G(0.0L, 0.0L);
    // The sum starts at 1 because element 0 is the direct wave; a set without scatterers therefore
    // gives 0.
    for (size_t j = 1; j < W.waves.size(); ++j) {
        const LDoubleMatrix& P = W.waves[j].Position;
        const Complex psi0 = S.waves.at(0).Value(P.X(), P.Y(), P.Z());
        // Returning here avoids dividing by zero, and it discards the terms already summed, so one
        // such scatterer makes the whole kernel 0.
        if (psi0 == Complex(0.0L, 0.0L)) return Complex(0.0L, 0.0L);
        const long double dx = p.X() - P.X(), dy = p.Y() - P.Y(), dz = p.Z() - P.Z();
        const long double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        G += (1.0L / psi0) * Complex(std::cos(k * d), -std::sin(k * d));
    }
    return G;
}

void VqDocPatternNano::Calculate(VqNotifyTerminate& cancel, VqDocScattering& scattering)
{
    using Complex = std::complex<long double>;
    const int cols = GetColCount(), rows = GetRowCount();
    if (SphereMap.layers.empty()) throw std::logic_error("Screen is not made");
    LDoubleMatrix& L0 = SphereMap.layers[0];
    if (L0.GetColSize() != cols || L0.GetRowSize() != rows)
        throw std::logic_error("Screen is not made");
    CalcPatternScreenRotation(*this, scattering);
    const Complex c1(std::cos(PhaseAngle), -std::sin(PhaseAngle));
    for (int i = 0; i < static_cast<int>(Selected.size()); ++i) {
        if (!Selected[static_cast<size_t>(i)]) continue;
        SelectPatternAtoms(*this, scattering, i);
        const VqScatteringData& e = scattering.ListScatteringData[static_cast<size_t>(i)];
        const long double rho = e.Ratio;
        // This is a copy, so that clearing the direct wave below leaves the stored scattering data
        // intact for later runs.
        VqVectorFreeElectron W = e.NextListScatterer;
        if (RemoveDirectWave && !W.waves.empty())
            W.waves[0].CoeffPlus.Fill(Complex(0.0L, 0.0L));
        const long double omega = W.GetKineticEnergy() * kElementaryCharge * kInverseHbar;
        // The energy in eV becomes an angular frequency, about 1.519e15 rad/s for 1 eV. Both phase
        // factors have modulus 1, so they change the real and imaginary outputs but not the
        // squared modulus.
        const Complex c2(std::cos(omega * PhaseTime), -std::sin(omega * PhaseTime));
        std::atomic<bool> cancelled{false};
        ParallelColumns(cols, [&](int ci) {
            LDoubleMatrix p(3);
            // The column is computed apart and added under the layer lock, so that a reader of
            // the partial sums (CopyLayer) never sees a half-written pixel.
            std::vector<long double> add(static_cast<size_t>(rows), 0.0L);
            auto store = [&] {
                std::lock_guard lock(LayerLock.mutex);
                for (int r = 0; r < rows; ++r)
                    L0.At(L0.GetColBegin() + ci, L0.GetRowBegin() + r) += add[static_cast<size_t>(r)];
            };
            for (int ri = 0; ri < rows; ++ri) {
                const long double u = XMin + Step * ci, v = YMin + Step * ri;
                // The column coordinate u and row coordinate v follow the cyclic axis order, so in
                // plane 2 the columns run along z and the rows along x.
                switch (Plane) {
                case 1: p.SetX(0); p.SetY(u); p.SetZ(v); break;
                case 2: p.SetX(v); p.SetY(0); p.SetZ(u); break;
                default: p.SetX(u); p.SetY(v); p.SetZ(0); break;
                }
                // On cancel the rows finished so far are still added; the rest of the column adds
                // zeros. The flag then stops the loop over entries, and layer 0 keeps its partial
                // sums.
                if (cancel.IsTerminated()) {
                    cancelled.store(true);
                    store();
                    return false;
                }
                Complex psi = W.ValueAtPoint(p.X(), p.Y(), p.Z());
                psi = psi * c1 * c2;
                // The kernel takes its direct wave from the stored entry, not from W: with the
                // direct wave removed, W's element 0 has zero coefficients and the kernel would
                // return 0 everywhere.
                if (TestKernel) psi = psi * NanoTestKernel(W, e.NextListScatterer, p);
                long double f = 1.0L;
                // The factor is the distance from the origin in units of 1e-11 m, which offsets
                // the 1/r decay of a spherical wave. At 1e-10 m it is 10, and the squared modulus
                // is scaled by 100.
                if (RadialCorrection)
                    f = std::sqrt(p.X() * p.X() + p.Y() * p.Y() + p.Z() * p.Z()) * 1e11L;
                long double value;
                if (OutputKind == 0) value = psi.real() * f;
                else if (OutputKind == 1) value = psi.imag() * f;
                else value = std::norm(psi) * (f * f);
                // The field diverges at the atoms: clip, and give a point without a value 0.
                if (std::isnan(value)) value = 0.0L;
                // Clipping precedes the weighting by rho and the summing over entries, so values
                // in the layer can still lie beyond 1000.
                if (value > 1000.0L) value = 1000.0L;
                if (value < -1000.0L) value = -1000.0L;
                add[static_cast<size_t>(ri)] = rho * value;
            }
            store();
            return true;
        });
        if (cancelled.load()) return;
    }
}
