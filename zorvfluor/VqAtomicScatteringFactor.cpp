/*
 * Evaluates f0 as a constant plus four Gaussians in s, from coefficients kept in a vector indexed
 * by atomic number. The list's constructor fills two entries; Value goes through Entry for the
 * range check and then tells a filled entry from a blank one by whether its vector a is empty.
 */
#include "zorvfluor/VqAtomicScatteringFactor.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

void VqAtomicScatteringFactor::SetCoefficients(long double a1, long double b1, long double a2,
                                               long double b2, long double a3, long double b3,
                                               long double a4, long double b4, long double c0)
{
    a = {a1, a2, a3, a4};
    b = {b1, b2, b3, b4};
    c = c0;
}

VqListAtomicScatteringFactor::VqListAtomicScatteringFactor() : std::vector<VqAtomicScatteringFactor>(83)
{
    // Cromer-Mann coefficients, International Tables for Crystallography Vol. C, Table 6.1.1.4.
    (*this)[8].SetCoefficients(3.0485L, 13.2771L, 2.2868L, 5.7011L, 1.5463L, 0.3239L, 0.8670L,
                               32.9089L, 0.2508L);
    (*this)[26].SetCoefficients(11.7695L, 4.7611L, 7.3573L, 0.3072L, 3.5222L, 15.3535L, 2.3045L,
                                76.8805L, 1.0369L);
}

const VqAtomicScatteringFactor& VqListAtomicScatteringFactor::Entry(int Z) const
{
    if (Z < 0 || static_cast<std::size_t>(Z) >= size())
        throw std::out_of_range("invalid vector<T> subscript");
    return (*this)[static_cast<std::size_t>(Z)];
}

long double VqListAtomicScatteringFactor::Value(int Z, long double s) const
{
    const VqAtomicScatteringFactor& f = Entry(Z);
    if (f.a.empty()) throw std::logic_error("ERROR: This element is not implimented.");
    // At s = 0 each exponential is 1, so iron gives 1.0369 + 11.7695 + 7.3573 + 3.5222 + 2.3045 =
    // 25.9904, close to its 26 electrons.
    long double f0 = f.c;
    for (std::size_t i = 0; i < 4; ++i) f0 += f.a[i] * std::exp(-f.b[i] * s * s);
    return f0;
}
