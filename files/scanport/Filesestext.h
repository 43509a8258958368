// Parser of SES text files (one region): the names, units, sizes and scales of the two
// dimensions from the header, and the data block as a float matrix.
#pragma once

#include "vq_lib/vq_lib_matrix.h"

#include <cstdint>
#include <string>
#include <vector>

class VqFileSesText {
public:
    double Dim2First = 0, Dim2Last = 0;
    double Dim1First = 0, Dim1Last = 0;
    std::string Dim2Unit, Dim2Name;
    std::string Dim1Unit, Dim1Name;
    int32_t Dim2Size = 0; // values per data line (columns)
    int32_t Dim1Size = 0; // data lines (rows)
    VqFloatMatrix Data;   // (column j, row r) = value j of data line r

    // Fills the members from the file or throws std::logic_error.
    void Load(const std::string& fileName);
};

// Text functions of the reader (in a namespace of their own: the form class library has a Trim).
namespace filesestext {

// "label = name [unit]"
void ParseNameLine(const std::string& line, std::string& name, std::string& unit);
// "label = integer"
int32_t ParseSizeLine(const std::string& line);
// "label = v0 v1 ... vn": the first and last value.
void ParseScaleLine(const std::string& line, double& first, double& last);
// Runs of characters other than the blank (character 32); tabs belong to a run.
std::vector<std::string> SplitAtBlanks(const std::string& text);
// Characters up to the blank removed at both ends.
std::string Trim(const std::string& text);
// The number at the start of the text as "%lg" reads it; 0 for an empty or blank text,
// "This is not double" when the text starts with something else.
double StringToDouble(const std::string& text);

} // namespace filesestext
