// Screened Coulomb potential of a neutral Thomas-Fermi atom (SI units).
#pragma once

class VqThomasFermi {
public:
    VqThomasFermi();

    void SetAtomicNumber(long double Z);
    // Potential energy in joules; r <= 0 throws "VqThomasFermi::Potential r_meter under 0".
    long double Potential(long double r_metre) const;
    long double PotentialEV(long double r_metre) const;
    // Screening function phi(x) of x = r / b (rational approximation in powers of sqrt(x)).
    long double Screening(long double x) const;

    long double GetInvScreeningLength() const { return invScreeningLength; }

private:
    long double coeff[10];
    long double Z;
    long double invScreeningLength;
};
