// Built-in atomic potential table: the spherically symmetric potential V(r) of the neutral atoms
// Z = 1 .. 83 at 130 points evenly spaced in ln r. Lengths in bohr, energies in hartree; the
// lookup's GetPotential takes metres and answers electronvolts.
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

// The lookup: r·V of every row interpolated by the natural cubic spline over the ln r grid,
// −Z below the grid (bare nucleus) and 0 above it. Lookups only read the object, so several
// threads may look up one built object at once; Build must not overlap any other use.
class VqAtomicPotentialParameterEx : public VqAtomicPotentialParameter {
public:
    bool Built = false;
    std::vector<std::vector<long double>> RV;    // RV[i][j] = e^(LnR[j]) · V[i][j], hartree·bohr
    std::vector<std::vector<long double>> RV2;   // spline second derivatives of every RV row

    // Fills the table, derives RV and sets up the spline of every row; later calls do nothing.
    void Build();
    // V(r) in hartree of element Z at r bohr. Z outside 1 .. 83 ("Numerical potential is not
    // defined at this atomic number"), r not above 0 and an object not built throw
    // std::logic_error.
    long double GetPotentialAU(int Z, long double r) const;
    // V(r) in eV of element Z at r metres.
    long double GetPotential(int Z, long double r) const;

    static constexpr int kMinZ = 1;
    static constexpr int kMaxZ = 83;
};
