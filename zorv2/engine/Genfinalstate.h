// Final-state generators of the emitted-wave page: each empties the emitted-wave list and
// appends its waves energy by energy. ratios[i] belongs to energies[i]; a ratio list shorter
// than the energy list throws std::out_of_range and leaves the list as it was.
#pragma once

#include <vector>

#include "zorv2/engine/VqDocInitialState.h"
#include "zorv2/engine/VqDocPhoton.h"
#include "zorv2/engine/VqFinalState.h"

class VqGenFinalState {
public:
    using Energies = std::vector<long double>;

    // One plane wave per energy, direction angles beta and gamma in degrees.
    void GenFinalStateTest(VqListFinalState& list, const Energies& energies,
                           const Energies& ratios, long double beta, long double gamma) const;
    void GenFinalStateSWave(VqListFinalState& list, const Energies& energies,
                            const Energies& ratios) const;
    // The 2l + 1 real waves of one l per energy, m = -l .. l.
    void GenFinalStateLWave(VqListFinalState& list, const Energies& energies,
                            const Energies& ratios, int l) const;
    void GenFinalStateLM(VqListFinalState& list, long double Ek, long double ratio, int l,
                         int m) const;
    // Dipole transition from each initial-state orbital (energy-major order); an initial
    // component l' feeds the channel l' + 1 only.
    void GenFinalStateDipole(VqListFinalState& list, const Energies& energies,
                             const Energies& ratios, const VqDocInitialState& initialStates,
                             const VqDocPhoton& photon) const;
};
