// Built-in atomic potential table: the spherically symmetric potential V(r) of the neutral atoms
// Z = 1 .. 83 at 130 points evenly spaced in ln r. Lengths in bohr, energies in hartree.
#pragma once

#include <vector>

// The raw table. Filled by FillTable; a plain value type (copy and assignment member by member).
class VqAtomicPotentialParameter {
public:
    std::vector<long double> LnR;             // x_j = ln(r_j / 1 bohr) = −8.0 + 0.1·j, j = 0 .. 129
    std::vector<std::vector<long double>> V;  // V[Z − 1][j] = V(r_j), hartree

    // Sizes LnR (130) and V (83 × 130) and stores the compiled-in constants.
    void FillTable();
};
