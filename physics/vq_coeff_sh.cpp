// Coefficient tables over (l, m) and the spherical-harmonic evaluation.  The normalisation
// factors N(l, m) live in process-wide tables that only grow: a larger L builds a new table
// (whose first factors equal the old ones) and publishes it through an atomic pointer, so
// readers take no lock; the tables are kept until the process ends.
#include "physics/vq_coeff_sh.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

#include "vq_lib/vq_lib_binary_data_to_text.h"
#include "vq_lib/vq_lib_read_memory.h"
#include "vq_lib/vq_lib_xml.h"

static_assert(std::endian::native == std::endian::little,
              "the binary coefficient block is stored little-endian");

namespace {

std::size_t ElementCount(int32_t L) {
    return static_cast<std::size_t>(static_cast<int64_t>(L) * static_cast<int64_t>(L));
}

int32_t CheckedIndex(int32_t l, int32_t m, int32_t Size_l) {
    if (l < 0) throw std::logic_error("Illegal l value");
    if (l >= Size_l) throw std::logic_error("Illegal l value");
    if (l < std::abs(m)) throw std::logic_error("Illegal m value");
    return l * (l + 1) + m;
}

// The new buffer is obtained before the old one is freed, so a failed allocation leaves the
// table as it was.
template <typename T>
void AllocateTable(T*& data, int32_t& Size_l, int32_t L, bool translateFailure) {
    if (L < 0) throw std::logic_error("Error");
    if (L == Size_l) return;
    T* fresh = nullptr;
    if (L > 0) {
        if (translateFailure) {
            try {
                fresh = new T[ElementCount(L)];
            } catch (const std::bad_alloc&) {
                throw std::logic_error("Cannot allocate memory");
            }
        } else {
            fresh = new T[ElementCount(L)];
        }
    }
    delete[] data;
    data = fresh;
    Size_l = L;
}

template <typename T>
void FillTable(T* data, int32_t Size_l, const T& value) {
    const std::size_t count = ElementCount(Size_l);
    for (std::size_t i = 0; i < count; ++i) data[i] = value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// VqLComplexCoeffSH

VqLComplexCoeffSH::VqLComplexCoeffSH() : data(nullptr), Size_l(0) {}

VqLComplexCoeffSH::VqLComplexCoeffSH(const VqLComplexCoeffSH& source)
    : data(nullptr), Size_l(0) {
    Copy(source);
}

VqLComplexCoeffSH::~VqLComplexCoeffSH() { delete[] data; }

VqLComplexCoeffSH& VqLComplexCoeffSH::operator=(const VqLComplexCoeffSH& source) {
    if (data != source.data) Copy(source);
    return *this;
}

void VqLComplexCoeffSH::Allocate(int32_t L) { AllocateTable(data, Size_l, L, false); }

// std::complex elements are value-initialised to 0 by new[].
void VqLComplexCoeffSH::Resize(int32_t L) { AllocateTable(data, Size_l, L, true); }

void VqLComplexCoeffSH::SetSizeL(int32_t L) {
    Allocate(L);
    Clear();
}

int32_t VqLComplexCoeffSH::Index(int32_t l, int32_t m) const { return CheckedIndex(l, m, Size_l); }

void VqLComplexCoeffSH::Fill(const value_type& value) { FillTable(data, Size_l, value); }

void VqLComplexCoeffSH::Clear() { Fill(value_type(0.0L, 0.0L)); }

void VqLComplexCoeffSH::Copy(const VqLComplexCoeffSH& source) {
    if (data == source.data) return;
    Allocate(source.Size_l);
    const std::size_t count = ElementCount(Size_l);
    for (std::size_t i = 0; i < count; ++i) data[i] = source.data[i];
}

VqLComplexCoeffSH& VqLComplexCoeffSH::operator*=(const value_type& z) {
    const std::size_t count = ElementCount(Size_l);
    for (std::size_t i = 0; i < count; ++i) data[i] *= z;
    return *this;
}

// The block: "Size_l", then either "Value" (one "l" per l holding one "m" per m with "r" and
// "i") or "base64" (real and imaginary parts of every coefficient in storage order as
// little-endian IEEE doubles).
bool VqLComplexCoeffSH::Exchange(VqBarnXml& doc, const std::string& name,
                                 const std::string& format) {
    if (!doc.OpenRack(name)) return false;
    if (doc.GetMode() == "w") {
        int32_t L = Size_l;
        doc.ExchangeLong("Size_l", L, 0);
        if (format == "t") {
            doc.OpenRack("Value");
            for (int32_t l = 0; l < Size_l; ++l) {
                doc.OpenRack("l");
                for (int32_t m = -l; m <= l; ++m) {
                    doc.OpenRack("m");
                    long double re = At(l, m).real();
                    long double im = At(l, m).imag();
                    doc.ExchangeLongDouble("r", re, 0.0L);
                    doc.ExchangeLongDouble("i", im, 0.0L);
                    doc.CloseRack("m");
                }
                doc.CloseRack("l");
            }
            doc.CloseRack("Value");
        } else if (format == "b") {
            const std::size_t count = ElementCount(Size_l);
            std::vector<unsigned char> bytes(16 * count);
            for (std::size_t i = 0; i < count; ++i) {
                const double parts[2] = {static_cast<double>(data[i].real()),
                                         static_cast<double>(data[i].imag())};
                std::memcpy(bytes.data() + 16 * i, parts, 16);
            }
            std::string text;
            VqBinaryDataToText().Encode(bytes.data(), bytes.size(), text, true);
            doc.ExchangeText("base64", text, "");
        } else {
            throw std::logic_error("Write Format Error");
        }
        doc.CloseRack(name);
        return true;
    }

    int32_t L = 0;
    doc.ExchangeLong("Size_l", L, 0);
    if (L < 0) throw std::logic_error("Error");
    // The coefficients are taken from the file first; the table is sized only for what the file
    // holds, so a large Size_l over a few values never takes memory.
    std::vector<value_type> values;
    std::string text;
    bool damaged = false;
    // A further element than Size_l declares would shift every coefficient after it.
    auto surplus = [&doc](const char* element) {
        if (!doc.OpenRack(element)) return false;
        doc.CloseRack(element);
        return true;
    };
    if (doc.OpenRack("Value")) {
        for (int32_t l = 0; l < L && !damaged; ++l) {
            // A missing "l" or "m" fails with the container's tag-name error.
            if (!doc.OpenRack("l")) doc.CloseRack("m");
            for (int32_t m = -l; m <= l; ++m) {
                if (!doc.OpenRack("m")) doc.CloseRack("m");
                long double re = 0.0L;
                long double im = 0.0L;
                doc.ExchangeLongDouble("r", re, 0.0L);
                doc.ExchangeLongDouble("i", im, 0.0L);
                RequireFinite(re, name);
                RequireFinite(im, name);
                values.emplace_back(re, im);
                doc.CloseRack("m");
            }
            damaged = surplus("m");
            doc.CloseRack("l");
        }
        damaged = damaged || surplus("l");
        doc.CloseRack("Value");
    } else if (doc.ExchangeText("base64", text, "")) {
        std::vector<unsigned char> bytes;
        uint32_t count = 0;
        VqBinaryDataToText().Decode(text, bytes, count, true);
        if (count % 16 != 0 || count / 16 != ElementCount(L)) {
            damaged = true;
        } else {
            values.reserve(ElementCount(L));
            for (std::size_t i = 0; i < ElementCount(L); ++i) {
                double parts[2];
                std::memcpy(parts, bytes.data() + 16 * i, 16);
                RequireFinite(parts[0], name);
                RequireFinite(parts[1], name);
                values.emplace_back(parts[0], parts[1]);
            }
        }
    } else {
        // Sizes only: zero coefficients, but never more of them than the block has characters,
        // so that a few bytes never declare gigabytes.
        damaged = ElementCount(L) > doc.GetContentSize();
        if (!damaged) values.assign(ElementCount(L), value_type(0.0L, 0.0L));
    }
    if (damaged) {
        // Other coefficients than Size_l announces: one zero coefficient, and false.
        SetSizeL(1);
        doc.CloseRack(name);
        return false;
    }
    TakeReadMemory(values.size() * sizeof(value_type), [&] { SetSizeL(L); });
    std::copy(values.begin(), values.end(), data);
    doc.CloseRack(name);
    return true;
}

// ---------------------------------------------------------------------------------------------
// VqLDoubleCoeffSH

VqLDoubleCoeffSH::VqLDoubleCoeffSH() : data(nullptr), Size_l(0) {}

VqLDoubleCoeffSH::~VqLDoubleCoeffSH() { delete[] data; }

void VqLDoubleCoeffSH::Allocate(int32_t L) { AllocateTable(data, Size_l, L, true); }

void VqLDoubleCoeffSH::SetSizeL(int32_t L) {
    Allocate(L);
    Clear();
}

int32_t VqLDoubleCoeffSH::Index(int32_t l, int32_t m) const { return CheckedIndex(l, m, Size_l); }

void VqLDoubleCoeffSH::Fill(long double value) { FillTable(data, Size_l, value); }

void VqLDoubleCoeffSH::Clear() { Fill(0.0L); }

// ---------------------------------------------------------------------------------------------
// VqLongCoeffSH

VqLongCoeffSH::VqLongCoeffSH() : data(nullptr), Size_l(0) {}

VqLongCoeffSH::~VqLongCoeffSH() { delete[] data; }

void VqLongCoeffSH::Allocate(int32_t L) { AllocateTable(data, Size_l, L, true); }

void VqLongCoeffSH::SetSizeL(int32_t L) {
    Allocate(L);
    Clear();
}

int32_t VqLongCoeffSH::Index(int32_t l, int32_t m) const { return CheckedIndex(l, m, Size_l); }

void VqLongCoeffSH::Fill(int32_t value) { FillTable(data, Size_l, value); }

void VqLongCoeffSH::Clear() { Fill(0); }

// ---------------------------------------------------------------------------------------------
// Legendre functions and spherical harmonics

namespace {

std::mutex& NormalizationMutex() {
    static std::mutex mutex;
    return mutex;
}

std::atomic<const VqLDoubleCoeffSH*>& CurrentNormalization() {
    static std::atomic<const VqLDoubleCoeffSH*> current{nullptr};
    return current;
}

void BuildNormalization(VqLDoubleCoeffSH& N, int32_t L);

// A table of at least L factors; readers of an older table keep it valid.
const VqLDoubleCoeffSH& LegendreNormalization(int32_t L) {
    const VqLDoubleCoeffSH* t = CurrentNormalization().load(std::memory_order_acquire);
    if (t && t->GetSizeL() >= L) return *t;
    std::lock_guard<std::mutex> lock(NormalizationMutex());
    static std::vector<std::unique_ptr<VqLDoubleCoeffSH>> tables;
    t = CurrentNormalization().load(std::memory_order_acquire);
    if (t && t->GetSizeL() >= L) return *t;
    auto table = std::make_unique<VqLDoubleCoeffSH>();
    BuildNormalization(*table, L);
    tables.push_back(std::move(table));
    CurrentNormalization().store(tables.back().get(), std::memory_order_release);
    return *tables.back();
}

void BuildNormalization(VqLDoubleCoeffSH& N, int32_t L) {
    N.SetSizeL(L);
    if (L == 0) return;
    N.At(0, 0) = 1.0L;
    for (int32_t l = 0; l <= L - 2; ++l)
        N.At(l + 1, -(l + 1)) =
            std::sqrt(1.0L / (static_cast<long double>(2 * l + 1) * (2 * l + 2))) * N.At(l, -l);
    for (int32_t l = 0; l <= L - 2; ++l)
        for (int32_t m = 0; m <= l; ++m)
            N.At(l + 1, -m) = std::sqrt(static_cast<long double>(l - m + 1) /
                                        static_cast<long double>(m + l + 1)) *
                              N.At(l, -m);
    for (int32_t l = 0; l <= L - 1; ++l) {
        const long double f = std::sqrt(static_cast<long double>(2 * l + 1) * 0.5L);
        for (int32_t m = 0; m <= l; ++m) N.At(l, -m) = N.At(l, -m) * f;
    }
    for (int32_t l = 1; l <= L - 1; ++l)
        for (int32_t m = 1; m <= l; ++m)
            N.At(l, m) = (m % 2 == 0) ? N.At(l, -m) : -N.At(l, -m);
}

}  // namespace

// The inner loops index the buffer directly (position l (l + 1) + m); the bounds are those of
// the table just sized.
void AssociatedLegendre(VqLDoubleCoeffSH& table, int32_t L, long double theta) {
    table.SetSizeL(L);
    if (L <= 0) return;
    long double* P = table.GetData();
    auto at = [](int32_t l, int32_t m) { return l * (l + 1) + m; };
    const long double s = std::sin(theta);
    const long double c = std::cos(theta);
    P[0] = 1.0L;
    for (int32_t l = 0; l <= L - 2; ++l)
        P[at(l + 1, l + 1)] = s * static_cast<long double>(2 * l + 1) * P[at(l, l)];
    for (int32_t l = 0; l <= L - 2; ++l)
        P[at(l + 1, l)] = c * static_cast<long double>(2 * l + 1) * P[at(l, l)];
    for (int32_t l = 2; l <= L - 1; ++l)
        for (int32_t m = 0; m <= l - 2; ++m)
            P[at(l, m)] = (c * static_cast<long double>(2 * l - 1) * P[at(l - 1, m)] -
                           static_cast<long double>(l + m - 1) * P[at(l - 2, m)]) /
                          static_cast<long double>(l - m);
    for (int32_t l = 1; l <= L - 1; ++l)
        for (int32_t m = -l; m <= -1; ++m) P[at(l, m)] = P[at(l, -m)];
}

void NormalizedLegendre(VqLDoubleCoeffSH& out, int32_t L, long double theta) {
    // The tables only grow, and their first L^2 factors never change.
    AssociatedLegendre(out, L, theta);
    const VqLDoubleCoeffSH& N = LegendreNormalization(L);
    const long double* n = N.GetData();
    long double* p = out.GetData();
    const std::size_t count = ElementCount(out.GetSizeL());
    for (std::size_t i = 0; i < count; ++i) p[i] *= n[i];
}

void AzimuthalHarmonics(VqLComplexCoeffSH& out, int32_t L, long double phi) {
    out.SetSizeL(L);
    const long double g = 1.0L / std::sqrt(6.283185307179586L);
    for (int32_t m = 0; m <= L - 1; ++m) {
        const long double cm = std::cos(m * phi);
        const long double sm = std::sin(m * phi);
        for (int32_t l = m; l <= L - 1; ++l) {
            out.At(l, m) = std::complex<long double>(g * cm, g * sm);
            out.At(l, -m) = std::complex<long double>(g * cm, -(g * sm));
        }
    }
}

void SphericalHarmonics(VqLComplexCoeffSH& out, int32_t L, long double theta, long double phi) {
    // The Legendre table of each thread is kept for its next call (no allocation while L stays).
    thread_local VqLDoubleCoeffSH table;
    NormalizedLegendre(table, L, theta);
    out.SetSizeL(L);
    const long double* t = table.GetData();
    std::complex<long double>* Y = out.GetData();
    auto at = [](int32_t l, int32_t m) { return l * (l + 1) + m; };
    const long double g = 1.0L / std::sqrt(6.283185307179586L);
    for (int32_t l = 0; l <= L - 1; ++l) Y[at(l, 0)] = std::complex<long double>(t[at(l, 0)] * g, 0.0L);
    for (int32_t m = 1; m <= L - 1; ++m) {
        const long double a = g * std::cos(m * phi);
        const long double b = g * std::sin(m * phi);
        for (int32_t l = m; l <= L - 1; ++l) {
            const long double tp = t[at(l, m)];
            const long double tm = t[at(l, -m)];
            Y[at(l, m)] = std::complex<long double>(tp * a, tp * b);
            Y[at(l, -m)] = std::complex<long double>(tm * a, -(tm * b));
        }
    }
}

std::complex<long double> PowerOfMinusI(int32_t n) {
    switch (n % 4) {
        case 0: return {1.0L, 0.0L};
        case 1: return {0.0L, -1.0L};
        case 2: return {-1.0L, 0.0L};
        default: return {0.0L, 1.0L};
    }
}
