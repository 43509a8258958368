// The initial core state of a photoelectron emitter: one coefficient table per orbital.
#pragma once

#include <vector>

#include "physics/vq_coeff_sh.h"

using VqDocInitialState = std::vector<VqLComplexCoeffSH>;

// Each clears the list and appends the orbitals of one shell (s = sqrt(2) * 0.5, all real).
void SetInitialStateS(VqDocInitialState& states);
void SetInitialStatePReal(VqDocInitialState& states);  // px, py, pz
void SetInitialStateDReal(VqDocInitialState& states);
void SetInitialStateFReal(VqDocInitialState& states);
void SetInitialStatePM(VqDocInitialState& states);  // p-1, p0, p1
void SetInitialStateDM(VqDocInitialState& states);
void SetInitialStateFM(VqDocInitialState& states);
