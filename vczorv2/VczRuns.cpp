#include "vczorv2/VczRuns.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "physics/vq_atom_cluster.h"
#include "vq_lib/vq_lib_matrix.h"
#include "vq_lib/vq_lib_xml.h"
#include "vq_lib/vq_lib_xml_matrix.h"
#include "zorv2/engine/VqDocPattern.h"
#include "zorv2/engine/VqEmittedWaveData.h"
#include "zorv2/engine/VqMultipleScattering.h"
#include "zorv2/engine/VqNotifyTerminate.h"
#include "zorv2/engine/VqScatteringDataFile.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"

namespace {

// The engine writes its own lines on stdout through printf; ours go between them in order.
void Progress(std::ostream& out, const std::string& line)
{
    std::fflush(stdout);
    out << "vczorv2: " << line << std::endl;
}

void ReadClusters(const std::string& name, VqDocCluster& clusters)
{
    VqBarnFile file(name, "r");
    try {
        if (!ExchangeClusterList(clusters, file)) throw std::logic_error(name + " is not a cluster file");
    } catch (const std::logic_error& e) {
        // A cluster that fails a check is still taken, as the document takes it when the
        // cluster file is loaded; the run goes on as a run in the plug-in would.
        if (clusters.empty()) throw;
        std::fprintf(stderr, "vczorv2: warning: %s\n", e.what());
    }
}

void ReadEmittedWaves(const std::string& name, VqListFinalState& waves)
{
    VqBarnFile file(name, "r");
    if (!ExchangeEmittedWaveData(waves, file)) throw std::logic_error(name + " is not an emitter file");
}

void ReadPhaseShifts(const std::string& name, VqDocScatteringPhaseShift& phaseShifts)
{
    VqBarnFile file(name, "r");
    if (!ExchangePhaseShiftData(phaseShifts, file)) throw std::logic_error(name + " is not a phase-shift file");
}

void ReadScatteringData(const std::string& name, VqDocScattering& scattering)
{
    VqBarnFile file(name, "r");
    if (!ExchangeScatteringData(scattering, file)) throw std::logic_error(name + " is not a scattering data file");
}

// The host's image file: root vq_image, the matrix in its exact layout, so every float is kept.
void WriteImageFile(const std::string& name, const LDoubleMatrix& layer)
{
    LDoubleMatrix image = ToLDoubleMatrix(ToFloatMatrix(layer));
    VqBarnFile file(name, "w");
    ExchangeLDoubleMatrix(file, "vq_image", image, "b");
}

// The settings of the hologram form's own command of the projection, with the values that the
// form does not pass: every entry selected, screen direction 0, interference type 0, phase 0.
void SetUpPattern(VqDocPattern& pattern, const VczOptions& o, size_t entries)
{
    pattern.SetInterferenceType(0);
    pattern.SetReferencePhase(0);
    pattern.SetScreenDirection(0, 0, 0);
    pattern.SetSelection(std::vector<bool>(entries, true));
    pattern.SetUseMeanFreePathDistance(o.meanFreePathDistance);
    pattern.SetUseMeanFreePathSurface(o.meanFreePathSurface);
    pattern.SetMeanFreePath(o.meanFreePath * 1e-10L);
    pattern.SetClusterSizeLimit(o.sizeLimit ? o.clusterSizeLimit * 1e-10L : 0.0L);
    pattern.SetTemperature(o.temperature);
}

std::string Size(const LDoubleMatrix& m)
{
    return std::to_string(m.GetColSize()) + " x " + std::to_string(m.GetRowSize()) + " pixels";
}

}  // namespace

void RunScatteringCalculation(const VczOptions& o, std::ostream& out)
{
    VqDocCluster clusters;
    ReadClusters(o.clusterFile, clusters);
    size_t atoms = 0;
    for (const VqAtomCluster& c : clusters) atoms += c.size();
    Progress(out, "cluster file " + o.clusterFile + ": " + std::to_string(clusters.size()) + " structures, " +
                      std::to_string(atoms) + " atoms");

    VqListFinalState waves;
    ReadEmittedWaves(o.emitterFile, waves);
    Progress(out, "emitter file " + o.emitterFile + ": " + std::to_string(waves.size()) + " emitted waves");
    // The refusals of the form's own start: no wave, or a plane wave for the fast method.
    if (waves.empty()) throw std::logic_error("Emitted wave is undefined");
    if (waves.front().IsPlaneWave && o.calculationType == 2)
        throw std::logic_error("Fast-FF-Multipule_scattering is not suitable for Plane wave mode.");

    VqDocScatteringPhaseShift phaseShifts;
    ReadPhaseShifts(o.phaseShiftFile, phaseShifts);
    Progress(out, "phase-shift file " + o.phaseShiftFile + ": " +
                      std::to_string(phaseShifts.ListScatteringPhaseShift.size()) + " records");

    // The scattering form's defaults: EPS from the exponent 2, one scattering order.
    VqDocScattering part;
    part.SetCalculationType(o.calculationType);
    part.EPS = static_cast<long double>(std::pow(10.0, -2));
    part.MultiScattering = 1;
    part.FileName = o.scatteringFile;
    VqNotifyTerminateDummy never;
    CalculateMultipleScattering(part, never, clusters, waves, phaseShifts, part);
    const std::string entries = std::to_string(part.ListScatteringData.size());
    Progress(out, "scattering calculation " + o.methodWord + ": " + entries + " of " + entries + " entries done");
    Progress(out, "scattering data written to " + o.scatteringFile);
}

void RunHologramCalculation(const VczOptions& o, std::ostream& out)
{
    VqDocScattering scattering;
    ReadScatteringData(o.scatteringFile, scattering);
    const size_t entries = scattering.ListScatteringData.size();
    Progress(out, "scattering-data file " + o.scatteringFile + ": " + std::to_string(entries) + " entries");
    if (entries == 0) throw std::logic_error(o.scatteringFile + " holds no scattering data entry");

    VqDocPattern_AzimuthalEquidistant azimuthal;
    VqDocPattern_EquidistantCylindrical cylindrical;
    VqDocPattern* pattern = nullptr;
    if (o.cylindrical) {
        // As the form's cylindrical command: the step passes through single precision.
        cylindrical.SetDegreePerPixel(static_cast<float>(o.degreesPerPixel));
        pattern = &cylindrical;
    } else {
        azimuthal.SetDegreePerPixel(o.degreesPerPixel);
        pattern = &azimuthal;
    }
    SetUpPattern(*pattern, o, entries);
    pattern->MakeScreen();
    VqNotifyTerminateDummy never;
    pattern->Calculate(never, scattering);
    const std::vector<LDoubleMatrix>& layers = pattern->SphereMap.layers;
    if (layers.size() < 2) throw std::logic_error("Screen is not made");
    Progress(out, std::string("hologram pattern ") + (o.cylindrical ? "EC" : "AE") + ", " + Size(layers[0]) + ": " +
                      std::to_string(entries) + " of " + std::to_string(entries) + " entries done");

    WriteImageFile(o.patternFile, layers[0]);
    try {
        WriteImageFile(o.i0File, layers[1]);
    } catch (...) {
        // Both results or none: a lone pattern file would pass for a complete run.
        std::remove(o.patternFile.c_str());
        throw;
    }
    Progress(out, "images written to " + o.patternFile + " and " + o.i0File);
}
