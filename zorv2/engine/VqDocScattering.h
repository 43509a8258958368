// The scattering part of the document: the settings and progress fields of a multiple-scattering
// run and its result, one scattering-data entry per (structure, emitted wave). In both wave sets
// of an entry element 0 is the emitter and element i >= 1 atom i of the sorted cluster.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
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

// A long double that a worker writes while the forms poll it: there is no lock-free atomic of
// the 80-bit type, so a short lock guards it.
class VqSharedLongDouble {
public:
    VqSharedLongDouble(long double v = 0) : value(v) {}
    VqSharedLongDouble(const VqSharedLongDouble&) = delete;
    VqSharedLongDouble& operator=(const VqSharedLongDouble& other) { return *this = other.load(); }
    VqSharedLongDouble& operator=(long double v)
    {
        std::lock_guard lock(mutex);
        value = v;
        return *this;
    }
    long double load() const
    {
        std::lock_guard lock(mutex);
        return value;
    }
    operator long double() const { return load(); }

private:
    mutable std::mutex mutex;
    long double value;
};

// Loop fields and the per-step fields are written by the worker and polled by the forms while
// the run goes on; the settings and the list are set before a run and read after it.
class VqDocScattering {
public:
    // Progress of the running calculation, as the scattering-parameter form shows it.
    int32_t GetEWIndex() const { return EWIndex; }
    int32_t GetEWCount() const { return EWCount; }
    int32_t GetStIndex() const { return StIndex; }
    int32_t GetStCount() const { return StCount; }
    int32_t GetMuIndex() const { return MuIndex; }
    int32_t GetMuCount() const { return MuCount; }
    int32_t GetAtIndex() const { return AtIndex; }
    int32_t GetAtCount() const { return AtCount; }
    int32_t GetIntegLevel() const { return IntegralLevel; }
    int32_t GetNEmitter() const { return NumberOfIncomingWaves; }
    long double GetEk() const { return CurrentEk; }
    int32_t GetSizeL() const { return CurrSize_l; }
    long double GetCalcRWaveK() const { return SampleKr; }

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
    VqSharedLongDouble CurrentEk{0};          // eV, written by type 2
    std::atomic<int32_t> CurrSize_l{0};       // l values of the last scatterer
    VqSharedLongDouble SampleKr{0};           // first sample value times the wave number
    long double EPS = 0.01L;                  // tolerance of the partial-wave expansion
    std::string FileName;
    int32_t MultiScattering = 0;
    std::vector<VqScatteringData> ListScatteringData;
};
