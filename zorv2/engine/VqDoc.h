// The simulation document: every intermediate result of a Zorv2 simulation, one object per
// plug-in, reached through GetDoc(); beside it the host interface pointer. The parts are held by
// value in the order of construction below; callers read and write them in place.
#pragma once

#include <vector>

#include "physics/Gencluster.h"
#include "physics/vq_apotential.h"
#include "physics/vq_atom_cluster.h"
#include "physics/vq_crystal_structure.h"
#include "zorv2/engine/Genfinalstate.h"
#include "zorv2/engine/VqDocCalcPotential.h"
#include "zorv2/engine/VqDocInitialState.h"
#include "zorv2/engine/VqDocPattern.h"
#include "zorv2/engine/VqDocPatternEnergyDependence.h"
#include "zorv2/engine/VqDocPatternNano.h"
#include "zorv2/engine/VqDocPatternOneDimensional.h"
#include "zorv2/engine/VqDocPhoton.h"
#include "zorv2/engine/VqDocScattering.h"
#include "zorv2/engine/VqDocScatteringPatternMatrix.h"
#include "zorv2/engine/VqFinalState.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"

class VqPexaHost;

// Distinct kinetic energies (eV) of the emitted waves, ascending.
using VqDocKineticEnergy = std::vector<long double>;

class VqDoc {
public:
    // Nothing to do: called by the main menu form so that the document is built on the GUI thread.
    void Initialize();

    VqDocCluster* GetCluster() { return &cluster; }
    VqDocFinalState* GetFinalState() { return &finalState; }
    VqDocKineticEnergy* GetKineticEnergy() { return &kineticEnergy; }
    VqDocScatteringPhaseShift* GetScatteringPhaseShift() { return &scatteringPhaseShift; }
    VqDocScattering* GetScattering() { return &scattering; }
    VqDocPattern_Kelvo* GetPatternKelvo() { return &patternKelvo; }
    VqDocPattern_EquidistantCylindrical* GetPatternEquidistantCylindrical() { return &patternEquidistantCylindrical; }
    VqDocPattern_AzimuthalEquidistant* GetPatternAzimuthalEquidistant() { return &patternAzimuthalEquidistant; }
    VqDocPattern_StereoProjection* GetPatternStereoProjection() { return &patternStereoProjection; }
    VqDocPattern_AzimuthalEquidistant_EnergyDependence* GetPatternEnergyDependence() { return &patternEnergyDependence; }
    VqDocPattern_Orthographic* GetPatternOrthographic() { return &patternOrthographic; }
    VqDocPattern_OneDimensional* GetPatternOneDimensional() { return &patternOneDimensional; }
    VqDocScatteringPatternMatrix* GetScatteringPatternMatrix() { return &scatteringPatternMatrix; }
    VqCreateCrystalStructure* GetCreateCrystalStructure() { return &createCrystalStructure; }
    VqDocCalcPotential* GetCalcPotential() { return &calcPotential; }
    VqDocPatternNano* GetPatternNano() { return &patternNano; }
    VqDocInitialState* GetInitialState() { return &initialState; }
    VqDocPhoton* GetPhoton() { return &photon; }
    VqGenCluster* GetGenCluster() { return &genCluster; }
    VqGenFinalState* GetGenFinalState() { return &genFinalState; }
    VqMapAPotential* GetMapAPotential() { return &mapAPotential; }

private:
    VqDocCluster cluster;
    VqDocFinalState finalState;
    VqDocKineticEnergy kineticEnergy;
    VqDocScatteringPhaseShift scatteringPhaseShift;
    VqDocScattering scattering;
    VqDocPattern_Kelvo patternKelvo;
    VqDocPattern_EquidistantCylindrical patternEquidistantCylindrical;
    VqDocPattern_AzimuthalEquidistant patternAzimuthalEquidistant;
    VqDocPattern_StereoProjection patternStereoProjection;
    VqDocPattern_AzimuthalEquidistant_EnergyDependence patternEnergyDependence;
    VqDocPattern_Orthographic patternOrthographic;
    VqDocPattern_OneDimensional patternOneDimensional;
    VqDocScatteringPatternMatrix scatteringPatternMatrix;
    VqCreateCrystalStructure createCrystalStructure;
    VqDocCalcPotential calcPotential;
    VqDocPatternNano patternNano;
    VqDocInitialState initialState;
    VqDocPhoton photon;
    VqGenCluster genCluster;
    VqGenFinalState genFinalState;
    VqMapAPotential mapAPotential;
};

// The one document (a function-local static built by the first call).
VqDoc* GetDoc();

// The host interface handed to the plug-in's run entry; GetHost throws std::logic_error("ERROR")
// while none has been stored.
void SetHost(VqPexaHost* host);
VqPexaHost* GetHost();
