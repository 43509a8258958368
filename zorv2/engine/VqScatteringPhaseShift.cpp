/*
 * Computes one phase-shift record per energy and element, and moves such records to and from XML.
 * CalculatePhaseShifts walks energies and potentials in a fixed order on the calling thread, while
 * PhaseShiftTasks may compute the distinct pairs ahead on workers; Take hands each result over
 * when the loop reaches its pair, so the order of the list doesn't depend on which worker ends
 * first. CalculateOnePhaseShift does the work in both cases. Failures travel up as
 * std::logic_error and end as the part's error text and flag. The file functions store the shifts
 * in degrees and derive Exp2iDeltaMinus1 from them again on reading.
 */
#include "zorv2/engine/VqScatteringPhaseShift.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <exception>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include "physics/vq_free_electron.h"
#include "vq_lib/vq_lib_xml.h"
#include "vq_lib/vq_lib_xml_matrix.h"
#include "zorv2/engine/VqNotifyTerminate.h"
#include "zorv2/engine/VqOrderedTasks.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
using Complex = std::complex<long double>;

// Runs one stage of a calculation: a std::logic_error passes unchanged, a plain-string
// exception becomes a std::logic_error of its text when plainStrings is set, anything else a
// std::logic_error of the stage's message.
template <class F>
void GuardStage(const std::string& message, bool plainStrings, F&& stage)
{
    // Guards are nested, and a logic_error passes through the outer ones unchanged, so the message
    // of the innermost stage is the one that survives. Other standard exceptions, such as
    // std::bad_alloc, lose their own text to the stage's message.
    try {
        stage();
    } catch (const std::logic_error&) {
        throw;
    } catch (const char* text) {
        if (plainStrings) throw std::logic_error(text);
        throw std::logic_error(message);
    } catch (...) {
        throw std::logic_error(message);
    }
}

// With l = 3 and n = 12 the text ends in "3/12. Please try again."; l counts from 0, so the last
// partial wave shows as 11/12.
std::string LoopMessage(const char* what, int l, int n)
{
    return std::string(what) + std::to_string(l) + "/" + std::to_string(n) +
           ". Please try again.";
}

}  // namespace

// The set sorts the energies and drops exact duplicates only: two values that differ in the last
// bit stay two energies, each with its own records. Later lookups compare energies with == as
// well.
void CollectKineticEnergies(VqDocKineticEnergy& energies, const VqListFinalState& waves)
{
    std::set<long double> distinct;
    for (const VqFinalState& wave : waves) distinct.insert(wave.Ek);
    energies.assign(distinct.begin(), distinct.end());
}

// Fills the record from its energy, atom name, cut and tolerance, which the caller must have set.
// The notifier is not asked here, so a cancelled run still finishes the record it is computing in
// place. It runs on worker threads too, each with its own record and potentials.
void CalculateOnePhaseShift(VqScatteringPhaseShift& record, VqNotifyTerminate&,
                            VqMapAPotential& potentials)
{
    VqCalculateScattering& solver = record.CalculateScattering;
    GuardStage("Undefind Error At InitPotential", false, [&] {
        solver.EPS = record.EPS;
        solver.InitPotential(record.AtomName, potentials);
    });
    GuardStage("Undefined Error At PhaseShift Calc Inside", true, [&] {
        solver.SolveInside(record.Ek_eV, record.L);
        solver.LnInsideCalculate01();
        solver.NormalizeRadialFunctions();
        solver.CalculatePhaseShift();
        // The cut comes last, so the size of S read in the next stage is the number of partial
        // waves that remain.
        solver.TruncateByMinPhaseShift(record.MinPhaseShift);
    });
    GuardStage("Undefined Error At PhaseShift Calc After inside", true, [&] {
        const int n = static_cast<int>(solver.S.size());
        record.PhaseShiftValue = LDoubleMatrix(n);
        record.PhaseShiftValue.Clear();
        record.Exp2iDeltaMinus1.SetVectorSize(n);
        record.Exp2iDeltaMinus1.Clear();
        for (int l = 0; l < n; ++l) {
            const Complex S = solver.S[static_cast<size_t>(l)];
            GuardStage(LoopMessage("Undefined Error At Regist Phase Shift:Loop", l, n), false, [&] {
                long double delta = 0.0L;
                // S is exp(2i delta), so its argument is twice the shift: S = i has the argument
                // pi/2 and gives 45 degrees. A zero S has no phase and is given 0.
                if (S != Complex(0.0L, 0.0L)) delta = std::arg(S) * 180.0L * (1.0L / kPi) * 0.5L;
                // std::arg lies between -pi and pi, so half of it is within 90 degrees already and
                // these two lines catch only rounding past the edge. Moving delta by 180 degrees
                // leaves exp(2i delta) unchanged.
                if (delta > 90.0L) delta -= 180.0L;
                if (delta < -90.0L) delta += 180.0L;
                record.PhaseShiftValue[l] = delta;
            });
            GuardStage(LoopMessage("Undefined Error At Exp2iDelta-1:Loop", l, n), false, [&] {
                // Taken from S directly and not from the degrees, so it carries none of the
                // rounding of that conversion.
                record.Exp2iDeltaMinus1[l] = S - Complex(1.0L, 0.0L);
            });
        }
    });
}

