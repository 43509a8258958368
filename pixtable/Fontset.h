// A font description of the figure: the numerals' and the axis titles' fonts.
#pragma once

#include <cstdint>
#include <string>

class VqBarnXml;

class VqFontSet {
public:
    VqFontSet();
    // Enters `element` (false when it is absent) and exchanges the six settings.
    bool Exchange(VqBarnXml& xml, const std::string& element);

    std::string Name;
    int32_t Color;  // TColor 0x00BBGGRR
    double Size_pt;
    bool IsItalic;
    bool IsBold;
    bool IsUnerline;
};
