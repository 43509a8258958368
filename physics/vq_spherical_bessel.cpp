// j_l comes from a downward (Miller) recurrence normalised by the Wronskian, or from power series
// where n_l overflows; n_l always from the upward recurrence.  The order of every operation is
// fixed so that values are reproducible bit for bit.
#include "physics/vq_spherical_bessel.h"

#include <cmath>
#include <limits>

namespace {

constexpr long double EPS = 1e-18L;
constexpr long double TINY = 1e-74L;
constexpr long double BIG = 1e55L;
constexpr long double SERIES_LIMIT = 0.1L;
constexpr int SERIES_TERMS = 11;

struct SeriesCoefficients {
    long double s[SERIES_TERMS];  // sin x / x = sum s_k x^(2k)
    long double t[SERIES_TERMS];  // j_1(x) = sum t_k x^(2k+1)
};

// Built once on first use; a function-local static is initialised exactly once even when two
// threads make their first calculation together.
const SeriesCoefficients& Coefficients() {
    static const SeriesCoefficients table = [] {
        SeriesCoefficients c{};
        long double invFactorial[23];
        invFactorial[0] = 1.0L;
        for (int k = 1; k <= 22; ++k) invFactorial[k] = invFactorial[k - 1] / k;
        for (int k = 0; k < SERIES_TERMS; ++k) {
            const long double sign = (k % 2 == 0) ? 1.0L : -1.0L;
            c.s[k] = sign * invFactorial[2 * k + 1];
            // (2k + 2) / (2k + 3)! written with factorials up to 22 only.
            c.t[k] = sign * (2 * k + 2) * invFactorial[2 * k + 2] / (2 * k + 3);
        }
        return c;
    }();
    return table;
}

}  // namespace

VqSphericalBessel::VqSphericalBessel() : lmax(-1), x(0.0L) {}

void VqSphericalBessel::Reset() {
    j.clear();
    n.clear();
    lmax = -1;
}

void VqSphericalBessel::Calculate(int32_t count, long double arg) {
    Reset();
    lmax = count - 1;
    x = arg;
    const std::size_t size = lmax + 3 > 0 ? static_cast<std::size_t>(lmax + 3) : 0;
    j.assign(size, 0.0L);
    n.assign(size, 0.0L);
    ComputeTables(lmax + 1, arg);
}

void VqSphericalBessel::ComputeTables(int32_t N, long double xv) {
    if (N < 0) return;
    long double* J = j.data() + 1;  // J[l], l = -1 .. N
    long double* Y = n.data() + 1;

    // The recurrences below end only when n_l grows; an argument that is not a number would
    // never let them end.
    if (!std::isfinite(xv)) {
        for (int32_t l = 0; l <= N; ++l) J[l] = Y[l] = std::numeric_limits<long double>::quiet_NaN();
        return;
    }

    if (std::fabs(xv) <= EPS) {
        for (int32_t l = 0; l <= N; ++l) {
            J[l] = 0.0L;
            Y[l] = BIG;
        }
        J[0] = 1.0L;
        return;
    }

    const double xd = static_cast<double>(xv);
    const long double c = std::cos(xd);
    long double s = std::sin(xd);
    const long double CX = c / xv;

    long double j0;
    long double j1;
    if (xv < SERIES_LIMIT) {
        const SeriesCoefficients& coef = Coefficients();
        const long double x2 = xv * xv;
        long double power = 1.0L;  // x^(2k)
        j0 = 0.0L;
        j1 = 0.0L;
        for (int k = 0; k < SERIES_TERMS; ++k) {
            const long double term = coef.s[k] * power;
            j0 += term;
            j1 += coef.t[k] * power * xv;
            if (std::fabs(term) <= EPS) break;
            power *= x2;
        }
        s = xv * j0;
    } else {
        j0 = s / xv;
        j1 = j0 / xv - CX;
    }
    const long double n0 = -CX;
    const long double n1 = n0 / xv - j0;
    J[0] = j0;
    Y[0] = n0;
    if (N == 0) return;
    J[1] = j1;
    Y[1] = n1;
    if (N == 1) return;

    // Upward recurrence for n_l; it also finds the start order of the Miller recurrence, where
    // n_l has grown by 1/EPS beyond order N.
    long double nPrev = n0;
    long double nCur = n1;
    long double W = 0.0L;
    int32_t overflowOrder = -1;
    int32_t K = 0;
    for (int32_t k = 1;; ++k) {
        const long double nNext = (static_cast<long double>(2 * k + 1) / xv) * nCur - nPrev;
        const int32_t m = k + 1;
        if (std::fabs(nNext) >= BIG) {
            overflowOrder = m;
            break;
        }
        const long double Z = std::fabs(nCur) + std::fabs(nNext);
        nPrev = nCur;
        nCur = nNext;
        if (m <= N) {
            Y[m] = nNext;
            W = Z;
            continue;
        }
        if (W / Z <= EPS) {
            K = k;
            break;
        }
    }

    if (overflowOrder < 0) {
        // Miller recurrence from far above N, normalised by the Wronskian.  Only u_k and
        // u_(k+1) are needed at each step; at the end they are u_0 and u_1.
        long double uNext = 1.0L;  // u_(k+1)
        long double u = 1.0L;      // u_k
        if (K <= N) J[K] = u;
        for (int32_t k = K; k >= 1; --k) {
            const long double uPrev = (static_cast<long double>(2 * k + 1) / xv) * u - uNext;
            if (k - 1 <= N) J[k - 1] = uPrev;
            uNext = u;
            u = uPrev;
        }
        const long double D = (xv * s + c) * u - xv * c * uNext;
        for (int32_t l = 0; l <= N; ++l) J[l] = J[l] / D;
        return;
    }

    // n_m overflowed: j_m and j_(m-1) by their power series, then downward.
    int32_t m = overflowOrder;
    if (m < N) {
        for (int32_t l = m + 1; l <= N; ++l) J[l] = 0.0L;
        for (int32_t l = m; l <= N; ++l) Y[l] = BIG;
    } else if (m == N) {
        Y[N] = BIG;
    } else {
        m = N;
    }
    const long double h = xv / 2.0L;
    const long double h2 = h * h;
    long double aPrev = 1.0L;  // product up to m - 1
    for (int32_t k = 1; k <= m - 1; ++k) aPrev *= h / (k + 0.5L);
    const long double a = aPrev * (h / (m + 0.5L));
    long double p = 1.0L;
    long double q = 1.0L;
    long double sumP = 1.0L;
    long double sumQ = 1.0L;
    for (int32_t k = 1;; ++k) {
        p = -p * h2 / k / (m + k + 0.5L);
        q = -q * h2 / k / (m + k - 0.5L);
        sumP += p;
        sumQ += q;
        if (!(std::fabs(a * p) > TINY)) break;
    }
    J[m] = a * sumP;
    J[m - 1] = aPrev * sumQ;
    for (int32_t k = m - 1; k >= 1; --k)
        J[k - 1] = (static_cast<long double>(2 * k + 1) / xv) * J[k] - J[k + 1];
}

