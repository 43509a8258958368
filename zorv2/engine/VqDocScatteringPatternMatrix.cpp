/*
 * Simulates the far-field intensity of an emitter and one scatterer on the z axis over a grid of
 * distances and directions, then turns it into display patterns. Calculate optionally reads a
 * reference image, runs Accumulate to fill the four intensity sums, and then Assemble to blur,
 * convert, mask and join them. MakePattern and the masks read the sums and grids left by
 * Accumulate, so they need those filled first. A matrix column is a distance and a row is a
 * direction; which end is forward depends on the degree flag stored with the sums. The result,
 * radial factors and reference maps are published under one lock.
 */
#include "zorv2/engine/VqDocScatteringPatternMatrix.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <stdexcept>

#include "vq_lib/vq_lib_pexa.h"
#include "zorv2/engine/Cblurforspattern.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqDocScattering.h"
#include "zorv2/engine/VqMultipleScattering.h"
#include "zorv2/engine/VqParallelColumns.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// A factor that would divide by zero (or overflow) is 0, so no infinity reaches the pattern.
long double SafeFactor(long double f) { return std::isfinite(f) ? f : 0.0L; }

LDoubleMatrix SideBySide(const LDoubleMatrix& a, const LDoubleMatrix& b)
{
    LDoubleMatrix r(a.GetColSize() + b.GetColSize(), a.GetRowSize());
    // Clearing first matters when b has fewer rows than a: its missing rows stay 0. Extra rows of
    // b are dropped, since the result takes its row count from a.
    r.Clear();
    for (int c = 0; c < a.GetColSize(); ++c)
        for (int j = 0; j < a.GetRowSize(); ++j) r.At(c, j) = a.At(c, j);
    for (int c = 0; c < b.GetColSize(); ++c)
        for (int j = 0; j < a.GetRowSize() && j < b.GetRowSize(); ++j)
            r.At(a.GetColSize() + c, j) = b.At(c, j);
    return r;
}

LDoubleMatrix Blurred(const LDoubleMatrix& m, long double sigma_deg, VqPatternRows rows)
{
    VqBlurForSPattern progress;
    // The blur works on single-precision matrices, so a blurred pattern has only float accuracy
    // even though it is returned as long double.
    const VqFloatMatrix in = ToFloatMatrix(m);
    VqFloatMatrix out;
    BlurPatternOnSphere(progress, out, in, sigma_deg, rows);
    return ToLDoubleMatrix(out);
}

LDoubleMatrix SquareRoot(const LDoubleMatrix& m)
{
    LDoubleMatrix r = m;
    // Elements must not be negative, or the root is NaN. MakePattern passes a sum of squared
    // magnitudes, which meets this.
    for (int i = 0; i < r.GetCount(); ++i) r.GetData()[i] = std::sqrt(r.GetData()[i]);
    return r;
}

}  // namespace

int VqDocScatteringPatternMatrix::MainTypeFromIndex(int index)
{
    if (index < 0 || index > 6) throw std::logic_error("Undefined type");
    return index;
}

int VqDocScatteringPatternMatrix::DualTypeFromIndex(int index)
{
    if (index < 0 || index > 7) throw std::logic_error("Undefined type");
    // The form's "none" entry shifts the dual list by one: index 0 gives -1, index 1 gives type 0
    // and index 7 gives type 6.
    return index == 0 ? TypeNone() : index - 1;
}

bool VqDocScatteringPatternMatrix::GetResult(long double& ek_eV, LDoubleMatrix& matrix) const
{
    std::lock_guard lock(ResultLock);
    if (PatternList.empty()) return false;
    ek_eV = PatternList[0].Value;
    matrix = PatternList[0].Matrix;
    return true;
}

std::vector<long double> VqDocScatteringPatternMatrix::GetRadialCorrectionFactors() const
{
    std::lock_guard lock(ResultLock);
    return RadialCorrectionFactors;
}

void VqDocScatteringPatternMatrix::SetResultMatrix(const LDoubleMatrix& m)
{
    std::lock_guard lock(ResultLock);
    // Does nothing before a result entry exists; the entry's energy is left as it is.
    if (!PatternList.empty()) PatternList[0].Matrix = m;
}

