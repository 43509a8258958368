// The two runs of vczorv2 over the engine. Each prints one progress line per stage on out and
// throws (std::logic_error and the engine's other exceptions) before it writes any result file
// when an input cannot be read or the calculation fails.
#pragma once

#include <ostream>

#include "vczorv2/VczOptions.h"

// Reads the cluster, emitter and phase-shift files and writes the scattering-data file of the
// multiple-scattering calculation, with the scattering form's defaults (EPS 0.01, one order).
void RunScatteringCalculation(const VczOptions& options, std::ostream& out);

// Reads the scattering-data file, computes the azimuthal-equidistant or equidistant-cylindrical
// pattern of every entry and writes image 0 and image 1 as the host's image files.
void RunHologramCalculation(const VczOptions& options, std::ostream& out);
