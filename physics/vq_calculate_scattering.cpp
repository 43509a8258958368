/*
 * Integrates the radial equation of one atom outward in ln r and turns the solution at its outer
 * end into one scattering factor per partial wave. InitPotential selects the curve, SolveInside
 * chooses the number of waves and fills LnX, F and DFDLnX, LnInsideCalculate01 derives P and
 * DPDLnX from them, and CalculatePhaseShift fills S from their last point. InsideSolved and
 * ConvertedToP guard this order. Truncation by phase shift comes after S is filled, because it
 * reads S for every wave in P.
 */
#include "physics/vq_calculate_scattering.h"

#include <cmath>
#include <stdexcept>

#include "physics/vq_free_electron.h"
#include "physics/vq_spherical_bessel.h"
#include "physics/vq_worker_pool.h"

namespace {
constexpr long double kElectronMass = 9.1093897e-31L;    // kg
constexpr long double kElementaryCharge = 1.60217733e-19L;  // C
constexpr long double kHbar = 1.054572669125102e-34L;    // J s
constexpr long double kPi = 3.141592653589793238462643383279502884L;
}  // namespace

void VqLnAtomicPotentialC::Derivatives(long double x, const LDoubleMatrix& y, LDoubleMatrix& dy)
{
    if (Potential == nullptr) throw std::logic_error("Error");
    // The pairs are read and written in place: y and dy are column vectors of one shape whose
    // row index begins at 1, so y[i] lies at data[i - 1].
    if (y.GetColSize() != 1 || y.GetRowBegin() != 1 || dy.GetColSize() != 1 || dy.GetRowBegin() != 1 ||
        dy.GetRowSize() != y.GetRowSize())
        throw std::logic_error("ERROR: y and dy are not column vectors from row 1");
    // V and e^(2x) depend on x alone, so one evaluation serves all partial waves.
    const long double V = Potential->ValueAt(x);
    const long double exp2x = std::exp(2.0L * x);
    const int pairs = y.GetRowSize() / 2;
    const long double* yv = y.GetData();
    long double* dyv = dy.GetData();
    for (int l = 0; l < pairs; ++l) {
        const long double f = yv[2 * l];
        const long double df = yv[2 * l + 1];
        dyv[2 * l] = df;
        // The charge factor turns V - Energy from eV into joules, and exp2x is the r² that appears
        // when differentiating by ln r. There is no l(l+1) term because the factor r^l split off
        // from f cancels it.
        dyv[2 * l + 1] = f * (V - Energy) * kElementaryCharge * kElectronMass / (kHbar * kHbar) * exp2x * 2.0L -
                         (2 * l + 1) * df;
    }
}

void VqLnAtomicPotentialC::CheckPotential() const
{
    if (Potential == nullptr) throw std::logic_error("Error");
    CheckPotentialCurve(*Potential);
}

void VqLnAtomicPotentialC::InitialValues(long double& x0, LDoubleMatrix& y0, LDoubleMatrix& /*dy0*/,
                                         long double& h)
{
    // Must come first: the code below reads lnR[0] and lnR[1], which exist only in a curve of at
    // least two points.
    CheckPotential();
    x0 = Potential->lnR[0];
    for (int i = y0.GetRowBegin(); i + 1 <= y0.GetRowEnd(); i += 2) {
        y0[i] = 1.0L;
        y0[i + 1] = 0.0L;
    }
    h = Potential->lnR[1] - Potential->lnR[0];
    Potential->PrepareSpline();
}

void VqLnAtomicPotentialC::SetPotential(VqMapAPotential& map, const std::string& atomName)
{
    Potential = &FindAtomPotential(map, atomName);
}

int VqLnAtomicPotentialC::GetGridSize() const { return Potential ? Potential->GetSize() : 0; }

long double VqLnAtomicPotentialC::GetLastLnR() const
{
    CheckPotential();
    return Potential->GetLastLnR();
}

long double VqLnAtomicPotentialC::GetMuffinTinRadius() const
{
    CheckPotential();
    return Potential->GetMuffinTinRadius();
}

void VqCalculateScattering::InitPotential(const std::string& atomName, VqMapAPotential& map)
{
    Func.SetPotential(map, atomName);
}

void VqCalculateScattering::SolveInside(long double E, int& L_out)
{
    L = GetPartialWaveCount(E);
    L_out = L;
    LnInsideCalculate00(E, L);
}

