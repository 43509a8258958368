// The muffin-tin potential of the atom at a cluster's origin: the atomic potentials of all atoms
// superposed along a line from the origin, stepped outward on the ln r grid until the sum starts
// to fall, cut at its maximum, shifted to end at 0 and written as a potential file (".xml_pot").
// One atom's potential comes from Slater-type orbitals (type 0), the Thomas-Fermi atom (1) or the
// built-in numerical table (2). r and positions in metres, V in eV.
#pragma once

#include <string>
#include <vector>

#include "physics/vq_apotential.h"
#include "physics/vq_atom_cluster.h"
#include "physics/vq_atom_name.h"
#include "physics/vq_sto.h"
#include "physics/vq_thomas_fermi.h"
#include "vq_lib/vq_lib_matrix.h"
#include "zorv2/engine/VqSThCalc.h"
#include "zorv2/potential_table/Potentialxaex.h"

class VqAtomPotential : public VqAtomName {
public:
    void SetAtomicNumber(int32_t Z) override;
    void SetValence(long double v) { valence = v; }
    void SetType(int t) { type = t; }
    int GetType() const { return type; }
    bool IsPrepared() const { return prepared; }

    // Marks the atom prepared, then sets up the model of its type: "STO parameter is not
    // defined at this atomic number" (type 0 beyond Z = 54), "Numerical potential is not defined
    // at this atomic number" (type 2 outside Z = 1 .. 83), "ERROR" (any other type).
    void Prepare();
    // V in eV at distance r (m): "ERROR" when never prepared, "Potential Type is not selected."
    // for a type other than 0, 1, 2.
    long double GetPotential(long double r) const;

    TSTO sto;
    VqThomasFermi thomasFermi;
    VqAtomicPotentialParameterEx table;  // own copy, built by Prepare for type 2
    int type = -1;
    bool prepared = false;
    long double valence = 0.0L;
};

struct VqPointPotential {
    long double r = 0.0L;
    long double lnR = 0.0L;
    long double V = 0.0L;
};

class VqDocCalcPotential {
public:
    VqDocCalcPotential();

    void SetMaterial(const std::string& text) { material = text; }
    void SetAtom(const std::string& text) { atom = text; }

    // Copies the cluster, empties the curve, stores r0, the ln r step and the unit vector of
    // direction (a zero vector throws "Direction vector is zero" and changes nothing), and
    // prepares one atomic potential of the given type per atom. An r0 or a step that is not
    // positive ("Start radius is not positive", "Step of ln r is not positive") changes nothing.
    void Setup(long double r0, long double step, const LDoubleMatrix& direction, const VqAtomCluster& cluster,
               int type);
    // Appends the point at ln r = ln r0 + step · i.
    void Step();
    // The superposed potential (eV) at P (m): 0 when P lies within 1e-18 m of an atom; an atom
    // 1e-8 m or more away throws "err".
    long double PotentialAt(const VqAtomCluster& atoms, const LDoubleMatrix& P) const;
    // True once the last point is lower than the one before it; past r = 1e-9 m it throws
    // "MUFFINTIN POTENTIAL IS TOO LARGE".
    bool IsMaxReached() const;
    void RemoveLastPoint();
    // Subtracts the last V from every V, so the curve ends at 0.
    void ShiftToLastPoint();
    // Step until IsMaxReached, then RemoveLastPoint and ShiftToLastPoint.
    void IterateUntilConverged();
    // Writes the potential file (mode "w" only, else "Err").
    void Exchange(const std::string& fileName, const std::string& mode);

    void ClearPoints() { points.clear(); }
    void ClearAtomPotentials() { atomPotentials.clear(); }
    void ResizeAtomPotentials(int n) { atomPotentials.assign(static_cast<size_t>(n), VqAtomPotential()); }
    VqAtomPotential& GetAtomPotential(int k) { return atomPotentials.at(static_cast<size_t>(k)); }
    int GetPointCount() const { return static_cast<int>(points.size()); }
    const VqPointPotential& GetPoint(int k) const { return points.at(static_cast<size_t>(k)); }
    // The r, ln r and V columns of the curve, in point order.
    std::vector<long double> GetR() const;
    std::vector<long double> GetLnR() const;
    std::vector<long double> GetV() const;

    std::string material;
    std::string atom;
    std::string comment;
    long double r0 = 0.0L;
    long double step = 0.0L;
    int i = 0;
    LDoubleMatrix direction;
    std::vector<VqAtomPotential> atomPotentials;
    VqAtomCluster cluster;
    std::vector<VqPointPotential> points;
};

// The potential calculation under the single-calculation control: steps the document's
// calculation part (set up beforehand) with progress and stop flag and writes the file at the
// end. A stopped or failed run writes no file.
class VqSThCalcPot : public VqSThCalc {
public:
    void Calculate() override;
    int GetMaxCount() override { return 0; }
    void SetFileName(const std::string& name) { fileName = name; }
    const std::string& GetFileName() const { return fileName; }

private:
    std::string fileName;
};

// Replaces the curve's r, ln r and V by those of the potential file and rebuilds its spline
// data; names, file name and ready flag stay. Not a potential file: "This is not zorv potenital
// file"; a curve of fewer than 2 points (or not ascending) is refused and the potential stays as
// it was.
void LoadPotentialFile(VqAPotential& potential, std::string fileName);