void VqDocScatteringPatternMatrix::Calculate()
{
    // A negative window leaves ReferencePattern as it was, so a reference set earlier or directly
    // stays in use.
    if (ReferenceWindow >= 0) {
        VqPexaHost* host = GetHost();
        if (!host->SelectWindow(ReferenceWindow))
            throw std::logic_error("Reference window is not found");
        const VqFloatMatrix* image = host->GetImage();
        if (!image) throw std::logic_error("Reference window is not found");
        const VqFloatMatrix copy = *image;
        ReferencePattern = ToLDoubleMatrix(copy);
    }
    // The sums carry the temperature (the far-field amplitudes are damped), so sums made at
    // another temperature cannot be reused.
    if (!UsePrevious || Temperature != SumTemperature) Accumulate();
    // A stopped run skips the assembly, so the result keeps the last raw intensities stored by
    // Accumulate.
    if (!IsStopped()) Assemble();
}

void VqDocScatteringPatternMatrix::Accumulate()
{
    using Complex = std::complex<long double>;
    if (!ScatteringPart || !PhaseShiftPart) throw std::logic_error("Documents are not set");
    if (rn < 1) throw std::logic_error("Number of distances should be positive");
    if (zn < 2) throw std::logic_error("Number of directions should be at least 2");
    if (rn > 1 && !(rstep > 0.0L)) throw std::logic_error("Distance step should be positive");

    // The one selected phase shift.
    int count = 0, selected = -1;
    // A flag's position is the index of its phase-shift record, so {false, true, false} selects
    // record 1. Exactly one flag must be set, because the run covers a single kinetic energy.
    for (size_t k = 0; k < PhaseShiftFlags.size(); ++k)
        if (PhaseShiftFlags[k]) {
            ++count;
            selected = static_cast<int>(k);
        }
    if (count == 0) throw std::logic_error("Error: Please check a phase shift");
    if (count > 1) throw std::logic_error("Error: Please check one phase shift.");
    const auto& records = PhaseShiftPart->ListScatteringPhaseShift;
    if (static_cast<size_t>(selected) >= records.size())
        throw std::out_of_range("invalid vector<T> subscript");
    const long double Ek = records[static_cast<size_t>(selected)].Ek_eV;
    const std::string atomName = records[static_cast<size_t>(selected)].AtomName;

    const VqListFinalState& waves = *GetDoc()->GetFinalState();
    bool found = false;
    // The energies are compared exactly. A wave that differs from the record only by rounding is
    // not matched here, nor in the summing loop below.
    for (const VqFinalState& w : waves)
        if (w.Ek == Ek) found = true;
    if (!found)
        throw std::logic_error(
            "Error: Emitter settings is not good. Corresponding kinetic energy is not found");

    {
        // The result entry is sized and zeroed before the first column is ready, so a reader
        // during the run gets a matrix of the final size with its energy.
        std::lock_guard lock(ResultLock);
        PatternList.assign(1, VqPatternMatrix());
        PatternList[0].Matrix.SetSize(rn, zn);
        PatternList[0].Matrix.Clear();
        PatternList[0].Value = Ek;
    }
    for (LDoubleMatrix* m : {&SumF0, &SumFS, &SumTotal, &SumShifted}) {
        m->SetSize(rn, zn);
        m->Clear();
    }
    // These two settings describe the sums, not the next request. Later code reads the row
    // directions from RowsInDegrees, so changing DegreeFlag alone does not reinterpret existing
    // sums.
    SumTemperature = Temperature;
    RowsInDegrees = DegreeFlag;
    ZValues.SetVectorSize(zn);
    // With the degree flag and zn = 181 the rows are 1 degree apart, from z = 1 at row 0 to z = -1
    // at row 180. Without it, zn = 5 gives -1, -0.5, 0, 0.5, 1, so the forward direction is the
    // last row.
    for (int j = 0; j < zn; ++j) {
        long double z;
        if (DegreeFlag) {
            z = std::cos((180.0L / (zn - 1)) * j * kPi / 180.0L);
        } else {
            z = (2.0L / (zn - 1)) * j - 1.0L;
            // Rounding could push the last value just over 1, which would make 1 - z * z negative
            // and the angle below NaN.
            if (z > 1.0L) z = 1.0L;
        }
        ZValues.VectorAt(j) = z;
    }
    Radii.SetVectorSize(rn);
    for (int i = 0; i < rn; ++i) Radii.VectorAt(i) = rmin + rstep * i;

    for (const VqFinalState& wave : waves) {
        if (wave.Ek != Ek) continue;
        // Each wave is gathered in its own matrices and added to the sums only after its last
        // distance, so a stop part-way leaves that wave out of them.
        LDoubleMatrix L0(rn, zn), LS(rn, zn), LT(rn, zn), LC(rn, zn);
        for (LDoubleMatrix* m : {&L0, &LS, &LT, &LC}) m->Clear();
        VqScatteringData entry;
        entry.SetEmitterScattererPair(wave.coeff, Ek, 0.0L, atomName, selected, Temperature);
        for (int i = 0; i < rn; ++i) {
            if (IsStopped()) return;
            IncrementCount();
            // Element 1 is the scatterer and only its z changes with distance. The pair is
            // therefore set up once per wave and moved for each column.
            entry.ListScatterer.waves[1].Position.SetZ(Radii.VectorAt(i));
            entry.NextListScatterer = entry.ListScatterer;
            CalcSingleScattering(*ScatteringPart, entry, *PhaseShiftPart, 0, 0);
            CalcSingleScattering(*ScatteringPart, entry, *PhaseShiftPart, 0, 1);
            // The emitter's wave is put back to its input state, so F0 below is the direct wave
            // alone.
            entry.NextListScatterer.waves[0] = entry.ListScatterer.waves[0];
            // Two copies, each with the other source's coefficients cleared, give the direct and
            // scattered amplitudes separately. Both are needed on their own as well as in the
            // interfering sums.
            VqVectorFreeElectron F0set = entry.NextListScatterer;
            F0set.waves[1].CoeffPlus.Clear();
            VqVectorFreeElectron FSset = entry.NextListScatterer;
            FSset.waves[0].CoeffPlus.Clear();
            // Rows are independent; each element is written by one thread.
            ParallelColumns(zn, [&](int j) {
                const long double z = ZValues.VectorAt(j);
                const long double theta = std::atan2(std::sqrt(1.0L - z * z), z);
                const Complex F0 = F0set.FarFieldAmplitude(theta, 0.0L, 0);
                const Complex FS = FSset.FarFieldAmplitude(theta, 0.0L, 0);
                L0.At(i, j) += std::norm(F0);
                LS.At(i, j) += std::norm(FS);
                // Amplitudes add within a wave, while different waves add as intensities. With F0
                // = 1 and FS = 0.5 the four values are 1 for L0, 0.25 for LS, 2.25 for LT and 1.25
                // for LC.
                LT.At(i, j) += std::norm(F0 + FS);
                LC.At(i, j) += std::norm(Complex(0.0L, 1.0L) * F0 + FS);
                return true;
            });
            // Shows progress: the finished waves plus the columns done so far of the current one.
            SetResultMatrix(LT + SumTotal);
        }
        SumF0 += L0;
        SumFS += LS;
        SumTotal += LT;
        SumShifted += LC;
    }
}

