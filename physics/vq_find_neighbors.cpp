/*
 * Collects the atoms around a chosen atom and groups them into shells of nearly equal distance.
 * Search fills the list from the structure's current cell vectors and positions, so BuildSites
 * must have run before it; GetShell then walks that list in ascending distance.
 */
#include "physics/vq_find_neighbors.h"

#include <utility>

VqNeighborAtom::VqNeighborAtom()
{
    cellIndex.SetVectorSize(3);
    for (int i = 0; i < 3; ++i) cellIndex[i] = 0;
}

void VqFindNeighbors::Search(const VqCrystalStructure& structure, int centreAtom, int cellRange)
{
    // Cleared before the centre index is checked, so a bad index throws and leaves an empty list.
    // A negative cellRange also yields none.
    neighbors.clear();
    const LDoubleMatrix C = structure.GetAtomPosition(centreAtom);
    const LDoubleMatrix A0 = structure.GetUnitCellVector(0);
    const LDoubleMatrix A1 = structure.GetUnitCellVector(1);
    const LDoubleMatrix A2 = structure.GetUnitCellVector(2);
    const int N = cellRange;
    for (int i = -N; i <= N; ++i) {
        for (int j = -N; j <= N; ++j) {
            for (int k = -N; k <= N; ++k) {
                const LDoubleMatrix T = (A0 * static_cast<long double>(i) +
                                         A1 * static_cast<long double>(j)) +
                                        A2 * static_cast<long double>(k);
                for (int m = 0; m < structure.GetAtomCount(); ++m) {
                    const VqAtomAttr& atom = structure.GetAtom(m);
                    VqNeighborAtom neighbor;
                    neighbor.VqAtomAttr::operator=(atom);
                    // Relative to the centre, which itself enters at distance 0.
                    neighbor.position = (T + atom.position) - C;
                    neighbor.cellIndex[0] = i;
                    neighbor.cellIndex[1] = j;
                    neighbor.cellIndex[2] = k;
                    const long double d = Norm(neighbor.position);
                    neighbors.emplace(d, std::move(neighbor));
                }
            }
        }
    }
}

std::vector<VqNeighborAtom> VqFindNeighbors::GetShell(int n) const
{
    std::vector<VqNeighborAtom> shell;
    int count = 0;
    long double reference = 0;
    for (const auto& entry : neighbors) {
        const long double d = entry.first;
        // Compared with the first distance of the shell, so small steps cannot stretch it.
        // Starting at 0 makes the centre shell 0; for copper (3.61), shell 1 lies near 2.553 and
        // shell 2 at 3.61.
        if (d < reference - shellTolerance || d > reference + shellTolerance) {
            reference = d;
            ++count;
        }
        if (count == n) shell.push_back(entry.second);
        else if (count > n) break;
    }
    return shell;
}
