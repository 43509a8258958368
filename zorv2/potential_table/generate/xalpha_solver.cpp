/*
 * Computes the self-consistent Xα potential of a single atom on a mesh uniform in x = ln r, in
 * hartree and bohr. SolveAtom drives the cycle: a starting potential goes to SolveRadialLevel once
 * per shell, the squared orbitals add up to the radial density D, and ElectrostaticPotential and
 * ExchangePotential turn D into an output potential. Input and output are mixed over a short
 * history until r·V stops changing, after which the energies are integrated. Integrals over r run
 * over x and so carry an extra factor r from dr = r dx. The functions keep no state between calls.
 */
#include "zorv2/potential_table/generate/xalpha_solver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace vq_xalpha {

namespace {

constexpr double kPi = std::numbers::pi;
// The mesh reaches beyond the tabulated range of ln r, -8.0 to 4.9, on both sides, so the nuclear
// start and the decaying tails lie outside the points that are read off.
constexpr double kMeshXMin = -14.0;
constexpr double kMeshXMax = 6.5;
// An orbital falls by e^-250, about 1e-109, over this exponent. An inward run started at 1e-200
// therefore grows only to about 1e-91 and stays far from overflow.
constexpr double kWkbExponent = 250.0;

// Integral of F over mesh interval [i, i + 1], fourth order inside, third order at the two ends.
double IntervalIntegral(const std::vector<double>& F, int i, int n, double h)
{
    if (n < 3) return 0.5 * h * (F[i] + F[i + 1]);
    // The end intervals integrate the parabola through the three nearest points and inner ones the
    // cubic through four, so nothing outside 0 .. n - 1 is read, even when F is longer than n.
    if (i == 0) return h / 12.0 * (5.0 * F[0] + 8.0 * F[1] - F[2]);
    if (i == n - 2) return h / 12.0 * (-F[n - 3] + 8.0 * F[n - 2] + 5.0 * F[n - 1]);
    return h / 24.0 * (-F[i - 1] + 13.0 * F[i] + 13.0 * F[i + 1] - F[i + 2]);
}

// ∫ F dx over the first n points.
double Integral(const std::vector<double>& F, int n, double h)
{
    double sum = 0.0;
    for (int i = 0; i + 1 < n; ++i) sum += IntervalIntegral(F, i, n, h);
    return sum;
}

// I_i = ∫_{x_i}^{x_end} F dx, summed from the outside in.
std::vector<double> IntegralFromOutside(const std::vector<double>& F, double h)
{
    const int n = static_cast<int>(F.size());
    std::vector<double> I(n, 0.0);
    for (int i = n - 2; i >= 0; --i) I[i] = I[i + 1] + IntervalIntegral(F, i, n, h);
    return I;
}

// Thomas–Fermi screening (Latter's fit), with at least one unit of charge seen at large r.
std::vector<double> ThomasFermiPotential(const VqLogMesh& mesh, int Z)
{
    // b is the Thomas–Fermi length in bohr. For Z = 1 the product Z·phi stays below 1, so the
    // floor of one charge gives -1/r at every point.
    const double b = 0.8853 * std::cbrt(1.0 / Z);
    std::vector<double> V(mesh.Size());
    for (int i = 0; i < mesh.Size(); ++i) {
        const double t = mesh.r[i] / b;
        const double s = std::sqrt(t);
        const double phi = 1.0 / (1.0 + 0.02747 * s + 1.243 * t - 0.1486 * t * s + 0.2302 * t * t
                                  + 0.007298 * t * t * s + 0.006944 * t * t * t);
        V[i] = -std::max(Z * phi, 1.0) / mesh.r[i];
    }
    return V;
}

// Solves the small dense system A·c = b (Gaussian elimination, partial pivoting).
bool SolveLinear(std::vector<std::vector<double>> A, std::vector<double>& b)
{
    const int n = static_cast<int>(b.size());
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(A[i][k]) > std::fabs(A[p][k])) p = i;
        if (A[p][k] == 0.0) return false;
        std::swap(A[p], A[k]);
        std::swap(b[p], b[k]);
        for (int i = k + 1; i < n; ++i) {
            const double f = A[i][k] / A[k][k];
            for (int j = k; j < n; ++j) A[i][j] -= f * A[k][j];
            b[i] -= f * b[k];
        }
    }
    // Back substitution runs from the last row up, so the b[j] with j > k already hold solved
    // unknowns.
    for (int k = n - 1; k >= 0; --k) {
        double s = b[k];
        for (int j = k + 1; j < n; ++j) s -= A[k][j] * b[j];
        b[k] = s / A[k][k];
    }
    return true;
}

