/*
 * Compares the scattering pattern of one element's atom pair with an analysis function made from
 * another's, over a range of distances. CalculatePairPattern is the core: it runs the multiple
 * scattering calculation on the shared document and samples the far field over the angle scale.
 * One branch damps and blurs that pattern, the other turns it into the analysis function, and
 * PatternOverlap reduces the two to one number for the map and the line shapes. Potentials have to
 * be saved before the phase shifts are calculated from them, and the document needs phase shifts
 * before any pattern.
 */
#include "zorv2/engine/Crosselement.h"

#include <cmath>
#include <complex>
#include <stdexcept>

#include "physics/Hologramthermalfactor.h"
#include "physics/vq_atom_cluster.h"
#include "physics/vq_atom_name.h"
#include "vq_lib/vq_lib_string.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/Cblurforspattern.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqMultipleScattering.h"
#include "zorv2/engine/VqNotifyTerminate.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kAngstrom = 1e-10L;

// CreateElementPotential writes under this name and CalculatePhaseShiftsForAllElements reads it
// back, so both have to build it here. Z = 29 gives the prefix followed by "29.xml_pot".
std::string PotentialFileName(const VqDocCrossElement& record, int Z)
{
    return record.Prefix + LongToString(Z) + ".xml_pot";
}

VqAtomPosition MakeAtom(const std::string& symbol, long double z)
{
    VqAtomPosition a;
    a.name = symbol;
    a.atom = symbol;
    a.valency = 0;
    LDoubleMatrix p(3);
    p.SetX(0);
    p.SetY(0);
    p.SetZ(z);
    a.SetPosition(p);
    return a;
}

// The order matters: CreateElementPotential takes the position of atom 1, and CalculatePairPattern
// treats wave 0 as the emitter's.
VqAtomCluster MakePair(int Z, long double d)
{
    const std::string symbol = VqAtomName::SymbolOf(Z);
    VqAtomCluster cluster;
    cluster.push_back(MakeAtom(symbol, 0));
    cluster.push_back(MakeAtom(symbol, d));
    return cluster;
}

}  // namespace

void VqDocCrossElement::CalcThermalFactor(const std::vector<long double>& x,
                                          std::vector<long double>& factors) const
{
    VqHologramThermalFactor thermal;
    thermal.SetKineticEnergy(Ek);
    thermal.SetTemperature(Temperature);
    thermal.Factors(ScaleCosines(x), factors);
}

std::vector<long double> VqDocCrossElement::ScaleCosines(const std::vector<long double>& x) const
{
    if (AngleScale != ScaleDegree()) return x;
    std::vector<long double> c(x.size());
    for (size_t i = 0; i < x.size(); ++i) c[i] = std::cos(x[i] * kPi / 180.0L);
    return c;
}

void CreateElementPotential(VqDocCrossElement& record, int Z, long double d)
{
    const std::string fileName = PotentialFileName(record, Z);
    const VqAtomCluster cluster = MakePair(Z, d);
    VqDocCalcPotential* calc = GetDoc()->GetCalcPotential();
    const std::string symbol = VqAtomName::SymbolOf(Z);
    calc->SetMaterial(symbol);
    calc->SetAtom(symbol);
    calc->Setup(1e-16L, 0.01L, cluster[1].position, cluster, 2);
    calc->IterateUntilConverged();
    calc->Exchange(fileName, "w");
}

void CalculatePhaseShiftsForAllElements(VqDocCrossElement& record, long double Ek, int N)
{
    // Stored before any file is read, so the record keeps the new energy even if a later step
    // throws. Patterns calculated afterwards use it for their final state.
    record.Ek = Ek;
    VqMapAPotential potentials;
    for (int Z = 1; Z <= N; ++Z) {
        VqAPotential p;
        p.name = VqAtomName::SymbolOf(Z);
        p.fileName = PotentialFileName(record, Z);
        LoadPotentialFile(p, p.fileName);
        potentials.Add(p);
    }
    VqDocScatteringPhaseShift* part = GetDoc()->GetScatteringPhaseShift();
    VqNotifyTerminateDummy never;
    CalculatePhaseShifts(*part, never, VqDocKineticEnergy{Ek}, potentials);
    // Checked before the file is opened for writing, so a failed calculation does not replace an
    // earlier result.
    if (part->HasError()) throw std::logic_error(part->GetErrorText());
    VqBarnFile file(record.Prefix + "PhaseShift" + LongDoubleToString(Ek) + ".xml_ph", "w");
    ExchangePhaseShiftData(*part, file);
}

