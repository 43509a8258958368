// Data points and data series of the plotting library. A series is a vector of points with a
// name, a label holding its mark sample, a pen and a mark kind; every new series takes its name,
// colour and mark from the running series counter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/TSLabel.h"
#include "plot/TSPen.h"

class TSPoint {
public:
    TSPoint() : Coordinates(2, 0.0L) {}
    // Coordinates 0 and 1; too few coordinates throw std::out_of_range.
    long double& X() { return Coordinates.at(0); }
    long double& Y() { return Coordinates.at(1); }
    long double X() const { return Coordinates.at(0); }
    long double Y() const { return Coordinates.at(1); }

    std::vector<long double> Coordinates;  // x, y, z, further values for colouring
    int32_t Flag = 0;
};

struct TSPlotPoint {
    long double x = 0, y = 0, z = 0, w = 0;
};

class TSData : public std::vector<TSPoint> {
public:
    // "Data_" + the series counter, its default style; the counter then increments.
    TSData();

    void ApplyDefaultStyle(int32_t counter);
    // Mark sample in the label's frame, in the series pen's colour.
    void UpdateMarkSample();
    // k >= 0: kind k mod 18; k < 0: no marks.
    void SetMarkKind(int32_t k);
    std::string GetName() const { return Name; }
    // Smallest and largest coordinate c; 0 and 0 for an empty series.
    void GetRange(int c, long double& min, long double& max) const;
    // Throws "no data" for a point without coordinates.
    TSPlotPoint GetPlotPoint(int i) const;

    int32_t MarkKind = 0;
    long double MarkSize = 1.0L;
    bool MarkFilled = false;
    std::string Name;
    int32_t Tag = -1;
    TSLabel Label;
    TSPen Pen;
    long double DefaultZ = 0;
    bool Visible = true;
    int32_t XAxisIndex = 0;
    int32_t YAxisIndex = 1;
    int32_t ZAxisIndex = 8;
    int32_t ValueIndex = -1;
};

// The running series counter (the next series' number).
int32_t GetSeriesCounter();
