// The exciting photon: its polarisation vector E and the spherical dipole components
// d(-1) = s (Ex + i Ey), d(0) = Ez, d(+1) = s (-Ex + i Ey), s = sqrt(2) * 0.5.
#pragma once

#include <complex>
#include <vector>

class VqDocPhoton {
public:
    using Complex = std::complex<long double>;

    VqDocPhoton();

    void SetLinearX();
    void SetLinearY();
    void SetCircularPlus();
    void SetCircularMinus();
    // Rotates the present E by the Euler angles (degrees); calling it twice rotates twice.
    void SetEulerAngles(long double alpha, long double beta, long double gamma);
    void UpdateDipoleComponents();

    // d(m) for m = -1, 0, 1; another m throws std::logic_error "Error bad m".
    Complex GetDipoleComponent(int m) const;
    Complex GetEx() const { return E[0]; }
    Complex GetEy() const { return E[1]; }
    Complex GetEz() const { return E[2]; }
    long double GetAlpha() const { return alpha; }
    long double GetBeta() const { return beta; }
    long double GetGamma() const { return gamma; }

private:
    void SetPolarisation(Complex x, Complex y, Complex z);

    long double alpha = 0, beta = 0, gamma = 0;  // degrees, as last given
    Complex E[3];
    std::vector<Complex> dipole;  // m = -1, 0, +1 at 0, 1, 2
};
