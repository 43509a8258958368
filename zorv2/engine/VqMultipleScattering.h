// The multiple-scattering calculation: for every structure and emitted wave, the waves that
// leave the cluster — the emitter's direct wave and, for each other atom, the wave it scatters,
// found by expanding the wave arriving at the atom into partial waves about it and multiplying
// them by exp(2i delta_l) - 1. Type 0 single scattering, 1 forward multiple scattering (every
// wave scattered before the atom), 2 fast forward multiple scattering (only the atoms in the
// forward cylinder around the emitter-atom line).
#pragma once

#include "zorv2/engine/VqDocScattering.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"

class VqNotifyTerminate;

// The loop fields live in run; the list, MultiScattering and the file name are result's (the
// callers pass the same object twice). Clusters are reordered in place. The result file is
// written only when the run ends without cancel or error; exceptions pass on unchanged. Cancel
// is asked before every atom and, in a long expansion, during it.
void CalculateMultipleScattering(VqDocScattering& run, VqNotifyTerminate& cancel,
                                 VqDocCluster& clusters, const VqListFinalState& waves,
                                 const VqDocScatteringPhaseShift& phaseShifts,
                                 VqDocScattering& result);

// Appends the entry of result's StIndex and EWIndex and sets it up.
VqScatteringData& NewScatteringData(VqDocScattering& result, VqDocCluster& clusters,
                                    const VqListFinalState& waves,
                                    const VqDocScatteringPhaseShift& phaseShifts);

// One step of pass `pass` at atom `atom` (0 = the emitter). With a cancel callback, the
// expansions of the step ask it too, and a stop ends them with VqIntegralShSeriesStopped.
void CalcSingleScattering(VqDocScattering& run, VqScatteringData& entry,
                          const VqDocScatteringPhaseShift& phaseShifts, int pass, int atom,
                          VqNotifyTerminate* cancel = nullptr);
void CalcForwardMultipleScattering(VqDocScattering& run, VqScatteringData& entry,
                                   const VqDocScatteringPhaseShift& phaseShifts, int pass,
                                   int atom, VqNotifyTerminate* cancel = nullptr);
void CalcFastForwardMultipleScattering(VqDocScattering& run, VqScatteringData& entry,
                                       const VqDocScatteringPhaseShift& phaseShifts, int pass,
                                       int atom, VqNotifyTerminate* cancel = nullptr);

// The wave that atom `atom` scatters from the incoming set into element `atom` of scattered.
void ScatterAtAtom(VqDocScattering& run, VqVectorFreeElectron& scattered,
                   VqVectorFreeElectron& incoming, int atom, const VqScatteringData& entry,
                   const VqDocScatteringPhaseShift& phaseShifts,
                   VqNotifyTerminate* cancel = nullptr);
void CalcScatteredWave(VqDocScattering& run, VqFreeElectron& target,
                       VqVectorFreeElectron& incoming, const VqScatteringPhaseShift& record,
                       VqNotifyTerminate* cancel = nullptr);
// Partial-wave expansion of the incoming set about the scatterer (l count of the record).
void PrepareScatterer(VqDocScattering& run, VqFreeElectron& expansion,
                      VqVectorFreeElectron& incoming, const VqScatteringPhaseShift& record,
                      VqNotifyTerminate* cancel = nullptr);
// target CoeffPlus = expansion CoeffPlus (exp(2i delta_l) - 1): the scattered wave only.
void SetScatteredCoefficients(VqDocScattering& run, VqFreeElectron& target,
                              const VqFreeElectron& expansion,
                              const VqScatteringPhaseShift& record);
// out = the whole wave outside the atom, incident plus scattered.
void ApplyPhaseShiftToScatterer(VqDocScattering& run, VqFreeElectron& out,
                                const VqFreeElectron& expansion,
                                const VqScatteringPhaseShift& record);

// Radius of the last point of the record's radial grid, metres.
long double GetPhaseShiftOuterRadius(const VqScatteringPhaseShift& record);
