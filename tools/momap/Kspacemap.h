// Mapping of an azimuthal-equidistant angle map of photoelectrons onto the plane of the parallel
// wave vector (kx, ky) for one kinetic energy. The result is (2N + 1) x (2N + 1) pixels over
// -kmax … kmax in both directions; a pixel inside the circle kx^2 + ky^2 <= k^2 takes the source
// pixel at polar angle acos(sqrt(k^2 - kx^2 - ky^2) / k) and azimuth atan2(ky, kx).
#pragma once

#include "vq_lib/vq_lib_matrix.h"

// Wave number of a free electron of that kinetic energy, in 1/Å.
double WaveNumberPerAngstrom(double ek_eV);

// (n - N) / N * kmax: the k value of result column (row) n.
double KSpaceAxisValue(int n, int N, double kmax);

// Fills column i of the result R (2N + 1 square) from the square source S, whose edge circle of
// radius (L - 1) / 2 pixels about its centre is 90 degrees (L = column count of S). Pixels outside
// the k circle, and those whose source pixel lies outside S, keep their value.
void FillKSpaceColumn(VqFloatMatrix& R, const VqFloatMatrix& S, int i, int N, double kmax, double k);
