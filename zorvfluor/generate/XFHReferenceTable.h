// Builds the reference form-factor table of the XFH calculation (atomic number 79, s = k / 200
// per angstrom, k = 0 .. 400) and the source text of its data file. The tabulated values are
// fixed at 27 points; between them the table follows a cubic spline of continuous slope and
// curvature, in two pieces that meet with slope 0 at the minimum (k = 397).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xfh_table {

// The 401 values in units of 1e-4, rounded. Throws std::logic_error unless they fall strictly up
// to the minimum and rise strictly after it.
std::vector<int64_t> RoundedValues();

// The text of zorvfluor/VqXFHPattern_table.inc.
std::string DataFileText();

}  // namespace xfh_table