void VqDocScatteringPatternMatrix::Assemble()
{
    // At least two rows are needed because the row spacing divides by the row count minus 1.
    if (SumTotal.GetCount() == 0 || SumTotal.GetRowSize() < 2)
        throw std::logic_error("There is no previous result");
    // No thermal factor here: the pair's far-field amplitudes already carry the Debye-Waller
    // damping of the temperature, and applying it again would damp twice.
    LDoubleMatrix P = SumTotal;
    // P and P2 start from the same total but may become different pattern types, so each needs its
    // own copy. Q starts from the sum with F0 turned by a quarter period.
    LDoubleMatrix P2 = P;
    LDoubleMatrix Q = SumShifted;
    if (AngularResolution != 0) {
        const VqPatternRows rows =
            AngleRows(P.GetRowSize()) ? VqPatternRows::Degree : VqPatternRows::Cosine;
        Q = Blurred(Q, AngularResolution, rows);
        P = Blurred(P, AngularResolution, rows);
        // P2 takes the blurred total, which saves blurring the same data twice.
        P2 = P;
    }
    LDoubleMatrix result;
    // A dual type of none gives one pattern whatever TriplePattern holds. With a dual type,
    // TriplePattern 0 gives two parts and other values, including the default -1, give three.
    if (DualPatternType == TypeNone() || TriplePattern == 0) {
        if (DualPatternType == TypeNone()) {
            P = MakePattern(PatternType, P);
            ApplyWindowMask(P);
            result = P;
        } else {
            P2 = MakePattern(DualPatternType, P2);
            // The main pattern is made after the dual one because RadialCorrection overwrites the
            // stored factors. If the main type uses the correction, the factors kept are its own.
            // Masks come last, so the corrections see unmasked rows.
            P = MakePattern(PatternType, P);
            ApplyWindowMask(P);
            ApplyWindowMask(P2);
            result = SideBySide(P, P2);
        }
    } else {
        Q = MakePattern(DualPatternType, Q);
        P2 = MakePattern(DualPatternType, P2);
        P = MakePattern(PatternType, P);
        ApplyWindowMask(Q);
        ApplyWindowMask(P2);
        ApplyWindowMask(P);
        // The columns run main, dual, then dual from the shifted sum, so 10 distances give a
        // matrix of 30 columns.
        result = SideBySide(SideBySide(P, P2), Q);
    }
    std::lock_guard lock(ResultLock);
    // Sums filled without Accumulate may have no result entry yet; one is created with energy 0.
    if (PatternList.empty()) PatternList.assign(1, VqPatternMatrix());
    PatternList[0].Matrix = result;
}

