// Atom clusters: the finite sets of atoms whose scattering is computed, the first atom being the
// emitter at the origin. Positions are metres in memory and angstrom in the cluster list file
// (".xml_cl") and the XYZ structure file. A failed load leaves the cluster list as it was.
#pragma once

#include <string>
#include <vector>

#include "vq_lib/vq_lib_matrix.h"

class VqBarnXml;

class VqAtomPosition {
public:
    VqAtomPosition();

    void SetPosition(LDoubleMatrix metres);
    void SetPositionAngstrom(const LDoubleMatrix& angstrom);
    LDoubleMatrix GetPositionAngstrom() const;

    // One atom as element `element` with "name", "atom", "valency", "x", "y", "z" (angstrom).
    bool Exchange(VqBarnXml& xml, const std::string& element);
    void ExchangeContent(VqBarnXml& xml);

    LDoubleMatrix position;  // metres, relative to the cluster origin
    std::string name;        // label; the element list and the dimer search compare it
    std::string atom;        // element symbol
    long double valency;
};

class VqAtomCluster : public std::vector<VqAtomPosition> {
public:
    using std::vector<VqAtomPosition>::vector;

    // Selection sorts on a double-precision key; equal keys never swap.
    void SortByDistance();
    // Orders along the unit vector of k, the atom at the origin first; k = 0 throws.
    void SortAlongWaveVector(LDoubleMatrix k);

    // One cluster as element `element` holding "atoms" with one "i" per atom.
    bool Exchange(VqBarnXml& xml, const std::string& element);
    void ExchangeContent(VqBarnXml& xml);
};

// The document's cluster list, one cluster per emitter site.
using VqDocCluster = std::vector<VqAtomCluster>;

void ResizeClusterList(VqDocCluster& list, int n);

// The ".xml_cl" body under the root "vq_crystal_structure_data". Reading returns false and
// changes nothing when the root or the cluster list is missing; a file that fails to read
// changes nothing either. A list read in full replaces the list, sorted by distance; when a
// cluster then fails CheckClusterList, the check's message is thrown after the replacement.
bool ExchangeClusterList(VqDocCluster& list, VqBarnXml& xml);

// Replaces the cluster by the atoms of an XYZ file (count line, comment line, "name x y z" lines
// in angstrom); at most 1023 characters of a line are seen. Does not check the cluster.
bool ReadXyzStructure(VqAtomCluster& cluster, const std::string& fileName);
// The list becomes one cluster read from the XYZ file, sorted and checked; unchanged when the
// file cannot be read; replaced, and then the message thrown, when the check fails.
bool LoadClusterListXyz(VqDocCluster& list, const std::string& fileName);

// Sorts the cluster by distance, then checks the emitter at the origin and the 0.5 A minimum
// distance; throws std::logic_error on the first failure (also for a cluster without atoms).
void CheckCluster(VqAtomCluster& cluster);
void CheckClusterList(VqDocCluster& list);

// Every distinct atom `name` of the list, in ascending byte order.
bool CollectElementNames(const VqDocCluster& list, std::vector<std::string>& names);
// The closest pair whose first atom is named `elementName`, as a two-atom cluster.
VqAtomCluster FindSmallestDimer(const VqDocCluster& list, const std::string& elementName);
