/*
 * Walks through structures, emitted waves, passes and atoms, and fills one entry for each pair of
 * structure and emitted wave. Within a pass ListScatterer is the input and NextListScatterer the
 * output, which replaces the input when the pass ends. A step picks the waves that reach its atom,
 * re-expresses them about that atom, expands them and multiplies the coefficients by the atom's
 * phase-shift factors. Types 1 and 2 read the outputs of lower-numbered atoms and so need
 * ascending order; type 0 reads only the input and can run ahead on workers. AssignPhaseShifts has
 * to come before the steps, which find their record through its indices.
 */
#include "zorv2/engine/VqMultipleScattering.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

#include "physics/vq_integral_sh_series.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/VqNotifyTerminate.h"
#include "zorv2/engine/VqOrderedTasks.h"
#include "zorv2/engine/VqScatteringDataFile.h"

namespace {

using Complex = std::complex<long double>;

template <class V>
auto& CheckedAt(V& v, int i)
{
    // The sign is tested before the cast, so an index of -1, as in an unassigned PhaseShiftIndex,
    // ends in the exception and not in a huge subscript.
    if (i < 0 || static_cast<size_t>(i) >= v.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return v[static_cast<size_t>(i)];
}

int VectorCount(const LComplexMatrix& m)
{
    // An empty matrix counts as 0 without being asked for its vector size; PrepareScatterer turns
    // that 0 into its own error.
    if (m.GetColSize() == 0 || m.GetRowSize() == 0) return 0;
    return m.GetVectorSize();
}

// Two lookups, atom to index and index to record, both checked; it needs an entry on which
// AssignPhaseShifts has succeeded.
const VqScatteringPhaseShift& RecordOf(const VqScatteringData& entry,
                                       const VqDocScatteringPhaseShift& phaseShifts, int atom)
{
    const int32_t index = CheckedAt(entry.PhaseShiftIndex, atom);
    return CheckedAt(phaseShifts.ListScatteringPhaseShift, index);
}

// Steps 1 and 2 shared by the three types; false when the step is done (the emitter).
bool BeginStep(VqScatteringData& entry, int pass, int atom)
{
    // Only pass 0 is supported: with MuCount 2 the first pass completes, then atom 0 of the second
    // throws here and the result file is not written.
    if (pass != 0) throw std::logic_error("This is not support full multi-scattering calc.");
    if (atom != 0) return true;
    // The emitter scatters nothing. Its output only gets the l count of the emitted wave, so that
    // RunEntries can add the emitted coefficients term by term after the atoms.
    VqLComplexCoeffSH& direct = CheckedAt(entry.NextListScatterer.waves, 0).CoeffPlus;
    direct.SetSizeL(CheckedAt(entry.ListScatterer.waves, 0).CoeffPlus.GetSizeL());
    return false;
}

// Step 3: the chosen waves followed by atom a's own element, seen from atom a.
void BuildIncoming(const VqScatteringData& entry, VqVectorFreeElectron& chosen,
                   const VqFreeElectron& own, VqVectorFreeElectron& incoming)
{
    const long double Ek = entry.ListScatterer.GetKineticEnergy();
    const long double lambda = entry.ListScatterer.GetMeanFreePath();
    // The own element goes last so that its index is size - 1: three chosen waves plus own give
    // size 4 and index 3. This changes the caller's set, which therefore serves for one step only.
    chosen.waves.push_back(own);
    chosen.SetKineticEnergy(Ek);
    chosen.SetMeanFreePath(lambda);
    chosen.GetOthersRelativeTo(incoming, static_cast<int32_t>(chosen.waves.size()) - 1);
    incoming.SetKineticEnergy(Ek);
    incoming.SetMeanFreePath(lambda);
}

void ScatterChosen(VqDocScattering& run, VqScatteringData& entry,
                   const VqDocScatteringPhaseShift& phaseShifts, int atom,
                   VqVectorFreeElectron& chosen, const VqFreeElectron& own,
                   VqNotifyTerminate* cancel)
{
    // Common end of the three types: they differ in the waves they choose and in the list that own
    // comes from, while the result goes to element atom of NextListScatterer.
    VqVectorFreeElectron incoming;
    BuildIncoming(entry, chosen, own, incoming);
    ScatterAtAtom(run, entry.NextListScatterer, incoming, atom, entry, phaseShifts, cancel);
}

// Single scattering: every atom sees the direct wave alone, so the atoms of a pass are computed
// ahead on worker threads, each into its own copy of its wave and its own run fields; the run
// then takes them atom by atom, polling cancel and moving its fields as the sequential run does.
class SingleScatteringAhead {
public:
    // Copies EPS and keeps references to the entry and the phase shifts, so the workers never
    // touch run, whose fields the calculation thread goes on changing. The entry must stay in
    // place while this object lives.
    SingleScatteringAhead(const VqDocScattering& run, const VqScatteringData& entry,
                          const VqDocScatteringPhaseShift& phaseShifts, VqNotifyTerminate& cancel,
                          int workers)
        : entry_(entry), phaseShifts_(phaseShifts), cancel_(cancel), eps_(run.EPS),
          steps_(entry.AtomName.size())
    {
        const int atoms = static_cast<int>(steps_.size());
        // Workers may begin inside this call, so steps_ has its final size by now. The emitter has
        // no task: with 5 atoms, tasks 0 to 3 compute atoms 1 to 4 and steps_[0] stays unused.
        pool_ = std::make_unique<VqOrderedTasks>(atoms - 1, workers,
                                                 [this](int i) { Compute(i + 1); });
    }
    // Atom a's step as CalcSingleScattering would have done it at this point.
    void Commit(VqDocScattering& run, VqScatteringData& entry, int atom)
    {
        // Until this wait returns, the worker may still be writing the step; afterwards the step
        // belongs to this thread alone.
        pool_->Wait(atom - 1);
        Step& step = steps_[static_cast<size_t>(atom)];
        // A step writes its fields in this order and stops at its failure.
        if (step.fields.NumberOfIncomingWaves != kUnset)
            run.NumberOfIncomingWaves = step.fields.NumberOfIncomingWaves.load();
        if (step.fields.CurrSize_l != kUnset) run.CurrSize_l = step.fields.CurrSize_l.load();
        if (step.fields.IntegralLevel != kUnset) run.IntegralLevel = step.fields.IntegralLevel.load();
        const long double sampleKr = step.fields.SampleKr.load();
        if (!std::isnan(sampleKr)) run.SampleKr = sampleKr;
        // Rethrown after the fields are copied, so run shows how far the failed step got, and
        // before the move, so the entry keeps its old wave.
        if (step.error) std::rethrow_exception(step.error);
        // Moves the wave out, so an atom can be committed once. Writing here while workers run
        // does not disturb them, as each of them reads only its own element of NextListScatterer.
        CheckedAt(entry.NextListScatterer.waves, atom) = std::move(step.target);
    }

private:
    // Marks a field the step did not reach, so Commit leaves run's value alone; SampleKr uses NaN
    // for the same purpose.
    static constexpr int32_t kUnset = INT32_MIN;
    struct Step {
        VqDocScattering fields;
        VqFreeElectron target;
        std::exception_ptr error;
    };
    // Runs on a worker thread, where an escaping exception would end the process. Failures,
    // including a stop during the expansion, are therefore stored for Commit to rethrow in atom
    // order.
    void Compute(int atom)
    {
        Step& step = steps_[static_cast<size_t>(atom)];
        step.fields.EPS = eps_;
        step.fields.NumberOfIncomingWaves = kUnset;
        step.fields.CurrSize_l = kUnset;
        step.fields.IntegralLevel = kUnset;
        step.fields.SampleKr = std::numeric_limits<long double>::quiet_NaN();
        try {
            // Starts from a copy of the output element because the calculation replaces CoeffPlus
            // only; the position and the other members must survive the move back in Commit.
            step.target = CheckedAt(entry_.NextListScatterer.waves, atom);
            VqVectorFreeElectron chosen, incoming;
            chosen.waves.push_back(CheckedAt(entry_.ListScatterer.waves, 0));
            BuildIncoming(entry_, chosen, CheckedAt(entry_.ListScatterer.waves, atom), incoming);
            // Several workers can poll the cancel callback at the same time, so its IsTerminated
            // must stand concurrent calls.
            CalcScatteredWave(step.fields, step.target, incoming, RecordOf(entry_, phaseShifts_, atom),
                              &cancel_);
        } catch (...) {
            step.error = std::current_exception();
        }
    }

    const VqScatteringData& entry_;
    const VqDocScatteringPhaseShift& phaseShifts_;
    VqNotifyTerminate& cancel_;
    const long double eps_;
    std::vector<Step> steps_;
    std::unique_ptr<VqOrderedTasks> pool_;  // last: its workers stop before the steps go
};

}  // namespace

// Gives each wave, the emitter's included, the index of the first record with its atom name and
// energy; of duplicate records the earliest wins. It throws at the first wave without a match,
// leaving -1 there and in the elements after it.
void VqScatteringData::AssignPhaseShifts(const VqDocScatteringPhaseShift& phaseShifts)
{
    const long double Ek = ListScatterer.GetKineticEnergy();
    const size_t n = ListScatterer.waves.size();
    PhaseShiftIndex.assign(n, -1);
    const auto& list = phaseShifts.ListScatteringPhaseShift;
    for (size_t i = 0; i < n; ++i) {
        const std::string& name = CheckedAt(AtomName, static_cast<int>(i));
        for (size_t j = 0; j < list.size(); ++j) {
            // The energies are compared exactly, so a record for 600 eV does not serve a wave of
            // 600.001 eV.
            if (list[j].Ek_eV == Ek && list[j].AtomName == name) {
                PhaseShiftIndex[i] = static_cast<int32_t>(j);
                break;
            }
        }
        if (PhaseShiftIndex[i] == -1) throw std::logic_error("Error: There is no phase shift data");
    }
}

long double GetPhaseShiftOuterRadius(const VqScatteringPhaseShift& record)
{
    const VqCalculateScattering& solver = record.CalculateScattering;
    return solver.GetR(solver.GetGridSize() - 1);
}

// Expands the incoming waves about the atom, with the l count dictated by the record: 12 factors
// mean l = 0 to 11. It fills run's fields in the order Commit relies on when a step fails halfway,
// and leaves CurrSize_l for the functions that apply the factors.
void PrepareScatterer(VqDocScattering& run, VqFreeElectron& expansion,
                      VqVectorFreeElectron& incoming, const VqScatteringPhaseShift& record,
                      VqNotifyTerminate* cancel)
{
    run.NumberOfIncomingWaves = static_cast<int32_t>(incoming.waves.size());
    std::printf("Current N Emitter=%ld\n", static_cast<long>(run.NumberOfIncomingWaves.load()));
    const int L = VectorCount(record.Exp2iDeltaMinus1);
    run.CurrSize_l = L;
    if (L < 1) throw std::logic_error("Please set CurrSize_l_");
    VqIntegralShSeries series;
    series.SetLCount(L);
    series.SetEps(run.EPS);
    // Without a callback no stop query is installed and the expansion runs to its end.
    if (cancel) series.SetStopQuery([cancel] { return cancel->IsTerminated(); });
    VqWaveVectorFreeElectron wave;
    // The wave is given the address of incoming, so incoming has to outlive the expansion below.
    wave.SetVectorFreeElectron(&incoming);
    series.ExpandToFreeElectron(expansion, wave);
    run.IntegralLevel = series.GetLevel();
    run.SampleKr = series.GetSampleValues().at(0) * incoming.GetWaveNumber();
}

void SetScatteredCoefficients(VqDocScattering& run, VqFreeElectron& target,
                              const VqFreeElectron& expansion,
                              const VqScatteringPhaseShift& record)
{
    // Relies on PrepareScatterer having set CurrSize_l from this same record. L = 3 gives 1 + 3 +
    // 5 = 9 coefficients; CoeffMinus of target stays as it was.
    const int L = run.CurrSize_l;
    target.CoeffPlus.SetSizeL(L);
    for (int l = 0; l < L; ++l) {
        // One factor serves all m of an l. A phase shift of 0 gives t = 0, hence no scattered
        // wave; pi/2 gives exp(i pi) - 1 = -2.
        const Complex t = record.Exp2iDeltaMinus1[l];
        for (int m = -l; m <= l; ++m) target.CoeffPlus.At(l, m) = expansion.CoeffPlus.At(l, m) * t;
    }
}

void ApplyPhaseShiftToScatterer(VqDocScattering& run, VqFreeElectron& out,
                                const VqFreeElectron& expansion,
                                const VqScatteringPhaseShift& record)
{
    const int L = run.CurrSize_l;
    out.CoeffPlus.SetSizeL(L);
    out.CoeffMinus.SetSizeL(L);
    out.SetKineticEnergy(record.Ek_eV);
    for (int l = 0; l < L; ++l) {
        Complex S = record.Exp2iDeltaMinus1[l];
        // Adding 1 brings the incident part back, so S = exp(2i delta_l). With delta_l = pi/2 the
        // stored -2 becomes -1: the outgoing part changes sign but keeps its size, and the
        // CoeffMinus part passes unchanged.
        S += 1.0L;
        for (int m = -l; m <= l; ++m) {
            out.CoeffPlus.At(l, m) = expansion.CoeffPlus.At(l, m) * S;
            out.CoeffMinus.At(l, m) = expansion.CoeffMinus.At(l, m);
        }
    }
}

void CalcScatteredWave(VqDocScattering& run, VqFreeElectron& target,
                       VqVectorFreeElectron& incoming, const VqScatteringPhaseShift& record,
                       VqNotifyTerminate* cancel)
{
    // The expansion goes into a local wave, so when it throws or is stopped, target has not been
    // touched.
    VqFreeElectron expansion;
    PrepareScatterer(run, expansion, incoming, record, cancel);
    SetScatteredCoefficients(run, target, expansion, record);
}

void ScatterAtAtom(VqDocScattering& run, VqVectorFreeElectron& scattered,
                   VqVectorFreeElectron& incoming, int atom, const VqScatteringData& entry,
                   const VqDocScatteringPhaseShift& phaseShifts, VqNotifyTerminate* cancel)
{
    const VqScatteringPhaseShift& record = RecordOf(entry, phaseShifts, atom);
    CalcScatteredWave(run, CheckedAt(scattered.waves, atom), incoming, record, cancel);
}

void CalcSingleScattering(VqDocScattering& run, VqScatteringData& entry,
                          const VqDocScatteringPhaseShift& phaseShifts, int pass, int atom,
                          VqNotifyTerminate* cancel)
{
    if (!BeginStep(entry, pass, atom)) return;
    VqVectorFreeElectron chosen;
    // Only the direct wave is chosen, and own comes from the input list, so the result does not
    // depend on the other atoms' steps.
    chosen.waves.push_back(CheckedAt(entry.ListScatterer.waves, 0));
    ScatterChosen(run, entry, phaseShifts, atom, chosen, CheckedAt(entry.ListScatterer.waves, atom),
                  cancel);
}

void CalcForwardMultipleScattering(VqDocScattering& run, VqScatteringData& entry,
                                   const VqDocScatteringPhaseShift& phaseShifts, int pass,
                                   int atom, VqNotifyTerminate* cancel)
{
    if (!BeginStep(entry, pass, atom)) return;
    VqVectorFreeElectron chosen;
    chosen.waves.push_back(CheckedAt(entry.ListScatterer.waves, 0));
    // Atom 3 sees the direct wave and the outputs of atoms 1 and 2. Those must already be computed
    // in this pass, which is why this type is not handed to SingleScatteringAhead.
    for (int i = 1; i < atom; ++i) chosen.waves.push_back(CheckedAt(entry.NextListScatterer.waves, i));
    ScatterChosen(run, entry, phaseShifts, atom, chosen,
                  CheckedAt(entry.NextListScatterer.waves, atom), cancel);
}

void CalcFastForwardMultipleScattering(VqDocScattering& run, VqScatteringData& entry,
                                       const VqDocScatteringPhaseShift& phaseShifts, int pass,
                                       int atom, VqNotifyTerminate* cancel)
{
    std::printf("OneCalculateVer2: start\n");
    if (pass == 0 && atom == 0)
        CheckedAt(entry.NextListScatterer.waves, 0) = CheckedAt(entry.ListScatterer.waves, 0);
    if (!BeginStep(entry, pass, atom)) return;
    // T is the axis of the cylinder, taken from the coordinate origin to the target atom.
    const LDoubleMatrix& T = CheckedAt(entry.ListScatterer.waves, atom).Position;
    const long double r2 = T.X() * T.X() + T.Y() * T.Y() + T.Z() * T.Z();
    std::printf("Target atom positoin(r2)(x,y,z)=(%Lg)(%Lg,%Lg,%Lg)\n", r2, T.X(), T.Y(), T.Z());
    VqVectorFreeElectron chosen;
    chosen.waves.push_back(CheckedAt(entry.ListScatterer.waves, 0));
    for (int i = 1; i < atom; ++i) {
        const VqFreeElectron& wave = CheckedAt(entry.NextListScatterer.waves, i);
        const LDoubleMatrix& P = wave.Position;
        // The radius is that of atom i, the one that scattered the wave, not that of the target.
        const long double R = GetPhaseShiftOuterRadius(RecordOf(entry, phaseShifts, i));
        const long double q = P.X() * T.X() + P.Y() * T.Y() + P.Z() * T.Z();
        const long double p2 = P.X() * P.X() + P.Y() * P.Y() + P.Z() * P.Z();
        // Keeps atom i if it is not behind the origin and lies within R of the axis. The squared
        // distance p2 - q*q/r2 <= R*R is multiplied by r2, so nothing is divided. For T = (0,0,4),
        // P = (1,0,2): r2 = 16, q = 8, p2 = 5; R = 1.5 gives 80 - 64 - 36 = -20, kept, and R = 0.5
        // gives 80 - 64 - 4 = 12, left out.
        if (q >= 0.0L && r2 * p2 - q * q - r2 * R * R <= 0.0L) chosen.waves.push_back(wave);
    }
    run.CurrentEk = entry.ListScatterer.GetKineticEnergy();
    ScatterChosen(run, entry, phaseShifts, atom, chosen,
                  CheckedAt(entry.NextListScatterer.waves, atom), cancel);
}

VqScatteringData& NewScatteringData(VqDocScattering& result, VqDocCluster& clusters,
                                    const VqListFinalState& waves,
                                    const VqDocScatteringPhaseShift& phaseShifts)
{
    // Appending can move the earlier entries, so references to them end here; the returned one
    // holds until the next append.
    result.ListScatteringData.emplace_back();
    VqScatteringData& entry = result.ListScatteringData.back();
    // The indices are read from result while the loops advance them in run, hence the need for one
    // object in both roles. The phase shifts come last because they are matched against the names,
    // waves and energy of the finished structure.
    entry.SetStructure(clusters, result.StIndex, waves);
    entry.SetEmittedWave(waves, result.EWIndex);
    entry.AssignPhaseShifts(phaseShifts);
    return entry;
}

namespace {

// The loops of the run; false when it was cancelled.
bool RunEntries(VqDocScattering& run, VqNotifyTerminate& cancel, VqDocCluster& clusters,
                const VqListFinalState& waves, const VqDocScatteringPhaseShift& phaseShifts,
                VqDocScattering& result)
{
    for (run.StIndex = 0; run.StIndex < run.StCount; ++run.StIndex) {
        // Without emitted waves a structure would give no entry and the run would end as if it
        // had succeeded.
        if (waves.empty()) throw std::logic_error("Emitted wave is not defined");
        for (run.EWIndex = 0; run.EWIndex < run.EWCount; ++run.EWIndex) {
            VqScatteringData& entry = NewScatteringData(result, clusters, waves, phaseShifts);
            run.AtCount = static_cast<int32_t>(entry.AtomName.size());
            for (run.MuIndex = 0; run.MuIndex < run.MuCount; ++run.MuIndex) {
                std::unique_ptr<SingleScatteringAhead> ahead;
                // The emitter is not a task, and fewer than two tasks give 0 workers, so a cluster
                // of two atoms is computed in place.
                const int workers = EngineTaskWorkers(run.AtCount - 1);
                if (run.GetCalculationType() == 0 && run.MuIndex == 0 && workers > 0) {
                    try {
                        ahead = std::make_unique<SingleScatteringAhead>(run, entry, phaseShifts,
                                                                        cancel, workers);
                    } catch (...) {
                        ahead.reset();  // no worker could start: every atom in place
                    }
                }
                for (run.AtIndex = 0; run.AtIndex < run.AtCount; ++run.AtIndex) {
                    std::printf("StIndex: %ld/%ld, EWIndex: %ld/%ld, MuIndex: %ld/%ld, AtIndex: %ld / %ld\n",
                                static_cast<long>(run.StIndex + 1), static_cast<long>(run.StCount),
                                static_cast<long>(run.EWIndex + 1), static_cast<long>(run.EWCount),
                                static_cast<long>(run.MuIndex + 1), static_cast<long>(run.MuCount),
                                static_cast<long>(run.AtIndex + 1), static_cast<long>(run.AtCount));
                    // Returning here also destroys ahead, which waits for the workers to finish
                    // the steps they have begun. The entries made so far stay in the result list.
                    if (cancel.IsTerminated()) return false;
                    const int pass = run.MuIndex, atom = run.AtIndex;
                    if (ahead && atom > 0) {
                        ahead->Commit(run, entry, atom);
                        continue;
                    }
                    switch (run.GetCalculationType()) {
                    case 0: CalcSingleScattering(run, entry, phaseShifts, pass, atom, &cancel); break;
                    case 1:
                        CalcForwardMultipleScattering(run, entry, phaseShifts, pass, atom, &cancel);
                        break;
                    case 2:
                        CalcFastForwardMultipleScattering(run, entry, phaseShifts, pass, atom, &cancel);
                        break;
                    default: break;
                    }
                }
                VqFreeElectron& emitted = CheckedAt(entry.ListScatterer.waves, 0);
                VqFreeElectron& direct = CheckedAt(entry.NextListScatterer.waves, 0);
                // Runs to the emitted wave's l count, the size BeginStep gave the direct wave, so
                // each (l, m) exists in both.
                for (int l = 0; l < emitted.CoeffPlus.GetSizeL(); ++l)
                    for (int m = -l; m <= l; ++m) direct.CoeffPlus.At(l, m) += emitted.CoeffPlus.At(l, m);
                // By now each step computed ahead has been committed, so no worker is still
                // reading the list replaced here.
                entry.ListScatterer = entry.NextListScatterer;
            }
        }
    }
    return true;
}

}  // namespace

void CalculateMultipleScattering(VqDocScattering& run, VqNotifyTerminate& cancel,
                                 VqDocCluster& clusters, const VqListFinalState& waves,
                                 const VqDocScatteringPhaseShift& phaseShifts,
                                 VqDocScattering& result)
{
    run.EWCount = static_cast<int32_t>(waves.size());
    run.StCount = static_cast<int32_t>(clusters.size());
    run.AtCount = 0;
    run.MuCount = result.MultiScattering;
    // Cleared before the loops, so after a cancel or an error the list holds only entries of this
    // run, the last of them possibly incomplete.
    result.ListScatteringData.clear();
    try {
        if (!RunEntries(run, cancel, clusters, waves, phaseShifts, result)) return;
    } catch (const VqIntegralShSeriesStopped&) {
        return;  // cancelled inside an expansion
    }
    // Opened only after a complete run, so a cancelled or failed one leaves an existing file of
    // that name as it was.
    VqBarnFile file(result.FileName, "w");
    ExchangeScatteringData(result, file);
}
