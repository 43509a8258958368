// Binomial coefficients, Clebsch-Gordan coefficients (Condon-Shortley phase), Gaunt
// coefficients of the spherical harmonics, and the length of a 3-vector.
#pragma once

#include <cstdint>

class LDoubleMatrix;

// a! / (b! (a - b)!); 1 when a <= b.
long double FactorialRatio(int32_t a, int32_t b);
// <j1 m1 j2 m2 | J M>; arguments are whole numbers with |m1| <= j1, |m2| <= j2, |M| <= J.
long double ClebschGordan(long double j1, long double m1, long double j2, long double m2,
                          long double J, long double M);
// Integral over the unit sphere of Y(l1, m1) Y(l2, m2) conj(Y(L, M)).
long double GauntCoefficient(long double L, long double M, long double l1, long double m1,
                             long double l2, long double m2);
long double VectorNorm3(const LDoubleMatrix& v);
