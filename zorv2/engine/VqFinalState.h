// The emitted waves: each at one kinetic energy, given by partial-wave coefficients about the
// emitter or as a plane wave with a direction, and each with an intensity ratio.
#pragma once

#include <vector>

#include "physics/vq_coeff_sh.h"

class VqFinalState {
public:
    long double Ek = 0;             // eV; set by a generator or the file reader
    VqLComplexCoeffSH coeff;        // c(l, m) about the emitter
    long double Ratio = 0;          // intensity ratio
    bool IsPlaneWave = false;
    long double PlaneWaveBeta_deg = 0;   // polar angle of the plane wave's direction
    long double PlaneWaveGamma_deg = 0;  // its azimuth
};

using VqListFinalState = std::vector<VqFinalState>;

// The document's emitted-wave list; its order is the emitted-wave index of the scattering data.
using VqDocFinalState = VqListFinalState;
