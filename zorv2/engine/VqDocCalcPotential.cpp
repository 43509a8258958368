/*
 * Builds one radial potential curve point by point and keeps it in points. Setup must come first:
 * it fixes the grid and the unit direction and prepares one VqAtomPotential per cluster atom, in
 * cluster order. Step then turns the counter i into a radius, has PotentialAt sum the atoms'
 * contributions there and appends the result, while IsMaxReached judges the newest points. Once it
 * returns true, the last point is dropped before the shift, so the zero falls on the maximum.
 * VqSThCalcPot runs this loop with a stop check and writes the result; LoadPotentialFile reads
 * such a curve back into a VqAPotential.
 */
#include "zorv2/engine/VqDocCalcPotential.h"

#include <cmath>
#include <stdexcept>

#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/VqDoc.h"

namespace {
// Writer and loader both take the root name from here, so the two stay in agreement when it
// changes.
const char kPotentialRoot[] = "zorv_potential_file";
}

// Prepared models are not refreshed here: sto and thomasFermi keep the number Prepare handed them,
// while the table lookup uses the current one. Call Prepare again after changing the number.
void VqAtomPotential::SetAtomicNumber(int32_t Z) { VqAtomName::SetAtomicNumber(Z); }

void VqAtomPotential::Prepare()
{
    prepared = true;
    const int32_t Z = GetAtomicNumber();
    switch (type) {
    case 0:
        if (!TSTO::IsDefined(Z)) throw std::logic_error("STO parameter is not defined at this atomic number");
        sto.SetAtomicNumber(Z);
        sto.SetValence(valence);
        break;
    case 1:
        thomasFermi.SetAtomicNumber(static_cast<long double>(Z));
        break;
    case 2:
        // The table holds Z = 1 .. 83 only; refused here, before any calculation starts.
        if (Z < VqAtomicPotentialParameterEx::kMinZ || Z > VqAtomicPotentialParameterEx::kMaxZ)
            throw std::logic_error("Numerical potential is not defined at this atomic number");
        table.Build();
        break;
    default:
        throw std::logic_error("ERROR");
    }
}

long double VqAtomPotential::GetPotential(long double r) const
{
    if (!prepared) throw std::logic_error("ERROR");
    switch (type) {
    case 0: return sto.PotentialEV(r);
    case 1: return thomasFermi.PotentialEV(r);
    case 2: return table.GetPotential(GetAtomicNumber(), r);
    default: throw std::logic_error("Potential Type is not selected.");
    }
}

VqDocCalcPotential::VqDocCalcPotential() : direction(3) {}

void VqDocCalcPotential::Setup(long double r0_, long double step_, const LDoubleMatrix& direction_,
                               const VqAtomCluster& cluster_, int type)
{
    const long double length = Norm(direction_);
    // The negated comparison also refuses a NaN length, which a plain length <= 0 test would let
    // through.
    if (!(length > 0.0L) || !std::isfinite(length)) throw std::logic_error("Direction vector is zero");
    // The line must start at a radius and go outward, else it never reaches the muffin-tin test
    // and the curve grows without end.
    if (!(r0_ > 0.0L) || !std::isfinite(r0_)) throw std::logic_error("Start radius is not positive");
    if (!(step_ > 0.0L) || !std::isfinite(step_)) throw std::logic_error("Step of ln r is not positive");

    cluster = cluster_;
    points.clear();
    i = 0;
    r0 = r0_;
    step = step_;
    direction = direction_;
    direction /= length;

    atomPotentials.clear();
    // Clearing first makes every element a fresh, unprepared one. Index k must match cluster[k],
    // because PotentialAt pairs atoms and potentials by position.
    atomPotentials.resize(cluster.size());
    for (size_t k = 0; k < cluster.size(); ++k) {
        VqAtomPotential& potential = atomPotentials[k];
        potential.SetName(cluster[k].atom);
        potential.SetValence(cluster[k].valency);
        potential.SetType(type);
        // Comes after the setters, since Prepare reads the atomic number, the valence and the
        // type.
        potential.Prepare();
    }
}

void VqDocCalcPotential::Step()
{
    // ln r is computed from the start each time rather than accumulated, so rounding does not
    // build up. With r0 = 1e-12 and step = 0.05, i = 0 gives r0 itself and i = 2 gives ln r =
    // -27.631 + 0.1, r = 1.105e-12.
    const long double lnR = std::log(r0) + step * static_cast<long double>(i);
    const long double r = std::exp(lnR);
    const LDoubleMatrix P = r * direction;
    const long double V = PotentialAt(cluster, P);
    points.push_back({r, lnR, V});
    i += 1;
}

