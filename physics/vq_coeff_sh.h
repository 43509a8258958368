// Tables c(l, m) over l = 0 .. Size_l - 1 and m = -l .. l, stored at position l (l + 1) + m, and
// the evaluation of the associated Legendre functions and the spherical harmonics into them.
// Angles in radians: theta from +z, phi from +x towards +y.
#pragma once

#include <complex>
#include <cstdint>
#include <string>

class VqBarnXml;

class VqLComplexCoeffSH {
public:
    using value_type = std::complex<long double>;

    VqLComplexCoeffSH();
    VqLComplexCoeffSH(const VqLComplexCoeffSH& source);
    ~VqLComplexCoeffSH();
    VqLComplexCoeffSH& operator=(const VqLComplexCoeffSH& source);

    void Allocate(int32_t L);
    // Allocate, with an allocation failure reported as "Cannot allocate memory"; new
    // coefficients are 0.
    void Resize(int32_t L);
    void SetSizeL(int32_t L);
    int32_t GetSizeL() const { return Size_l; }
    int32_t GetSize() const { return Size_l * Size_l; }
    value_type* GetData() { return data; }
    const value_type* GetData() const { return data; }
    int32_t Index(int32_t l, int32_t m) const;
    value_type& At(int32_t l, int32_t m) { return data[Index(l, m)]; }
    const value_type& At(int32_t l, int32_t m) const { return data[Index(l, m)]; }
    void Fill(const value_type& value);
    void Clear();
    void Copy(const VqLComplexCoeffSH& source);
    VqLComplexCoeffSH& operator*=(const value_type& z);

    // Reads or writes the table as the XML element `name`; format "t" (text) or "b" (binary).
    // A block holding other coefficients than its Size_l declares (more elements among them)
    // reads as one zero coefficient and false.
    bool Exchange(VqBarnXml& doc, const std::string& name, const std::string& format);

private:
    value_type* data;
    int32_t Size_l;
};

class VqLDoubleCoeffSH {
public:
    VqLDoubleCoeffSH();
    VqLDoubleCoeffSH(const VqLDoubleCoeffSH&) = delete;
    VqLDoubleCoeffSH& operator=(const VqLDoubleCoeffSH&) = delete;
    ~VqLDoubleCoeffSH();

    void Allocate(int32_t L);
    void SetSizeL(int32_t L);
    int32_t GetSizeL() const { return Size_l; }
    int32_t GetSize() const { return Size_l * Size_l; }
    long double* GetData() { return data; }
    const long double* GetData() const { return data; }
    int32_t Index(int32_t l, int32_t m) const;
    long double& At(int32_t l, int32_t m) { return data[Index(l, m)]; }
    const long double& At(int32_t l, int32_t m) const { return data[Index(l, m)]; }
    void Fill(long double value);
    void Clear();

private:
    long double* data;
    int32_t Size_l;
};

class VqLongCoeffSH {
public:
    VqLongCoeffSH();
    VqLongCoeffSH(const VqLongCoeffSH&) = delete;
    VqLongCoeffSH& operator=(const VqLongCoeffSH&) = delete;
    ~VqLongCoeffSH();

    void Allocate(int32_t L);
    void SetSizeL(int32_t L);
    int32_t GetSize() const { return Size_l * Size_l; }
    int32_t* GetData() { return data; }
    const int32_t* GetData() const { return data; }
    int32_t Index(int32_t l, int32_t m) const;
    int32_t& At(int32_t l, int32_t m) { return data[Index(l, m)]; }
    const int32_t& At(int32_t l, int32_t m) const { return data[Index(l, m)]; }
    void Fill(int32_t value);
    void Clear();

private:
    int32_t* data;
    int32_t Size_l;
};

// P(l, |m|)(cos theta) without the (-1)^m phase, the same for m and -m.
void AssociatedLegendre(VqLDoubleCoeffSH& out, int32_t L, long double theta);
// N(l, m) P(l, |m|)(cos theta), with N from the shared normalisation table.
void NormalizedLegendre(VqLDoubleCoeffSH& out, int32_t L, long double theta);
// e^(i m phi) / sqrt(2 pi).
void AzimuthalHarmonics(VqLComplexCoeffSH& out, int32_t L, long double phi);
// Orthonormal Y(l, m)(theta, phi) with the Condon-Shortley phase.
void SphericalHarmonics(VqLComplexCoeffSH& out, int32_t L, long double theta, long double phi);
// (-i)^n for n >= 0.
std::complex<long double> PowerOfMinusI(int32_t n);