void VqSphericalBessel::GetBesselJ(std::vector<long double>& out) const {
    out.assign(lmax + 1 > 0 ? static_cast<std::size_t>(lmax + 1) : 0, 0.0L);
    for (int32_t l = 0; l <= lmax; ++l) out[l] = j[l + 1];
}

namespace {

// f'_l = (l / x) f_l - f_(l+1); for l = 0 the first term is exactly 0, also at x = 0.
void Derivative(const std::vector<long double>& f, int32_t lmax, long double x,
                std::vector<long double>& out) {
    out.assign(lmax + 1 > 0 ? static_cast<std::size_t>(lmax + 1) : 0, 0.0L);
    for (int32_t l = 0; l <= lmax; ++l) {
        const long double first = (l == 0) ? 0.0L : (static_cast<long double>(l) / x) * f[l + 1];
        out[l] = first - f[l + 2];
    }
}

}  // namespace

void VqSphericalBessel::GetBesselJDerivative(std::vector<long double>& out) const {
    Derivative(j, lmax, x, out);
}

void VqSphericalBessel::GetNeumannDerivative(std::vector<long double>& out) const {
    Derivative(n, lmax, x, out);
}

void VqSphericalBessel::GetHankel(std::vector<std::complex<long double>>& hplus,
                                  std::vector<std::complex<long double>>& hminus) const {
    // Every entry is written below; resize keeps the caller's storage.
    const std::size_t size = lmax + 1 > 0 ? static_cast<std::size_t>(lmax + 1) : 0;
    hplus.resize(size);
    hminus.resize(size);
    for (int32_t l = 0; l <= lmax; ++l) {
        hplus[l] = std::complex<long double>(j[l + 1], n[l + 1]);
        hminus[l] = std::complex<long double>(j[l + 1], -n[l + 1]);
    }
}

void VqSphericalBessel::GetHankelDerivative(std::vector<std::complex<long double>>& hplus,
                                            std::vector<std::complex<long double>>& hminus) const {
    std::vector<long double> dj;
    std::vector<long double> dn;
    GetBesselJDerivative(dj);
    GetNeumannDerivative(dn);
    hplus.assign(dj.size(), {});
    hminus.assign(dj.size(), {});
    for (std::size_t l = 0; l < dj.size(); ++l) {
        hplus[l] = std::complex<long double>(dj[l], dn[l]);
        hminus[l] = std::complex<long double>(dj[l], -dn[l]);
    }
}
