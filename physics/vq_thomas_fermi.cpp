/*
 * Computes the potential energy of an electron near a screened nucleus as the bare Coulomb energy
 * times a screening factor. SetAtomicNumber must run first, because Potential scales r with the
 * inverse screening length stored there.
 */
#include "physics/vq_thomas_fermi.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr long double kBohrRadius = 5.29177249e-11L;
constexpr long double kCoulombJm = 2.307079576581034e-28L;  // e^2 / (4 pi eps0)
constexpr long double kJouleToEV = 6.241506363094028e18L;   // 1 / e

}  // namespace

VqThomasFermi::VqThomasFermi()
    : coeff{-1.588071022682L,   -0.816847026609L,  -0.0771200126574L, -0.181128590209L,
            -0.414373646095L,   -0.381797258286L,  -0.23397030533L,   -0.103922484132L,
            -0.0288079130864L,  -0.00617628649749L},
      Z(0.0L),
      invScreeningLength(0.0L) {}

void VqThomasFermi::SetAtomicNumber(long double z) {
    Z = z;
    // 2.356194490192345 is 3 pi / 4, so b = 0.8853 a0 / Z^(1/3): about 4.685e-11 m for Z = 1 and
    // half that for Z = 8.
    const long double b = 0.5L * std::pow(2.356194490192345L, 2.0L / 3.0L) * kBohrRadius /
                          std::pow(z, 1.0L / 3.0L);
    invScreeningLength = 1.0L / b;
}

long double VqThomasFermi::Screening(long double x) const {
    if (x <= 0.0L) return 0.0L;
    const long double* c = coeff;
    const long double N = 1.0L + c[0] * x + (4.0L / 3.0L) * std::pow(x, 1.5L) +
                          c[1] * std::pow(x, 2.5L) + c[2] * std::pow(x, 3.0L);
    long double D = 1.0L;
    long double sum = 0.0L;
    // Exponents rise in half steps from x^2.5 (k = 3) to x^5.5 (k = 9).
    for (int k = 3; k <= 9; ++k) sum += c[k] * std::pow(x, k / 2.0L + 1.0L);
    D += sum;
    // Dividing the numerator's c[2] by 144 makes N / D approach 144 / x^3 at large x.
    D += (c[2] / 144.0L) * std::pow(x, 6.0L);
    return N / D;
}

long double VqThomasFermi::Potential(long double r) const {
    if (r <= 0.0L) throw std::logic_error("VqThomasFermi::Potential r_meter under 0");
    const long double x = r * invScreeningLength;
    return Screening(x) * (-Z * kCoulombJm / r);
}

long double VqThomasFermi::PotentialEV(long double r) const { return Potential(r) * kJouleToEV; }