void CalculatePairPattern(VqDocCrossElement& record, int Z, long double d,
                          std::vector<long double>& x, std::vector<long double>& normal,
                          std::vector<long double>& ratio)
{
    using Complex = std::complex<long double>;
    // Accepts 1 angstrom up to, but not including, 100 angstrom; the negated form refuses NaN too.
    // This and the next two checks come before the document is changed.
    if (!(d >= 1e-10L && d < 1e-8L)) throw std::logic_error("Aomic Distance Error");
    VqDoc* doc = GetDoc();
    if (doc->GetScatteringPhaseShift()->ListScatteringPhaseShift.size() < 10)
        throw std::logic_error("Please calculate again");
    if (record.PointCount < 1) throw std::logic_error("Number of points should be positive");

    VqDocScattering* scattering = doc->GetScattering();
    // These settings, and the final state and cluster assigned below, replace what the document
    // held and stay there after the call.
    scattering->SetCalculationType(2);
    scattering->EPS = 0.01L;
    scattering->MultiScattering = 1;
    scattering->SetEmittedWaveMark(0);
    scattering->SetStructureMark(0);
    scattering->SetAtomMark(0);
    scattering->SetMSMark(0);

    VqFinalState wave;
    wave.Ek = record.Ek;
    wave.Ratio = 1.0L;
    wave.IsPlaneWave = false;
    wave.coeff.Resize(1);
    wave.coeff.At(0, 0) = Complex(1.0L, 0.0L);
    doc->GetFinalState()->assign(1, wave);

    VqDocCluster* clusters = doc->GetCluster();
    clusters->assign(1, MakePair(Z, d));

    // The name holds the energy but neither Z nor d, so all pairs at one energy share it.
    scattering->FileName = record.Prefix + "tmp" + LongDoubleToString(record.Ek) + ".xml_sf";
    VqNotifyTerminateDummy never;
    CalculateMultipleScattering(*scattering, never, *clusters, *doc->GetFinalState(),
                                *doc->GetScatteringPhaseShift(), *scattering);
    if (scattering->ListScatteringData.empty()) throw std::logic_error("Please calculate again");

    const VqVectorFreeElectron& S = scattering->ListScatteringData[0].NextListScatterer;
    // Both variants are edited copies, because S refers to the document's own result. The emitter
    // copy keeps only the first wave and gives I0; the scatterer copy keeps all waves but zeroes
    // the first one's (0, 0) coefficient and gives IS.
    VqVectorFreeElectron emitter = S;
    emitter.waves.resize(1);
    VqVectorFreeElectron scatterer = S;
    scatterer.waves.at(0).CoeffPlus.At(0, 0) = Complex(0.0L, 0.0L);

    x.clear();
    normal.clear();
    ratio.clear();
    const bool degree = record.AngleScale == VqDocCrossElement::ScaleDegree();
    const long double a = degree ? 0.0L : -1.0L, b = degree ? 180.0L : 1.0L;
    const int N = record.PointCount;
    // N intervals give N + 1 points with both ends included. PointCount = 400 on the cos(theta)
    // scale means steps of 0.005 and 401 points, exactly the row layout the sphere blur assumes
    // for that many rows.
    const long double step = (b - a) / N;
    for (int k = 0; k <= N; ++k) {
        long double xk = a + step * k;
        // Rounding may carry the last point past the end, and sqrt(1 - xk * xk) would then be NaN.
        if (xk > b) xk = b;
        const long double theta = degree ? xk * kPi / 180.0L
                                         : std::atan2(std::sqrt(1.0L - xk * xk), xk);
        const long double I = std::norm(S.FarFieldAmplitude(theta, 0.0L, 0));
        const long double IS = std::norm(scatterer.FarFieldAmplitude(theta, 0.0L, 0));
        const long double I0 = std::norm(emitter.FarFieldAmplitude(theta, 0.0L, 0));
        x.push_back(xk);
        normal.push_back(I - I0);
        // Where the scatterer sends nothing the ratio is 0.
        const long double root = std::sqrt(IS);
        // With I = 1.21, I0 = 1 and IS = 0.01, normal is 0.21 and ratio is 0.21 / 0.1 = 2.1.
        ratio.push_back(root != 0.0L ? (I - I0) / root : 0.0L);
    }
}

