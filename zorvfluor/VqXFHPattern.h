// The reference form factor of the XFH calculations and the interference term of one scatterer.
// The table holds f0 of the reference atom (atomic number 79) at s = k / 200 per angstrom,
// k = 0 .. 400; a scatterer of atomic number Z takes Z T(s) / 79.
#pragma once

#include <vector>

#include "vq_lib/vq_lib_matrix.h"

class VqXFHPattern {
public:
    // Starts with the full table.
    VqXFHPattern();

    // Replaces the table by the 401 built-in values.
    void LoadReferenceTable();

    // T[trunc(200 s)]; an index outside the table throws std::out_of_range("err").
    long double ReferenceFormFactor(long double s) const;

    // Interference term chi of one scatterer at distance r_angstrom, seen at the scattering angle
    // theta_deg, for a photon of ePhoton_keV; f1, f2 the anomalous terms, Z the atomic number.
    long double ScatteringTerm(long double theta_deg, long double ePhoton_keV,
                               long double r_angstrom, long double f1, long double f2,
                               long double Z) const;

    // M becomes rCount columns (distances r_i = r0 + i dr, angstrom) by cosDivisions + 1 rows
    // (cos theta_j = 2 j / cosDivisions - 1, clamped to 1), element (i, j) = chi r_i. The columns
    // are computed on all cores; a failure ("err") leaves M partly filled.
    void FillPatternMatrix(LDoubleMatrix& M, int rCount, int cosDivisions, long double f1,
                           long double f2, long double Z, long double ePhoton_keV,
                           long double r0_angstrom, long double dr_angstrom) const;

    std::vector<long double> Table;
};