LDoubleMatrix VqDocScatteringPatternMatrix::MakePattern(int type, const LDoubleMatrix& A)
{
    const LDoubleMatrix& B = SumFS;
    const LDoubleMatrix& C = SumF0;
    switch (type) {
    // Removing the direct intensity leaves the interference term plus the scattered intensity:
    // 2.25 - 1 = 1.25 for F0 = 1 and FS = 0.5.
    case 0: return RadialCorrection(A - C);
    case 1: return A;
    case 2: return RadialCorrection(B);
    // Only the interference term is left, divided by the scattered amplitude. For F0 = 1 and FS =
    // 0.5 this is (2.25 - 1 - 0.25) / 0.5 = 2.
    case 3: return DivideElements(A - C - B, SquareRoot(B));
    case 4: return ForwardFocusingMask(B);
    // The mask depends only on SumFS, so the A passed for type 4 has no effect on it.
    case 5: return MultiplyElements(MakePattern(0, A), MakePattern(4, A));
    case 6: return MultiplyElements(MakePattern(3, A), MakePattern(4, A));
    default: throw std::logic_error("Not imprimented");
    }
}

LDoubleMatrix VqDocScatteringPatternMatrix::RadialCorrection(const LDoubleMatrix& v)
{
    LDoubleMatrix r = v;
    const int cols = r.GetColSize(), rows = r.GetRowSize();
    // Sized by rn rather than by the matrix: columns beyond rn are corrected but not recorded, and
    // distances without a column keep 0.
    std::vector<long double> factors(static_cast<size_t>(rn), 0.0L);
    for (int i = 0; i < cols; ++i) {
        long double f = 1.0L;
        switch (RadialCorrectionType) {
        // Metres become angstroms, so a distance of 2.5e-10 m multiplies its column by 2.5.
        case 0: f = Radii.VectorAt(i) * 1e10L; break;
        case 1: f = 1.0L; break;
        case 2: {
            long double s = 0;
            for (int j = 0; j < rows; ++j) s += r.At(i, j) * r.At(i, j);
            // The factor is the inverse of the sum of squares, not of its root: values 1, 2, 2
            // give 1/9. An all-zero column gets 0.
            f = s != 0.0L ? 1.0L / s : 0.0L;
            break;
        }
        case 3: {
            // From the forward row away from it; the two rows farthest from it are never the
            // ring.
            bool rising = false;
            // The ring is the first local maximum after the forward peak has fallen. Going
            // outward, 9, 4, 2, 5, 7, 6, 3, 1 starts rising after 2 and turns at 7, so the factor
            // is 1/7. Equal neighbours change nothing, and a column without a ring is set to 0.
            int ring = -1;
            for (int m = 0; m + 2 < rows; ++m) {
                const int k = RowFromForward(m, rows), next = RowFromForward(m + 1, rows);
                if (!rising) {
                    if (r.At(i, next) > r.At(i, k)) rising = true;
                } else if (r.At(i, next) < r.At(i, k)) {
                    ring = k;
                    break;
                }
            }
            f = (ring >= 0 && r.At(i, ring) != 0.0L) ? 1.0L / r.At(i, ring) : 0.0L;
            break;
        }
        case 4: {
            long double s = 0;
            for (int j = 0; j < rows; ++j) {
                // 4 (1 - cos(theta)) / 2 of the row's direction
                const long double a = AngleRows(rows) ? 2.0L * (1.0L - ZValues.VectorAt(j))
                                                      : 4.0L * (rows - 1 - j) / (rows - 1);
                // The argument runs from 0 in the forward row to 4 in the backward row for both
                // kinds of grid. At 90 degrees it is 2 and the weight is exp(-4), about 0.018, so
                // the forward side dominates the sum.
                const long double g = std::exp(-(a * a));
                s += (r.At(i, j) * g) * (r.At(i, j) * g);
            }
            f = s != 0.0L ? 1.0L / s : 0.0L;
            break;
        }
        // An unlisted correction type keeps the factor 1.
        default: break;
        }
        f = SafeFactor(f);
        for (int j = 0; j < rows; ++j) r.At(i, j) *= f;
        if (i < rn) factors[static_cast<size_t>(i)] = f;
    }
    std::lock_guard lock(ResultLock);
    RadialCorrectionFactors = factors;
    return r;
}

