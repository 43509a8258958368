// Element names and the Slater-orbital atom: symbols, shell structure, occupations and ions, and
// the density, orthogonality and Hartree potential checked by independent quadrature and by the
// hydrogen closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "physics/vq_atom_name.h"
#include "physics/vq_sto.h"
#include "tests/common/vq_test_errors.h"

namespace {

using vqtest::LogicErrorText;
constexpr long double kPi = 3.141592653589793238462643383279503L;

// The principal quantum number indexes the shells directly, because entry 0 exists and is empty.
// There is no range check, so n and l must name an orbital that the element's table holds.
long double Occupation(const TSTO& a, int n, int l) { return a.GetShells()[n][l].occupation; }

// Integral of f(r) dr over (0, inf) on r = e^t (composite Simpson, t from -14 to 5).
template <typename F>
long double IntegrateRadial(F f) {
    // Simpson's rule needs an even number of steps.
    const int steps = 6000;
    // The range of t covers r from about 8e-7 to 148, with points packed densely near the nucleus,
    // where the orbitals of heavy atoms change fastest.
    const long double t0 = -14, t1 = 5, h = (t1 - t0) / steps;
    long double sum = 0;
    for (int i = 0; i <= steps; ++i) {
        const long double r = std::exp(t0 + i * h);
        // Weights run 1, 4, 2, 4, ..., 4, 1: the ends count once, odd points four times and inner
        // even points twice.
        const long double w = (i == 0 || i == steps) ? 1 : (i % 2 ? 4 : 2);
        // The extra factor r comes from the substitution, since dr = e^t dt = r dt.
        sum += w * f(r) * r;
    }
    return sum * h / 3;
}

}  // namespace

TEST(AtomName, SymbolsAndNumbers) {
    const struct { int Z; const char* symbol; } table[] = {
        {1, "H"}, {2, "He"}, {26, "Fe"}, {54, "Xe"}, {79, "Au"}, {92, "U"}, {97, "Bk"},
        {101, "Md"}, {102, "No"}, {103, "Lr"}};
    // Each pair is checked in both directions on separate objects, so a stale value from one
    // setter cannot satisfy the other test.
    for (const auto& c : table) {
        VqAtomName a;
        a.SetAtomicNumber(c.Z);
        EXPECT_EQ(a.GetName(), c.symbol);
        VqAtomName b;
        b.SetName(c.symbol);
        EXPECT_EQ(b.GetAtomicNumber(), c.Z);
    }
    VqAtomName a;
    a.SetName("");
    EXPECT_EQ(a.GetAtomicNumber(), 0);
    EXPECT_EQ(a.GetName(), "");
}

TEST(AtomName, BadInputChangesNothing) {
    VqAtomName a;
    a.SetName("Fe");
    // The lookup is case-sensitive: "fe" is refused although "Fe" is an element.
    EXPECT_EQ(LogicErrorText([&] { a.SetName("fe"); }), "Error in element name");
    EXPECT_EQ(LogicErrorText([&] { a.SetName("Xx"); }), "Error in element name");
    EXPECT_EQ(LogicErrorText([&] { a.SetAtomicNumber(104); }), "Atomic number is out of range");
    EXPECT_EQ(LogicErrorText([&] { a.SetAtomicNumber(-1); }), "Atomic number is out of range");
    // Checked after four refused calls in a row, so number and name must both have survived each
    // of them.
    EXPECT_EQ(a.GetAtomicNumber(), 26);
    EXPECT_EQ(a.GetName(), "Fe");
}

TEST(SlaterAtom, ShellsAndNeutralConfigurations) {
    TSTO h;
    EXPECT_EQ(h.GetAlpha(), 0.7L);
    h.SetAtomicNumber(1);
    // Entry 0 is an empty placeholder, so hydrogen with its one shell has two entries.
    ASSERT_EQ(h.GetShells().size(), 2u);
    EXPECT_TRUE(h.GetShells()[0].empty());
    EXPECT_EQ(h.GetShells()[1].size(), 1u);
    EXPECT_EQ(Occupation(h, 1, 0), 1);
    EXPECT_EQ(h.GetShells()[1][0].zeta, 0.91088L);

    TSTO fe;
    fe.SetName("Fe");
    ASSERT_EQ(fe.GetShells().size(), 5u);
    ASSERT_EQ(fe.GetShells()[4].size(), 4u);
    // Shell 4 has slots for s, p, d and f even where the element has no such orbital; a zero
    // exponent marks the unused ones.
    EXPECT_EQ(fe.GetShells()[4][2].zeta, 0);  // 4d
    EXPECT_EQ(fe.GetShells()[4][3].zeta, 0);  // 4f
    EXPECT_EQ(fe.GetShells()[4][3].norm, 0);
    EXPECT_EQ(Occupation(fe, 3, 2), 6);
    EXPECT_EQ(Occupation(fe, 4, 0), 2);

    TSTO cr;
    cr.SetAtomicNumber(24);
    // Chromium departs from the regular filling: 3d5 4s1 and not 3d4 4s2. Palladium below does so
    // too, with 4d10 and an empty 5s whose slot still exists.
    EXPECT_EQ(Occupation(cr, 3, 2), 5);
    EXPECT_EQ(Occupation(cr, 4, 0), 1);
    TSTO pd;
    pd.SetAtomicNumber(46);
    EXPECT_EQ(Occupation(pd, 4, 2), 10);
    EXPECT_EQ(Occupation(pd, 5, 0), 0);
    EXPECT_EQ(pd.GetShells()[5][0].zeta, 0);

    EXPECT_FALSE(TSTO::IsDefined(0));
    EXPECT_TRUE(TSTO::IsDefined(1));
    EXPECT_TRUE(TSTO::IsDefined(54));
    EXPECT_FALSE(TSTO::IsDefined(55));
}

