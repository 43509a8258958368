// Spherical Bessel functions j_l and spherical Neumann functions n_l of one real argument for all
// orders up to a highest one, with their derivatives and the spherical Hankel functions
// h+_l = j_l + i n_l and h-_l = j_l - i n_l.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

class VqSphericalBessel {
public:
    VqSphericalBessel();

    void Reset();
    // n orders are usable (l = 0 .. n - 1); order n is computed as well for the derivatives.
    void Calculate(int32_t n, long double x);

    void GetBesselJ(std::vector<long double>& out) const;
    void GetBesselJDerivative(std::vector<long double>& out) const;
    void GetNeumannDerivative(std::vector<long double>& out) const;
    void GetHankel(std::vector<std::complex<long double>>& hplus,
                   std::vector<std::complex<long double>>& hminus) const;
    void GetHankelDerivative(std::vector<std::complex<long double>>& hplus,
                             std::vector<std::complex<long double>>& hminus) const;

private:
    void ComputeTables(int32_t N, long double x);

    int32_t lmax;
    long double x;
    // Entry i holds order l = i - 1 (l = -1 .. lmax + 1).
    std::vector<long double> j;
    std::vector<long double> n;
};