LDoubleMatrix VqDocScatteringPatternMatrix::ForwardFocusingMask(const LDoubleMatrix& B) const
{
    LDoubleMatrix m = B;
    const int rows = B.GetRowSize();
    const int forwardRow = ForwardRow(rows);
    for (int i = 0; i < B.GetColSize(); ++i) {
        // The mask is 1 minus the scattered amplitude relative to the forward one: 0 straight
        // ahead, and 0.5 where the intensity is a quarter of the forward value. It turns negative
        // where scattering exceeds the forward value.
        const long double forward = std::sqrt(B.At(i, forwardRow));
        for (int j = 0; j < rows; ++j) {
            // A column whose forward intensity is 0 follows DivideElements: the quotient is 0.
            const long double q = forward != 0.0L ? std::sqrt(B.At(i, j)) / forward : 0.0L;
            m.At(i, j) = 1.0L - (std::isfinite(q) ? q : 0.0L);
        }
    }
    return m;
}

LDoubleMatrix VqDocScatteringPatternMatrix::GetReduceMap() const
{
    std::lock_guard lock(ResultLock);
    return ReferenceEnvelope;
}

LDoubleMatrix VqDocScatteringPatternMatrix::GetConjMap() const
{
    std::lock_guard lock(ResultLock);
    return ReferenceDerivative;
}

void VqDocScatteringPatternMatrix::BuildReferenceEnvelope()
{
    // Built aside and stored under the lock: the form may copy the maps during a run.
    LDoubleMatrix derivative = DifferentiateRows(ReferencePattern);
    LDoubleMatrix envelope = ReferencePattern;
    const long double a = std::sqrt(SumOfSquares(ReferencePattern));
    const long double b = std::sqrt(SumOfSquares(derivative));
    // A reference with no change along its rows has a zero derivative; the envelope then stays
    // equal to the reference and the division is avoided.
    if (b != 0.0L) {
        // Scaling gives the derivative the same overall norm as the reference, so both weigh
        // equally in the envelope. A reference value of 3 with a scaled derivative of 4 gives 5.
        derivative *= a / b;
        for (int i = 0; i < envelope.GetCount(); ++i) {
            const long double r = ReferencePattern.GetData()[i], d = derivative.GetData()[i];
            envelope.GetData()[i] = std::sqrt(r * r + d * d);
        }
    }
    std::lock_guard lock(ResultLock);
    ReferenceDerivative = std::move(derivative);
    ReferenceEnvelope = std::move(envelope);
}