long double VqCalculateScattering::GetMuffinTinRadius() const
{
    // The number of partial waves grows in proportion to this radius, so the limit also restrains
    // the size of the tables.
    const long double R = Func.GetMuffinTinRadius();
    if (R > 4e-10L) throw std::logic_error("MUFFINTIN SIZE IS TOO LARGE");
    return R;
}

int VqCalculateScattering::GetPartialWaveCount(long double E) const
{
    const long double R = GetMuffinTinRadius();
    // No wave number (and no partial-wave count) without a positive kinetic energy.
    if (!(E > 0.0L) || !std::isfinite(E)) throw std::logic_error("Kinetic energy is not deined");
    VqFreeElectron electron;
    electron.SetKineticEnergy(E);
    const long double k = electron.GetWaveNumber();
    // The cast cuts off the fraction: k R = 5.2 gives int(8.34) = 8 waves, l = 0 to 7, and a k R
    // near zero still gives 3.
    return static_cast<int>(k * R + kPi);
}

void VqCalculateScattering::LnInsideCalculate00(long double E, int L_count)
{
    Func.CheckPotential();
    // Held as long long so that the product n * 100000 in the pass limit below does not overflow
    // an int.
    const long long n = Func.GetGridSize();
    Func.SetEnergy(E);
    LnX.clear();
    F.clear();
    DFDLnX.clear();

    VqDiffEq_RK4 rk;
    rk.eps = EPS;
    rk.SetFunction(&Func);
    LDoubleMatrix y(2 * L_count);
    y.SetRowBegin(1);
    LDoubleMatrix dy = y;
    long double x0 = 0.0L, h = 0.0L;
    Func.InitialValues(x0, y, dy, h);
    for (int l = 0; l < L_count; ++l) {
        y[2 * l + 1] = 1.0L;
        y[2 * l + 2] = 0.0L;
    }
    rk.Initialize(x0, y, h);

    const long double xEnd = Func.GetLastLnR();
    F.resize(L_count);
    DFDLnX.resize(L_count);
    // The pass limit ends the loop even when the steps never reach xEnd.
    for (long long pass = 0; pass < n * 100000; ++pass) {
        const long double x = rk.GetX();
        // Tested before storing, so every stored x lies below xEnd and the step that reaches or
        // crosses it is dropped. CalculatePhaseShift therefore matches at the last stored r, not
        // exactly at the end of the curve.
        if (x >= xEnd) break;
        LnX.push_back(x);
        for (int l = 0; l < L_count; ++l) {
            F[l].push_back(rk.y[2 * l + 1]);
            DFDLnX[l].push_back(rk.y[2 * l + 2]);
        }
        rk.Step();
    }
    InsideSolved = true;
    // P and DPDLnX still belong to the previous solution until LnInsideCalculate01 runs again.
    ConvertedToP = false;
}

void VqCalculateScattering::LnInsideCalculate01()
{
    // A repeated call keeps P as it is, including any scaling done by NormalizeRadialFunctions.
    if (ConvertedToP) return;
    if (!InsideSolved) throw std::logic_error("Do LnInsideCalculate00");
    // Both outer vectors get their size before the workers start; each worker then replaces only
    // the rows of its own l.
    P.resize(F.size());
    DPDLnX.resize(F.size());
    // Every l on its own: the partial waves share nothing here, so they go to the worker pool.
    ParallelRanges(static_cast<int64_t>(F.size()), 1, [&](int64_t begin, int64_t end) {
        for (size_t l = static_cast<size_t>(begin); l < static_cast<size_t>(end); ++l) {
            P[l] = F[l];
            DPDLnX[l] = DFDLnX[l];
            for (size_t j = 0; j < F[l].size(); ++j) {
                const long double x = LnX[j];
                const long double rl = std::exp(static_cast<long double>(l) * x);
                P[l][j] = rl * F[l][j];
                DPDLnX[l][j] = rl * (DFDLnX[l][j] + static_cast<long double>(l) * F[l][j]);
            }
        }
    });
    ConvertedToP = true;
}