void CalculateBlurredSPattern(VqDocCrossElement& record, int Z, long double d,
                              std::vector<long double>& x, std::vector<long double>& pattern)
{
    std::vector<long double> ratio;
    CalculatePairPattern(record, Z, d, x, pattern, ratio);
    if (record.Temperature != 0.0L) {
        std::vector<long double> factors;
        record.CalcThermalFactor(x, factors);
        for (size_t i = 0; i < pattern.size(); ++i) pattern[i] *= factors[i];
    }
    if (record.AngularResolution != 0.0L) {
        // One column with a row per angle. Since PointCount is at least 1 there are two rows or
        // more, as the blur demands; the values pass through float on the way. The row spacing has
        // to follow AngleScale, because row 0 is z = -1 on one scale and theta = 0 on the other.
        VqFloatMatrix in(1, static_cast<int>(pattern.size()));
        for (size_t i = 0; i < pattern.size(); ++i) in.At(0, static_cast<int>(i)) = static_cast<float>(pattern[i]);
        VqFloatMatrix out;
        VqBlurForSPattern progress;
        BlurPatternOnSphere(progress, out, in, record.AngularResolution,
                            record.AngleScale == VqDocCrossElement::ScaleDegree()
                                ? VqPatternRows::Degree
                                : VqPatternRows::Cosine);
        for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = out.At(0, static_cast<int>(i));
    }
}

void CalculateSPatternAnalysis(VqDocCrossElement& record, int Z, long double d,
                               std::vector<long double>& x, std::vector<long double>& function)
{
    if (record.AnalysisType < 0 || record.AnalysisType > 2) throw std::logic_error("ERROR");
    std::vector<long double> normal, ratio;
    CalculatePairPattern(record, Z, d, x, normal, ratio);
    switch (record.AnalysisType) {
    case 0: function = normal; break;
    case 1: function = ratio; break;
    default: {
        // The window on the forward hemisphere, by cos(theta) whatever the scale.
        const std::vector<long double> c = record.ScaleCosines(x);
        // The window falls smoothly from 1 straight ahead to 0 at 90 degrees: c = 0.5 gives sin(pi
        // / 4) = 0.707, and the backward half is cut off.
        function = ratio;
        for (size_t i = 0; i < function.size(); ++i)
            function[i] *= c[i] > 0.0L ? std::sin(kPi * c[i] / 2.0L) : 0.0L;
        break;
    }
    }
}

long double PatternOverlap(const std::vector<long double>& x, const std::vector<long double>& a,
                           const std::vector<long double>& b, long double L)
{
    // Only the length of x is used, and further elements of a or b are ignored. For a = {1, 2}, b
    // = {3, 4} and L = 2e-10 the mean product is 11 / 2 = 5.5 and the result 5.5 * 2 = 11.
    const size_t n = x.size();
    if (n == 0 || a.size() < n || b.size() < n) throw std::logic_error("ERROR");
    long double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += a[i] * b[i];
    return (sum / static_cast<long double>(n)) * L * 1e10L;
}

namespace {

int DistanceCount(long double from, long double to, long double step)
{
    if (!(step > 0.0L)) throw std::logic_error("Distance step should be positive");
    // The number of steps is rounded to the nearest whole and one is added for the starting point:
    // 1 to 2 angstrom in steps of 0.2 gives trunc(5 + 1.5) = 6. The last point thus lies within
    // half a step of the end, on either side.
    const long double n = std::trunc((to - from) / step + 1.5L);
    if (!(n >= 1.0L)) throw std::logic_error("Distance range is empty");
    return static_cast<int>(n);
}

}  // namespace

