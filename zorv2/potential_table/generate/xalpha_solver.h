// Self-consistent Xα solver for the neutral, spherically averaged, non-relativistic atom.
// Atomic units: r in bohr, energies in hartree. The radial equation is solved on a uniform mesh in
// x = ln r with Numerov's method; the self-consistency loop mixes r·V with Anderson/Pulay mixing.
// It produces the data of the built-in atomic potential table and is not part of the plug-in.
#pragma once

#include <string>
#include <vector>

namespace vq_xalpha {

// Uniform mesh in x = ln r: x_i = x_min + i·h, i = 0 .. n − 1.
struct VqLogMesh {
    double x_min = 0.0;
    double h = 0.0;
    std::vector<double> x;
    std::vector<double> r;

    int Size() const { return static_cast<int>(r.size()); }
};

// The mesh of the table generator: x from −14 to 6.5 (r up to 665 bohr), `per_tenth` steps per 0.1,
// so that every table point x_j = −8 + 0.1·j is the mesh point 60·per_tenth + j·per_tenth.
VqLogMesh MakeTableMesh(int per_tenth = 80);

// Mesh index of table point j (x_j = −8 + 0.1·j) on a mesh made by MakeTableMesh(per_tenth).
int TableMeshIndex(int j, int per_tenth = 80);

// One shell n l with its occupation (0 < occupation ≤ 2(2l + 1)).
struct VqXalphaShell {
    int n = 1;
    int l = 0;
    double occupation = 0.0;
};

// Ground-state configuration of the neutral atom Z (1 ≤ Z ≤ 83): Madelung filling with the
// exceptions Cr, Cu, Nb, Mo, Ru, Rh, Pd (4d10 5s0), Ag, La, Ce, Gd, Pt and Au.
std::vector<VqXalphaShell> GroundStateConfiguration(int Z);

// Text of a configuration, e.g. "[1s2 2s2 2p6]".
std::string ConfigurationText(const std::vector<VqXalphaShell>& shells);

// A bound level of the radial equation −u''/2 + (V + l(l+1)/2r²) u = ε u.
struct VqRadialLevel {
    bool found = false;
    double epsilon = 0.0;
    std::vector<double> u;  // u(r) = r·R(r) on the mesh, ∫ u² dr = 1; 0 beyond the inward start
};

// Solves for the level with n − l − 1 nodes in the potential V (given on the mesh). The search keeps
// a bracket by node counting and bisects whenever the perturbative step leaves it; `epsilon_guess`
// (if below 0) starts it. The inward integration starts where the WKB exponent reaches 250.
VqRadialLevel SolveRadialLevel(const VqLogMesh& mesh, const std::vector<double>& V, int n, int l,
                               double epsilon_guess = 0.0);

struct VqXalphaOptions {
    double alpha = 2.0 / 3.0;
    bool electron_interaction = true;  // false: bare nucleus, V = −Z/r, no iterations
    double tolerance = 1e-10;          // on max |r·(V_out − V_in)| in hartree·bohr
    int max_iterations = 400;
    int pulay_history = 7;
    double mixing = 0.3;
};

struct VqXalphaLevelResult {
    VqXalphaShell shell;
    double epsilon = 0.0;
};

struct VqXalphaResult {
    int Z = 0;
    bool converged = false;
    int iterations = 0;
    double residual = 0.0;        // max |r·(V_out − V_in)| of the last iteration
    double total_energy = 0.0;
    double kinetic_energy = 0.0;
    double electron_count = 0.0;  // ∫ ρ d³r
    std::string message;          // why it failed, when it did
    std::vector<VqXalphaLevelResult> levels;
    std::vector<double> V;             // self-consistent potential on the mesh, hartree
    std::vector<double> radial_density; // 4π r² ρ(r) on the mesh, electrons per bohr
};

// Self-consistent Xα atom Z with the configuration `shells` (empty: the ground state).
VqXalphaResult SolveAtom(const VqLogMesh& mesh, int Z, const VqXalphaOptions& options,
                         std::vector<VqXalphaShell> shells = {});

// Electrostatic potential −Z/r + V_Hartree of the radial density D = 4π r² ρ of a neutral atom,
// integrated from the outside in: V_es(r) = −(1/r)·∫_r^∞ D(r')·(r' − r)/r' dr'.
std::vector<double> ElectrostaticPotential(const VqLogMesh& mesh, const std::vector<double>& D);

// Xα exchange potential −(3/2)·α·(3ρ/π)^(1/3).
double ExchangePotential(double rho, double alpha);

// Hydrogen row: exact 1s density e^(−2r)/π with Slater exchange,
// V = −e^(−2r)·(1 + 1/r) − (3/2)·α·(3ρ/π)^(1/3).
long double HydrogenExactDensityPotential(long double r, long double alpha);

// Exchange parameter of the hydrogen row.
constexpr double kHydrogenRowAlpha = 0.688;

}  // namespace vq_xalpha