namespace {

// The distinct (energy, element) pairs of a run, computed ahead on worker threads. Each task
// works on its own copy of the potentials (the solver prepares the curve's spline in place), so
// a record comes out exactly as the sequential run makes it.
class PhaseShiftTasks {
public:
    // Lists the pairs, gives each its slot in results and errors, and starts the workers last.
    // Tasks run while the constructor's caller goes on, so whatever they read must be complete and
    // no vector may be resized after that point.
    PhaseShiftTasks(const VqDocScatteringPhaseShift& part, const VqDocKineticEnergy& energies,
                    VqMapAPotential& potentials)
        : snapshot(potentials)
    {
        const int atoms = static_cast<int>(potentials.size());
        for (long double Ek : energies)
            for (int a = 0; a < atoms; ++a) {
                const std::string& name = potentials.GetByIndex(a).name;
                // An energy that equals nothing (NaN) is never reused: the run computes it in
                // place and fails there, as the sequential run does.
                bool known = !(Ek == Ek);
                for (const Pair& p : pairs) known = known || (p.Ek == Ek && p.name == name);
                if (!known) pairs.push_back({Ek, name});
            }
        // One slot per pair: each task writes only to its own index, which is why the two vectors
        // need no lock.
        results.resize(pairs.size());
        errors.resize(pairs.size());
        const int workers = EngineTaskWorkers(static_cast<int>(pairs.size()));
        for (size_t i = 0; i < pairs.size(); ++i) {
            results[i].Ek_eV = pairs[i].Ek;
            results[i].AtomName = pairs[i].name;
            results[i].MinPhaseShift = part.MinPhaseShift;
            results[i].EPS = part.EPS;
        }
        // The highest energies first: they take longest (more partial waves), and started last
        // they would hold up the end of the run.
        order.resize(pairs.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        // The stable sort keeps pairs of equal energy in list order. NaN energies were left out
        // above; with them this comparison would not be a valid ordering.
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return pairs[static_cast<size_t>(a)].Ek > pairs[static_cast<size_t>(b)].Ek; });
        taskOf.resize(pairs.size());
        // The inverse of order, needed because Take knows the pair but must wait for its task.
        // Energies 100 and 200 with two elements give pairs 0 to 3, order 2, 3, 0, 1 and taskOf 2,
        // 3, 0, 1: pair 0 is task 2.
        for (size_t t = 0; t < order.size(); ++t) taskOf[static_cast<size_t>(order[t])] = static_cast<int>(t);
        // Without workers the pool stays null, Parallel answers false and the main loop computes
        // each record itself.
        if (workers > 0) {
            try {
                pool = std::make_unique<VqOrderedTasks>(static_cast<int>(pairs.size()), workers,
                                                        [this](int t) { Compute(order[static_cast<size_t>(t)]); });
            } catch (...) {
                pool.reset();  // no worker could start: every pair is computed in place
            }
        }
    }
    // Must be true before Take is called, since Take uses the pool without testing it.
    bool Parallel() const { return pool != nullptr; }
    void Stop()
    {
        if (pool) pool->Stop();
    }
    // The record of this pair, computed ahead; its solver then names the caller's curve. False
    // when the pair was not computed ahead.
    bool Take(VqScatteringPhaseShift& record, VqMapAPotential& potentials)
    {
        size_t i = 0;
        while (i < pairs.size() && !(pairs[i].Ek == record.Ek_eV && pairs[i].name == record.AtomName)) ++i;
        // A NaN energy ends here: it matches no pair, and the caller computes the record in place.
        if (i == pairs.size()) return false;
        // The slots of pair i may be touched only after this wait, as a worker may still be
        // writing to them.
        pool->Wait(taskOf[i]);
        // A worker's failure surfaces here, on the calling thread and at the pair's turn in the
        // list, so the records before it are kept just as in a sequential run.
        if (errors[i]) std::rethrow_exception(errors[i]);
        // Moves the record out, so a pair can be taken only once. The main loop keeps to this by
        // copying a repeated pair from its list before it asks here.
        record = std::move(results[i]);
        VqAPotential& pot = FindAtomPotential(potentials, record.AtomName);
        pot.PrepareSpline();
        // The worker's solver used a potential from a map local to Compute, which is gone by now.
        // The pointer has to move to the caller's curve, which must outlive the record's use of
        // it.
        record.CalculateScattering.Func.Potential = &pot;
        return true;
    }

private:
    struct Pair {
        long double Ek;
        std::string name;
    };
    // Runs on a worker thread. Whatever is thrown is stored for Take, so no exception leaves the
    // task.
    void Compute(int i)
    {
        try {
            // Only the pair's own curve: the solver prepares its spline in place.
            VqMapAPotential own;
            const auto it = snapshot.find(pairs[static_cast<size_t>(i)].name);
            if (it != snapshot.end()) own.Add(it->second);
            VqNotifyTerminateDummy never;
            CalculateOnePhaseShift(results[static_cast<size_t>(i)], never, own);
        } catch (...) {
            errors[static_cast<size_t>(i)] = std::current_exception();
        }
    }

