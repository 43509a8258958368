// Scattering phase shifts: for every kinetic energy of the emitted waves and every atomic
// potential, the radial solver's exp(2i delta_l) turned into delta_l (degrees, in (-90, 90]) and
// exp(2i delta_l) - 1, kept as one record per (energy, element); and the phase-shift file
// (".xml_ph"). Energies in eV, radii in metres.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "physics/vq_apotential.h"
#include "physics/vq_calculate_scattering.h"
#include "vq_lib/vq_lib_matrix.h"
#include "zorv2/engine/VqFinalState.h"

class VqBarnXml;
class VqNotifyTerminate;

// Distinct kinetic energies (eV) of the emitted waves, ascending (the document's part).
using VqDocKineticEnergy = std::vector<long double>;

class VqScatteringPhaseShift {
public:
    VqCalculateScattering CalculateScattering;
    long double Ek_eV = 0;
    long double MinPhaseShift = 0.5L;  // degrees; partial waves above the last that reaches it are cut
    long double EPS = 1e-6L;           // integrator tolerance of this record
    int L = 0;                         // partial waves integrated (before the cut)
    LDoubleMatrix PhaseShiftValue;     // delta_l in degrees, index l
    LComplexMatrix Exp2iDeltaMinus1;   // exp(2i delta_l) - 1, index l
    std::string AtomName;              // key of the atom's potential
    std::string FileName;
};
// The list of records grows by moving them (a run of 50 energies would otherwise copy every
// radial table at each growth).
static_assert(std::is_nothrow_move_constructible_v<VqScatteringPhaseShift>);

// Progress fields and the error text are written by the worker and polled by the phase-shift
// form's timer (the text under a lock); the list is read after the run.
class VqDocScatteringPhaseShift {
public:
    void SetMinPhaseShift(long double deg) { MinPhaseShift = deg; }
    void SetEps(long double eps) { EPS = eps; }
    bool HasError() const { return ErrorFlag; }
    std::string GetErrorText() const
    {
        std::lock_guard lock(ErrorMutex);
        return ErrorText;
    }
    void SetErrorText(const std::string& text)
    {
        std::lock_guard lock(ErrorMutex);
        ErrorText = text;
    }
    int GetEnergyIndex() const { return EnergyIndex; }
    int GetEnergyCount() const { return EnergyCount; }
    int GetAtomIndex() const { return AtomIndex; }
    int GetAtomCount() const { return AtomCount; }

    std::atomic<int> EnergyIndex{0}, EnergyCount{0}, AtomIndex{0}, AtomCount{0};
    std::string ErrorText;  // through SetErrorText while a run may go on
    mutable std::mutex ErrorMutex;
    std::atomic<bool> ErrorFlag{false};
    long double MinPhaseShift = 0.5L;
    long double EPS = 1e-6L;
    std::vector<VqScatteringPhaseShift> ListScatteringPhaseShift;
};

// The distinct kinetic energies of the emitted waves, ascending.
void CollectKineticEnergies(VqDocKineticEnergy& energies, const VqListFinalState& waves);

// Every (energy, potential) pair in energy-major, element-name order; a pair already computed
// in this run is copied. Never throws: a failure sets the part's error text and flag and keeps
// the records made so far. Cancel is asked before every atom and after every energy.
void CalculatePhaseShifts(VqDocScatteringPhaseShift& part, VqNotifyTerminate& cancel,
                          const VqDocKineticEnergy& energies, VqMapAPotential& potentials);
// One record whose Ek_eV, AtomName, MinPhaseShift and EPS are set; throws std::logic_error.
void CalculateOnePhaseShift(VqScatteringPhaseShift& record, VqNotifyTerminate& cancel,
                            VqMapAPotential& potentials);

// Reading returns false (list untouched) without "PhaseShiftData"; a successful read replaces
// the list by freshly read records. Writing thins a copy of each record's radial data (every
// 20th point); the records in memory keep all their points.
bool ExchangePhaseShiftData(VqDocScatteringPhaseShift& part, VqBarnXml& xml);
bool ExchangePhaseShiftRecord(VqScatteringPhaseShift& record, VqBarnXml& xml,
                              const std::string& elementName);
bool ExchangeCalculateScattering(VqCalculateScattering& solver, VqBarnXml& xml,
                                 const std::string& elementName);

// A column vector of the values; a matrix with one row per l and one column per point,
// element (column j, row l) = table[l][j]; and back.
LDoubleMatrix ToLDoubleMatrix(const std::vector<long double>& v);
LDoubleMatrix ToLDoubleMatrix2D(const std::vector<std::vector<long double>>& table);
std::vector<long double> ToLDoubleVector(const LDoubleMatrix& m);
std::vector<std::vector<long double>> ToLDoubleVector2D(const LDoubleMatrix& m);
