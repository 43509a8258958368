// The scattering part of the document: the settings and progress fields of a multiple-scattering
// run and its result, one scattering-data entry per (structure, emitted wave). In both wave sets
// of an entry element 0 is the emitter and element i >= 1 atom i of the sorted cluster.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "physics/vq_atom_cluster.h"
#include "physics/vq_coeff_sh.h"
#include "physics/vq_free_electron.h"
#include "zorv2/engine/VqFinalState.h"

class VqDocScatteringPhaseShift;

class VqScatteringData {
public:
    // The cluster `structure` (reordered in place: along the first emitted wave's direction when
    // that wave is a plane wave, else by distance) becomes the emitted set, one wave per atom.
    // Throws "Emitted wave is not defined" when waves is empty.
    void SetStructure(VqDocCluster& clusters, int structure, const VqListFinalState& waves);
    // The same with the document's emitted-wave list.
    void SetStructure(VqDocCluster& clusters, int structure);
    // Element 0 becomes emitted wave `wave`; every element gets its kinetic energy.
    void SetEmittedWave(const VqListFinalState& waves, int wave);
    // The index of every element's phase-shift record (same energy, same atom name); throws
    // "Error: There is no phase shift data" when one is missing.
    void AssignPhaseShifts(const VqDocScatteringPhaseShift& phaseShifts);
    // A two-atom entry: the emitter with these coefficients at the origin, a scatterer at (0, 0, z).
    void SetEmitterScattererPair(const VqLComplexCoeffSH& coeff, long double Ek, long double z,
                                 const std::string& atomName, int32_t phaseShiftIndex,
                                 long double temperature);

    VqVectorFreeElectron ListScatterer;      // the waves as they enter a pass
    VqVectorFreeElectron NextListScatterer;  // after it: direct wave at 0, scattered waves at i
    int32_t StIndex = 0;
    int32_t EWIndex = 0;
    long double Ratio = 0;
    std::vector<std::string> AtomName;       // one per element
    std::vector<int32_t> PhaseShiftIndex;    // per element its phase-shift record; -1 = none
};

// Loop fields and the per-step fields are written by the worker and polled by the forms; the
// long double fields (current energy, sample k r) are for reading after the run.
class VqDocScattering {
public:
    void SetEmittedWaveMark(int32_t v) { EWMark = v; }
    void SetStructureMark(int32_t v) { StMark = v; }
    void SetAtomMark(int32_t v) { AtMark = v; }
    void SetMSMark(int32_t v) { MuMark = v; }
    void SetCalculationType(int32_t type) { CalculationType = type; }
    int32_t GetCalculationType() const { return CalculationType; }

    std::atomic<int32_t> EWIndex{0}, EWCount{0}, EWMark{0};
    std::atomic<int32_t> StIndex{0}, StCount{0}, StMark{0};
    std::atomic<int32_t> AtIndex{0}, AtCount{0}, AtMark{0};
    std::atomic<int32_t> MuIndex{0}, MuCount{0}, MuMark{0};
    std::atomic<int32_t> CalculationType{0};  // 0 single, 1 forward multiple, 2 fast forward
    std::atomic<int32_t> IntegralLevel{0};    // level of the last partial-wave expansion
    std::atomic<int32_t> NumberOfIncomingWaves{0};
    long double CurrentEk = 0;                // eV, written by type 2
    std::atomic<int32_t> CurrSize_l{0};       // l values of the last scatterer
    long double SampleKr = 0;
    long double EPS = 0.01L;                  // tolerance of the partial-wave expansion
    std::string FileName;
    int32_t MultiScattering = 0;
    std::vector<VqScatteringData> ListScatteringData;
};