    // Copied before the workers start and constant from then on: they can read it together while
    // Take prepares splines in the caller's potentials.
    const VqMapAPotential snapshot;
    std::vector<Pair> pairs;
    std::vector<VqScatteringPhaseShift> results;
    // Null for a pair that succeeded or has not run yet.
    std::vector<std::exception_ptr> errors;
    std::vector<int> order;   // task t computes pair order[t]
    std::vector<int> taskOf;  // the task of pair i
    std::unique_ptr<VqOrderedTasks> pool;  // last: its workers stop before the rest goes
};

}  // namespace

// Fills the part's list on the calling thread and publishes its progress through the atomic
// indices. The potentials are changed on the way, as their splines are prepared in place.
void CalculatePhaseShifts(VqDocScatteringPhaseShift& part, VqNotifyTerminate& cancel,
                          const VqDocKineticEnergy& energies, VqMapAPotential& potentials)
{
    try {
        // Only the flag is reset. The text of an earlier failure stays until the next one, so the
        // flag tells whether the text belongs to this run.
        part.ErrorFlag = false;
        part.EnergyCount = static_cast<int>(energies.size());
        part.AtomCount = static_cast<int>(potentials.size());
        std::vector<VqScatteringPhaseShift>& list = part.ListScatteringPhaseShift;
        list.clear();
        PhaseShiftTasks ahead(part, energies, potentials);
        // Declared after the tasks and so destroyed before them: the pool is told to stop on every
        // way out of the block, be it the normal end, a cancel or an exception.
        struct StopOnExit {
            PhaseShiftTasks& tasks;
            ~StopOnExit() { tasks.Stop(); }
        } stopOnExit{ahead};
        // The index is advanced at the end of the body and not in the loop header, so a cancelled
        // run leaves it at the energy where it stopped. A complete run ends with EnergyIndex equal
        // to EnergyCount.
        for (part.EnergyIndex = 0; part.EnergyIndex < part.EnergyCount;) {
            for (part.AtomIndex = 0; part.AtomIndex < part.AtomCount && !cancel.IsTerminated();
                 ++part.AtomIndex) {
                VqAPotential& pot = potentials.GetByIndex(part.AtomIndex);
                VqScatteringPhaseShift record;
                record.Ek_eV = energies[static_cast<size_t>(part.EnergyIndex.load())];
                record.AtomName = pot.name;
                record.MinPhaseShift = part.MinPhaseShift;
                record.EPS = part.EPS;
                bool copied = false;
                // A repeated energy or element name is served from the records already in the
                // list. This must come before Take, whose result for that pair has been moved
                // away.
                for (const VqScatteringPhaseShift& done : list) {
                    if (done.Ek_eV == record.Ek_eV && done.AtomName == record.AtomName) {
                        record = done;
                        record.AtomName = pot.name;
                        copied = true;
                        break;
                    }
                }
                if (!copied) {
                    GuardStage("Undefined Error at dsps calc", false, [&] {
                        // Computes in place when there is no pool or the pair was not computed
                        // ahead; otherwise this thread waits for the worker's record.
                        if (!ahead.Parallel() || !ahead.Take(record, potentials))
                            CalculateOnePhaseShift(record, cancel, potentials);
                    });
                }
                GuardStage("Undefined err at ListScattringPhaseShift.push_back()", false,
                           [&] { list.push_back(std::move(record)); });
            }
            // The inner loop also ends early on a cancel, so it is asked again before the energy
            // counts as done.
            if (cancel.IsTerminated()) break;
            ++part.EnergyIndex;
        }
    } catch (const std::logic_error& e) {
        part.SetErrorText(e.what());
        // Set after the text, so a timer that sees the flag finds the message already there.
        part.ErrorFlag = true;
    } catch (...) {
        part.SetErrorText("Undefined err at Main Loop");
        part.ErrorFlag = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Converters

LDoubleMatrix ToLDoubleMatrix(const std::vector<long double>& v)
{
    LDoubleMatrix m(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) m[static_cast<int>(i)] = v[i];
    return m;
}

// The first row fixes the number of columns and a row of another length throws. Two partial waves
// of five points give five columns and two rows; an empty table gives a 0 by 0 matrix.
LDoubleMatrix ToLDoubleMatrix2D(const std::vector<std::vector<long double>>& table)
{
    const int rows = static_cast<int>(table.size());
    const int cols = rows ? static_cast<int>(table[0].size()) : 0;
    LDoubleMatrix m(cols, rows);
    for (int l = 0; l < rows; ++l) {
        if (static_cast<int>(table[static_cast<size_t>(l)].size()) != cols)
            throw std::logic_error("Radial tables of different lengths");
        for (int j = 0; j < cols; ++j) m.At(j, l) = table[static_cast<size_t>(l)][static_cast<size_t>(j)];
    }
    return m;
}

// The matrix may start at an index other than 0, the vector can't: with begin 3 and size 2, m[3]
// and m[4] become v[0] and v[1].
std::vector<long double> ToLDoubleVector(const LDoubleMatrix& m)
{
    std::vector<long double> v;
    if (m.GetCount() == 0) return v;
    // Counted from the begin, so that an end at the int limit does not overflow the index.
    const int begin = m.GetVectorBegin(), n = m.GetVectorSize();
    for (int k = 0; k < n; ++k) v.push_back(m[begin + k]);
    return v;
}

// Matrix rows become the outer index l, both indices counted from 0 wherever the matrix begins.
std::vector<std::vector<long double>> ToLDoubleVector2D(const LDoubleMatrix& m)
{
    std::vector<std::vector<long double>> table(static_cast<size_t>(m.GetRowSize()));
    for (int l = 0; l < m.GetRowSize(); ++l)
        for (int j = 0; j < m.GetColSize(); ++j)
            table[static_cast<size_t>(l)].push_back(
                m.At(m.GetColBegin() + j, m.GetRowBegin() + l));
    return table;
}

// ---------------------------------------------------------------------------------------------
// Phase-shift file

bool ExchangeCalculateScattering(VqCalculateScattering& solver, VqBarnXml& xml,
                                 const std::string& elementName)
{
    if (!xml.OpenRack(elementName)) return false;
    // The present tolerance is its own fallback, so an element without this value keeps it.
    xml.ExchangeLongDouble("EPS_DIFF_EQ_", solver.EPS, solver.EPS);
    if (xml.IsWriteMode()) {
        LDoubleMatrix lnX = ToLDoubleMatrix(solver.LnX);
        LDoubleMatrix P = ToLDoubleMatrix2D(solver.P);
        LDoubleMatrix dP = ToLDoubleMatrix2D(solver.DPDLnX);
        LDoubleMatrix F = ToLDoubleMatrix2D(solver.F);
        LDoubleMatrix dF = ToLDoubleMatrix2D(solver.DFDLnX);
        ExchangeLDoubleMatrix(xml, "LnX", lnX, "t");
        ExchangeLDoubleMatrix(xml, "P", P, "t");
        ExchangeLDoubleMatrix(xml, "DPDLnX", dP, "t");
        // The F tables go under the names "L" and "DLDLnX"; the reading branch must use the same
        // names.
        ExchangeLDoubleMatrix(xml, "L", F, "t");
        ExchangeLDoubleMatrix(xml, "DLDLnX", dF, "t");
    } else {
        // Each table is replaced only when its element is found; a missing one leaves the solver's
        // present table.
        LDoubleMatrix lnX, P, dP, F, dF;
        if (ExchangeLDoubleMatrix(xml, "LnX", lnX, "t")) {
            solver.LnX = ToLDoubleVector(lnX);
            for (long double x : solver.LnX) RequireFinite(x, "LnX");
        }
        if (ExchangeLDoubleMatrix(xml, "P", P, "t")) solver.P = ToLDoubleVector2D(P);
        if (ExchangeLDoubleMatrix(xml, "DPDLnX", dP, "t")) solver.DPDLnX = ToLDoubleVector2D(dP);
        if (ExchangeLDoubleMatrix(xml, "L", F, "t")) solver.F = ToLDoubleVector2D(F);
        if (ExchangeLDoubleMatrix(xml, "DLDLnX", dF, "t")) solver.DFDLnX = ToLDoubleVector2D(dF);
    }
    xml.CloseRack(elementName);
    return true;
}

bool ExchangePhaseShiftRecord(VqScatteringPhaseShift& record, VqBarnXml& xml,
                              const std::string& elementName)
{
    if (!xml.OpenRack(elementName)) return false;
    xml.ExchangeLongDouble("Ek_eV", record.Ek_eV, record.Ek_eV);
    // The energy gives the wave number.
    if (!xml.IsWriteMode()) RequireKineticEnergy(record.Ek_eV, "Ek_eV");
    xml.ExchangeString("AtomName", record.AtomName, record.AtomName);
    ExchangeLDoubleMatrix(xml, "PhaseShiftValue", record.PhaseShiftValue, "t");
    if (!xml.IsWriteMode()) {
        const LDoubleMatrix& delta = record.PhaseShiftValue;
        for (int64_t k = 0; k < static_cast<int64_t>(delta.GetCount()); ++k)
            RequireFinite(delta.GetData()[k], "PhaseShiftValue");
    }
    // Optional when reading: a record without it still has its energy, name and phase shifts.
    if (xml.OpenRack("AdditionalData")) {
        xml.ExchangeString("FileName", record.FileName, record.FileName);
        if (xml.IsWriteMode() && record.CalculateScattering.DecimateOnWrite) {
            // The file gets every 20th point; the record keeps all of them.
            VqCalculateScattering thinned = record.CalculateScattering;
            thinned.DecimateRadialData(20);
            ExchangeCalculateScattering(thinned, xml, "CalculateScattering");
        } else {
            ExchangeCalculateScattering(record.CalculateScattering, xml, "CalculateScattering");
        }
        xml.CloseRack("AdditionalData");
    }
    // Exp2iDeltaMinus1 is not stored in the file and is rebuilt here, after the shifts have been
    // read and checked as finite.
    if (!xml.IsWriteMode()) {
        const LDoubleMatrix& delta = record.PhaseShiftValue;
        const int n = delta.GetCount() == 0 ? 0 : delta.GetVectorSize();
        record.Exp2iDeltaMinus1.SetVectorSize(n);
        for (int l = 0; l < n; ++l) {
            // Doubles the shift and turns it into radians: 45 degrees give theta = pi/2 and the
            // value (-1, 1), the same i - 1 that the calculation gets from S = i.
            const long double theta = 2.0L * delta[delta.GetVectorBegin() + l] * kPi / 180.0L;
            record.Exp2iDeltaMinus1[l] = Complex(std::cos(theta) - 1.0L, std::sin(theta));
        }
    }
    xml.CloseRack(elementName);
    return true;
}

bool ExchangePhaseShiftData(VqDocScatteringPhaseShift& part, VqBarnXml& xml)
{
    return GuardReadMemory([&] {
        if (!xml.OpenRack("PhaseShiftData")) return false;
        std::vector<VqScatteringPhaseShift>& list = part.ListScatteringPhaseShift;
        // A document element without "data", or without the list inside it, still counts as read:
        // the answer is true and the list is left alone.
        if (xml.OpenRack("data")) {
            if (xml.OpenRack("ListScatteringPhaseShift")) {
                ExchangeEntriesInSteps(xml, list, [](VqBarnXml& x, VqScatteringPhaseShift& record) {
                    return ExchangePhaseShiftRecord(record, x, "i");
                });
                xml.CloseRack("ListScatteringPhaseShift");
            }
            xml.CloseRack("data");
        }
        xml.CloseRack("PhaseShiftData");
        return true;
    });
}
