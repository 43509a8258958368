// The marks drawn over the figure's image: circles, squares, ellipses and rectangles in axis
// units. The list order is the drawing order and the file order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VqBarnXml;

class VqMNMark {
public:
    // Enters `element` (false when it is absent: no further mark in a list) and exchanges the
    // eight members.
    bool Exchange(VqBarnXml& xml, const std::string& element);

    std::string Style_;  // "c" circle, "s" square, "e" ellipse, "r" rectangle
    long double X_ = 0;
    long double Y_ = 0;
    long double R1_ = 0;
    long double R2_ = 0;
    long double Angle_deg_ = 0;
    long double PenWidth_mm_ = 0;
    int32_t PenColor_ = 0;  // TColor 0x00BBGGRR
};

using VqListMNMark = std::vector<VqMNMark>;

// The list element `listElement` with one `itemElement` per mark. Reading replaces the marks by
// the items of the file (an empty list clears them); false when the list element is absent.
bool ExchangeMarkList(VqBarnXml& xml, const std::string& listElement, const std::string& itemElement,
                      VqListMNMark& marks);
