// Demo of Zorv2 without a screen. First the stand-in host loads every plug-in library of its
// plugins/ folder, lists the menu entries as "category / title", runs Zorv2 and saves a picture
// of its main menu form. Then a real simulation runs through the engine the way the forms drive
// it: an fcc Cu cluster around one emitter, the muffin-tin potentials from the built-in table,
// the phase shifts, a dipole photoelectron (p -> d) near 500 eV, single scattering and the
// hologram pattern in the azimuthal-equidistant projection, written as a PNG picture and as the
// host's image files, with one line per stage and its time, then put into a host window and
// drawn as publication figures (sphere map and plain framed image). Before it, the forms' road
// (forms_demo.h) walks the plug-in's forms from the Cu cluster file examples/cu_fcc_small.xml_cl
// into OUTPUT_FOLDER/forms/. Last,
// ZorvFluor's calculation: the X-ray fluorescence hologram of an fcc Cu cluster at 12 keV in the
// same projection.
//
//   zorv_demo OUTPUT_FOLDER
#include "examples/forms_demo.h"
#include "physics/vq_atom_cluster.h"
#include "host/host_files.h"
#include "host/host_model.h"
#include "host/plugin_loader.h"
#include "pixtable/Matrixnumeral.h"
#include "pixtable/Printoutimage.h"
#include "platform/vcl/vcl.h"
#include "vq_lib/vq_lib_attribute_keys.h"
#include "zorv2/engine/Genfinalstate.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqDocCalcPotential.h"
#include "zorv2/engine/VqMultipleScattering.h"
#include "zorv2/engine/VqNotifyTerminate.h"
#include "zorv2/engine/VqParallelColumns.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"
#include "zorvfluor/VqDoc.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const kZorv2Title = "ZORV (Simulation for holography)";

std::vector<TForm*> LiveForms()
{
    std::vector<TForm*> forms;
    for (int i = 0; i < Screen->FormCount(); ++i) forms.push_back(Screen->Forms(i));
    return forms;
}

void Settle(QApplication& app)
{
    for (int i = 0; i < 3; ++i) {
        app.processEvents();
        Application->ProcessMessages();
    }
}

// Loads the plug-ins, runs Zorv2 and saves its main menu; returns the exit code.
int RunPlugins(QApplication& app, const std::filesystem::path& out)
{
    HostModel model;
    PluginLoader loader(model);
    const std::string folder = HostProgramFolder() + "plugins/";
    const int count = loader.LoadFolder(folder);
    std::printf("%d plug-in librar%s loaded from %s\n", count, count == 1 ? "y" : "ies", folder.c_str());

    int zorv2 = -1;
    const auto& entries = loader.GetMenuEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        std::printf("%s / %s\n", entries[i].category.c_str(), entries[i].title.c_str());
        if (entries[i].title == kZorv2Title && zorv2 < 0) zorv2 = static_cast<int>(i);
    }
    if (zorv2 < 0) {
        std::fprintf(stderr, "zorv_demo: no menu entry \"%s\" in %s\n", kZorv2Title, folder.c_str());
        return 1;
    }

    const std::vector<TForm*> before = LiveForms();
    std::printf("Running %s\n", kZorv2Title);
    if (!loader.Run(zorv2)) {
        std::fprintf(stderr, "zorv_demo: running %s failed\n", kZorv2Title);
        return 1;
    }
    Settle(app);

    TForm* menu = nullptr;
    for (TForm* f : LiveForms())
        if (f->Visible() && std::find(before.begin(), before.end(), f) == before.end()) menu = f;
    if (!menu) {
        std::fprintf(stderr, "zorv_demo: %s showed no window\n", kZorv2Title);
        return 1;
    }
    std::printf("Main menu: \"%s\", client area %d x %d\n", menu->Caption().c_str(), menu->ClientWidth(),
                menu->ClientHeight());

    const std::filesystem::path picture = out / "zorv2_main_menu.png";
    const QPixmap pixmap = menu->Widget()->grab();
    if (pixmap.isNull() || !pixmap.save(QString::fromStdString(picture.string()), "PNG")) {
        std::fprintf(stderr, "zorv_demo: cannot write %s\n", picture.string().c_str());
        return 1;
    }
    std::printf("Saved %s (%d x %d)\n", picture.string().c_str(), pixmap.width(), pixmap.height());

    loader.ReleaseAll();
    std::printf("Released.\n");
    return 0;
}


// ---- The simulation ------------------------------------------------------------------------

constexpr long double kEk_eV = 500.0L;
constexpr long double kClusterRadius = 7.0e-10L;  // metres

// Where the stage lines go; the engine's own trace lines go to standard output.
FILE* gReport = stdout;

