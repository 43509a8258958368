// Drawing attributes of one atom site of the cluster overlay.
#pragma once

#include <cstdint>
#include <string>

class VqAtomAttribute {
public:
    std::string Name;
    int32_t Color = 0x00FF00;        // TColor, lime
    long double PenWidth_mm = 0.4L;
    long double Radius_m = 5e-11L;   // 0.5 angstrom
    bool Visible = true;
};
