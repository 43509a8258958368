/*
 * Computes the hologram by single scattering. CalculateHologram walks the selected clusters,
 * reduces each atom to a unit direction, a distance and an atomic number, and lets AddScatterer
 * add that atom's term to the pixels of layer 0. Pixel terms go through TermAtCosine, which
 * converts units for Pattern. Pixel work is parallel within one atom, while the counters and Abort
 * are touched only between atoms.
 */
#include "zorvfluor/VqDocXFH.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <vector>

#include "physics/vq_atom_name.h"
#include "platform/vcl/Forms.h"
#include "zorv2/engine/VqParallelColumns.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

}  // namespace

VqDocXFH::VqDocXFH() = default;

long double VqDocXFH::TermAtCosine(long double cosTheta, long double r_m, long double Z) const
{
    // Rounding can carry the dot product of two unit vectors just outside [-1, 1].
    cosTheta = std::clamp(cosTheta, -1.0L, 1.0L);
    // Pattern takes degrees, keV and angstrom, while this part holds eV and metres: 12000 eV is
    // passed as 12 and 2.5e-10 m as 2.5.
    const long double theta_deg = std::acos(cosTheta) * 180.0L * (1.0L / kPi);
    return Pattern.ScatteringTerm(theta_deg, PhotonEnergy_eV * 0.001L, r_m * 1e10L, F1, F2, Z);
}

long double VqDocXFH::TermBetweenDirections(const LDoubleMatrix& d, const LDoubleMatrix& u,
                                            long double r_m, long double Z) const
{
    return TermAtCosine(d.X() * u.X() + d.Y() * u.Y() + d.Z() * u.Z(), r_m, Z);
}

long double VqDocXFH::PixelTerm(const VqDocPattern& pattern, int col, int row,
                                const LDoubleMatrix& u, long double r_m, long double Z) const
{
    const VqSphereMap& map = pattern.SphereMap;
    // The same sum as TermBetweenDirections, without a vector per pixel.
    return TermAtCosine(map.dirX.At(col, row) * u.X() + map.dirY.At(col, row) * u.Y() +
                            map.dirZ.At(col, row) * u.Z(),
                        r_m, Z);
}

void VqDocXFH::AddScatterer(VqDocPattern& pattern, LDoubleMatrix& layer0, const LDoubleMatrix& u,
                            long double r_m, long double Z) const
{
    const int cols = layer0.GetColSize();
    const int rows = layer0.GetRowSize();
    // The terms wait in a buffer: a failing pixel must leave layer 0 as the single loop over
    // columns, then rows, would, whichever columns ran before it on other threads.
    LDoubleMatrix terms(cols, rows);
    // The start value rows means that no pixel failed, so the merge below then takes the whole
    // column.
    std::vector<int> firstFailure(static_cast<std::size_t>(cols), rows);
    std::vector<std::exception_ptr> failure(static_cast<std::size_t>(cols));
    ParallelColumns(cols, [&](int col) {
        for (int row = 0; row < rows; ++row) {
            try {
                terms.At(col, row) = PixelTerm(pattern, col, row, u, r_m, Z);
            } catch (...) {
                // The exception is kept for the calling thread instead of leaving the column's
                // worker. Each column writes only its own slots, so no lock is needed.
                firstFailure[static_cast<std::size_t>(col)] = row;
                failure[static_cast<std::size_t>(col)] = std::current_exception();
                break;
            }
        }
        return true;
    });
    // Merging in column order makes the result independent of thread timing. With 100 rows and the
    // first failing column 3 stopping at row 7, columns 0 to 2 are added whole, column 3 gets rows
    // 0 to 6, and later columns add nothing.
    for (int col = 0; col < cols; ++col) {
        const int end = firstFailure[static_cast<std::size_t>(col)];
        for (int row = 0; row < end; ++row) layer0.At(col, row) += terms.At(col, row);
        if (end < rows) std::rethrow_exception(failure[static_cast<std::size_t>(col)]);
    }
}

void VqDocXFH::CalculateHologram(VqDocPattern& pattern, const VqDocCluster& clusters)
{
    // Cleared on entry, so only an abort raised during this run stops it.
    Abort = false;
    if (pattern.SphereMap.layers.empty()) throw std::out_of_range("invalid vector<T> subscript");
    // This reference is held while messages are processed below, so the layers must not be rebuilt
    // or resized until the run returns.
    LDoubleMatrix& layer0 = pattern.SphereMap.layers[0];
    const int clusterCount = static_cast<int>(clusters.size());
    for (int ic = 0; ic < clusterCount; ++ic) {
        if (Abort) return;
        // Set before the selection test, so the progress also counts clusters that are skipped.
        ClusterIndex = ic;
        ClusterCount = clusterCount;
        const bool selected =
            static_cast<std::size_t>(ic) < pattern.Selected.size() && pattern.Selected[ic];
        if (!selected) continue;
        const VqAtomCluster& cluster = clusters[static_cast<std::size_t>(ic)];
        const int atomCount = static_cast<int>(cluster.size());
        for (int ia = 0; ia < atomCount; ++ia) {
            // Leaves the atom loop only; if clusters remain, the test at the top of the cluster
            // loop ends the run.
            if (Abort) break;
            AtomIndex = ia;
            AtomCount = atomCount;
            const VqAtomPosition& atom = cluster[static_cast<std::size_t>(ia)];
            const long double x = atom.position.X(), y = atom.position.Y(), z = atom.position.Z();
            const long double r = std::sqrt(x * x + y * y + z * z);
            // An atom at the origin has no direction, and both 1 / r here and the division by
            // distance in the term need r to be nonzero.
            if (r == 0.0L) continue;  // the fluorescing atom
            const LDoubleMatrix u = atom.position * (1.0L / r);
            VqAtomName element;
            element.SetName(atom.atom);
            const long double Z = element.GetAtomicNumber();
            AddScatterer(pattern, layer0, u, r, Z);
            // On the GUI thread, after the columns have joined: timers and the terminate button.
            if (Application) Application->ProcessMessages();
        }
    }
}

void VqDocXFH::CalculatePatternMatrix(LDoubleMatrix& M, long double Z) const
{
    Pattern.FillPatternMatrix(M, RCount, CosDivisions, F1, F2, Z, PhotonEnergy_eV * 0.001L,
                              RMin_m * 1e10L, RStep_m * 1e10L);
}
