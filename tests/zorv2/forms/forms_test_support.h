// Shared set-up of the form tests: the main menu made and run on a host model, the document's
// parts emptied between tests, scripted answers, small data files and event pumping.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "host/host_model.h"
#include "host/host_proxy.h"
#include "physics/vq_atom_cluster.h"
#include "platform/vcl/vcl.h"
#include "tests/common/vq_test_files.h"
#include "tests/common/vq_test_events.h"
#include "vq_lib/vq_lib_xml.h"
#include "tests/zorv2/engine/engine_test_potentials.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqMultipleScattering.h"
#include "zorv2/engine/VqNotifyTerminate.h"
#include "zorv2/forms/MMainMenu.h"

namespace formstest {

using vqtest::PumpUntil;

inline std::vector<std::string> Messages()
{
    std::vector<std::string> texts;
    for (const auto& q : vcl::testing::asked())
        if (q.kind == vcl::testing::QuestionKind::Message) texts.push_back(q.text);
    return texts;
}

inline std::vector<std::string> Lines(TStrings* s)
{
    std::vector<std::string> out;
    for (int i = 0; i < s->Count(); ++i) out.push_back(s->Strings(i));
    return out;
}

// An atom at (x, y, z) angstrom.
inline VqAtomPosition Atom(const std::string& name, long double x, long double y, long double z)
{
    VqAtomPosition a;
    LDoubleMatrix p(3);
    p.X() = x;
    p.Y() = y;
    p.Z() = z;
    a.SetPositionAngstrom(p);
    a.name = name;
    a.atom = name;
    return a;
}

inline void ClearDocument()
{
    VqDoc* doc = GetDoc();
    doc->GetCluster()->clear();
    doc->GetFinalState()->clear();
    doc->GetKineticEnergy()->clear();
    doc->GetScatteringPhaseShift()->ListScatteringPhaseShift.clear();
    doc->GetScattering()->ListScatteringData.clear();
    doc->GetMapAPotential()->clear();
}

// Writes a cluster file of the given clusters (bypassing the reader's checks).
inline void WriteClusterFile(const std::string& file, VqDocCluster clusters)
{
    VqBarnFile out(file, "w");
    ExchangeClusterList(clusters, out);
}

// A small simulation in the document: a Cu emitter with Cu neighbours along z (2.55 A apart),
// an s wave at each energy and the Slater-atom potential of Cu.
inline void PrepareSmallSimulation(int atoms, const std::vector<long double>& energies)
{
    VqDoc* doc = GetDoc();
    VqAtomCluster cluster;
    for (int i = 0; i < atoms; ++i) cluster.push_back(Atom("Cu", 0.3L * (i % 2), 0, 2.55L * i));
    *doc->GetCluster() = {cluster};
    std::vector<long double> ones(energies.size(), 1.0L);
    doc->GetGenFinalState()->GenFinalStateSWave(*doc->GetFinalState(), energies, ones);
    doc->GetMapAPotential()->clear();
    doc->GetMapAPotential()->Add(MakeSlaterAtom("Cu", 29, 1.28e-10L));
}

// The phase shifts of the document's potentials at its emitted waves' energies, computed here.
inline void ComputePhaseShifts()
{
    VqDoc* doc = GetDoc();
    CollectKineticEnergies(*doc->GetKineticEnergy(), *doc->GetFinalState());
    VqNotifyTerminateDummy never;
    CalculatePhaseShifts(*doc->GetScatteringPhaseShift(), never, *doc->GetKineticEnergy(), *doc->GetMapAPotential());
}

// The scattering data of the document, single scattering, computed here (and written to the file).
inline void ComputeScattering(const std::string& resultFile)
{
    VqDoc* doc = GetDoc();
    VqDocScattering& part = *doc->GetScattering();
    part.SetCalculationType(0);
    part.MultiScattering = 1;
    part.EPS = 0.01L;
    part.FileName = resultFile;
    VqNotifyTerminateDummy never;
    CalculateMultipleScattering(part, never, *doc->GetCluster(), *doc->GetFinalState(),
                                *doc->GetScatteringPhaseShift(), part);
}

// A host folder for the outside-program runs: folder/host with cmd/ holding the program and tmp/
// (the names in tmp/ are fixed, so every test has its own). The application's program path
// points into it while the object lives.
class HostFolder {
public:
    explicit HostFolder(const vqtest::ScratchDir& dir) : root_(dir.File("host"))
    {
        std::filesystem::create_directories(root_ + "/cmd");
        std::filesystem::create_directories(root_ + "/tmp");
        exe_ = Application->ExeName();
        Application->SetExeName(root_ + "/pexa");
    }
    ~HostFolder() { Application->SetExeName(exe_); }
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;

    // cmd/vczorv2 as a shell script running script.
    void Script(const std::string& script) const
    {
        std::filesystem::remove(Program());
        vqtest::WriteBytes(Program(), "#!/bin/sh\n" + script);
        std::filesystem::permissions(Program(), std::filesystem::perms::owner_all);
    }
    // cmd/vczorv2 as the built program.
    void Link(const std::string& program) const
    {
        std::filesystem::remove(Program());
        std::filesystem::create_symlink(program, Program());
    }
    std::string Program() const { return root_ + "/cmd/vczorv2"; }
    std::string Tmp(const std::string& name = "") const { return root_ + "/tmp/" + name; }

private:
    std::string root_;
    std::string exe_;
};

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vcl::EnsureApplication();
        vcl::testing::Reset();
        ClearDocument();
        new TFMMainMenu(Application);
        FMMainMenu->Run(&host);
    }
    void TearDown() override
    {
        PumpUntil([] { return false; }, 5);
        delete FMMainMenu;
        vcl::testing::Reset();
        ClearDocument();
    }

    HostModel model;
    HostProxy host{model};
    vqtest::ScratchDir dir{"vq_forms_test"};
};

}  // namespace formstest