long double VqDocCalcPotential::PotentialAt(const VqAtomCluster& atoms, const LDoubleMatrix& P) const
{
    long double sum = 0.0L;
    for (size_t k = 0; k < atoms.size(); ++k) {
        const LDoubleMatrix& a = atoms[k].position;
        const long double dx = a.X() - P.X(), dy = a.Y() - P.Y(), dz = a.Z() - P.Z();
        const long double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d <= 1e-18L) return 0.0L;
        if (d >= 1e-8L) throw std::logic_error("err");
        sum += atomPotentials.at(k).GetPotential(d);
    }
    return sum;
}

bool VqDocCalcPotential::IsMaxReached() const
{
    const size_t n = points.size();
    if (n == 0) return false;
    // A value that is not a number would never show the maximum.
    if (!std::isfinite(points.back().V)) throw std::logic_error("ERROR: potential is not finite");
    // Tested before the comparison, so a fall first seen beyond this radius is still refused. As r
    // grows with every step, this also bounds the loops that wait for a maximum.
    if (points.back().r > 1e-9L) throw std::logic_error("MUFFINTIN POTENTIAL IS TOO LARGE");
    if (n < 2) return false;
    // Equal neighbours do not count as a fall. For V = -5, -3, -3, -4 the fourth point gives -1
    // and ends the search; dropping it and shifting by -3 leaves -2, 0, 0.
    return points[n - 1].V - points[n - 2].V < 0.0L;
}

void VqDocCalcPotential::RemoveLastPoint()
{
    if (!points.empty()) points.pop_back();
}

void VqDocCalcPotential::ShiftToLastPoint()
{
    if (points.empty()) return;
    const long double last = points.back().V;
    for (VqPointPotential& p : points) p.V -= last;
}

void VqDocCalcPotential::IterateUntilConverged()
{
    do {
        Step();
    } while (!IsMaxReached());
    RemoveLastPoint();
    ShiftToLastPoint();
}

std::vector<long double> VqDocCalcPotential::GetR() const
{
    std::vector<long double> column;
    column.reserve(points.size());
    for (const VqPointPotential& p : points) column.push_back(p.r);
    return column;
}

std::vector<long double> VqDocCalcPotential::GetLnR() const
{
    std::vector<long double> column;
    column.reserve(points.size());
    for (const VqPointPotential& p : points) column.push_back(p.lnR);
    return column;
}

std::vector<long double> VqDocCalcPotential::GetV() const
{
    std::vector<long double> column;
    column.reserve(points.size());
    for (const VqPointPotential& p : points) column.push_back(p.V);
    return column;
}

void VqDocCalcPotential::Exchange(const std::string& fileName, const std::string& mode)
{
    // Only a writer: refused before the file is opened, so nothing is read into the fields.
    if (mode != "w") throw std::logic_error("Err");
    VqBarnFile file(fileName, mode, kPotentialRoot, "This is not potential file for zorv");
    file.OpenRack(kPotentialRoot);
    file.ExchangeString("material", material, "");
    file.ExchangeString("atom", atom, "");
    file.ExchangeString("comment", comment, "");
    file.OpenRack("data");
    for (VqPointPotential& p : points) {
        file.OpenRack("i");
        file.ExchangeLongDouble("r", p.r, 0.0L);
        file.ExchangeLongDouble("ln_r", p.lnR, 0.0L);
        file.ExchangeLongDouble("V", p.V, 0.0L);
        file.CloseRack("i");
    }
    file.CloseRack("data");
    file.CloseRack(kPotentialRoot);
}

void VqSThCalcPot::Calculate()
{
    VqDocCalcPotential* calc = GetDoc()->GetCalcPotential();
    for (;;) {
        // A stop returns before the trimming and the shift, so the points taken so far stay in the
        // document as raw sums.
        if (IsStopped()) return;
        IncrementCount();
        calc->Step();
        if (calc->IsMaxReached()) break;
    }
    calc->RemoveLastPoint();
    calc->ShiftToLastPoint();
    calc->Exchange(fileName, "w");
}

void LoadPotentialFile(VqAPotential& potential, std::string fileName)
{
    VqBarnFile file(fileName, "r", kPotentialRoot, "This is not zorv potenital file");
    // Reading and checking work on a temporary, so an exception from either leaves the caller's
    // curve untouched; the columns are moved over only afterwards.
    VqAPotential loaded;
    loaded.ExchangeLogPotential(file, kPotentialRoot);
    CheckPotentialCurve(loaded);
    potential.r = std::move(loaded.r);
    potential.lnR = std::move(loaded.lnR);
    potential.V = std::move(loaded.V);
    // The spline data belonged to the old points.
    potential.PrepareSpline();
}