void CalculatePositionDependenceMap(VqDocCrossElement& record, int Z1, int Z2, long double dmin,
                                    long double dmax, long double dstep, VqFloatMatrix& map)
{
    const int n = DistanceCount(dmin, dmax, dstep);
    // Each pattern is calculated once and kept, so the n x n map costs 2n scattering runs instead
    // of two per element. x is overwritten by each run but depends only on the record, so it fits
    // all of them.
    std::vector<std::vector<long double>> A(static_cast<size_t>(n)), B(static_cast<size_t>(n));
    std::vector<long double> x;
    for (int k = 0; k < n; ++k) CalculateBlurredSPattern(record, Z1, dmin + dstep * k, x, A[static_cast<size_t>(k)]);
    for (int k = 0; k < n; ++k) CalculateSPatternAnalysis(record, Z2, dmin + dstep * k, x, B[static_cast<size_t>(k)]);
    map.SetSize(n, n);
    for (int e = 0; e < n; ++e)
        for (int k = 0; k < n; ++k)
            map.At(e, k) = static_cast<float>(
                PatternOverlap(x, A[static_cast<size_t>(e)], B[static_cast<size_t>(k)], dmin + dstep * k));
}

void CalculateAtomicImageLineShape(VqDocCrossElement& record, int Z1, int Z2, long double d0,
                                   long double start, long double end, long double step,
                                   VqLineShape& line)
{
    std::vector<long double> x, A, B;
    CalculateBlurredSPattern(record, Z1, d0, x, A);
    const int n = DistanceCount(start, end, step);
    for (int k = 0; k < n; ++k) {
        const long double dk = start + step * k;
        CalculateSPatternAnalysis(record, Z2, dk, x, B);
        // Scaled by the trial distance, as the map is: a line shape is a column of the map.
        const long double v = PatternOverlap(x, A, B, dk);
        line.insert(VqLineShape::value_type(dk, v));
    }
}

long double FindLineShapePeak(const VqLineShape& line)
{
    if (line.empty()) throw std::logic_error("ERROR");
    auto best = line.begin();
    // The map is sorted by distance and the comparison is strict, so among equal values the
    // shortest distance wins.
    for (auto it = line.begin(); it != line.end(); ++it)
        if (it->second > best->second) best = it;
    if (best->first == 0.0L) throw std::logic_error("ERROR");
    return best->first;
}

void CalculatePositionShifts(VqDocCrossElement& record, int Z1, int Z2, long double d,
                             std::vector<long double>& distances, std::vector<long double>& values,
                             long double& peak)
{
    distances.clear();
    values.clear();
    VqLineShape line;
    // On entry peak is the caller's guess and sets only the start of the coarse scan; its end
    // follows d. The start is held at 1 angstrom or more because CalculatePairPattern refuses
    // shorter distances. With d and peak at 3 angstrom the scan runs from 1 to 5 in 21 points.
    long double start = peak - 2.0L * kAngstrom;
    if (!(start > kAngstrom)) start = kAngstrom;
    CalculateAtomicImageLineShape(record, Z1, Z2, d, start, d + 2.0L * kAngstrom,
                                  0.2L * kAngstrom, line);
    peak = FindLineShapePeak(line);
    start = peak - 0.4L * kAngstrom;
    if (!(start > kAngstrom)) start = kAngstrom;
    // The fine points join the coarse ones in the same line, so the second search and the returned
    // curve cover both, in order of distance.
    CalculateAtomicImageLineShape(record, Z1, Z2, d, start, peak + 0.4L * kAngstrom,
                                  0.01L * kAngstrom, line);
    peak = FindLineShapePeak(line);
    for (const auto& [r, v] : line) {
        // Only the listed distances are in nanometres; peak stays in metres, so 2.8e-10 is listed
        // as 0.28.
        distances.push_back(r * 1e9L);
        values.push_back(v);
    }
}