TEST(SlaterAtom, FailuresKeepThePreviousElement) {
    TSTO a;
    a.SetAtomicNumber(26);
    // 60 is a valid atomic number without orbital data and 104 is no accepted number at all, so
    // the calls fail at different stages with different messages. Whichever stage refuses, iron
    // must stay complete, shells included.
    EXPECT_EQ(LogicErrorText([&] { a.SetAtomicNumber(60); }), "not imprimented");
    EXPECT_EQ(LogicErrorText([&] { a.SetAtomicNumber(0); }), "Atomic STO data is not defined");
    EXPECT_EQ(LogicErrorText([&] { a.SetName(""); }), "Atomic STO data is not defined");
    EXPECT_EQ(LogicErrorText([&] { a.SetAtomicNumber(104); }), "Atomic number is out of range");
    EXPECT_EQ(a.GetAtomicNumber(), 26);
    EXPECT_EQ(a.GetName(), "Fe");
    EXPECT_EQ(a.GetShells().size(), 5u);
}

TEST(SlaterAtom, Ions) {
    TSTO fe;
    fe.SetAtomicNumber(26);
    // Electrons leave the outermost shell first: 4s gives up its two before 3d loses one.
    fe.SetValence(2);
    EXPECT_EQ(Occupation(fe, 4, 0), 0);
    EXPECT_EQ(Occupation(fe, 3, 2), 6);
    // The count starts from the neutral atom and not from the previous ion. Three electrons are
    // removed in total, two from 4s and one from 3d, which leaves 5; adding to the earlier 2+
    // would leave fewer.
    fe.SetValence(3);
    EXPECT_EQ(Occupation(fe, 3, 2), 5);

    TSTO na;
    na.SetAtomicNumber(11);
    na.SetValence(1);
    EXPECT_EQ(Occupation(na, 3, 0), 0);
    na.SetValence(-2);  // fills 3s, then one electron into 3p
    EXPECT_EQ(Occupation(na, 3, 0), 2);
    EXPECT_EQ(Occupation(na, 3, 1), 1);
    na.SetValence(0);  // the neutral atom again, 3p empty
    EXPECT_EQ(Occupation(na, 3, 0), 1);
    EXPECT_EQ(Occupation(na, 3, 1), 0);
    na.SetValence(20);  // more than the atom has: every shell empty, no error
    for (const auto& shell : na.GetShells())
        for (const auto& orb : shell) EXPECT_EQ(orb.occupation, 0);

    TSTO f;
    f.SetAtomicNumber(9);
    f.SetValence(-1);
    EXPECT_EQ(Occupation(f, 2, 1), 6);

    TSTO o;
    o.SetAtomicNumber(8);
    // Neutral oxygen has 2s2 2p4, so its shell has room for two more electrons and the third is
    // refused. The occupations must then still be those of the neutral atom.
    EXPECT_EQ(LogicErrorText([&] { o.SetValence(-3); }), "Valence is illegal value");
    EXPECT_EQ(Occupation(o, 2, 0), 2);
    EXPECT_EQ(Occupation(o, 2, 1), 4);
}

TEST(SlaterAtom, BuildingBlocks) {
    EXPECT_EQ(Factorial(0), 1);
    EXPECT_EQ(Factorial(1), 1);
    EXPECT_EQ(Factorial(6), 720);
    // With exponent 0 the integral diverges; the function answers 0 in that case. The next line
    // follows n!/a^(n+1), here 2!/2^3 = 0.25.
    EXPECT_EQ(PowerExpIntegral(3, 0), 0);
    EXPECT_NEAR(static_cast<double>(PowerExpIntegral(2, 2)), 2.0 / 8.0, 1e-18);
    // norm^2 * integral of r^(2n) e^(-2 zeta r) = 1
    for (int n = 1; n <= 5; ++n) {
        const long double zeta = 1.3L;
        TSTO_Orb orb;
        orb.n = n;
        orb.SetExponent(zeta);
        // Value already contains a factor r, so its square is integrated without an r^2 weight.
        // For n = 1 the integral of r^2 e^(-2.6 r) is 2/17.576, which makes norm^2 equal to 8.788.
        const long double integral =
            IntegrateRadial([&](long double r) { return orb.Value(r) * orb.Value(r); });
        EXPECT_NEAR(static_cast<double>(integral), 1.0, 1e-10) << n;
    }
}