// Indexed by l, so only l = 0 .. 3 has a letter.
const char* const kLetters = "spdf";

}  // namespace

// The step divides 0.1 exactly per_tenth times, which puts each table point on a mesh point;
// per_tenth must be positive. With per_tenth = 10, h is 0.01 and there are 2051 points. Rounding
// keeps a quotient just below a whole number from losing the last point.
VqLogMesh MakeTableMesh(int per_tenth)
{
    VqLogMesh mesh;
    mesh.x_min = kMeshXMin;
    mesh.h = 0.1 / per_tenth;
    const int n = static_cast<int>(std::lround((kMeshXMax - kMeshXMin) / mesh.h)) + 1;
    mesh.x.resize(n);
    mesh.r.resize(n);
    for (int i = 0; i < n; ++i) {
        mesh.x[i] = kMeshXMin + i * mesh.h;
        mesh.r[i] = std::exp(mesh.x[i]);
    }
    return mesh;
}

// Mesh index of table column j, valid only for a mesh made with the same per_tenth. For per_tenth
// = 10, j = 0 gives 600 (x = -8.0) and j = 129 gives 1890 (x = 4.9).
int TableMeshIndex(int j, int per_tenth)
{
    return static_cast<int>(std::lround(-8.0 - kMeshXMin)) * 10 * per_tenth + j * per_tenth;
}

