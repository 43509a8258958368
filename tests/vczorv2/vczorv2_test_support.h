// Running the built vczorv2 as a real process, and the small simulation whose files it reads.
#pragma once
#include "tests/common/vq_test_events.h"

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "physics/vq_atom_cluster.h"
#include "tests/common/vq_test_files.h"
#include "tests/zorv2/engine/engine_test_potentials.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/Genfinalstate.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqEmittedWaveData.h"
#include "zorv2/engine/VqNotifyTerminate.h"
#include "zorv2/engine/VqScatteringDataFile.h"
#include "zorv2/engine/VqScatteringPhaseShift.h"

extern char** environ;

namespace vcztest {

using vqtest::PumpUntil;

struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
};

// program with args, in folder; its standard output and error are caught in files elsewhere.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& folder)
{
    vqtest::ScratchDir streams("vcz_streams");
    const std::string outFile = streams.File("out"), errFile = streams.File("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ProgramRun run;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        run.err = "cannot start " + program;
        return run;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = vqtest::ReadBytes(outFile);
    run.err = vqtest::ReadBytes(errFile);
    return run;
}

inline VqAtomPosition Copper(long double x, long double y, long double z)
{
    VqAtomPosition a;
    LDoubleMatrix p(3);
    p.X() = x;
    p.Y() = y;
    p.Z() = z;
    a.SetPositionAngstrom(p);
    a.name = a.atom = "Cu";
    return a;
}

// The three input files of a scattering run, as the scattering form writes them into its work
// folder: one Cu cluster of five atoms at 1.8 to 5.4 angstrom from the emitter, s waves at 100
// and 200 eV, and the phase shifts of a Slater-orbital Cu atom at both energies.
inline void WriteScatteringInputs(const std::string& folder)
{
    VqDocCluster clusters = {VqAtomCluster{Copper(0, 0, 0), Copper(0, 0, 2.55L), Copper(1.8L, 0, 1.8L),
                                           Copper(0, -1.8L, 1.8L), Copper(1.8L, 1.8L, 3.6L)}};
    VqListFinalState waves;
    VqGenFinalState().GenFinalStateSWave(waves, {100, 200}, {1, 1});
    VqDocKineticEnergy energies;
    CollectKineticEnergies(energies, waves);
    VqMapAPotential potentials;
    potentials.Add(MakeSlaterAtom("Cu", 29, 1.28e-10L));
    VqDocScatteringPhaseShift phaseShifts;
    VqNotifyTerminateDummy never;
    CalculatePhaseShifts(phaseShifts, never, energies, potentials);
    ASSERT_FALSE(phaseShifts.HasError()) << phaseShifts.GetErrorText();
    {
        VqBarnFile file(folder + "cluster.xml_cl", "w");
        ExchangeClusterList(clusters, file);
    }
    {
        VqBarnFile file(folder + "emitter.xml_emt", "w");
        ExchangeEmittedWaveData(waves, file);
    }
    {
        VqBarnFile file(folder + "phase.xml_ph", "w");
        ExchangePhaseShiftData(phaseShifts, file);
    }
}

inline void LoadScatteringFile(const std::string& file, VqDocScattering& part)
{
    VqBarnFile xml(file, "r");
    ASSERT_TRUE(ExchangeScatteringData(part, xml)) << file;
}

inline void ExpectSameWaveSet(const VqVectorFreeElectron& a, const VqVectorFreeElectron& b, const std::string& what)
{
    EXPECT_EQ(a.GetKineticEnergy(), b.GetKineticEnergy()) << what;
    ASSERT_EQ(a.waves.size(), b.waves.size()) << what;
    for (size_t i = 0; i < a.waves.size(); ++i) {
        const VqFreeElectron &x = a.waves[i], &y = b.waves[i];
        const std::string at = what + " wave " + std::to_string(i);
        EXPECT_EQ(x.Position.X(), y.Position.X()) << at;
        EXPECT_EQ(x.Position.Y(), y.Position.Y()) << at;
        EXPECT_EQ(x.Position.Z(), y.Position.Z()) << at;
        EXPECT_EQ(x.IsPlaneWave, y.IsPlaneWave) << at;
        ASSERT_EQ(x.CoeffPlus.GetSizeL(), y.CoeffPlus.GetSizeL()) << at;
        for (int l = 0; l < x.CoeffPlus.GetSizeL(); ++l)
            for (int m = -l; m <= l; ++m) EXPECT_EQ(x.CoeffPlus.At(l, m), y.CoeffPlus.At(l, m)) << at << " l " << l << " m " << m;
    }
}

// Two scattering-data files hold the same settings and the same entries, record for record.
inline void ExpectSameScatteringFiles(const std::string& a, const std::string& b)
{
    VqDocScattering x, y;
    LoadScatteringFile(a, x);
    LoadScatteringFile(b, y);
    EXPECT_EQ(x.GetCalculationType(), y.GetCalculationType());
    EXPECT_EQ(x.EPS, y.EPS);
    EXPECT_EQ(x.MultiScattering, y.MultiScattering);
    ASSERT_EQ(x.ListScatteringData.size(), y.ListScatteringData.size());
    for (size_t i = 0; i < x.ListScatteringData.size(); ++i) {
        const VqScatteringData &p = x.ListScatteringData[i], &q = y.ListScatteringData[i];
        const std::string what = "entry " + std::to_string(i);
        EXPECT_EQ(p.StIndex, q.StIndex) << what;
        EXPECT_EQ(p.EWIndex, q.EWIndex) << what;
        EXPECT_EQ(p.Ratio, q.Ratio) << what;
        EXPECT_EQ(p.AtomName, q.AtomName) << what;
        ExpectSameWaveSet(p.NextListScatterer, q.NextListScatterer, what);
    }
}

// Polls done() for up to ms milliseconds, processing the GUI thread's posted work meanwhile (the
// threads start and free themselves through it).
}  // namespace vcztest
