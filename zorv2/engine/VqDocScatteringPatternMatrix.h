// The scattering-pattern matrix: the far-field intensities of one emitter at the origin and one
// scatterer of the same element on the z axis at distance r, for every r of a radial grid
// (columns) and every z = cos(theta) of a grid from -1 to 1 (rows), summed over the emitted
// waves of one kinetic energy; from these sums one of seven pattern types, optionally damped by
// thermal vibration, blurred by the detector resolution, radially corrected and masked, and
// optionally two or three patterns side by side. Runs under the single-calculation control.
#pragma once

#include <mutex>
#include <vector>

#include "vq_lib/vq_lib_matrix.h"
#include "zorv2/engine/VqSThCalc.h"

class VqDocScattering;
class VqDocScatteringPhaseShift;

class VqPatternMatrix {
public:
    long double Value = 0;  // kinetic energy, eV
    LDoubleMatrix Matrix;
};

class VqDocScatteringPatternMatrix : public VqSThCalc {
public:
    static int TypeNormal() { return 0; }
    static int TypeRaw() { return 1; }
    static int TypeScatteredOnly() { return 2; }
    static int TypeCorrectedByScattered() { return 3; }
    static int TypeFFMask() { return 4; }
    static int TypeNormalMaskedFF() { return 5; }
    static int TypeCorrectedAndFFMask() { return 6; }
    static int TypeNone() { return -1; }
    // The form's radio indices: main k -> k; dual 0 -> none, k >= 1 -> k - 1; "Undefined type".
    static int MainTypeFromIndex(int index);
    static int TypeFromIndex(int index) { return MainTypeFromIndex(index); }
    static int DualTypeFromIndex(int index);

    // Reference window (host, from this thread), accumulation unless use previous, assembly.
    void Calculate() override;
    int GetMaxCount() override { return rn; }

    void SetUsePrevious(bool on) { UsePrevious = on; }
    void SetPhaseShiftFlags(const std::vector<bool>& flags) { PhaseShiftFlags = flags; }
    void SetPatternType(int t) { PatternType = t; }
    void SetDualPatternType(int t) { DualPatternType = t; }
    void SetTriplePattern(int t) { TriplePattern = t; }
    void SetMaskType(int t) { MaskType = t; }
    void SetDualMaskType(int t) { DualMaskType = t; }
    void SetMaskBorder(int mode) { MaskBorder = mode; }
    void SetReferenceWindow(int window) { ReferenceWindow = window; }
    void SetThreshold(double percent) { Threshold = percent; }
    void SetTemperature(double T) { Temperature = T; }
    void SetAngularResolution(double deg) { AngularResolution = deg; }
    void SetDocuments(VqDocScattering* scattering, VqDocScatteringPhaseShift* phaseShifts)
    {
        ScatteringPart = scattering;
        PhaseShiftPart = phaseShifts;
    }
    // The same setters under the names the pattern-matrix form uses.
    void SetCheckList(const std::vector<bool>& flags) { SetPhaseShiftFlags(flags); }
    void SetPatternMask(int t) { SetMaskType(t); }
    void SetPatternMaskDual(int t) { SetDualMaskType(t); }
    void SetParts(VqDocScattering* scattering, VqDocScatteringPhaseShift* phaseShifts)
    {
        SetDocuments(scattering, phaseShifts);
    }

    // Copies made under the lock that guards the worker's rewrites; safe during a run.
    bool GetResult(long double& ek_eV, LDoubleMatrix& matrix) const;
    std::vector<long double> GetRadialCorrectionFactors() const;
    // Built from the reference image by a window mask with the border from the reference (read
    // after the run): the envelope sqrt(reference^2 + conjugate^2) and the row derivative of the
    // reference scaled to its norm. Empty before such a run.
    LDoubleMatrix GetReduceMap() const;
    LDoubleMatrix GetConjMap() const;

    // The stages, public for the forms' one-pattern set-up and for tests.
    void Accumulate();
    void Assemble();
    LDoubleMatrix MakePattern(int type, const LDoubleMatrix& A);
    LDoubleMatrix RadialCorrection(const LDoubleMatrix& v);
    LDoubleMatrix ForwardFocusingMask(const LDoubleMatrix& B) const;
    void ApplyWindowMask(LDoubleMatrix& m);
    void BuildReferenceEnvelope();
    int BorderRow(int column) const;

    int PatternType = 0;
    int DualPatternType = -1;
    int TriplePattern = -1;
    int MaskType = 0;
    int DualMaskType = 0;  // stored for the form; the assembly uses MaskType for every part
    int MaskBorder = 0;    // 0 border at z = 0, 1 from the reference pattern
    int ReferenceWindow = -1;  // none; a run reads the reference only from a window set here
    double Threshold = 0;  // percent
    double Temperature = 0;
    double AngularResolution = 0;  // degrees
    LDoubleMatrix SumF0;       // sum |F0|^2
    LDoubleMatrix SumFS;       // sum |FS|^2
    LDoubleMatrix SumTotal;    // sum |F0 + FS|^2
    LDoubleMatrix SumShifted;  // sum |i F0 + FS|^2
    LDoubleMatrix ReferencePattern;
    LDoubleMatrix ReferenceDerivative;
    LDoubleMatrix ReferenceEnvelope;
    VqDocScattering* ScatteringPart = nullptr;            // not owned
    VqDocScatteringPhaseShift* PhaseShiftPart = nullptr;  // not owned
    long double rmin = 0;   // metres
    long double rstep = 0;  // metres
    int rn = 1;
    bool UsePrevious = false;
    std::vector<bool> PhaseShiftFlags;
    int zn = 1;
    LDoubleMatrix Radii;
    LDoubleMatrix ZValues;
    int RadialCorrectionType = 0;  // 0 distance, 1 none, 2 integral, 3 first ring, 4 Gauss4
    bool DegreeFlag = false;
    std::vector<VqPatternMatrix> PatternList;
    std::vector<long double> RadialCorrectionFactors;

    // The rows' directions: equally spaced in cos(theta) from -1 (row 0) to 1, or, for sums
    // made with the degree flag, the angles 0 (row 0) to 180 degrees, whose cosines are the z
    // values.
    long double RowCosine(int j, int rows) const;
    int ForwardRow(int rows) const;
    // The row m rows away from the forward row.
    int RowFromForward(int m, int rows) const;
    // The cosine of a mask's border row k (the row beyond the last one when no row reached the
    // threshold).
    long double BorderCosine(int k, int rows, long double dz) const;

private:
    bool AngleRows(int rows) const;
    void SetResultMatrix(const LDoubleMatrix& m);
    double SumTemperature = 0;   // the temperature the sums were made at
    bool RowsInDegrees = false;  // the degree flag the sums were made with
    mutable std::mutex ResultLock;  // PatternList, RadialCorrectionFactors and the reference maps
};
