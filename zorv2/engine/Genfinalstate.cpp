/*
 * Builds lists of emitted waves, each holding an energy, a ratio and coefficients indexed by l and
 * m. Apart from GenFinalStateLM, the generators check the ratios, empty the list and then append
 * in energy order. The s-wave call runs through GenFinalStateLWave, which leaves each wave to
 * GenFinalStateLM. That method neither checks nor clears, so a direct call adds to whatever the
 * list already holds.
 */
#include "zorv2/engine/Genfinalstate.h"

#include <cmath>
#include <stdexcept>

#include "physics/vq_clebsch_gordan.h"

namespace {

// Every energy needs its ratio; checked before the list is emptied, so a short ratio list
// leaves the old waves in place.
void RequireRatios(const VqGenFinalState::Energies& energies,
                   const VqGenFinalState::Energies& ratios)
{
    // Surplus ratios pass the check and are not read.
    if (ratios.size() < energies.size())
        throw std::out_of_range("invalid vector<T> subscript");
}

}  // namespace

void VqGenFinalState::GenFinalStateTest(VqListFinalState& list, const Energies& energies,
                                        const Energies& ratios, long double beta,
                                        long double gamma) const
{
    RequireRatios(energies, ratios);
    list.clear();
    for (size_t i = 0; i < energies.size(); ++i) {
        VqFinalState wave;
        wave.Ek = energies[i];
        wave.Ratio = ratios.at(i);
        wave.IsPlaneWave = true;
        wave.PlaneWaveBeta_deg = beta;
        wave.PlaneWaveGamma_deg = gamma;
        wave.coeff.SetSizeL(1);
        wave.coeff.At(0, 0) = 1;
        list.push_back(wave);
    }
}

void VqGenFinalState::GenFinalStateSWave(VqListFinalState& list, const Energies& energies,
                                         const Energies& ratios) const
{
    GenFinalStateLWave(list, energies, ratios, 0);
}

void VqGenFinalState::GenFinalStateLWave(VqListFinalState& list, const Energies& energies,
                                         const Energies& ratios, int l) const
{
    RequireRatios(energies, ratios);
    list.clear();
    // With a negative l the inner loop has no pass, so the list ends up empty.
    for (size_t i = 0; i < energies.size(); ++i)
        for (int m = -l; m <= l; ++m) GenFinalStateLM(list, energies[i], ratios.at(i), l, m);
}

void VqGenFinalState::GenFinalStateLM(VqListFinalState& list, long double Ek, long double ratio,
                                      int l, int m) const
{
    // s is 1/sqrt(2), about 0.7071, so the two coefficients of a nonzero m have squares that sum
    // to 1. For l = 1, m = -1 stores s at (1, 1) and -s at (1, -1), while m = 1 stores -s at both;
    // the products -s*s and s*s cancel, which keeps the two waves orthogonal.
    const long double s = std::sqrt(2.0L) * 0.5L;
    VqFinalState wave;
    wave.Ek = Ek;
    wave.Ratio = ratio;
    wave.IsPlaneWave = false;
    wave.coeff.SetSizeL(l + 1);
    if (m == 0) {
        wave.coeff.At(l, 0) = 1;
    } else if (m < 0) {
        wave.coeff.At(l, -m) = s;
        wave.coeff.At(l, m) = -s;
    } else {
        wave.coeff.At(l, m) = -s;
        wave.coeff.At(l, -m) = -s;
    }
    list.push_back(wave);
}

void VqGenFinalState::GenFinalStateDipole(VqListFinalState& list, const Energies& energies,
                                          const Energies& ratios,
                                          const VqDocInitialState& initialStates,
                                          const VqDocPhoton& photon) const
{
    RequireRatios(energies, ratios);
    list.clear();
    for (size_t i = 0; i < energies.size(); ++i) {
        for (const VqLComplexCoeffSH& a : initialStates) {
            const int Li = a.GetSizeL();
            VqFinalState wave;
            wave.Ek = energies[i];
            wave.Ratio = ratios.at(i);
            wave.IsPlaneWave = false;
            // Li is a size, not the highest l: an orbital with Li = 2 has l' = 0 and 1, and
            // raising l' by one needs l up to 2, hence size 3.
            wave.coeff.SetSizeL(Li + 1);
            for (int l = 0; l <= Li; ++l)
                for (int m = -l; m <= l; ++m)
                    for (int lp = 0; lp < Li && lp < l; ++lp)
                        for (int mp = -lp; mp <= lp; ++mp)
                            for (int q = -1; q <= 1; ++q) {
                                // The Gaunt coefficient vanishes unless l' is l - 1 or l + 1, and
                                // the bound lp < l drops the second case. The channel l = 0
                                // therefore receives nothing.
                                const long double G = GauntCoefficient(l, m, 1, q, lp, mp);
                                wave.coeff.At(l, m) += (a.At(lp, mp) * photon.GetDipoleComponent(q)) * G;
                            }
            list.push_back(wave);
        }
    }
}
