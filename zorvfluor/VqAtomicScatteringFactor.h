// X-ray atomic scattering factors f0(s) in the four-Gaussian form c + sum a_i exp(-b_i s^2),
// s = sin(theta/2) / lambda in 1/angstrom, listed by atomic number. Only oxygen and iron carry
// coefficients; they serve the test plot of the main window.
#pragma once

#include <vector>

class VqAtomicScatteringFactor {
public:
    // In the order of the published tables: a1, b1, a2, b2, a3, b3, a4, b4, c.
    void SetCoefficients(long double a1, long double b1, long double a2, long double b2,
                         long double a3, long double b3, long double a4, long double b4,
                         long double c);

    std::vector<long double> a;  // a1 .. a4
    std::vector<long double> b;  // b1 .. b4, angstrom^2
    long double c = 0;
};

// Entry Z is the element of atomic number Z, Z = 0 .. 82.
class VqListAtomicScatteringFactor : public std::vector<VqAtomicScatteringFactor> {
public:
    VqListAtomicScatteringFactor();

    // f0 of element Z at s (1/angstrom). Z outside the list throws std::out_of_range
    // "invalid vector<T> subscript"; an element without coefficients throws
    // std::logic_error "ERROR: This element is not implimented.".
    long double Value(int Z, long double s) const;

    // The entry of Z with the index tested against the list size.
    const VqAtomicScatteringFactor& Entry(int Z) const;
};
