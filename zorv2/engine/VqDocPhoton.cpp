/*
 * Keeps a complex polarisation vector and the dipole components derived from it, recomputing them
 * after each change of the vector. Both are zero until a polarisation is chosen. Choosing one
 * replaces the vector and with it any earlier rotation, so the Euler angles have to be applied
 * afterwards.
 */
#include "zorv2/engine/VqDocPhoton.h"

#include <cmath>
#include <stdexcept>

#include "vq_lib/vq_lib_matrix.h"

namespace {
const long double s = std::sqrt(2.0L) * 0.5L;
const long double kPi = 3.14159265358979323846264338327950288L;
}  // namespace

VqDocPhoton::VqDocPhoton() : E{0, 0, 0}, dipole(3, Complex(0, 0)) {}

void VqDocPhoton::SetPolarisation(Complex x, Complex y, Complex z)
{
    E[0] = x;
    E[1] = y;
    E[2] = z;
    UpdateDipoleComponents();
}

void VqDocPhoton::SetLinearX() { SetPolarisation(1, 0, 0); }
void VqDocPhoton::SetLinearY() { SetPolarisation(0, 1, 0); }
// Only d(+1) survives: d(-1) = s(-s + s) = 0 and d(+1) = s(s + s) = 1. The minus case gives 1 for
// d(-1) and 0 for d(+1).
void VqDocPhoton::SetCircularPlus() { SetPolarisation(-s, Complex(0, -s), 0); }
void VqDocPhoton::SetCircularMinus() { SetPolarisation(s, Complex(0, -s), 0); }

void VqDocPhoton::SetEulerAngles(long double a, long double b, long double c)
{
    alpha = a;
    beta = b;
    gamma = c;
    const long double degree = kPi * (1 / 180.0L);
    const LDoubleMatrix R = EulerRotationMatrix(alpha * degree, beta * degree, gamma * degree);
    // The rotation matrix is real, so real and imaginary parts can be turned separately and
    // recombined.
    LDoubleMatrix re(3), im(3);
    for (int i = 0; i < 3; ++i) {
        re[i] = E[i].real();
        im[i] = E[i].imag();
    }
    const LDoubleMatrix reRotated = R * re;
    const LDoubleMatrix imRotated = R * im;
    for (int i = 0; i < 3; ++i) E[i] = Complex(reRotated[i], imRotated[i]);
    UpdateDipoleComponents();
}

void VqDocPhoton::UpdateDipoleComponents()
{
    const Complex i(0, 1);
    dipole[0] = s * (E[0] + i * E[1]);
    dipole[1] = E[2];
    dipole[2] = s * (-E[0] + i * E[1]);
}

VqDocPhoton::Complex VqDocPhoton::GetDipoleComponent(int m) const
{
    if (m < -1 || m >= 2) throw std::logic_error("Error bad m");
    return dipole[m + 1];
}
