// Small SES text files shared by the reader and the plug-in tests.
#pragma once

#include <string>

namespace filestest {

// One region: 3 energies (dimension 1, rows) x 2 angles (dimension 2, columns).
inline std::string SesHeader(const std::string& eol = "\n")
{
    return "[Info]" + eol + "Number of Regions=1" + eol + "[Region 1]" + eol +
           "Region Name=Test" + eol + "Dimension 1 name=Kinetic Energy [eV]" + eol +
           "Dimension 1 size=3" + eol + "Dimension 1 scale=84.0 84.5 85.0" + eol +
           "Dimension 2 name=Angle [deg]" + eol + "Dimension 2 size=2" + eol +
           "Dimension 2 scale=-1.0 1.0" + eol + "[Info 1]" + eol + "Energy Unit=Kinetic" + eol;
}

inline std::string SesFile(const std::string& eol = "\n")
{
    return SesHeader(eol) + "[Data 1]" + eol + "  84.0  1.5 2.5" + eol + "  84.5  3 4" + eol +
           "  85.0  5e1 -6" + eol;
}

} // namespace filestest

namespace filestest {

// A grid of rows x cols values: value(c, r) = base + 10 r + c.
inline std::string SesGrid(int rows, int cols, float base)
{
    std::string text = "Dimension 1 name=Kinetic Energy [eV]\nDimension 1 size=" +
                       std::to_string(rows) + "\nDimension 1 scale=100 " +
                       std::to_string(100 + rows - 1) + "\nDimension 2 name=Angle [deg]\n" +
                       "Dimension 2 size=" + std::to_string(cols) + "\nDimension 2 scale=-5 5\n" +
                       "[Data 1]\n";
    for (int r = 0; r < rows; ++r) {
        text += std::to_string(100 + r);
        for (int c = 0; c < cols; ++c)
            text += " " + std::to_string(base + 10.0f * r + c);
        text += "\n";
    }
    return text;
}

} // namespace filestest
