// The X-ray fluorescence hologram part of ZorvFluor's document: photon energy, anomalous terms,
// the settings of the scattering-pattern matrix, the progress of a hologram run and its abort
// flag. Its hologram is the single-scattering interference of the wave of the fluorescing atom
// at each cluster's origin with the waves scattered by every other atom, added pixel by pixel
// into layer 0 of a pattern document's sphere map. Everything runs on the GUI thread; only the
// pixel loops of one atom are spread over the cores.
#pragma once

#include <cstdint>

#include "physics/vq_atom_cluster.h"
#include "vq_lib/vq_lib_matrix.h"
#include "zorv2/engine/VqDocPattern.h"
#include "zorvfluor/VqXFHPattern.h"

class VqDocXFH {
public:
    VqDocXFH();

    // The term between the observation direction d and the scatterer direction u (unit vectors)
    // for a scatterer at r_m metres of atomic number Z, with this part's energy, f1 and f2.
    long double TermBetweenDirections(const LDoubleMatrix& d, const LDoubleMatrix& u,
                                      long double r_m, long double Z) const;
    // The term for pixel (col, row) of the pattern's sphere map.
    long double PixelTerm(const VqDocPattern& pattern, int col, int row, const LDoubleMatrix& u,
                          long double r_m, long double Z) const;
    // Adds the hologram of every selected cluster to layer 0 of the pattern's sphere map (built
    // by MakeScreen). A cluster without a flag in Selected is not selected. Lets the message loop
    // run once after each atom. An unknown element ("Error in element name") or a form factor
    // beyond the reference table ("err") ends the run at that atom; what was added stays.
    void CalculateHologram(VqDocPattern& pattern, const VqDocCluster& clusters);
    // The scattering-pattern matrix of element Z from this part's settings (FillPatternMatrix).
    void CalculatePatternMatrix(LDoubleMatrix& M, long double Z) const;

    VqXFHPattern Pattern;
    long double F1 = 0;
    long double F2 = 0;
    long double PhotonEnergy_eV = 12000;
    long double RMin_m = 0;
    long double RStep_m = 0;
    int32_t RCount = 0;
    int32_t CosDivisions = 0;
    int32_t ClusterIndex = 0;
    int32_t ClusterCount = 0;
    int32_t AtomIndex = 0;
    int32_t AtomCount = 0;
    bool Abort = false;

private:
    long double TermAtCosine(long double cosTheta, long double r_m, long double Z) const;
    // Layer 0 += the terms of one scatterer, its columns on all cores.
    void AddScatterer(VqDocPattern& pattern, LDoubleMatrix& layer0, const LDoubleMatrix& u,
                      long double r_m, long double Z) const;
};
