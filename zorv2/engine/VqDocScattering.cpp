/*
 * Fills a scattering-data entry from a cluster and an emitted wave. SetStructure comes first,
 * because it rebuilds the wave list that SetEmittedWave then completes with coefficients, energy
 * and ratio; calling it again discards those waves. SetEmitterScattererPair builds a two-atom
 * entry without a cluster. Each of them ends by copying the entering waves to the outgoing set, so
 * both sets start out equal.
 */
#include "zorv2/engine/VqDocScattering.h"

#include <cmath>
#include <stdexcept>

#include "vq_lib/vq_lib_matrix.h"
#include "zorv2/engine/VqDoc.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

template <class V>
auto& CheckedAt(V& v, int i)
{
    // The sign is tested before the cast, which would turn a negative index into a huge unsigned
    // one.
    if (i < 0 || static_cast<size_t>(i) >= v.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return v[static_cast<size_t>(i)];
}

}  // namespace

void VqScatteringData::SetStructure(VqDocCluster& clusters, int structure,
                                    const VqListFinalState& waves)
{
    StIndex = structure;
    VqAtomCluster& cluster = CheckedAt(clusters, structure);
    if (waves.empty()) throw std::logic_error("Emitted wave is not defined");
    // Only the first wave of the list decides the atom order, whichever wave is later chosen for
    // the entry.
    const VqFinalState& first = waves.front();
    if (first.IsPlaneWave) {
        const long double beta = first.PlaneWaveBeta_deg * kPi / 180.0L;
        const long double gamma = first.PlaneWaveGamma_deg * kPi / 180.0L;
        LDoubleMatrix k(3);
        k.SetX(std::cos(gamma) * std::sin(beta));
        k.SetY(std::sin(gamma) * std::sin(beta));
        k.SetZ(std::cos(beta));
        cluster.SortAlongWaveVector(k);
    } else {
        cluster.SortByDistance();
    }
    ListScatterer.waves.clear();
    AtomName.clear();
    // Positions and names are read after the sort, so that element i of both lists describes the
    // same atom.
    for (const VqAtomPosition& atom : cluster) {
        VqFreeElectron wave;
        wave.Position = atom.position;
        ListScatterer.waves.push_back(wave);
        AtomName.push_back(atom.name);
    }
    NextListScatterer = ListScatterer;
}

void VqScatteringData::SetStructure(VqDocCluster& clusters, int structure)
{
    SetStructure(clusters, structure, *GetDoc()->GetFinalState());
}

void VqScatteringData::SetEmittedWave(const VqListFinalState& waves, int w)
{
    EWIndex = w;
    const VqFinalState& wave = CheckedAt(waves, w);
    VqFreeElectron& emitter = CheckedAt(ListScatterer.waves, 0);
    emitter.SetKineticEnergy(wave.Ek);
    emitter.CoeffPlus = wave.coeff;
    Ratio = wave.Ratio;
    if (wave.IsPlaneWave) {
        // A plane wave does not use the coefficients copied above; they are cleared and replaced
        // by a wave of unit amplitude along the z axis turned by beta and gamma.
        emitter.CoeffPlus.Clear();
        LDoubleMatrix z(3);
        z.SetX(0.0L);
        z.SetY(0.0L);
        z.SetZ(1.0L);
        const LDoubleMatrix v = EulerRotationMatrix(0.0L, wave.PlaneWaveBeta_deg * kPi / 180.0L,
                                                    wave.PlaneWaveGamma_deg * kPi / 180.0L) * z;
        emitter.SetPlaneWave(v, VqFreeElectron::Complex(1.0L, 0.0L));
    }
    // The energy set above reached only the emitter; this call gives it to the scatterers too.
    ListScatterer.SetKineticEnergy(wave.Ek);
    NextListScatterer = ListScatterer;
}

void VqScatteringData::SetEmitterScattererPair(const VqLComplexCoeffSH& coeff, long double Ek,
                                               long double z, const std::string& atomName,
                                               int32_t phaseShiftIndex, long double temperature)
{
    // Assigning fresh waves drops the previous contents of the set, while StIndex, EWIndex and
    // Ratio keep their values.
    ListScatterer.waves.assign(2, VqFreeElectron());
    ListScatterer.waves[0].CoeffPlus = coeff;
    ListScatterer.waves[1].Position.SetZ(z);
    ListScatterer.SetKineticEnergy(Ek);
    ListScatterer.SetMeanFreePath(0.0L);
    ListScatterer.SetTemperature(temperature);
    AtomName.assign(2, atomName);
    PhaseShiftIndex.assign(2, phaseShiftIndex);
    NextListScatterer = ListScatterer;
}
