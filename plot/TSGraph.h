// A graph: a frame box on the page, its twelve axes, the data series drawn in it, the legend and
// the labels (numerals, titles) collected while it is drawn. Drawing uses the global series
// boxes and is therefore single-threaded and not re-entrant (GUI thread only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/TSAxis.h"
#include "plot/TSData.h"
#include "plot/TSLabel.h"

class TSPaper;
class TSGraph;

// The series of a graph, held by value, in drawing order.
class TListSData : public std::vector<TSData> {
public:
    int32_t Count() const { return static_cast<int32_t>(size()); }
    TSData& At(int32_t i) { return (*this)[static_cast<size_t>(i)]; }
    const TSData& At(int32_t i) const { return (*this)[static_cast<size_t>(i)]; }
    int32_t Counter = 0;  // carried and copied
};

// The legend: one line per series in its colour, at the frame's top-right by default.
class TSDataAnnotation {
public:
    void Draw(TSPaper& paper, const TSGraph& graph, const TListSData& series);
    // The legend's markup for the series.
    std::string MakeText(const TListSData& series) const;

    bool AutoPosition = true;
    int32_t Tag = 0;
    std::string Prefix = "<font size=\"8pt\">";
    TSLabel Label;
};

// Boxes of the series being drawn: data and clip boxes in data units, the view box in
// millimetres from the graph's box centre. Refilled for every series.
struct TSSeriesBoxes {
    std::vector<long double> DataMin, DataMax, ClipMin, ClipMax, ViewMin, ViewMax;
};
extern TSSeriesBoxes SeriesBoxes;

bool IsInsideClipBox(const TSPlotPoint& p);
// The first crossing of a clip plane from a towards b; throws "no cross point" when none.
TSPlotPoint ClipCrossing(const TSPlotPoint& a, const TSPlotPoint& b);
TSPlotPoint MapToView(const TSPlotPoint& p);

struct TSViewRecord {
    long double CentreX = 70;  // page millimetres
    long double CentreY = 50;
};

class TSGraph {
public:
    TSGraph();

    // Side 0..3 to the axes along x, y and z; any other side throws "index Error".
    TSAxis& MainAxis(int32_t side);
    TSAxis& SecondAxis(int32_t side);
    TSAxis& ThirdAxis(int32_t side);
    void GetCentre(long double& x, long double& y) const
    {
        x = View.CentreX;
        y = View.CentreY;
    }

    void LayoutAxes();
    void AutoRange();
    void Prepare();
    void Draw(TSPaper& paper);

    // Axes and ticks.
    void AutoStep(int32_t axis);
    void AutoSteps();
    void TickRange(int32_t axis);
    void TickRanges();
    void SyncAxis(TSAxis& axis);
    void DrawAxisLines(TSPaper& paper);
    void DrawTicks(TSPaper& paper, const TSAxis& axis, const TSTick& tick);
    void DrawNumerals(TSPaper& paper, const TSAxis& axis);
    void DrawAxisTitle(TSPaper& paper, const TSAxis& axis);
    void DrawAxes(TSPaper& paper);

    // Series.
    void DrawSeries(TSPaper& paper);
    void DrawOneSeries(const TSData& series, TSPaper& paper);
    void PrepareSeriesBoxes(const TSData& series);
    void DrawSeriesLine(const TSData& series, TSPaper& paper);
    void DrawSeriesMarks(const TSData& series, TSPaper& paper);
    void DrawPlotRun(const std::vector<TSPlotPoint>& run, TSPaper& paper);
    void ProjectToPage(long double x, long double y, long double z, long double& X, long double& Y) const;

    // Mouse mapping on the flat view; a side outside 0..3 throws "Axis Index Error".
    void PixelToValue(int px, int py, int32_t side, long double& xValue, long double& yValue,
                      TSPaper& paper);
    void ZoomToRect(int px1, int py1, int px2, int py2, int32_t side, TSPaper& paper);

    int32_t AxisCount = 12;
    TSViewRecord View;
    std::vector<TSAxis> Axes;
    TSLabels Labels;
    TSDataAnnotation Legend;
    bool LegendShown = true;
    long double FrameWidth = 90;
    long double FrameHeight = 70;
    long double FrameDepth = 50;
    TSBrush Brush;
    TListSData Series;

private:
    // The frame coordinates (0, 0 the frame's top-left corner, y downwards) of a pixel; false
    // when the paper holds no graph.
    bool PixelToFrame(int px, int py, TSPaper& paper, long double& x, long double& y) const;
    void ProjectBoxPoint(const TSVector3& p, long double& X, long double& Y) const
    {
        ProjectToPage(p.x, p.y, p.z, X, Y);
    }
};
