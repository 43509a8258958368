// The nano pattern: the electron wave field itself on a square grid of points in a plane through
// the emitter (layer 0), instead of the far-field intensity over directions.
#pragma once

#include <complex>

#include "zorv2/engine/VqDocPattern.h"

class VqDocPatternNano : public VqDocPattern {
public:
    VqDocPatternNano();

    // Note the argument order: both minima first.
    void SetRegion(long double xmin, long double ymin, long double xmax, long double ymax);
    void SetStep(long double step) { Step = step; }
    void SetPhase(long double deg);
    void SetPhaseTime(long double t) { PhaseTime = t; }
    void SetOutputKind(int kind) { OutputKind = kind; }
    void SetPlane(int plane) { Plane = plane; }
    void SetRemoveDirectWave(bool on) { RemoveDirectWave = on; }
    void SetTestKernel(bool on) { TestKernel = on; }
    void SetRadialCorrection(bool on) { RadialCorrection = on; }
    // The same setters under the names the hologram form uses.
    void SetDisplay(int kind) { SetOutputKind(kind); }
    void SetResolution(long double step) { SetStep(step); }
    void SetRemoveI0(bool on) { SetRemoveDirectWave(on); }
    void SetTestPhaseFactor(bool on) { SetTestKernel(on); }

    // trunc((max - min) / step + 1); a step that is not above 0, or a count beyond an int,
    // throws std::logic_error.
    int GetColCount() const;
    int GetRowCount() const;

    void MakeScreen() override;
    void Calculate(VqNotifyTerminate& cancel, VqDocScattering& scattering) override;

    long double XMin = -1e-9, XMax = 1e-9;  // metres
    long double YMin = -1e-9, YMax = 1e-9;
    long double Step = 1e-11;
    long double PhaseAngle = 0;  // radians
    long double PhaseTime = 0;   // seconds
    int OutputKind = 0;          // 0 real part, 1 imaginary part, other |psi|^2
    int Plane = 0;               // 0 xy, 1 yz, 2 zx; any other value (-1: none) as xy
    bool RemoveDirectWave = false;
    bool TestKernel = false;
    bool RadialCorrection = false;
};

// Sum over the scatterers j of W of exp(-i k |p - P_j|) / psi0(P_j), psi0 the direct wave of S;
// 0 when psi0 vanishes at a scatterer.
std::complex<long double> NanoTestKernel(const VqVectorFreeElectron& W,
                                         const VqVectorFreeElectron& S, const LDoubleMatrix& p);
