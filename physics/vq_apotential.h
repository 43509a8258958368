// The atomic potential of one element as a curve V(r) on a logarithmic radial grid ending at the
// muffin-tin radius, the document's table of such curves by element name, and the curve's
// exchange with the potential file (".xml_pot", root "zorv_potential_file"). Units: r in metres,
// ln r of r / 1 m, V in eV.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "physics/vq_spline.h"

class VqBarnXml;

class VqAPotential {
public:
    VqAPotential();

    // V (eV) at x = ln r: the first V below the grid, the natural spline of r·V over ln r divided
    // by e^x on the grid, 0 from the last grid point on. PrepareSpline must have run.
    long double ValueAt(long double x) const;
    // rV = V · r at every point, then the spline second derivatives of rV over ln r. A curve of
    // fewer than 2 points, or with vectors of different lengths, throws std::logic_error.
    void PrepareSpline();

    // The last r and ln r; the curve must not be empty.
    long double GetMuffinTinRadius() const { return r.back(); }
    long double GetLastLnR() const { return lnR.back(); }
    int GetSize() const { return static_cast<int>(r.size()); }

    // Reads (r, ln r and V replaced by the file's "data"/"i" points) or writes the curve inside
    // the element rootName; a missing root throws "This is not LOG_Potential File".
    void ExchangeLogPotential(VqBarnXml& xml, const std::string& rootName);

    bool ready;                 // set by the potential form once the curve is computed or loaded
    std::string name;           // element name, the key in VqMapAPotential
    std::string fileName;       // potential file to load; empty: the form computes the curve
    VqSplineBoundary boundary;  // natural ends
    std::vector<long double> r;
    std::vector<long double> lnR;
    std::vector<long double> V;
    std::vector<long double> rV;
    std::vector<long double> rV2;  // spline second derivatives of rV over ln r
};

// Fewer than 2 points, vectors of different lengths or a ln r that does not ascend strictly
// throw std::logic_error: such a curve can neither be interpolated nor integrated.
void CheckPotentialCurve(const VqAPotential& potential);

class VqMapAPotential : public std::map<std::string, VqAPotential> {
public:
    // Inserts a copy under the potential's name; an existing entry of that name stays.
    void Add(const VqAPotential& potential);
    // The n-th entry in key order; "OverRange" when there is none.
    VqAPotential& GetByIndex(int n);
};

// The entry of that name; "Potential is not found" when there is none.
VqAPotential& FindAtomPotential(VqMapAPotential& map, const std::string& name);