// Fills shells in order until Z electrons are placed, then moves electrons for the listed
// exceptions. Z = 26 ends in 4s2 3d6. Z = 46 first gets 5s2 4d8, then becomes 4d10 with the 5s
// shell erased.
std::vector<VqXalphaShell> GroundStateConfiguration(int Z)
{
    // Madelung order up to 6p (enough for Z ≤ 86).
    static const int order[][2] = {{1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {3, 2}, {4, 1},
                                   {5, 0}, {4, 2}, {5, 1}, {6, 0}, {4, 3}, {5, 2}, {6, 1}};
    std::vector<VqXalphaShell> shells;
    int left = Z;
    for (const auto& nl : order) {
        if (left <= 0) break;
        const int capacity = 2 * (2 * nl[1] + 1);
        const int occ = std::min(left, capacity);
        shells.push_back({nl[0], nl[1], static_cast<double>(occ)});
        left -= occ;
    }
    // Exceptions: {Z, n, l, change of occupation}.
    struct Change { int Z, n, l, delta; };
    // The deltas of each element sum to zero, so the electron count stays Z.
    // ElectrostaticPotential relies on that neutrality.
    static const Change changes[] = {
        {24, 3, 2, +1}, {24, 4, 0, -1},                   // Cr 3d5 4s1
        {29, 3, 2, +1}, {29, 4, 0, -1},                   // Cu 3d10 4s1
        {41, 4, 2, +1}, {41, 5, 0, -1},                   // Nb 4d4 5s1
        {42, 4, 2, +1}, {42, 5, 0, -1},                   // Mo 4d5 5s1
        {44, 4, 2, +1}, {44, 5, 0, -1},                   // Ru 4d7 5s1
        {45, 4, 2, +1}, {45, 5, 0, -1},                   // Rh 4d8 5s1
        {46, 4, 2, +2}, {46, 5, 0, -2},                   // Pd 4d10 5s0
        {47, 4, 2, +1}, {47, 5, 0, -1},                   // Ag 4d10 5s1
        {57, 4, 3, -1}, {57, 5, 2, +1},                   // La 5d1 6s2
        {58, 4, 3, -1}, {58, 5, 2, +1},                   // Ce 4f1 5d1 6s2
        {64, 4, 3, -1}, {64, 5, 2, +1},                   // Gd 4f7 5d1 6s2
        {78, 5, 2, +1}, {78, 6, 0, -1},                   // Pt 5d9 6s1
        {79, 5, 2, +1}, {79, 6, 0, -1},                   // Au 5d10 6s1
    };
    for (const Change& c : changes) {
        if (c.Z != Z) continue;
        auto it = std::find_if(shells.begin(), shells.end(),
                               [&](const VqXalphaShell& s) { return s.n == c.n && s.l == c.l; });
        if (it == shells.end()) {
            // A shell that Madelung filling leaves empty (5d of La, Ce, Gd) is added in its place.
            VqXalphaShell s{c.n, c.l, 0.0};
            auto pos = std::find_if(shells.begin(), shells.end(), [&](const VqXalphaShell& t) {
                return t.n + t.l > c.n + c.l || (t.n + t.l == c.n + c.l && t.n > c.n);
            });
            // Insertion can move the vector's storage, so the iterator has to be taken from its
            // return value before the occupation is changed.
            it = shells.insert(pos, s);
        }
        it->occupation += c.delta;
    }
    // Emptied shells have to go, or SolveAtom would look for a level that holds no electrons and
    // could fail on it.
    shells.erase(std::remove_if(shells.begin(), shells.end(),
                                [](const VqXalphaShell& s) { return s.occupation <= 0.0; }),
                 shells.end());
    return shells;
}

// Lithium gives "[1s2 2s1]". %g prints whole occupations without decimals and keeps fractional
// ones.
std::string ConfigurationText(const std::vector<VqXalphaShell>& shells)
{
    std::string text = "[";
    char buf[32];
    for (size_t k = 0; k < shells.size(); ++k) {
        std::snprintf(buf, sizeof buf, "%s%d%c%g", k ? " " : "", shells[k].n, kLetters[shells[k].l],
                      shells[k].occupation);
        text += buf;
    }
    return text + "]";
}

// Finds one bound level by shooting. With u = √r·f the radial equation becomes f'' = g·f in x,
// with no first derivative, which is the form Numerov's recurrence needs. Each pass integrates
// outward and inward to the turning point, corrects epsilon from the mismatch there, and keeps it
// inside a shrinking bracket. The returned u is normalised to ∫u² dr = 1; if no level is found,
// level comes back as it was constructed.
VqRadialLevel SolveRadialLevel(const VqLogMesh& mesh, const std::vector<double>& V, int n, int l,
                               double epsilon_guess)
{
    VqRadialLevel level;
    const int N = mesh.Size();
    const double h = mesh.h;
    const double h12 = h * h / 12.0;
    const int nodes_wanted = n - l - 1;
    const double lh2 = (l + 0.5) * (l + 0.5);
    const std::vector<double>& r = mesh.r;
    if (nodes_wanted < 0 || N < 10) return level;

    // Below the minimum of the effective potential g is positive everywhere and no bound state
    // exists, while zero is the upper limit for binding. For -1/r and l = 0 the minimum is -2 at r
    // = 1/4, so without a guess the first trial is -1.
    double e_low = 0.0;
    for (int i = 0; i < N; ++i) e_low = std::min(e_low, V[i] + lh2 / (2.0 * r[i] * r[i]));
    double e_up = 0.0;
    double epsilon = (epsilon_guess < 0.0) ? epsilon_guess : 0.5 * (e_low + e_up);
    const double z_nucleus = -r[0] * V[0];

    std::vector<double> g(N), w(N), f(N);
    for (int iteration = 0; iteration < 400; ++iteration) {
        // A guess or a correction that leaves the bracket is replaced by the midpoint, so the
        // search falls back to bisection.
        if (!(epsilon > e_low && epsilon < e_up)) epsilon = 0.5 * (e_low + e_up);
        // A bracket narrowed to rounding accepts the level at its middle.
        const bool bracket_closed = e_up - e_low < 1e-13 * std::max(1.0, std::fabs(epsilon));
        for (int i = 0; i < N; ++i) {
            g[i] = lh2 + 2.0 * r[i] * r[i] * (V[i] - epsilon);
            w[i] = 1.0 - h12 * g[i];
        }
        // Outermost classical turning point.
        int icl = N - 1;
        while (icl > 0 && g[icl] >= 0.0) --icl;
        // With the turning point at the inner edge there is almost no allowed region and the
        // energy is too low. At the outer edge no room is left for the decaying tail, so the
        // energy is lowered.
        if (icl <= 2) { e_low = epsilon; epsilon = 0.5 * (e_low + e_up); continue; }
        if (icl >= N - 3) { e_up = epsilon; epsilon = 0.5 * (e_low + e_up); continue; }

        // Outward from the nucleus: u ≈ r^(l+1)·(1 − Z r/(l+1)), f = u/√r.
        for (int i = 0; i < 2; ++i)
            f[i] = std::pow(r[i], l + 0.5) * (1.0 - z_nucleus * r[i] / (l + 1.0));
        // Nodes are counted only up to the turning point, since the true solution has none in the
        // decaying region beyond. Rescaling the whole array avoids overflow and leaves signs and
        // ratios as they were.
        int nodes = 0;
        for (int i = 1; i < icl; ++i) {
            f[i + 1] = ((12.0 - 10.0 * w[i]) * f[i] - w[i - 1] * f[i - 1]) / w[i + 1];
            if ((f[i + 1] < 0.0) != (f[i] < 0.0)) ++nodes;
            if (std::fabs(f[i + 1]) > 1e150)
                for (int k = 0; k <= i + 1; ++k) f[k] *= 1e-150;
        }
        // The node count identifies the level, so it is settled before any correction is used: 3s
        // needs two nodes and 2p none. Too many nodes mean the energy is too high.
        if (nodes != nodes_wanted) {
            if (bracket_closed) return level;
            if (nodes > nodes_wanted) e_up = epsilon; else e_low = epsilon;
            epsilon = 0.5 * (e_low + e_up);
            continue;
        }
        // Saved because the inward run overwrites f[icl]; the ratio of the two values then joins
        // both branches.
        const double f_out = f[icl];

        // Inward start where the WKB exponent ∫κ dr = ∫√g dx reaches 250.
        int imax = icl;
        double exponent = 0.0;
        // The limit on h12·g keeps w above 0.5, away from zero, where the recurrence would divide
        // by it.
        while (imax < N - 1 && exponent < kWkbExponent && h12 * g[imax + 1] < 0.5) {
            exponent += std::sqrt(std::max(g[imax], 0.0)) * h;
            ++imax;
        }
        if (imax < icl + 2) imax = std::min(N - 1, icl + 2);
        f[imax] = 1e-200;
        f[imax - 1] = f[imax] * std::exp(std::sqrt(std::max(g[imax], 0.0)) * h);
        for (int i = imax - 1; i > icl; --i)
            f[i - 1] = ((12.0 - 10.0 * w[i]) * f[i] - w[i + 1] * f[i + 1]) / w[i - 1];
        const double scale = f_out / f[icl];
        for (int i = icl; i <= imax; ++i) f[i] *= scale;
        for (int i = imax + 1; i < N; ++i) f[i] = 0.0;

        // Norm ∫ u² dr = ∫ r² f² dx, with the piece below the first mesh point (u ∝ r^(l+1)).
        std::vector<double>& F = g;  // g is rebuilt on the next pass
        // The joined f is continuous but may have a kink at icl. res is what Numerov's equation
        // leaves over there, and it vanishes at the eigenvalue. First-order perturbation theory
        // turns it into the energy step d_epsilon.
        const double res = w[icl + 1] * f[icl + 1] + w[icl - 1] * f[icl - 1]
                           - (12.0 - 10.0 * w[icl]) * f[icl];
        for (int i = 0; i < N; ++i) F[i] = r[i] * r[i] * f[i] * f[i];
        const double norm = Integral(F, imax + 1, h) + F[0] / (2.0 * l + 3.0);
        const double d_epsilon = -f[icl] * res / (2.0 * h * norm);

        if (bracket_closed || std::fabs(d_epsilon) < 1e-12 * std::max(1.0, std::fabs(epsilon))) {
            level.found = true;
            level.epsilon = epsilon;
            level.u.resize(N);
            const double c = 1.0 / std::sqrt(norm);
            for (int i = 0; i < N; ++i) level.u[i] = c * f[i] * std::sqrt(r[i]);
            return level;
        }
        // The sign of the correction tells on which side the level lies, so the current epsilon
        // becomes a bound before the step is taken.
        if (d_epsilon > 0.0) e_low = epsilon; else e_up = epsilon;
        epsilon += d_epsilon;
    }
    return level;
}

// Potential of nucleus plus electrons for a neutral atom. The nuclear charge less the electrons
// inside r equals the electrons outside, Q, so Z does not appear and D must integrate to Z.
// Summing from outside avoids subtracting nearly equal charges at large r.
std::vector<double> ElectrostaticPotential(const VqLogMesh& mesh, const std::vector<double>& D)
{
    const int N = mesh.Size();
    std::vector<double> Fq(N), Fw(N);
    for (int i = 0; i < N; ++i) {
        Fq[i] = D[i] * mesh.r[i];  // ∫ D dr: charge outside
        Fw[i] = D[i];              // ∫ D/r dr
    }
    const std::vector<double> Q = IntegralFromOutside(Fq, mesh.h);
    const std::vector<double> W = IntegralFromOutside(Fw, mesh.h);
    std::vector<double> V(N);
    for (int i = 0; i < N; ++i) V[i] = -Q[i] / mesh.r[i] + W[i];
    return V;
}

// With alpha = 2/3 this is -(3·rho/π)^(1/3), the Kohn–Sham exchange; alpha = 1 gives Slater's
// value, 1.5 times as large.
double ExchangePotential(double rho, double alpha)
{
    return -1.5 * alpha * std::cbrt(3.0 * rho / kPi);
}

// Closed form for the 1s density e^(-2r)/π, free of mesh error. At r = 1 the electrostatic part is
// -2·e^(-2), about -0.2707. r must be above zero.
long double HydrogenExactDensityPotential(long double r, long double alpha)
{
    const long double pi = std::numbers::pi_v<long double>;
    const long double e2r = std::exp(-2.0L * r);
    const long double rho = e2r / pi;
    return -e2r * (1.0L + 1.0L / r) - 1.5L * alpha * std::cbrt(3.0L * rho / pi);
}

// An empty shells argument selects the ground state. A missing level returns early with only the
// message and progress fields set; running out of iterations still returns the last potential and
// energies, with converged unset and a message.
VqXalphaResult SolveAtom(const VqLogMesh& mesh, int Z, const VqXalphaOptions& options,
                         std::vector<VqXalphaShell> shells)
{
    VqXalphaResult result;
    result.Z = Z;
    if (shells.empty()) shells = GroundStateConfiguration(Z);
    const int N = mesh.Size();
    const double h = mesh.h;
    const std::vector<double>& r = mesh.r;

    std::vector<double> V_in(N);
    if (options.electron_interaction) {
        V_in = ThomasFermiPotential(mesh, Z);
    } else {
        for (int i = 0; i < N; ++i) V_in[i] = -Z / r[i];
    }

    // Each level starts from its energy in the previous iteration; the initial zero makes
    // SolveRadialLevel begin at the middle of its bracket.
    std::vector<double> eps(shells.size(), 0.0);
    std::vector<std::vector<double>> ys, Rs;  // Pulay history of r·V_in and its residual
    std::vector<double> D(N), V_out(N), y(N), R(N);

    for (int iteration = 1; iteration <= options.max_iterations; ++iteration) {
        result.iterations = iteration;
        std::fill(D.begin(), D.end(), 0.0);
        for (size_t k = 0; k < shells.size(); ++k) {
            VqRadialLevel level = SolveRadialLevel(mesh, V_in, shells[k].n, shells[k].l, eps[k]);
            if (!level.found) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "no bound %d%c level in iteration %d", shells[k].n,
                              kLetters[shells[k].l], iteration);
                result.message = buf;
                return result;
            }
            eps[k] = level.epsilon;
            for (int i = 0; i < N; ++i) D[i] += shells[k].occupation * level.u[i] * level.u[i];
        }
        // Without interaction the potential does not depend on D, so one pass is the full
        // solution.
        if (!options.electron_interaction) {
            V_out = V_in;
            result.residual = 0.0;
            result.converged = true;
            break;
        }
        V_out = ElectrostaticPotential(mesh, D);
        for (int i = 0; i < N; ++i) {
            const double rho = D[i] / (4.0 * kPi * r[i] * r[i]);
            V_out[i] += ExchangePotential(rho, options.alpha);
        }
        double residual = 0.0;
        for (int i = 0; i < N; ++i) {
            // Compared as r·V, which stays finite at the nucleus where V itself diverges like
            // -Z/r.
            y[i] = r[i] * V_in[i];
            R[i] = r[i] * V_out[i] - y[i];
            residual = std::max(residual, std::fabs(R[i]));
        }
        result.residual = residual;
        if (residual < options.tolerance) {
            result.converged = true;
            break;
        }
        // Stopping before the mixing leaves V_in as the potential that produced D and eps, which
        // the kinetic energy below depends on.
        if (iteration == options.max_iterations) break;

        // Anderson/Pulay: minimise |Σ c_k R_k| with Σ c_k = 1, then step from the mixed input.
        ys.push_back(y);
        Rs.push_back(R);
        // The oldest pair is dropped from both lists together, since ys[k] and Rs[k] must belong
        // to the same iteration. pulay_history has to be at least 1.
        if (static_cast<int>(ys.size()) > options.pulay_history) {
            ys.erase(ys.begin());
            Rs.erase(Rs.begin());
        }
        std::vector<double> c;
        for (;;) {
            const int m = static_cast<int>(ys.size());
            // The border of ones and the zero corner impose Σ c_k = 1 through a Lagrange
            // multiplier. Residuals 2 and -1 at a single point would give c = 1/3 and 2/3,
            // cancelling exactly.
            std::vector<std::vector<double>> A(m + 1, std::vector<double>(m + 1, 1.0));
            std::vector<double> b(m + 1, 0.0);
            for (int p = 0; p < m; ++p)
                for (int q = 0; q <= p; ++q) {
                    double s = 0.0;
                    for (int i = 0; i < N; ++i) s += Rs[p][i] * Rs[q][i];
                    A[p][q] = A[q][p] = s;
                }
            A[m][m] = 0.0;
            b[m] = 1.0;
            if (SolveLinear(A, b) || m == 1) {
                c.assign(b.begin(), b.begin() + m);
                if (m == 1) c.assign(1, 1.0);
                break;
            }
            // A singular system means dependent residuals, so the oldest entry is dropped and the
            // system rebuilt. At one entry c = 1, which is plain linear mixing.
            ys.erase(ys.begin());
            Rs.erase(Rs.begin());
        }
        for (int i = 0; i < N; ++i) {
            double yi = 0.0, Ri = 0.0;
            for (size_t k = 0; k < c.size(); ++k) {
                yi += c[k] * ys[k][i];
                Ri += c[k] * Rs[k][i];
            }
            V_in[i] = (yi + options.mixing * Ri) / r[i];
        }
    }

    // Energies of the last iteration's orbitals in their potential V_in.
    std::vector<double> F(N);
    double band = 0.0;
    result.levels.clear();
    for (size_t k = 0; k < shells.size(); ++k) {
        band += shells[k].occupation * eps[k];
        result.levels.push_back({shells[k], eps[k]});
    }
    for (int i = 0; i < N; ++i) F[i] = V_in[i] * D[i] * r[i];
    // The level energies contain kinetic energy plus V_in, so subtracting ∫V_in·D dr leaves the
    // kinetic part.
    const double kinetic = band - Integral(F, N, h);
    for (int i = 0; i < N; ++i) F[i] = D[i] * r[i];
    result.electron_count = Integral(F, N, h);
    double energy = kinetic;
    if (options.electron_interaction) {
        // Recomputed because V_out already includes exchange, which enters the energy with a
        // different factor.
        const std::vector<double> V_es = ElectrostaticPotential(mesh, D);
        for (int i = 0; i < N; ++i) {
            const double rho = D[i] / (4.0 * kPi * r[i] * r[i]);
            // −Z/r + V_H/2 = (V_es − Z/r)/2, plus the exchange energy density (3/4)·V_x.
            F[i] = (0.5 * V_es[i] * r[i] - 0.5 * Z + 0.75 * ExchangePotential(rho, options.alpha) * r[i])
                   * D[i];
        }
        energy += Integral(F, N, h);
    } else {
        // The factor r from dr cancels the 1/r of the nuclear potential.
        for (int i = 0; i < N; ++i) F[i] = -Z * D[i];
        energy += Integral(F, N, h);
    }
    result.kinetic_energy = kinetic;
    result.total_energy = energy;
    result.V = V_out;
    result.radial_density = D;
    if (!result.converged && result.message.empty()) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "not converged after %d iterations (residual %.3g)",
                      result.iterations, result.residual);
        result.message = buf;
    }
    return result;
}

}  // namespace vq_xalpha
