// Neighbour search: every atom of a crystal structure over a block of cells around one centre
// atom, ordered by distance, grouped into shells (shell 0 is the centre). Lengths in angstrom.
#pragma once

#include <map>
#include <vector>

#include "physics/vq_crystal_structure.h"
#include "vq_lib/vq_lib_matrix.h"

// A copy of a crystal atom whose position is relative to the centre atom.
class VqNeighborAtom : public VqAtomAttr {
public:
    VqNeighborAtom();

    VqLongMatrix cellIndex;  // translation (i, j, k) in units of the cell vectors
};

class VqFindNeighbors {
public:
    VqFindNeighbors() = default;

    // Lists (2N + 1)^3 x (atom count) entries; the centre atom itself at distance 0.
    void Search(const VqCrystalStructure& structure, int centreAtom, int cellRange);
    // Shell n in list order; empty when there are fewer shells.
    std::vector<VqNeighborAtom> GetShell(int n) const;

    const std::multimap<long double, VqNeighborAtom>& GetList() const { return neighbors; }

private:
    // Equal distances keep their order of insertion.
    std::multimap<long double, VqNeighborAtom> neighbors;
    double shellTolerance = 0.001;
};
