/*
 * Models an atom of atomic number up to 54 by Slater-type orbitals and derives its electron
 * density and the potential energy of an electron in it. SetAtomicNumber builds the shells table,
 * indexed [n][l], by filling occupations, loading exponents and orthogonalising; SetValence later
 * changes occupations only. The Hartree and exchange terms both go through ElectronDensity, which
 * sums the squares of OrbitalValue weighted by occupation. Lengths are in bohr and energies in
 * hartree, except that PotentialEV takes metres and returns electronvolts.
 */
#include "physics/vq_sto.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

constexpr long double kPi = 3.141592653589793238462643383279503L;
constexpr long double kHartreeEV = 27.21139634140772L;
constexpr long double kBohrRadius = 5.29177249e-11L;
constexpr long double kInvBohrRadius = 1.0L / kBohrRadius;
constexpr long double kHartreeStep = 0.005L;

// Slater exponents (1/bohr) in the columns 1s 2s 2p 3s 3p 3d 4s 4p 4d 5s 5p; 0 = no exponent.
constexpr int kColumns = 11;
constexpr int kColumnN[kColumns] = {1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5};
constexpr int kColumnL[kColumns] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 0, 1};
constexpr long double kExponents[54][kColumns] = {
    {0.91088L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 1 H
    {1.65644L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 2 He
    {2.65989L, 0.62559L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 3 Li
    {3.64800L, 0.96300L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 4 Be
    {4.64015L, 1.29961L, 1.18486L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 5 B
    {5.63268L, 1.61926L, 1.54430L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 6 C
    {6.62490L, 1.93033L, 1.89238L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 7 N
    {7.61779L, 2.23835L, 2.23272L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 8 O
    {8.60998L, 2.53853L, 2.57156L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 9 F
    {9.60307L, 2.83850L, 2.90599L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 10 Ne
    {10.58740L, 3.24221L, 3.42922L, 0.82893L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 11 Na
    {11.57063L, 3.64977L, 3.93883L, 1.12162L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 12 Mg
    {12.55274L, 4.06312L, 4.55320L, 1.38772L, 1.50101L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 13 Al
    {13.53760L, 4.46138L, 5.00879L, 1.65633L, 1.46234L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 14 Si
    {14.52172L, 4.86085L, 5.50925L, 1.90903L, 1.63523L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 15 P
    {15.50524L, 5.25939L, 6.01391L, 2.15029L, 1.84150L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 16 S
    {16.48928L, 5.65849L, 6.51940L, 2.38247L, 2.05578L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 17 Cl
    {17.47303L, 6.05533L, 7.02326L, 2.61444L, 2.27045L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},  // 18 Ar
    {18.45704L, 6.44352L, 7.53261L, 2.91323L, 2.59561L, 0.0L, 0.90320L, 0.0L, 0.0L, 0.0L, 0.0L},  // 19 K
    {19.43996L, 6.82703L, 8.03817L, 3.21542L, 2.90651L, 0.0L, 1.14008L, 0.0L, 0.0L, 0.0L, 0.0L},  // 20 Ca
    {20.42453L, 7.22338L, 8.54384L, 3.46683L, 3.16425L, 2.25104L, 1.21420L, 0.0L, 0.0L, 0.0L, 0.0L},  // 21 Sc
    {21.40735L, 7.62357L, 9.04888L, 3.70278L, 3.40341L, 2.60602L, 1.26699L, 0.0L, 0.0L, 0.0L, 0.0L},  // 22 Ti
    {22.39317L, 8.02644L, 9.55325L, 3.92883L, 3.63394L, 2.91235L, 1.30846L, 0.0L, 0.0L, 0.0L, 0.0L},  // 23 V
    {23.37838L, 8.43947L, 10.05935L, 4.13131L, 3.85577L, 2.87077L, 1.17006L, 0.0L, 0.0L, 0.0L, 0.0L},  // 24 Cr
    {24.36047L, 8.83327L, 10.55800L, 4.36585L, 4.07789L, 3.44517L, 1.38389L, 0.0L, 0.0L, 0.0L, 0.0L},  // 25 Mn
    {25.34738L, 9.23589L, 11.06082L, 4.57912L, 4.29416L, 3.69587L, 1.42082L, 0.0L, 0.0L, 0.0L, 0.0L},  // 26 Fe
    {26.33203L, 9.64365L, 11.56228L, 4.78861L, 4.50889L, 3.93626L, 1.45198L, 0.0L, 0.0L, 0.0L, 0.0L},  // 27 Co
    {27.31645L, 10.04922L, 12.06362L, 4.99707L, 4.72071L, 4.17357L, 1.48366L, 0.0L, 0.0L, 0.0L, 0.0L},  // 28 Ni
    {28.30145L, 10.47015L, 12.56971L, 5.17304L, 4.92144L, 4.18454L, 1.24672L, 0.0L, 0.0L, 0.0L, 0.0L},  // 29 Cu
    {29.28843L, 10.86108L, 13.06537L, 5.40924L, 5.13932L, 4.63674L, 1.54263L, 0.0L, 0.0L, 0.0L, 0.0L},  // 30 Zn
    {30.27223L, 11.24888L, 13.56338L, 5.65768L, 5.42476L, 5.06129L, 1.80724L, 1.71449L, 0.0L, 0.0L, 0.0L},  // 31 Ga
    {31.25684L, 11.63251L, 14.05862L, 5.91653L, 5.67242L, 5.45240L, 2.06140L, 1.72162L, 0.0L, 0.0L, 0.0L},  // 32 Ge
    {32.24158L, 12.01468L, 14.55422L, 6.17956L, 5.94486L, 5.83041L, 2.29014L, 1.89057L, 0.0L, 0.0L, 0.0L},  // 33 As
    {33.22555L, 12.39624L, 15.04931L, 6.44289L, 6.22490L, 6.19872L, 2.50419L, 2.07872L, 0.0L, 0.0L, 0.0L},  // 34 Se
    {34.21028L, 12.77536L, 15.54500L, 6.71014L, 6.50917L, 6.55874L, 2.70214L, 2.26627L, 0.0L, 0.0L, 0.0L},  // 35 Br
    {35.19382L, 13.15487L, 16.04033L, 6.97728L, 6.79535L, 6.91340L, 2.89179L, 2.45000L, 0.0L, 0.0L, 0.0L},  // 36 Kr
    {36.17805L, 13.52894L, 16.53643L, 7.24713L, 7.08453L, 7.26380L, 3.15023L, 2.73154L, 0.0L, 1.04963L, 0.0L},  // 37 Rb
    {37.16188L, 13.90136L, 17.03260L, 7.51641L, 7.37248L, 7.61234L, 3.40971L, 2.99462L, 0.0L, 1.27018L, 0.0L},  // 38 Sr
    {38.14408L, 14.25753L, 17.51780L, 7.82095L, 7.69043L, 8.62278L, 3.61639L, 3.19400L, 4.16091L, 1.30754L, 0.0L},  // 39 Y
    {39.12959L, 14.64427L, 18.01793L, 8.39755L, 7.95875L, 8.60168L, 3.79500L, 3.37799L, 3.40200L, 1.35275L, 0.0L},  // 40 Zr
    {40.11398L, 15.02652L, 18.51614L, 8.33925L, 8.23429L, 8.77428L, 3.96429L, 3.56731L, 2.78778L, 1.27541L, 0.0L},  // 41 Nb
    {41.09622L, 15.40253L, 19.01167L, 8.60744L, 8.51691L, 9.11372L, 4.16389L, 3.77462L, 2.87179L, 1.33633L, 0.0L},  // 42 Mo
    {42.07976L, 15.77938L, 19.50655L, 8.87443L, 8.79857L, 9.46149L, 4.35275L, 3.97205L, 3.00791L, 1.38270L, 0.0L},  // 43 Tc
    {43.06371L, 16.15682L, 20.00100L, 9.14454L, 9.08000L, 9.81206L, 4.53823L, 4.16213L, 3.16188L, 1.41603L, 0.0L},  // 44 Ru
    {44.04511L, 16.53316L, 20.49515L, 9.41396L, 9.36144L, 10.16364L, 4.71745L, 4.34861L, 3.32456L, 1.44664L, 0.0L},  // 45 Rh
    {45.03067L, 16.90973L, 20.98928L, 9.68928L, 9.64531L, 10.50385L, 4.87336L, 4.52197L, 3.34807L, 0.0L, 0.0L},  // 46 Pd
    {46.01439L, 17.28155L, 21.48268L, 9.95551L, 9.92390L, 10.86912L, 5.07288L, 4.70912L, 3.66094L, 1.49183L, 0.0L},  // 47 Ag
    {46.99777L, 17.65200L, 21.97656L, 10.22070L, 10.20230L, 11.23023L, 5.28887L, 4.90828L, 3.94829L, 1.74320L, 0.0L},  // 48 Cd
    {47.97996L, 18.02101L, 22.47132L, 10.48834L, 10.47904L, 11.58876L, 5.50515L, 5.15526L, 4.22649L, 1.98210L, 1.81910L},  // 49 In
    {48.96371L, 18.38938L, 22.96463L, 10.75331L, 10.75826L, 11.94406L, 5.72259L, 5.36398L, 4.49104L, 2.21192L, 1.85207L},  // 50 Sn
    {49.94426L, 18.75718L, 23.45832L, 11.01712L, 11.03464L, 12.29757L, 5.93897L, 5.58827L, 4.74973L, 2.41190L, 2.00879L},  // 51 Sb
    {50.92766L, 19.12426L, 23.95090L, 11.28263L, 11.31243L, 12.64814L, 6.15329L, 5.81438L, 5.00105L, 2.59461L, 2.17646L},  // 52 Te
    {51.90924L, 19.49137L, 24.44505L, 11.54458L, 11.58689L, 12.99671L, 6.36624L, 6.04298L, 5.24644L, 2.76481L, 2.33977L},  // 53 I
    {52.89183L, 19.85901L, 24.93920L, 11.80603L, 11.86037L, 13.34337L, 6.57894L, 6.27258L, 5.48727L, 2.92953L, 2.49955L},  // 54 Xe
};

// Filling order of the neutral atoms, 54 electrons in all.
constexpr int kFillCount = 11;
constexpr int kFillN[kFillCount] = {1, 2, 2, 3, 3, 4, 3, 4, 5, 4, 5};
constexpr int kFillL[kFillCount] = {0, 0, 1, 0, 1, 0, 2, 1, 0, 2, 1};

struct FixedConfiguration {
    int Z;
    long double d;  // occupation of the (n - 1)d shell
    long double s;  // occupation of the ns shell
    int n;
};
// Atoms whose outer s and d occupations differ from the plain filling order. d + s equals what
// that order puts there, so the total stays Z: for Z = 24 the filling gives 4s 2 and 3d 4,
// replaced here by 1 and 5.
constexpr FixedConfiguration kFixed[] = {
    {24, 5, 1, 4},  {29, 10, 1, 4}, {41, 4, 1, 5},  {42, 5, 1, 5},  {43, 6, 1, 5},
    {44, 7, 1, 5},  {45, 8, 1, 5},  {46, 10, 0, 5}, {47, 10, 1, 5}};

long double Capacity(int32_t l) { return 2.0L * (2 * l + 1); }

// One more than the highest n, because shells[0] stays empty and n serves directly as the index; Z
// = 26 gives 5, hence shells 1 to 4.
int32_t ShellCount(int32_t Z) {
    if (Z < 3) return 2;
    if (Z < 11) return 3;
    if (Z < 19) return 4;
    if (Z < 37) return 5;
    if (Z < 55) return 6;
    throw std::logic_error("not imprimented");
}

void MakeShells(TSTO::Shells& shells, int32_t Z) {
    const int32_t count = ShellCount(Z);
    shells.assign(count, {});
    for (int32_t n = 1; n < count; ++n) {
        shells[n].resize(n);
        for (int32_t l = 0; l < n; ++l) {
            shells[n][l].n = n;
            shells[n][l].l = l;
        }
    }
}

bool HasShell(const TSTO::Shells& shells, int32_t n, int32_t l) {
    return n >= 1 && n < static_cast<int32_t>(shells.size()) && l >= 0 && l < n;
}

// Every occupation is cleared first, so that the neutral configuration is restored even after
// an anion filled a shell beyond the neutral one.
void FillNeutral(TSTO::Shells& shells, int32_t Z) {
    for (auto& shell : shells)
        for (auto& orb : shell) orb.occupation = 0.0L;
    // e counts the electrons still to be placed. For Z = 26 the orbitals up to 4s take 20, and the
    // remaining 6 fit into 3d, which ends the loop.
    long double e = Z;
    for (int i = 0; i < kFillCount; ++i) {
        if (!HasShell(shells, kFillN[i], kFillL[i])) break;
        TSTO_Orb& orb = shells[kFillN[i]][kFillL[i]];
        const long double cap = Capacity(kFillL[i]);
        if (e <= cap) {
            orb.occupation = e;
            break;
        }
        orb.occupation = cap;
        e -= cap;
    }
    for (const FixedConfiguration& f : kFixed) {
        if (f.Z != Z) continue;
        shells[f.n - 1][2].occupation = f.d;
        shells[f.n][0].occupation = f.s;
    }
}

void LoadExponents(TSTO::Shells& shells, int32_t Z) {
    if (Z < 1 || Z > 54) throw std::logic_error("Atomic STO data is not defined");
    for (int c = 0; c < kColumns; ++c) {
        const long double zeta = kExponents[Z - 1][c];
        // Zero entries must be skipped: hydrogen's row also has columns such as 2s, for which its
        // shells have no entry, and a zero exponent would make the norm infinite.
        if (zeta != 0.0L) shells[kColumnN[c]][kColumnL[c]].SetExponent(zeta);
    }
}

// Makes each orbital normalised and orthogonal to the orthogonalised orbital n - 1 of the same l,
// in the form selfCoeff * own + lowerCoeff * (orbital n - 1). n must ascend, since each step reads
// the coefficients of the shells below.
void OrthogonaliseShells(TSTO::Shells& shells) {
    const int32_t count = static_cast<int32_t>(shells.size());
    for (int32_t n = 1; n < count; ++n) {
        // The lowest orbital of each l has nothing beneath it, so it stays as it is; the recursion
        // in OrbitalValue ends there.
        shells[n][n - 1].lowerCoeff = 0.0L;
        shells[n][n - 1].selfCoeff = 1.0L;
    }
    for (int32_t n = 2; n < count; ++n) {
        for (int32_t l = 0; l <= n - 2; ++l) {
            const TSTO_Orb& orb = shells[n][l];
            long double S = 0.0L;
            // S is the overlap of plain orbital n with the orthogonalised orbital n - 1, summed
            // over the plain orbitals that one consists of. Each product of two radial functions
            // is r^(2n - k) times a single exponential, hence the closed integral.
            for (int32_t k = 1; k <= n - l - 1; ++k) {
                const TSTO_Orb& lower = shells[n - k][l];
                // weight of the plain orbital n - k inside the orthogonalised orbital n - 1
                long double ck = lower.selfCoeff;
                for (int32_t j = 1; j <= k - 1; ++j) ck *= shells[n - j][l].lowerCoeff;
                S += orb.norm * lower.norm * PowerExpIntegral(2 * n - k, orb.zeta + lower.zeta) * ck;
            }
            // With S = 0.6, self is 1.25 and lowerCoeff -0.75: the overlap 1.25 * 0.6 - 0.75
            // vanishes and the squared norm 1.5625 + 0.5625 - 1.125 is 1.
            const long double self = 1.0L / std::sqrt(1.0L - S * S);
            shells[n][l].selfCoeff = self;
            shells[n][l].lowerCoeff = -S * self;
        }
    }
}

void ApplyValence(TSTO::Shells& shells, long double v) {
    const int32_t outer = static_cast<int32_t>(shells.size()) - 1;
    if (v == 0.0L) return;
    if (v > 0.0L) {
        // Electrons leave from the highest n and, within it, the highest l. For Z = 26 and v = 3
        // the empty 4f, 4d and 4p pass v on unchanged, 4s gives up 2 and 3d falls from 6 to 5.
        for (int32_t n = outer; n >= 1; --n) {
            for (int32_t l = n - 1; l >= 0; --l) {
                TSTO_Orb& orb = shells[n][l];
                const long double x = orb.occupation - v;
                if (x >= 0.0L) {
                    orb.occupation = x;
                    return;
                }
                orb.occupation = 0.0L;
                v = -x;
            }
        }
        // A v above the number of electrons ends here, with every occupation at zero and no
        // exception.
        return;
    }
    long double a = -v;
    if (outer < 1) throw std::logic_error("Valence is illegal value");
    // Added electrons go only into the outermost shell, lowest l first. For Z = 8 and v = -2, 2s
    // is full already and 2p rises from 4 to 6; the zero remainder then returns.
    for (int32_t l = 0; l < outer; ++l) {
        TSTO_Orb& orb = shells[outer][l];
        const long double s = orb.occupation + a;
        const long double cap = Capacity(l);
        if (s < cap) {
            orb.occupation = s;
            return;
        }
        orb.occupation = cap;
        a = s - cap;
        if (a == 0.0L) return;
    }
    throw std::logic_error("Valence is illegal value");
}

}  // namespace

long double Factorial(int32_t n) {
    long double f = 1.0L;
    for (int32_t i = 2; i <= n; ++i) f *= i;
    return f;
}

// Integral of r^n exp(-x r) from 0 to infinity, n! / x^(n + 1); n = 2 and x = 2 give 0.25. x = 0
// returns 0 rather than dividing by zero.
long double PowerExpIntegral(int32_t n, long double x) {
    if (x == 0.0L) return 0.0L;
    return Factorial(n) / std::pow(x, static_cast<long double>(n + 1));
}

// Makes the integral of the squared radial function 1. Squaring doubles both the power and the
// exponent; n = 1 with zeta = 1 gives 1 / sqrt(0.25) = 2.
long double StoNormalisation(int32_t n, long double zeta) {
    return 1.0L / std::sqrt(PowerExpIntegral(2 * n, 2.0L * zeta));
}

void TSTO_Orb::SetExponent(long double z) {
    zeta = z;
    norm = StoNormalisation(n, z);
}

// The radial function with a factor r included, hence r^n instead of r^(n - 1); ElectronDensity
// divides that factor out again.
long double TSTO_Orb::Value(long double r) const {
    return norm * std::pow(r, static_cast<long double>(n)) * std::exp(-zeta * r);
}

TSTO::TSTO() : alpha(0.7L) {}

bool TSTO::IsDefined(int32_t Z) { return Z >= 1 && Z <= 54; }

void TSTO::SetAtomicNumber(int32_t Z) {
    VqAtomName::SymbolOf(Z);  // rejects Z outside the element table before anything changes
    // The table is built in a local, so the throw for Z above 54 leaves the previous atom's number
    // and shells untouched.
    Shells fresh;
    MakeShells(fresh, Z);
    FillNeutral(fresh, Z);
    LoadExponents(fresh, Z);
    OrthogonaliseShells(fresh);
    VqAtomName::SetAtomicNumber(Z);
    shells = std::move(fresh);
}

void TSTO::FillOccupations() { FillNeutral(shells, GetAtomicNumber()); }

void TSTO::LoadSTOData() { LoadExponents(shells, GetAtomicNumber()); }

void TSTO::Orthogonalise() { OrthogonaliseShells(shells); }

// Each call starts from the neutral atom, so valences do not add up: 1 and then 2 leaves two
// electrons removed. Working on a copy keeps the old occupations when ApplyValence throws.
void TSTO::SetValence(long double v) {
    Shells next = shells;
    FillNeutral(next, GetAtomicNumber());
    ApplyValence(next, v);
    shells = std::move(next);
}

// Unrolls the orthogonalisation downwards: 3s is its own part plus a share of 2s, which in turn
// contains 1s. n and l are not checked and must exist in shells.
long double TSTO::OrbitalValue(long double r, int32_t n, int32_t l) const {
    const TSTO_Orb& orb = shells[n][l];
    if (n - l == 1) return orb.Value(r);
    return orb.selfCoeff * orb.Value(r) + orb.lowerCoeff * OrbitalValue(r, n - 1, l);
}

// Spherically averaged electrons per cubic bohr; integrated over 4 pi r^2 dr it gives the total
// occupation. r must not be zero, where the quotient becomes 0 / 0.
long double TSTO::ElectronDensity(long double r) const {
    long double sum = 0.0L;
    const int32_t count = static_cast<int32_t>(shells.size());
    for (int32_t n = 1; n < count; ++n) {
        for (int32_t l = 0; l < n; ++l) {
            const long double occupation = shells[n][l].occupation;
            if (occupation == 0.0L) continue;
            const long double P = OrbitalValue(r, n, l);
            sum += occupation * P * P;
        }
    }
    return sum / (4.0L * kPi * r * r);
}

// Repulsion by the electron cloud: charge inside r acts as if at the centre, so its sum is divided
// by r, while charge further out counts over its own radius. Both are rectangle sums, so the cost
// grows with r.
long double TSTO::HartreePotential(long double r) const {
    const long double h = kHartreeStep;
    long double rp = h;
    long double inner = 0.0L;
    bool anyInner = false;
    while (rp <= r) {
        inner += h * rp * rp * 4.0L * kPi * ElectronDensity(rp);
        anyInner = true;
        rp += h;
    }
    inner = anyInner ? inner / r : 0.0L;
    long double outer = 0.0L;
    // rp carries on from the inner loop, so no step is counted twice: r = 0.012 takes 0.005 and
    // 0.010 inside and starts outside at 0.015. The sum ends at 100 r, or earlier once a term
    // falls below a ten-thousandth of the total.
    while (rp <= 100.0L * r) {
        const long double t = h * rp * 4.0L * kPi * ElectronDensity(rp);
        outer += t;
        if (t < 0.0001L * outer) break;
        rp += h;
    }
    return inner + outer;
}

// The full nuclear charge is used whatever the valence, so an ion keeps its net charge.
long double TSTO::NuclearPotential(long double r) const {
    return -static_cast<long double>(GetAtomicNumber()) / std::fabs(r);
}

// Slater's local exchange in hartree, proportional to the cube root of the density; alpha scales
// it and is set to 0.7 by the constructor.
long double TSTO::ExchangePotential(long double r) const {
    return -3.0L * alpha * std::pow(3.0L * ElectronDensity(r) / (8.0L * kPi), 1.0L / 3.0L);
}

long double TSTO::PotentialAU(long double r) const {
    return HartreePotential(r) + NuclearPotential(r) + ExchangePotential(r);
}

long double TSTO::PotentialEV(long double r_metre) const {
    return kHartreeEV * PotentialAU(r_metre * kInvBohrRadius);
}