// P and its derivative are divided by the same number, so their ratio, and with it S, does not
// change. F and DFDLnX keep their own scale.
void VqCalculateScattering::NormalizeRadialFunctions()
{
    for (size_t l = 0; l < P.size(); ++l) {
        long double m = 0.0L;
        for (long double p : P[l]) m = std::max(m, std::fabs(p));
        // Also reached for an empty row. The thrown type is const char*, which a handler for
        // std::exception does not catch.
        if (m == 0.0L) throw "DataError";
        const long double inv = 1.0L / m;
        for (long double& p : P[l]) p *= inv;
        for (long double& dp : DPDLnX[l]) dp *= inv;
    }
}

void VqCalculateScattering::CalculatePhaseShift()
{
    if (!ConvertedToP) throw std::logic_error("Do LnInsideCalculate01");
    if (LnX.empty()) throw std::logic_error("Do LnInsideCalculate00");
    S.resize(L);
    VqFreeElectron electron;
    electron.SetKineticEnergy(Func.GetEnergy());
    const long double k = electron.GetWaveNumber();
    const size_t last = LnX.size() - 1;
    const long double r = std::exp(LnX[last]);
    // Runs to the member L, which SolveInside sets and LnInsideCalculate00 does not; P must hold
    // at least that many rows.
    for (int l = 0; l < L; ++l) {
        VqSphericalBessel bessel;
        bessel.Calculate(L, k * r);
        std::vector<Complex> hPlus, hMinus, dhPlus, dhMinus;
        bessel.GetHankel(hPlus, hMinus);
        bessel.GetHankelDerivative(dhPlus, dhMinus);
        const long double p = P.at(l)[last];
        // Dividing by r turns d/d(ln r) into d/dr. At a node, p = 0, the huge value makes the
        // lambda terms dominate, so S becomes practically -h⁻/h⁺.
        const long double lambda = p == 0.0L ? 1.0e30L : (DPDLnX.at(l)[last] / r) / p;
        // Follows from requiring that h⁻ + S h⁺ outside has the logarithmic derivative lambda of
        // the inside solution; k is the chain-rule factor of d/dr acting on h(k r).
        S.at(l) = -(k * dhMinus.at(l) - lambda * hMinus.at(l)) / (k * dhPlus.at(l) - lambda * hPlus.at(l));
    }
}

void VqCalculateScattering::TruncateByMinPhaseShift(long double minDeg)
{
    if (minDeg == 0.0L) return;
    int top = 0;
    // Searches from the highest l down, so weak waves below the first strong one stay. Shifts of
    // 40°, 0.2°, 3° and 0.1° with minDeg = 1 give top = 2 and keep three waves. L is not changed,
    // so afterwards the table sizes tell how many waves remain.
    for (int i = static_cast<int>(P.size()) - 1; i >= 0; --i) {
        // δ in (-90°, 90°]; a wave scatters with strength 2|sin δ|, so its size is |δ|.
        const long double d = std::arg(S.at(i)) * 180.0L / (2.0L * kPi);
        if (std::fabs(d) >= minDeg) {
            top = i;
            break;
        }
    }
    const size_t keep = static_cast<size_t>(top) + 1;
    auto cut = [keep](auto& v) {
        if (v.size() > keep) v.resize(keep);
    };
    cut(F);
    cut(DFDLnX);
    cut(P);
    cut(DPDLnX);
    cut(S);
}

void VqCalculateScattering::DecimateRadialData(int n)
{
    if (n <= 1) return;
    // The last point is always kept: it is the outer radius of the solution, which the fast
    // multiple-scattering method takes as its cylinder radius.
    auto thin = [n](std::vector<long double>& v) {
        if (v.empty()) return;
        const size_t last = v.size() - 1;
        size_t k = 0;
        // Thinning in place works because k never passes j. With 8 points and n = 3 the indices 0,
        // 3 and 6 are kept, then 7 is added as the last; with 7 points index 6 is already there.
        for (size_t j = 0; j < v.size(); j += static_cast<size_t>(n)) v[k++] = v[j];
        if (last % static_cast<size_t>(n) != 0) v[k++] = v[last];
        v.resize(k);
    };
    // LnX and every row are thinned by the same rule, so index i still means the same radius in
    // all of them.
    thin(LnX);
    for (auto* table : {&F, &DFDLnX, &P, &DPDLnX})
        for (auto& row : *table) thin(row);
}

// A negative i becomes a huge index and makes at() throw, like one past the end.
long double VqCalculateScattering::GetR(int i) const { return std::exp(LnX.at(static_cast<size_t>(i))); }
