/*
 * Evaluates, checks and exchanges radial potential curves and looks them up by element name. A
 * curve is filled or read first, then PrepareSpline derives rV and rV2, and only then can ValueAt
 * interpolate. Reading a file replaces r, lnR and V but not the derived vectors, so PrepareSpline
 * has to run again afterwards.
 */
#include "physics/vq_apotential.h"

#include <cmath>
#include <stdexcept>

#include "vq_lib/vq_lib_read_memory.h"
#include "vq_lib/vq_lib_xml.h"

VqAPotential::VqAPotential() : ready(false) {}

long double VqAPotential::ValueAt(long double x) const
{
    // Only the lengths are compared: after changing values in a curve of unchanged size, call
    // PrepareSpline again, or the old spline is used.
    if (lnR.empty() || rV2.size() != lnR.size() || rV.size() != lnR.size() || V.size() != lnR.size())
        throw std::logic_error("Potential curve: PrepareSpline has not run");
    const long double x0 = lnR.front();
    const long double xN = lnR.back();
    if (x < x0) return V.front();
    if (x == x0) return rV.front() / std::exp(x);
    // The spline runs over r·V because an atomic potential grows like 1/r towards the nucleus
    // while the product stays smooth. Dividing by e^x, which is r, gives V back.
    if (x < xN) return SplineInterpolate(x, lnR, rV, rV2) / std::exp(x);
    return 0.0L;
}

void CheckPotentialCurve(const VqAPotential& potential)
{
    const size_t n = potential.r.size();
    if (n < 2) throw std::logic_error("Potential curve has fewer than 2 points");
    if (potential.lnR.size() != n || potential.V.size() != n)
        throw std::logic_error("Potential curve: r, ln_r and V differ in length");
    // Written as a negated comparison so that a NaN fails as well. Two equal ln r values would
    // give the spline an interval of zero width.
    for (size_t i = 1; i < n; ++i)
        if (!(potential.lnR[i] > potential.lnR[i - 1]))
            throw std::logic_error("Potential curve: ln_r is not ascending");
}

void VqAPotential::PrepareSpline()
{
    CheckPotentialCurve(*this);
    rV.resize(V.size());
    for (size_t i = 0; i < V.size(); ++i) rV[i] = V[i] * r[i];
    SplineSecondDerivatives(boundary, rV2, lnR, rV);
}

void VqAPotential::ExchangeLogPotential(VqBarnXml& xml, const std::string& rootName)
{
    if (!xml.OpenRack(rootName)) throw std::logic_error("This is not LOG_Potential File");
    if (xml.IsWriteMode()) {
        // Checked before any point is written, since the loop indexes all three vectors by the
        // size of r.
        if (lnR.size() != r.size() || V.size() != r.size())
            throw std::logic_error("Potential curve: r, ln_r and V differ in length");
        xml.OpenRack("data");
        for (size_t i = 0; i < r.size(); ++i) {
            xml.OpenRack("i");
            xml.ExchangeLongDouble("r", r[i], 0.0L);
            xml.ExchangeLongDouble("ln_r", lnR[i], 0.0L);
            xml.ExchangeLongDouble("V", V[i], 0.0L);
            xml.CloseRack("i");
        }
        xml.CloseRack("data");
    } else {
        // Read into curves of their own: a damaged file leaves this one as it was.
        std::vector<long double> readR, readLnR, readV;
        if (xml.OpenRack("data")) {
            while (xml.OpenRack("i")) {
                long double ri = 0.0L, lnRi = 0.0L, Vi = 0.0L;
                ExchangeFiniteLongDouble(xml, "r", ri, 0.0L);
                ExchangeFiniteLongDouble(xml, "ln_r", lnRi, 0.0L);
                ExchangeFiniteLongDouble(xml, "V", Vi, 0.0L);
                xml.CloseRack("i");
                GuardReadMemory([&] {
                    readR.push_back(ri);
                    readLnR.push_back(lnRi);
                    readV.push_back(Vi);
                });
            }
            xml.CloseRack("data");
        }
        // The three vectors are swapped together after the last point has been read, which keeps
        // their lengths equal.
        r.swap(readR);
        lnR.swap(readLnR);
        V.swap(readV);
    }
    xml.CloseRack(rootName);
}

void VqMapAPotential::Add(const VqAPotential& potential) { insert(value_type(potential.name, potential)); }

VqAPotential& VqMapAPotential::GetByIndex(int n)
{
    // The sign is tested first because a negative n would turn into a huge value in the cast.
    if (n < 0 || static_cast<size_t>(n) >= size()) throw std::logic_error("OverRange");
    auto it = begin();
    for (int i = 0; i < n; ++i) ++it;
    return it->second;
}

VqAPotential& FindAtomPotential(VqMapAPotential& map, const std::string& name)
{
    // Uses find, since operator[] would insert an empty curve under an unknown name.
    auto it = map.find(name);
    if (it == map.end()) throw std::logic_error("Potential is not found");
    return it->second;
}