// Sends standard output (the engine's trace lines) to a file in the output folder and keeps the
// stage lines on the terminal.
void SendTraceToFile(const std::filesystem::path& file)
{
    std::fflush(stdout);
    const int terminal = dup(STDOUT_FILENO);
    const int trace = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (terminal < 0 || trace < 0) {
        if (terminal >= 0) close(terminal);
        if (trace >= 0) close(trace);
        return;  // the trace stays on the terminal
    }
    FILE* report = fdopen(terminal, "w");
    if (!report) {
        close(terminal);
        close(trace);
        return;
    }
    dup2(trace, STDOUT_FILENO);
    close(trace);
    gReport = report;
    std::fprintf(gReport, "Engine trace lines: %s\n", file.c_str());
}

// Runs one stage, prints its line with the time it took; a failure ends the demo.
bool Stage(const char* name, const std::function<std::string()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    std::string detail;
    std::string failure;
    try {
        detail = work();
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (const char* text) {
        failure = text;
    } catch (...) {
        failure = "unknown error";
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!failure.empty()) {
        std::fprintf(stderr, "zorv_demo: %s failed: %s\n", name, failure.c_str());
        return false;
    }
    std::fprintf(gReport, "[%7.2f s] %-22s %s\n", seconds, name, detail.c_str());
    std::fflush(gReport);
    return true;
}

// The pattern as a grey picture between its smallest and largest value on the sphere.
bool SavePatternPicture(const VqSphereMap& map, const std::string& path)
{
    const LDoubleMatrix& L0 = map.layers[0];
    long double lo = 0, hi = 0;
    bool first = true;
    for (int c = 0; c < L0.GetColSize(); ++c)
        for (int r = 0; r < L0.GetRowSize(); ++r) {
            if (map.weight.At(c, r) == 0.0L) continue;
            const long double v = L0.At(c, r);
            if (first || v < lo) lo = v;
            if (first || v > hi) hi = v;
            first = false;
        }
    QImage image(L0.GetColSize(), L0.GetRowSize(), QImage::Format_Grayscale8);
    image.fill(0);
    const long double span = hi > lo ? hi - lo : 1.0L;
    for (int c = 0; c < L0.GetColSize(); ++c)
        for (int r = 0; r < L0.GetRowSize(); ++r) {
            if (map.weight.At(c, r) == 0.0L) continue;
            const int g = static_cast<int>(std::lround(255.0L * (L0.At(c, r) - lo) / span));
            image.setPixel(c, r, qRgb(g, g, g));
        }
    return image.save(QString::fromStdString(path), "PNG");
}

int RunSimulation(const std::filesystem::path& out)
{
    VqDoc* doc = GetDoc();
    doc->Initialize();
    VqNotifyTerminateDummy never;

    if (!Stage("cluster", [&] {
            VqGenCluster* gen = doc->GetGenCluster();
            gen->SetStructureName("Cu");
            gen->SetEulerAngles(0, 0, 0);
            gen->SetEmitterIndex(0);
            gen->SetEmitterSingle();
            gen->SetSizeRadius(kClusterRadius);
            gen->SetShapeSphere();
            gen->SetCutBelow(true);  // the emitter in the bottom layer, its neighbours above
            gen->SetCutBelowDistance(-0.1e-10L);
            gen->Generate(*doc->GetCreateCrystalStructure(), *doc->GetCluster());
            if (doc->GetCluster()->empty()) throw std::logic_error("no cluster generated");
            return "fcc Cu, radius 7 A, " + std::to_string(doc->GetCluster()->front().size()) +
                   " atoms around one emitter";
        }))
        return 1;

    if (!Stage("potentials", [&] {
            // As the potential form does: every atom name gets the muffin-tin potential of its
            // closest pair of atoms, from the built-in table.
            std::vector<std::string> names;
            CollectElementNames(*doc->GetCluster(), names);
            VqMapAPotential* map = doc->GetMapAPotential();
            map->clear();
            std::string detail;
            for (const std::string& name : names) {
                const VqAtomCluster dimer = FindSmallestDimer(*doc->GetCluster(), name);
                VqDocCalcPotential calc;
                calc.Setup(1.0e-16L, 0.01L, dimer.at(1).position, dimer, 2);
                calc.IterateUntilConverged();
                VqAPotential potential;
                potential.name = name;
                for (int k = 0; k < calc.GetPointCount(); ++k) {
                    potential.r.push_back(calc.GetPoint(k).r);
                    potential.lnR.push_back(calc.GetPoint(k).lnR);
                    potential.V.push_back(calc.GetPoint(k).V);
                }
                potential.PrepareSpline();
                potential.ready = true;
                map->Add(potential);
                char text[96];
                std::snprintf(text, sizeof text, "%s: %d points, muffin-tin radius %.3Lf A ",
                              name.c_str(), potential.GetSize(),
                              potential.GetMuffinTinRadius() * 1e10L);
                detail += text;
            }
            return detail;
        }))
        return 1;

    if (!Stage("emitted wave", [&] {
            SetInitialStatePReal(*doc->GetInitialState());
            doc->GetPhoton()->SetLinearX();
            doc->GetPhoton()->SetEulerAngles(0, 90, 0);  // polarisation along the surface normal
            doc->GetGenFinalState()->GenFinalStateDipole(*doc->GetFinalState(), {kEk_eV}, {1.0L},
                                                         *doc->GetInitialState(),
                                                         *doc->GetPhoton());
            CollectKineticEnergies(*doc->GetKineticEnergy(), *doc->GetFinalState());
            return "dipole p -> d at " + std::to_string(static_cast<int>(kEk_eV)) + " eV, " +
                   std::to_string(doc->GetFinalState()->size()) + " waves";
        }))
        return 1;

    if (!Stage("phase shifts", [&] {
            VqDocScatteringPhaseShift* ps = doc->GetScatteringPhaseShift();
            CalculatePhaseShifts(*ps, never, *doc->GetKineticEnergy(), *doc->GetMapAPotential());
            if (ps->HasError()) throw std::logic_error(ps->GetErrorText());
            std::string detail;
            for (const VqScatteringPhaseShift& r : ps->ListScatteringPhaseShift) {
                char text[96];
                std::snprintf(text, sizeof text, "%s %.0Lf eV: %d partial waves, delta_0 = %.2Lf deg ",
                              r.AtomName.c_str(), r.Ek_eV, r.Exp2iDeltaMinus1.GetVectorSize(),
                              r.PhaseShiftValue.GetVectorSize() > 0 ? r.PhaseShiftValue.VectorAt(0) : 0.0L);
                detail += text;
            }
            return detail;
        }))
        return 1;

    if (!Stage("scattering", [&] {
            VqDocScattering* sc = doc->GetScattering();
            sc->SetCalculationType(0);
            sc->SetEmittedWaveMark(0);
            sc->SetStructureMark(0);
            sc->SetAtomMark(0);
            sc->SetMSMark(0);
            sc->EPS = 0.01L;
            sc->MultiScattering = 1;
            sc->FileName = (out / "scattering.xml_sf").string();
            CalculateMultipleScattering(*sc, never, *doc->GetCluster(), *doc->GetFinalState(),
                                        *doc->GetScatteringPhaseShift(), *sc);
            return "single scattering, " + std::to_string(sc->ListScatteringData.size()) +
                   " entries, saved " + sc->FileName;
        }))
        return 1;

    VqDocPattern_AzimuthalEquidistant* pattern = doc->GetPatternAzimuthalEquidistant();
    if (!Stage("hologram pattern", [&] {
            pattern->SetStep(1.0L);
            pattern->SetSelection(std::vector<bool>(doc->GetScattering()->ListScatteringData.size(), true));
            pattern->SetType(0);
            pattern->SetEulerAngles(0, 0, 0);
            pattern->MakeScreen();
            pattern->Calculate(never, *doc->GetScattering());
            const LDoubleMatrix& L0 = pattern->SphereMap.layers[0];
            return "azimuthal equidistant " + std::to_string(L0.GetColSize()) + " x " +
                   std::to_string(L0.GetRowSize()) + " on " +
                   std::to_string(GetPatternThreadCount()) + " threads";
        }))
        return 1;

    if (!Stage("output", [&] {
            const std::string png = (out / "hologram_pattern.png").string();
            if (!SavePatternPicture(pattern->SphereMap, png))
                throw std::logic_error("cannot write " + png);
            const std::string patternFile = (out / "pattern.xml").string();
            const std::string i0File = (out / "i0.xml").string();
            SaveHostImageFile(patternFile, ToFloatMatrix(pattern->SphereMap.layers[0]));
            SaveHostImageFile(i0File, ToFloatMatrix(pattern->SphereMap.layers[1]));
            return png + ", " + patternFile + ", " + i0File;
        }))
        return 1;

    // The pattern in a host window, as the hologram form delivers it, drawn by the figure model
    // set up as the figure plug-in reads the window (image size, display bitmap, the projection
    // it names) with the default layout of the display mode; the plain figure is the user's
    // switch to the framed image, both axes over the pattern's -90 ... 90 degrees.
    HostModel host;
    const int window = host.NewWindow();
    host.SetImage(window, ToFloatMatrix(pattern->SphereMap.layers[0]));
    host.SetTitle(window, "Hologram pattern");
    host.SetString(window, VqKeySphereProjectionName, 0, pattern->SphereMap.GetName());
    host.PumpEvents();
    const auto figure = [&](bool plain, const std::filesystem::path& file) {
        VqMatrixNumeral model;
        model.ImageColumns = host.GetImage(window)->GetColSize();
        model.ImageRows = host.GetImage(window)->GetRowSize();
        model.ImageBitmap = host.GetBitmap(window);
        const std::string projection = host.GetString(window, VqKeySphereProjectionName, 0);
        if (projection != VqProjectionAzimuthalEquidistant)
            throw std::logic_error("the window's projection is \"" + projection + "\"");
        model.Mode = 1;
        model.MapType = 0;
        model.SmMaxAngle_deg = 90;
        model.NumeralType_ = 0;  // TYPE A
        if (plain) {
            model.Mode = 0;
            model.XMin = model.YMin = -90;
            model.XMax = model.YMax = 90;
            model.XName = "x";
            model.YName = "y";
            model.XUnit = model.YUnit = "deg.";
        }
        SetDefaultLayout(model);
        VqPrintoutImage surface;
        model.Render(surface);
        surface.Bitmap300->SaveToFile(file.string());
        char text[64];
        std::snprintf(text, sizeof text, "%.0Lf x %.0Lf mm, %d x %d at 300 dpi: ", model.Width_mm,
                      model.Height_mm, surface.Bitmap300->Width(), surface.Bitmap300->Height());
        return (plain ? "plain, " : "azimuthal equidistant, TYPE A, ") + std::string(text) + file.string();
    };
    if (!Stage("figure (sphere)", [&] { return figure(false, out / "figure_sphere_300dpi.png"); }) ||
        !Stage("figure (plain)", [&] { return figure(true, out / "figure_plain_300dpi.png"); }))
        return 1;
    return 0;
}

// ZorvFluor's hologram as its hologram window runs it, on a cluster of its own document.
int RunFluorescence(const std::filesystem::path& out)
{
    zorvfluor::VqDoc& doc = zorvfluor::GetDoc();
    doc.Initialize();
    if (!Stage("xfh hologram", [&] {
            VqCreateCrystalStructure catalogue;
            VqGenCluster gen;
            gen.SetStructureName("Cu");
            gen.SetEmitterIndex(0);
            gen.SetEmitterSingle();
            gen.SetSizeRadius(6.3e-10L);
            gen.SetShapeSphere();
            gen.SetCutBelow(true);
            gen.SetCutBelowDistance(-0.1e-10L);
            gen.Generate(catalogue, *doc.GetCluster());
            if (doc.GetCluster()->empty()) throw std::logic_error("no cluster generated");
            VqDocXFH& xfh = *doc.GetXFH();
            xfh.PhotonEnergy_eV = 12000;
            xfh.F1 = 0;
            xfh.F2 = 0;
            VqDocPattern_AzimuthalEquidistant& pattern = *doc.GetPatternAzimuthalEquidistant();
            pattern.SetStep(1.0L);
            pattern.Selected.assign(doc.GetCluster()->size(), true);
            pattern.MakeScreen();
            xfh.CalculateHologram(pattern, *doc.GetCluster());
            const std::string png = (out / "xfh_hologram.png").string();
            if (!SavePatternPicture(pattern.SphereMap, png)) throw std::logic_error("cannot write " + png);
            const std::string file = (out / "xfh_hologram.xml").string();
            SaveHostImageFile(file, ToFloatMatrix(pattern.SphereMap.layers[0]));
            const LDoubleMatrix& L0 = pattern.SphereMap.layers[0];
            return "fcc Cu, " + std::to_string(doc.GetCluster()->front().size()) + " atoms, 12 keV, " +
                   std::to_string(L0.GetColSize()) + " x " + std::to_string(L0.GetRowSize()) + " on " +
                   std::to_string(GetPatternThreadCount()) + " threads: " + png + ", " + file;
        }))
        return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorv_demo OUTPUT_FOLDER\n");
        return 2;
    }
    // Absolute: the outside program's stages hand file names to a program that runs in tmp/.
    std::error_code ec;
    const std::filesystem::path out = std::filesystem::absolute(argv[1], ec);
    if (!ec) std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "zorv_demo: cannot make %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }

    // Headless: the forms are drawn offscreen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    vcl::EnsureApplication();
    int rc = RunPlugins(app, out);
    if (rc == 0) {
        SendTraceToFile(out / "engine_trace.txt");
        std::fprintf(gReport, "Forms road (pictures and stage lines in %s):\n", (out / "forms").string().c_str());
        rc = RunFormsDemo(app, HostProgramFolder() + "plugins", VQ_EXAMPLES_DIR "/cu_fcc_small.xml_cl", out / "forms", {},
                          gReport);
    }
    if (rc == 0) rc = RunSimulation(out);
    if (rc == 0) rc = RunFluorescence(out);
    delete Application;
    return rc;
}
