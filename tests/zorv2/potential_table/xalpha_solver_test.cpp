// The Xα atomic solver against closed forms, identities and a published number.
#include "zorv2/potential_table/generate/xalpha_solver.h"

#include <cmath>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

using namespace vq_xalpha;

namespace {

// Tests the atomic solver from its parts up to whole atoms: shell occupations, single radial
// levels, self-consistent atoms, and last the potential built from a known density. Wherever
// possible the reference is a closed form, such as hydrogenic energies, the virial theorem or the
// exact 1s density. All solver calls use the one logarithmic mesh from Mesh(), made on first use,
// so vectors indexed by i always belong to Mesh().r[i].
const VqLogMesh& Mesh()
{
    static const VqLogMesh mesh = MakeTableMesh();
    return mesh;
}

double ElectronCount(const std::vector<VqXalphaShell>& shells)
{
    double n = 0.0;
    for (const VqXalphaShell& s : shells) n += s.occupation;
    return n;
}

// Counts sign changes between successive values that are not negligible. The first such value only
// sets the sign, since last is still 0.
int Nodes(const std::vector<double>& u)
{
    int nodes = 0;
    double last = 0.0;
    for (double v : u) {
        if (std::fabs(v) < 1e-12) continue;  // skip the tails, where rounding could flip a sign
        if (last != 0.0 && (v < 0.0) != (last < 0.0)) ++nodes;
        last = v;
    }
    return nodes;
}

}  // namespace

TEST(XalphaConfiguration, NeutralAtomsWithTheUsualExceptions)
{
    for (int Z = 1; Z <= 83; ++Z) EXPECT_EQ(ElectronCount(GroundStateConfiguration(Z)), Z) << "Z = " << Z;
    EXPECT_EQ(ConfigurationText(GroundStateConfiguration(10)), "[1s2 2s2 2p6]");
    const struct { int Z; const char* tail; } cases[] = {
        {24, "4s1 3d5]"},  {29, "4s1 3d10]"}, {26, "4s2 3d6]"},  {41, "5s1 4d4]"}, {42, "5s1 4d5]"},
        {44, "5s1 4d7]"},  {45, "5s1 4d8]"},  {46, "4p6 4d10]"}, {47, "5s1 4d10]"},
        {57, "6s2 5d1]"},  {58, "6s2 4f1 5d1]"}, {64, "6s2 4f7 5d1]"}, {66, "6s2 4f10]"},
        {78, "6s1 4f14 5d9]"}, {79, "6s1 4f14 5d10]"}, {83, "5d10 6p3]"},
    };
    for (const auto& c : cases) {
        const std::string text = ConfigurationText(GroundStateConfiguration(c.Z));
        // Only the end of the text is compared, which must be at least as long as the tail or
        // substr would throw. The shells stand in filling order, so 4s comes before 3d; palladium
        // ends in "4p6 4d10]" because it has no 5s electrons.
        EXPECT_EQ(text.substr(text.size() - std::string(c.tail).size()), c.tail) << text;
    }
}

TEST(XalphaRadialLevel, HydrogenicLevelsOfTheBareNucleus)
{
    for (int Z : {1, 10, 83}) {
        std::vector<double> V(Mesh().Size());
        for (int i = 0; i < Mesh().Size(); ++i) V[i] = -Z / Mesh().r[i];
        for (int n = 1; n <= 5; ++n)
            for (int l = 0; l < n && l <= 3; ++l) {
                const VqRadialLevel level = SolveRadialLevel(Mesh(), V, n, l);
                ASSERT_TRUE(level.found) << "Z = " << Z << " n = " << n << " l = " << l;
                // The exact level is −Z²/(2n²) for every l, for example −12.5 for Z = 10, n = 2.
                EXPECT_NEAR(level.epsilon / (-0.5 * Z * Z / (n * n)), 1.0, 1e-9)
                    << "Z = " << Z << " n = " << n << " l = " << l;
                // A radial function has n − l − 1 nodes: two for 3s, none for 3d. A wrong count
                // would mean that the solver had landed on a neighbouring level.
                EXPECT_EQ(Nodes(level.u), n - l - 1);
            }
    }
    // The 1s orbital itself: u = 2 Z^(3/2) r e^(−Zr).
    const int Z = 10;
    std::vector<double> V(Mesh().Size());
    for (int i = 0; i < Mesh().Size(); ++i) V[i] = -Z / Mesh().r[i];
    const VqRadialLevel level = SolveRadialLevel(Mesh(), V, 1, 0);
    for (double r : {0.01, 0.1, 0.5, 1.0}) {
        // Picks the mesh point nearest to r, the mesh being uniform in ln r. The comparison then
        // uses ri, because r itself need not lie on the mesh.
        const int i = static_cast<int>(std::lround((std::log(r) - Mesh().x_min) / Mesh().h));
        const double ri = Mesh().r[i];
        EXPECT_NEAR(level.u[i], 2.0 * std::pow(Z, 1.5) * ri * std::exp(-Z * ri), 1e-8) << "r = " << r;
    }
}

