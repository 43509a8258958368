// The road of the forms demo through the real plug-in library and the host model: the "Pattern"
// and "I0" windows it ends with hold, in single precision, the images the engine computes
// directly from the same inputs and settings, and so do its "Convol" and nano windows; the two
// windows of the outside program's run agree with them to single precision; the pattern-matrix
// window has its size.
#include "examples/forms_demo.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

#include "host/host_model.h"
#include "physics/vq_atom_cluster.h"
#include "platform/vcl/Forms.h"
#include "tests/common/vq_test_files.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqDocCalcPotential.h"
#include "zorv2/engine/VqDocPatternNano.h"
#include "zorv2/engine/VqMultipleScattering.h"
#include "zorv2/engine/VqNotifyTerminate.h"

namespace {

const std::string kClusterFile = std::string(VQ_SOURCE_DIR) + "/examples/cu_fcc_small.xml_cl";

// The engine's own road with the forms' settings: s wave at 500 eV, dimer potentials,
// phase shifts (0.5 degrees, 1e-6), single scattering (EPS 0.01), azimuthal equidistant 1 degree
// per pixel with every entry selected and the form's defaults.
void ComputeDirectly(VqFloatMatrix& pattern, VqFloatMatrix& i0, VqFloatMatrix& convol, VqFloatMatrix& nano)
{
    VqDoc* doc = GetDoc();
    VqDocCluster& clusters = *doc->GetCluster();
    {
        VqBarnFile file(kClusterFile, "r");
        ASSERT_TRUE(ExchangeClusterList(clusters, file));
    }
    ASSERT_EQ(clusters.size(), 1u);
    doc->GetGenFinalState()->GenFinalStateSWave(*doc->GetFinalState(), {500}, {1});
    CollectKineticEnergies(*doc->GetKineticEnergy(), *doc->GetFinalState());
    std::vector<std::string> names;
    CollectElementNames(clusters, names);
    VqMapAPotential& map = *doc->GetMapAPotential();
    map.clear();
    for (const std::string& name : names) {
        const VqAtomCluster dimer = FindSmallestDimer(clusters, name);
        VqDocCalcPotential calc;
        calc.Setup(1.0e-16L, 0.01L, dimer.at(1).position, dimer, 2);
        calc.IterateUntilConverged();
        VqAPotential p;
        p.name = name;
        p.r = calc.GetR();
        p.lnR = calc.GetLnR();
        p.V = calc.GetV();
        p.ready = true;
        map.Add(p);
    }
    VqDocScatteringPhaseShift& ps = *doc->GetScatteringPhaseShift();
    ps.SetMinPhaseShift(0.5L);
    ps.SetEps(static_cast<long double>(1.0e-6));   // as the form reads "1.0E-6"
    VqNotifyTerminateDummy never;
    CalculatePhaseShifts(ps, never, *doc->GetKineticEnergy(), map);
    ASSERT_FALSE(ps.HasError()) << ps.GetErrorText();
    VqDocScattering& s = *doc->GetScattering();
    s.SetCalculationType(0);
    s.EPS = static_cast<long double>(std::pow(10.0, -2));   // as the form computes it from "2"
    s.MultiScattering = 1;
    vqtest::ScratchDir dir("vq_road");
    s.FileName = dir.File("direct.xml_sf");
    CalculateMultipleScattering(s, never, clusters, *doc->GetFinalState(), ps, s);
    VqDocPattern_AzimuthalEquidistant& p = *doc->GetPatternAzimuthalEquidistant();
    p.SetInterferenceType(0);
    p.SetReferencePhase(0);
    p.SetScreenDirection(0, 0, 0);
    p.SetSelection(std::vector<bool>(s.ListScatteringData.size(), true));
    p.SetUseMeanFreePathDistance(false);
    p.SetUseMeanFreePathSurface(false);
    p.SetMeanFreePath(10 * 1e-10L);
    p.SetClusterSizeLimit(0);
    p.SetTemperature(0);
    p.SetDegreePerPixel(1);
    p.MakeScreen();
    p.Calculate(never, s);
    pattern = ToFloatMatrix(p.SphereMap.layers[0]);
    i0 = ToFloatMatrix(p.SphereMap.layers[1]);
    // The form's convolution width, 3 degrees.
    p.SetConvolutionResolution(3);
    CalcPatternConvolution(p, never);
    convol = ToFloatMatrix(p.SphereMap.layers[2]);
    // The nano image with the form's defaults in the xy-plane.
    VqDocPatternNano n;
    n.SetInterferenceType(0);
    n.SetReferencePhase(0);
    n.SetSelection(std::vector<bool>(s.ListScatteringData.size(), true));
    n.SetScreenDirection(0, 0, 0);
    n.SetClusterSizeLimit(0);
    n.SetDisplay(2);
    n.SetPlane(0);
    n.SetRegion(-5 * 1e-10L, -5 * 1e-10L, 5 * 1e-10L, 5 * 1e-10L);
    n.SetResolution(0.1 * 1e-10L);
    n.SetPhase(0);
    n.SetRemoveI0(false);
    n.SetTestPhaseFactor(false);
    n.SetPhaseTime(0);
    n.SetRadialCorrection(true);
    n.MakeScreen();
    n.Calculate(never, s);
    nano = ToFloatMatrix(n.SphereMap.layers[0]);
}

TEST(FormsRoad, EndsWithTheImagesTheEngineComputesDirectly)
{
    vqtest::ScratchDir out("vq_forms_road");
    // The outside program's host folder: cmd/ with the built program, tmp/.
    vqtest::ScratchDir host("vq_forms_road_host");
    std::filesystem::create_directories(host.File("cmd"));
    std::filesystem::create_directories(host.File("tmp"));
    std::filesystem::create_symlink(VCZORV2_PATH, host.File("cmd/vczorv2"));
    const std::string exe = Application->ExeName();
    Application->SetExeName(host.File("zorv_demo"));
    std::vector<std::pair<std::string, VqFloatMatrix>> windows, commandLine;
    int matrixWindows = 0;
    const int rc = RunFormsDemo(*static_cast<QApplication*>(QCoreApplication::instance()), ZORV2_PLUGIN_PATH,
                                kClusterFile, out.Path(), [&](HostModel& model) {
                                    for (int w : model.GetWindowList()) {
                                        // The pattern-matrix window: 41 radii, 181 values of z.
                                        if (model.HasNumber(w, "_spattern_rn")) {
                                            ++matrixWindows;
                                            EXPECT_EQ(model.GetImage(w)->GetColSize(), 41);
                                            EXPECT_EQ(model.GetImage(w)->GetRowSize(), 181);
                                            EXPECT_TRUE(model.HasNumber(w, "_spattern_radial_correction"));
                                            continue;
                                        }
                                        if (!model.GetSourceFile(w).empty())
                                            commandLine.emplace_back(model.GetSourceFile(w), *model.GetImage(w));
                                        else
                                            windows.emplace_back(model.GetTitle(w), *model.GetImage(w));
                                    }
                                });
    Application->SetExeName(exe);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(matrixWindows, 1);
    // In the order of the stages: the hologram's two windows, the convolution, the nano image
    // (no title).
    ASSERT_GE(windows.size(), 4u);
    EXPECT_EQ(windows[0].first, "Pattern");
    EXPECT_EQ(windows[1].first, "I0");
    EXPECT_EQ(windows[2].first, "Convol");
    EXPECT_EQ(windows[3].first, "");
    ASSERT_EQ(commandLine.size(), 2u);
    EXPECT_EQ(commandLine[0].first, host.File("tmp/pattern.xml"));
    EXPECT_EQ(commandLine[1].first, host.File("tmp/i0.xml"));
    VqFloatMatrix pattern, i0, convol, nano;
    ComputeDirectly(pattern, i0, convol, nano);
    for (int k = 0; k < 4; ++k) {
        const VqFloatMatrix& want = k == 0 ? pattern : k == 1 ? i0 : k == 2 ? convol : nano;
        const VqFloatMatrix& got = windows[static_cast<size_t>(k)].second;
        ASSERT_EQ(got.GetColSize(), want.GetColSize());
        ASSERT_EQ(got.GetRowSize(), want.GetRowSize());
        int differing = 0;
        for (int i = 0; i < want.GetColSize() * want.GetRowSize(); ++i)
            if (got.GetData()[i] != want.GetData()[i]) ++differing;
        EXPECT_EQ(differing, 0) << windows[static_cast<size_t>(k)].first;
        if (k >= 2) continue;   // the outside program's run has no convolution and no nano image
        // The outside program starts from the three files the scattering form writes, whose
        // numbers are rounded to their decimal digits: its images agree to single precision.
        const VqFloatMatrix& outside = commandLine[static_cast<size_t>(k)].second;
        ASSERT_EQ(outside.GetColSize(), want.GetColSize());
        ASSERT_EQ(outside.GetRowSize(), want.GetRowSize());
        double worst = 0, scale = 0;
        for (int i = 0; i < want.GetColSize() * want.GetRowSize(); ++i) {
            worst = std::max(worst, std::fabs(static_cast<double>(outside.GetData()[i]) - want.GetData()[i]));
            scale = std::max(scale, std::fabs(static_cast<double>(want.GetData()[i])));
        }
        EXPECT_GT(scale, 0) << commandLine[static_cast<size_t>(k)].first;
        EXPECT_LE(worst, 1e-6 * scale) << commandLine[static_cast<size_t>(k)].first;
    }
    EXPECT_TRUE(std::filesystem::exists(out.File("forms_demo.txt")));
}

}  // namespace
