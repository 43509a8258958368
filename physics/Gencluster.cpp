/*
 * Builds one atom cluster per emitter from a rotated copy of a crystal structure. Generate first
 * settles which atoms emit, then empties the output list, then fills each cluster from the
 * neighbour shells around its emitter and finally applies the plane cuts. The neighbour search
 * delivers positions in ångström, while the clusters hold metres relative to the emitter, so the
 * radius and the cut distances are compared in metres.
 */
#include "physics/Gencluster.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "physics/vq_atom_name.h"
#include "physics/vq_find_neighbors.h"

namespace {

const long double kAngstrom = 1e-10L;
const int kSearchCellRange = 10;
const int kMaxRadiusShells = 100;

VqAtomPosition ClusterAtom(const VqNeighborAtom& neighbor)
{
    VqAtomPosition atom;
    atom.name = neighbor.name;
    atom.atom = neighbor.name;
    atom.valency = neighbor.valency;
    atom.SetPosition(neighbor.position * kAngstrom);
    return atom;
}

void AppendShell(VqAtomCluster& cluster, const std::vector<VqNeighborAtom>& shell)
{
    for (const VqNeighborAtom& neighbor : shell) cluster.push_back(ClusterAtom(neighbor));
}

}  // namespace

void VqGenCluster::SetCutAboveDistance(long double s)
{
    // The emitter sits at z = 0, so a positive limit cannot remove it. The throw comes before the
    // assignment and the previous limit stays.
    if (s <= 0) throw std::logic_error("Surface distance value should be positive");
    cutAboveDistance = s;
}

void VqGenCluster::SetCutBelowDistance(long double t)
{
    if (t >= 0) throw std::logic_error("Remove Z<t, t should be negative");
    cutBelowDistance = t;
}

void VqGenCluster::Generate(const VqCreateCrystalStructure& catalogue,
                            VqDocCluster& clusters) const
{
    VqCrystalStructure crystal;
    if (!catalogue.Find(structureName, crystal)) throw std::logic_error("Undefined structure");
    crystal.Rotate(alpha, beta, gamma);
    // Must use the same angles as the crystal: the impurity position is given in the unrotated
    // frame and has to turn with the atoms.
    const LDoubleMatrix R = EulerRotationMatrix(alpha, beta, gamma);

    const int e0 = crystal.GetSiteAtomIndex(emitterSite);

    // The emitters (and the impurity) are settled before the list is emptied, so that a bad
    // mode or impurity element leaves the old clusters in place.
    std::vector<int> emitters;
    VqAtomCluster impurities;
    switch (emitterMode) {
    case 0:
        emitters.push_back(e0);
        break;
    case 1:
        for (int s = 0; s < crystal.GetSiteCount(); ++s) {
            const int a = crystal.GetSiteAtomIndex(s);
            // Matches by atom name in site order, so the chosen site is one match among the others
            // and need not give the first cluster.
            if (crystal.GetAtomName(a) == crystal.GetAtomName(e0)) emitters.push_back(a);
        }
        break;
    case 2: {
        emitters.push_back(e0);
        LDoubleMatrix impurityPosition(3);
        impurityPosition.SetX(impurityX);
        impurityPosition.SetY(impurityY);
        impurityPosition.SetZ(impurityZ);
        const LDoubleMatrix c = crystal.GetAtom(e0).GetPositionInMetres();
        VqAtomName element;
        element.SetAtomicNumber(impurityAtomicNumber);
        VqAtomPosition impurity;
        // Both terms are metres in the rotated frame, and subtracting c moves the origin to the
        // emitter. With zero angles, impurity x = 3e-10 and emitter x = 1e-10 give 2e-10.
        impurity.SetPosition(R * impurityPosition - c);
        impurity.atom = element.GetName();
        impurity.name = markEmitter ? "E:" + impurity.atom : impurity.atom;
        impurity.valency = 0;
        impurities.push_back(impurity);
        break;
    }
    default:
        throw std::logic_error("Error");
    }

    clusters.clear();
    ResizeClusterList(clusters, static_cast<int>(emitters.size()));
    // Empty except in impurity mode, where the impurity becomes entry 0, ahead of the emitter
    // appended below.
    clusters[0] = impurities;

    for (size_t k = 0; k < emitters.size(); ++k) {
        VqAtomCluster& cluster = clusters[k];
        VqFindNeighbors search;
        search.Search(crystal, emitters[k], kSearchCellRange);

        VqAtomPosition emitter = ClusterAtom(search.GetShell(0).at(0));
        // In impurity mode the impurity already carries the mark, so the host atom keeps its plain
        // name.
        if (markEmitter && emitterMode != 2) emitter.name = "E:" + emitter.name;
        cluster.push_back(emitter);

        if (sizeMode == 0 && shape == 0) {
            // A shellLimit of 3 takes shells 1 and 2; 1 or less leaves the emitter without
            // neighbours.
            for (int s = 1; s <= shellLimit - 1; ++s) AppendShell(cluster, search.GetShell(s));
        } else if (sizeMode == 0 && shape == 1) {
            // Shell 0 is the emitter itself, already in the cluster.
            if (shellLimit - 1 >= 1) AppendShell(cluster, search.GetShell(shellLimit - 1));
        } else if (sizeMode == 1 && shape == 0) {
            const long double r2 = radius * radius;
            for (int s = 1; s < kMaxRadiusShells; ++s) {
                const std::vector<VqNeighborAtom> shell = search.GetShell(s);
                if (shell.empty()) break;
                // The first atom stands for its whole shell, and the shells must come in ascending
                // distance because the first one outside ends the loop. With radius 3e-10 the
                // limit is 9e-20: a shell at 2.5 Å (6.25e-20) is taken, one at 3.5 Å (1.225e-19)
                // stops the search.
                if (SquareNorm(shell.front().position * kAngstrom) > r2) break;
                AppendShell(cluster, shell);
            }
        } else if (sizeMode == 1 && shape == 1) {
            throw std::logic_error("この組み合わせはサポートしていません");
        } else {
            throw std::logic_error("Error");
        }

        // The cuts run last and so act on the impurity too. The comparisons are strict: an atom
        // exactly on a plane stays.
        if (cutAbove)
            cluster.erase(std::remove_if(cluster.begin(), cluster.end(),
                                         [this](const VqAtomPosition& a) {
                                             return a.position.Z() > cutAboveDistance;
                                         }),
                          cluster.end());
        if (cutBelow)
            cluster.erase(std::remove_if(cluster.begin(), cluster.end(),
                                         [this](const VqAtomPosition& a) {
                                             return a.position.Z() < cutBelowDistance;
                                         }),
                          cluster.end());
    }
}