TEST(SlaterAtom, OrbitalsAreNormalisedAndOrthogonalToTheShellBelow) {
    // Each orbital is orthogonalised against the one shell below with the same l only.
    TSTO kr;
    kr.SetAtomicNumber(36);
    // Equal shells must give 1, neighbouring shells with the same l must give 0. Pairs further
    // apart, such as 3s with 1s, are left out because no orthogonality is promised for them.
    const struct { int n1, n2, l; } pairs[] = {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0},
                                               {2, 1, 0}, {3, 2, 0}, {4, 3, 0}, {2, 2, 1},
                                               {3, 2, 1}, {4, 3, 1}, {3, 3, 2}};
    for (const auto& p : pairs) {
        const long double overlap = IntegrateRadial([&](long double r) {
            return kr.OrbitalValue(r, p.n1, p.l) * kr.OrbitalValue(r, p.n2, p.l);
        });
        EXPECT_NEAR(static_cast<double>(overlap), p.n1 == p.n2 ? 1.0 : 0.0, 1e-9)
            << p.n1 << " " << p.n2 << " " << p.l;
    }
}

TEST(SlaterAtom, DensityIntegratesToElectronCount) {
    // The expected count is Z minus the valence: 26 - 2 = 24 for the iron ion and 17 + 1 = 18 for
    // the chlorine ion.
    const struct { int Z; long double valence; long double electrons; } cases[] = {
        {1, 0, 1}, {2, 0, 2}, {6, 0, 6}, {14, 0, 14}, {26, 0, 26}, {26, 2, 24}, {29, 0, 29},
        {42, 0, 42}, {47, 0, 47}, {54, 0, 54}, {17, -1, 18}};
    for (const auto& c : cases) {
        TSTO a;
        a.SetAtomicNumber(c.Z);
        a.SetValence(c.valence);
        // ElectronDensity is per unit volume, so the spherical shell area 4 pi r^2 has to be
        // supplied here, unlike in the orbital integrals above.
        const long double n = IntegrateRadial(
            [&](long double r) { return 4 * kPi * r * r * a.ElectronDensity(r); });
        EXPECT_NEAR(static_cast<double>(n), static_cast<double>(c.electrons), 1e-8) << c.Z;
    }
}

TEST(SlaterAtom, HydrogenPotentialAgainstClosedForm) {
    // rho = zeta^3 / pi e^(-2 zeta r): V_H = 1/r - (zeta + 1/r) e^(-2 zeta r).  The rectangle rule
    // with step 0.005 and the early stop of the outer sum allow about one per cent (the outer
    // sum ends at 100 r, so r stays where that cut is far in the tail).
    TSTO h;
    h.SetAtomicNumber(1);
    const long double zeta = 0.91088L;
    for (long double r : {0.3L, 1.0L, 2.5L}) {
        // At r = 1 this is 1 - 1.91088 e^(-1.82176), about 0.691, so the allowed deviation of 1.5
        // per cent is about 0.010.
        const long double exact = 1 / r - (zeta + 1 / r) * std::exp(-2 * zeta * r);
        EXPECT_NEAR(static_cast<double>(h.HartreePotential(r)), static_cast<double>(exact),
                    0.015 * static_cast<double>(exact))
            << static_cast<double>(r);
        const long double rho = zeta * zeta * zeta / kPi * std::exp(-2 * zeta * r);
        EXPECT_NEAR(static_cast<double>(h.ElectronDensity(r)), static_cast<double>(rho),
                    1e-15 * static_cast<double>(rho));
        // The factor 0.7 is the default alpha, which this test leaves unchanged; another default
        // would need another factor here.
        const long double vx = -3 * 0.7L * std::cbrt(3 * rho / (8 * kPi));
        EXPECT_NEAR(static_cast<double>(h.ExchangePotential(r)), static_cast<double>(vx),
                    1e-15 * std::fabs(static_cast<double>(vx)));
    }
    // Below the first grid point the inner sum is empty; near the nucleus V -> -Z/r.
    TSTO fe;
    fe.SetAtomicNumber(26);
    const long double r = 1e-4L;
    EXPECT_NEAR(static_cast<double>(fe.PotentialAU(r) * r), -26.0, 0.01);
    const long double a0 = 5.29177249e-11L;
    // PotentialEV takes the radius in metres and PotentialAU in Bohr radii, so half of a0 and 0.5
    // are the same point. The results differ by the factor from hartree to electronvolt.
    EXPECT_NEAR(static_cast<double>(fe.PotentialEV(0.5L * a0)),
                static_cast<double>(27.21139634140772L * fe.PotentialAU(0.5L)), 1e-9);
}