int VqDocScatteringPatternMatrix::BorderRow(int column) const
{
    // The walk covers the three quarters of the rows nearest the forward row, from it away.
    const LDoubleMatrix& e = ReferenceEnvelope;
    // Both ends are inclusive. For rows 0 to 100 the quarter is 25: cosine rows are walked from
    // 100 down to 25, degree rows from 0 up to 75.
    const int begin = e.GetRowBegin(), end = e.GetRowEnd();
    const int quarter = static_cast<int>(std::trunc(begin + (end - begin) * 0.25L));
    const bool fromFirst = AngleRows(e.GetRowSize());
    const int forward = fromFirst ? begin : end;
    const int last = fromFirst ? begin + end - quarter : quarter;  // walked last
    const int away = fromFirst ? 1 : -1;
    const int col = e.GetColBegin() + column;
    long double total = 0;
    for (int k = std::min(forward, last); k <= std::max(forward, last); ++k) total += e.At(col, k);
    // The threshold is the percentage of the column's envelope that may lie outside the border: 10
    // means the border is the first row where the running sum reaches 90% of the total. If the
    // total is 0, the forward row is returned at once.
    const long double target = total * (1.0L - Threshold * 0.01L);
    long double sum = 0;
    for (int k = forward; k != last + away; k += away) {
        sum += e.At(col, k);
        if (sum >= target) return k;
    }
    // One row past the walk, for a sum that stayed below the target, as rounding can cause at
    // threshold 0.
    return last + away;
}

void VqDocScatteringPatternMatrix::ApplyWindowMask(LDoubleMatrix& m)
{
    if (MaskType == 0) return;
    if (MaskType < 0 || MaskType > 3) throw std::logic_error("ERROR");
    const int rows = m.GetRowSize();
    if (rows < 2) throw std::logic_error("Number of directions should be at least 2");
    const long double dz = 2.0L / (rows - 1);
    if (MaskBorder == 1) BuildReferenceEnvelope();
    // The border is looked up by column and row index, so the reference must have the same size as
    // the pattern. Otherwise the border stays at z = 0.
    const bool fromReference = MaskBorder == 1 &&
                               m.GetColSize() == ReferencePattern.GetColSize() &&
                               rows == ReferencePattern.GetRowSize();
    for (int i = 0; i < m.GetColSize(); ++i) {
        long double zb = 0.0L;
        if (fromReference) zb = BorderCosine(BorderRow(i), rows, dz);
        for (int j = 0; j < rows; ++j) {
            const long double z = RowCosine(j, rows);
            long double w = 0.0L;
            // The second test prevents a division by zero when the border is the forward row
            // itself; the whole column is then masked to 0.
            if (z >= zb && 1.0L - zb > 0.0L) {
                // The position t goes from 0 in the forward direction to 1 at the border. With the
                // border at z = 0 and z = 0.5, t is 0.5 and types 1, 2 and 3 give about 0.71, 0.5
                // and 0.54. At the border they give 0, 0 and 0.08.
                const long double t = (1.0L - z) / (1.0L - zb);
                switch (MaskType) {
                case 1: w = std::cos(kPi * t / 2.0L); break;
                case 2: w = 0.5L + 0.5L * std::cos(kPi * t); break;
                default: w = 0.54L + 0.46L * std::cos(kPi * t); break;
                }
                // Rounding can make the cosine slightly negative right at the border.
                if (w < 0.0L) w = 0.0L;
            }
            m.At(i, j) *= w;
        }
    }
}

bool VqDocScatteringPatternMatrix::AngleRows(int rows) const
{
    // The stored angles apply only to a matrix with as many rows as the sums' grid; another row
    // count is treated as equal steps in cosine.
    return RowsInDegrees && rows == ZValues.GetVectorSize();
}

long double VqDocScatteringPatternMatrix::RowCosine(int j, int rows) const
{
    if (AngleRows(rows)) return ZValues.VectorAt(j);
    return (2.0L / (rows - 1)) * j - 1.0L;
}

int VqDocScatteringPatternMatrix::ForwardRow(int rows) const { return RowFromForward(0, rows); }

int VqDocScatteringPatternMatrix::RowFromForward(int m, int rows) const
{
    // With 5 rows, m = 0 is row 0 on a degree grid and row 4 on a cosine grid, so callers can walk
    // outward without knowing the grid.
    return AngleRows(rows) ? m : rows - 1 - m;
}

long double VqDocScatteringPatternMatrix::BorderCosine(int k, int rows, long double dz) const
{
    // A border beyond the backward row keeps every row.
    if (AngleRows(rows)) return k < rows ? ZValues.VectorAt(k) : -1.0L;
    // With 101 rows dz is 0.02, so border row 25 gives z = -0.5.
    return dz * k - 1.0L;
}
