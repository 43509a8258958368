// Writers of a float matrix as a text table (CSV, "\n" line ends) and as an Igor text wave
// (carriage-return line ends). Rows of the table are matrix rows; the lines of the Igor wave block
// are matrix columns.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "vq_lib/vq_lib_matrix.h"

// Returns false (and throws nothing) when the file cannot be written.
bool WriteMatrixCsv(const char* fileName, VqFloatMatrix* m, bool header, bool trailingSeparator,
                    std::string separator);

class VqCsv {
public:
    VqCsv() = default;
    void SetCommaSeparator() { Separator = ","; }
    void SetSeparator(const char* separator) { Separator = separator ? separator : ""; }
    bool Write(const char* fileName, VqFloatMatrix* m);
    bool Write(const char* fileName, VqFloatMatrix& m) { return Write(fileName, &m); }

    std::string Separator = ",";
    std::string LineEnd = "\n";      // for callers that build their own lines
    bool Header = false;             // first line: ColSize, separator, RowSize
    bool TrailingSeparator = false;  // a separator after the last value of each line
    std::vector<std::string> HeaderNames;
};

class VqIgorTextCustom {
public:
    VqIgorTextCustom() = default;
    // n outside 1..3 throws "DIMENSION ERROR"; offsets 0, deltas 1, units "x", "y", "z".
    void SetDimension(int n);
    std::string GetScaleText();
    std::string GetNoteText(int i);

    std::vector<std::string> Notes;
    std::string DataUnit;
    std::vector<std::string> DimUnits;
    std::vector<long double> DimOffsets;
    std::vector<long double> DimDeltas;
    int DimCount = 0;
    std::string WaveName = "wave0";
    bool Scaling = false;
};

class VqIgorTextMatrix : public VqIgorTextCustom {
public:
    VqIgorTextMatrix() { SetDimension(2); }
    void SetXOffset(double v);
    void SetYOffset(double v);
    void SetXStart(double v) { SetXOffset(v); }
    void SetYStart(double v) { SetYOffset(v); }
    void SetXDelta(double v);
    void SetYDelta(double v);
    void SetXUnit(std::string unit);
    void SetYUnit(std::string unit);
    // Opening failure: std::logic_error with the C library's text of the error.
    void WriteIgorTextFile(std::string fileName, VqFloatMatrix* m);
    // Writes the wave block, the scaling and note lines, and closes the file.
    void WriteWave(FILE* file, VqFloatMatrix* m);
};
