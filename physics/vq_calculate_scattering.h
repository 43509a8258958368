// The radial Schrödinger equation inside the muffin-tin sphere of one atom, in x = ln r with
// R_l(r) = r^l f(x), integrated for all partial waves at once from the smallest radius of the
// potential curve to its muffin-tin radius, and matched there to free waves: S_l = exp(2iδ_l).
// r in metres, V and E in eV.
#pragma once

#include <complex>
#include <string>
#include <vector>

#include "physics/vq_apotential.h"
#include "vq_lib/Vq_lib_diff_eq.h"

// f'' = -(2l+1) f' + (2 m_e / ħ²) (V - E) e e^(2x) f for the pairs y[2l+1] = f, y[2l+2] = f'.
class VqLnAtomicPotentialC : public VqDiffEqFunc {
public:
    void Derivatives(long double x, const LDoubleMatrix& y, LDoubleMatrix& dy) override;
    // x0 = first ln r, f = 1, f' = 0 for every pair of y0, h = ln r[1] - ln r[0]; prepares the
    // curve's spline. Without a potential: "Error".
    virtual void InitialValues(long double& x0, LDoubleMatrix& y0, LDoubleMatrix& dy0, long double& h);

    // "Potential is not found" when the map has no curve of that name.
    void SetPotential(VqMapAPotential& map, const std::string& atomName);
    void SetEnergy(long double E) { Energy = E; }
    long double GetEnergy() const { return Energy; }
    int GetGridSize() const;
    long double GetLastLnR() const;
    long double GetMuffinTinRadius() const;
    // The curve in use must hold at least 2 ascending points (CheckPotentialCurve); without a
    // potential: "Error".
    void CheckPotential() const;

    VqAPotential* Potential = nullptr;  // not owned: an entry of the document's map
    std::string Name;
    long double Energy = 0.0L;
};

class VqCalculateScattering {
public:
    using Complex = std::complex<long double>;

    void InitPotential(const std::string& atomName, VqMapAPotential& map);
    // L = GetPartialWaveCount(E), then LnInsideCalculate00(E, L).
    void SolveInside(long double E, int& L_out);
    // L = int(k R + π); a muffin-tin radius above 4e-10 m throws "MUFFINTIN SIZE IS TOO LARGE",
    // an energy that is not positive "Kinetic energy is not deined".
    int GetPartialWaveCount(long double E) const;
    // The last r of the curve; above 4e-10 m "MUFFINTIN SIZE IS TOO LARGE".
    long double GetMuffinTinRadius() const;
    void LnInsideCalculate00(long double E, int L_count);
    // P = r^l f and dP/dx = r^l (f' + l f).
    void LnInsideCalculate01();
    // Every P[l] (and dP/dx[l]) scaled to a largest |P| of 1; a P that is zero everywhere throws
    // the plain string "DataError".
    void NormalizeRadialFunctions();
    // S_l from the logarithmic derivative at the last stored point.
    void CalculatePhaseShift();
    // Keeps the partial waves up to the highest l whose phase shift is at least minDeg degrees
    // (at least l = 0); minDeg = 0 keeps all.
    void TruncateByMinPhaseShift(long double minDeg);
    // Keeps the points j = 0, n, 2n, ... of the grid and of every table.
    void DecimateRadialData(int n);

    int GetGridSize() const { return static_cast<int>(LnX.size()); }
    long double GetR(int i) const;
    long double GetP(int l, int i) const { return P[l][i]; }

    int L = 0;
    std::vector<long double> LnX;
    std::vector<std::vector<long double>> F;       // file element "L"
    std::vector<std::vector<long double>> DFDLnX;  // "DLDLnX"
    std::vector<std::vector<long double>> P;       // "P"
    std::vector<std::vector<long double>> DPDLnX;  // "DPDLnX"
    long double EPS = 1e-6L;                       // "EPS_DIFF_EQ_"
    std::vector<Complex> S;
    bool DecimateOnWrite = true;
    VqLnAtomicPotentialC Func;
    bool InsideSolved = false;
    bool ConvertedToP = false;
};
