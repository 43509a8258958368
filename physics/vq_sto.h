// Free atom (neutral or ionised) from Slater-type orbitals with built-in exponents for Z = 1 to
// 54: orbitals of equal l Schmidt-orthogonalised, the electron density, and the potential as
// Hartree + nuclear + X-alpha exchange.  Atomic units inside; PotentialEV takes metres.
#pragma once

#include <cstdint>
#include <vector>

#include "physics/vq_atom_name.h"

long double Factorial(int32_t n);
// Integral of r^n e^(-x r) over r from 0 to infinity; exactly 0 for x = 0.
long double PowerExpIntegral(int32_t n, long double x);
long double StoNormalisation(int32_t n, long double zeta);

struct TSTO_Orb {
    long double zeta = 0.0L;
    int32_t n = 0;
    int32_t l = 0;
    long double norm = 0.0L;
    long double occupation = 0.0L;
    long double lowerCoeff = 0.0L;
    long double selfCoeff = 0.0L;

    void SetExponent(long double z);
    // r R(r) = norm r^n e^(-zeta r)
    long double Value(long double r) const;
};

class TSTO : public VqAtomName {
public:
    using Shells = std::vector<std::vector<TSTO_Orb>>;

    TSTO();

    // Builds the whole model for Z; on failure the object keeps its previous element.
    void SetAtomicNumber(int32_t Z) override;
    // Ionic charge: positive removes electrons, negative adds them; always starts from the
    // neutral configuration.  On failure the previous occupations stay.
    void SetValence(long double v);
    static bool IsDefined(int32_t Z);
    long double PotentialEV(long double r_metre) const;

    void FillOccupations();
    void LoadSTOData();
    void Orthogonalise();
    long double OrbitalValue(long double r, int32_t n, int32_t l) const;
    long double ElectronDensity(long double r) const;
    long double HartreePotential(long double r) const;
    long double NuclearPotential(long double r) const;
    long double ExchangePotential(long double r) const;
    long double PotentialAU(long double r) const;

    long double GetAlpha() const { return alpha; }
    // Entry 0 is empty; shell n holds the orbitals l = 0 .. n - 1.
    const Shells& GetShells() const { return shells; }

private:
    long double alpha;
    Shells shells;
};
