// Angle scan to azimuthal map: an image whose columns run over the polar angle theta and whose
// rows run over the azimuth phi becomes a 361 x 361 azimuthal-equidistant map of the upper
// hemisphere, 0.5 degrees per pixel, theta = 0 at the centre and 90 degrees on the inscribed
// circle.
#pragma once

#include "vq_lib/vq_lib_matrix.h"

// Side of the map: 180 degrees at 0.5 degrees per pixel, both ends included.
int AzimuthalMapSize();

// Every map pixel within 90 degrees takes two samples of the source: at (theta / angleH + centre,
// phi / angleV) and, from the other side of the rotation centre, at (centre - theta / angleH,
// phi + 180 degrees), each rounded to the nearest pixel (halves upward). The pixel holds the mean
// of the samples that fall inside the source, 0 when none does. A sample position that is not a
// finite number (an angle step of 0) falls outside. When the rows cover the full turn (rows x
// angleV = 360 degrees), a sample rounded to the row past the last reads row 0.
VqFloatMatrix ThetaPhiToAzimuthalMap(const VqFloatMatrix& source, long double centre, long double angleH,
                                     long double angleV);
