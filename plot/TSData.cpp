/*
 * Numbers series from one process-wide atomic counter, derives a new series' name, pen colour and
 * mark kind from its number, and reads points back as the range of one coordinate or as an x, y,
 * z, w plot point. The mark drawn for a point is a sample kept in the label. That sample is a
 * snapshot: assigning Pen, MarkKind, MarkSize or MarkFilled directly leaves it as it was until
 * UpdateMarkSample runs again.
 */
#include "plot/TSData.h"

#include <atomic>

#include "plot/TSDrawings.h"
#include "vq_lib/vq_lib_string.h"

namespace {
std::atomic<int32_t> g_seriesCounter{0};
}

int32_t GetSeriesCounter() { return g_seriesCounter.load(); }

TSData::TSData()
{
    const int32_t counter = g_seriesCounter.fetch_add(1);
    Name = "Data_" + LongToString(counter);
    ApplyDefaultStyle(counter);
}

void TSData::ApplyDefaultStyle(int32_t counter)
{
    // Unsigned, so both remainders stay in range even for a negative counter. Counter 30 gives
    // colour 1 and mark kind 12.
    const uint32_t n = static_cast<uint32_t>(counter);
    Pen.Color = TIndexColors().GetColor(n % 29u);
    MarkKind = static_cast<int32_t>(n % 18u);
    MarkFilled = false;
    MarkSize = 1.0L;
    UpdateMarkSample();
}

void TSData::UpdateMarkSample()
{
    Label.Brush.Filled = false;
    Label.Pen.Visible = false;
    // The old sample goes first, because the code below styles child 0 and that must be the new
    // mark.
    Label.Frame.ClearChildren();
    Label.Frame.AddChild(TSMarks().MakeMark(MarkKind, 0, 0, MarkSize));
    TSPen pen;
    pen.Color = Pen.Color;
    pen.Width = Pen.Width;
    pen.Visible = true;
    Label.Frame.SetPenRecursive(pen);
    TSDrawings& sample = Label.Frame.GetChild(0);
    if (MarkFilled) sample.Brush.Color = Pen.Color;
    else sample.Brush.Color.SetRGB(255, 255, 255);
    sample.Brush.Filled = true;
}

void TSData::SetMarkKind(int32_t k)
{
    // A negative kind is stored as it is; 20 is stored as 2.
    MarkKind = k;
    if (k >= 0) {
        MarkKind = k % 18;
        UpdateMarkSample();
    } else {
        Label.Frame.ClearChildren();
    }
}

void TSData::GetRange(int c, long double& min, long double& max) const
{
    min = max = 0;
    if (empty()) return;
    // Starting from the first point keeps 0 out of the range of, say, 5..9. A point lacking
    // coordinate c throws std::out_of_range.
    min = max = front().Coordinates.at(static_cast<size_t>(c));
    for (const TSPoint& p : *this) {
        const long double v = p.Coordinates.at(static_cast<size_t>(c));
        if (v < min) min = v;
        if (v > max) max = v;
    }
}

TSPlotPoint TSData::GetPlotPoint(int i) const
{
    const TSPoint& p = at(static_cast<size_t>(i));
    const std::vector<long double>& c = p.Coordinates;
    const int n = static_cast<int>(c.size());
    TSPlotPoint r;
    if (n == 0) throw "no data";
    if (n == 1) {
        // A lone value is y, with the point's index as x.
        r.x = i;
        r.y = c[0];
        r.z = DefaultZ;
        r.w = ValueIndex == 0 ? c[0] : 0;
    } else if (n == 2) {
        r.x = c[0];
        r.y = c[1];
        r.z = DefaultZ;
        r.w = (ValueIndex == 0 || ValueIndex == 1) ? c[static_cast<size_t>(ValueIndex)] : 0;
    } else {
        r.x = c[0];
        r.y = c[1];
        r.z = c[2];
        r.w = (ValueIndex >= 0 && ValueIndex < n) ? c[static_cast<size_t>(ValueIndex)] : 0;
    }
    return r;
}