TEST(XalphaAtom, WithoutElectronInteractionLevelsAreHydrogenic)
{
    VqXalphaOptions options;
    options.electron_interaction = false;
    const VqXalphaResult res = SolveAtom(Mesh(), 26, options);
    ASSERT_TRUE(res.converged) << res.message;
    double sum = 0.0;
    for (const VqXalphaLevelResult& level : res.levels) {
        const int n = level.shell.n;
        EXPECT_NEAR(level.epsilon / (-0.5 * 26.0 * 26.0 / (n * n)), 1.0, 1e-9) << n << " " << level.shell.l;
        sum += level.shell.occupation * level.epsilon;
    }
    // Without interaction there is nothing to correct for double counting, so the total energy is
    // just the sum of occupation times level.
    EXPECT_NEAR(res.total_energy / sum, 1.0, 1e-9);
    EXPECT_NEAR(res.kinetic_energy / -sum, 1.0, 1e-8);  // virial theorem of the Coulomb problem
}

TEST(XalphaAtom, NeonTotalEnergyAndTwoPLevel)
{
    const VqXalphaResult res = SolveAtom(Mesh(), 10, VqXalphaOptions{});
    ASSERT_TRUE(res.converged) << res.message;
    EXPECT_NEAR(res.total_energy, -127.4907, 5e-5);
    // Stops the test before levels[2] is read; the order is 1s, 2s, 2p, so index 2 is the 2p
    // level.
    ASSERT_EQ(res.levels.size(), 3u);
    EXPECT_EQ(res.levels[2].shell.l, 1);
    EXPECT_NEAR(res.levels[2].epsilon, -0.4431, 5e-5);
}

TEST(XalphaAtom, ConvergedAtomsObeyTheVirialTheoremAndHoldZElectrons)
{
    // Cu needs the mixing and the node counting; Pd has an empty 5s; Dy has an open 4f shell.
    for (int Z : {2, 29, 46, 66, 83}) {
        const VqXalphaResult res = SolveAtom(Mesh(), Z, VqXalphaOptions{});
        ASSERT_TRUE(res.converged) << "Z = " << Z << ": " << res.message;
        EXPECT_LT(res.residual, 1e-10);
        // For Coulomb forces with this exchange the kinetic energy equals minus the total energy,
        // but only at self-consistency, so the ratio tests the whole solution.
        EXPECT_NEAR(res.kinetic_energy / -res.total_energy, 1.0, 2e-8) << "Z = " << Z;
        EXPECT_NEAR(res.electron_count, Z, 1e-9 * Z) << "Z = " << Z;
        // Levels ordered by n within each l, each with its node count.
        for (const VqXalphaLevelResult& level : res.levels) {
            // Solving again in the returned potential shows that the levels and V belong together.
            const VqRadialLevel again = SolveRadialLevel(Mesh(), res.V, level.shell.n, level.shell.l);
            ASSERT_TRUE(again.found);
            EXPECT_EQ(Nodes(again.u), level.shell.n - level.shell.l - 1) << "Z = " << Z;
            // The tolerance is absolute for shallow levels and relative for deep ones: a level at
            // −2000 may differ by 2e-4.
            EXPECT_NEAR(again.epsilon, level.epsilon, 1e-7 * std::max(1.0, std::fabs(level.epsilon)));
        }
        // A neutral atom's potential is negative wherever it holds electrons.
        for (int i = 0; i < Mesh().Size(); ++i) {
            if (res.radial_density[i] > 0.0) {
                ASSERT_LT(res.V[i], 0.0) << "Z = " << Z << " i = " << i;
            }
        }
    }
}

TEST(XalphaPotential, HydrogenClosedFormMatchesTheNumericalPotential)
{
    // D = 4π r² ρ of the exact 1s density; the outside-in electrostatics and the exchange formula
    // must reproduce the closed form, also far out in the tail.
    const VqLogMesh& mesh = Mesh();
    std::vector<double> D(mesh.Size());
    // The 1s density is e^(−2r)/π, so 4π r² ρ becomes 4 r² e^(−2r).
    for (int i = 0; i < mesh.Size(); ++i) D[i] = 4.0 * mesh.r[i] * mesh.r[i] * std::exp(-2.0 * mesh.r[i]);
    const std::vector<double> V_es = ElectrostaticPotential(mesh, D);
    for (int j : {0, 40, 70, 80, 100, 110}) {
        // The table columns are a subset of the finer mesh, so j has to be translated before
        // indexing.
        const int i = TableMeshIndex(j);
        const double r = mesh.r[i];
        const double rho = std::exp(-2.0 * r) / std::numbers::pi;
        const double numeric = V_es[i] + ExchangePotential(rho, kHydrogenRowAlpha);
        const double closed = static_cast<double>(HydrogenExactDensityPotential(r, kHydrogenRowAlpha));
        EXPECT_NEAR(numeric / closed, 1.0, 1e-9) << "j = " << j;
        // Nucleus and electron cloud together give −e^(−2r)(1 + 1/r). At j = 110, r is about 20
        // and this is near 4e-18, while each part alone is about 0.05; subtracting the two in
        // double would leave no correct digits.
        EXPECT_NEAR(V_es[i] / (-std::exp(-2.0 * r) * (1.0 + 1.0 / r)), 1.0, 1e-6) << "j = " << j;
    }
    // With α = 2/3 the exchange potential is −(3ρ/π)^(1/3), taken here at ρ = 1.
    EXPECT_NEAR(ExchangePotential(1.0, 2.0 / 3.0), -std::cbrt(3.0 / std::numbers::pi), 1e-15);
}
