/*
 * Computes ranges, tick steps, tick values and edge positions, then draws axes, series, legend and
 * the collected labels in that order. A series point is clipped in data units, mapped to
 * millimetres from the box centre, then projected to the page, where y runs downwards. Clipping
 * and mapping read the global SeriesBoxes, which PrepareSeriesBoxes must have filled for the
 * series at hand. The mouse functions go the other way, from pixels to axis values, and zooming
 * writes the result back as fixed axis ranges.
 */
#include "plot/TSGraph.h"

#include <algorithm>
#include <cmath>

#include "plot/TSPaper.h"
#include "vq_lib/vq_lib_string.h"

// The vectors are empty until PrepareSeriesBoxes sizes them, so the clip and map functions must
// not be called earlier.
TSSeriesBoxes SeriesBoxes;

namespace {

// Index 3 reaches w, so loops to 3 handle position alone and loops to 4 carry the colouring value
// along.
long double& Component(TSPlotPoint& p, int k)
{
    switch (k) {
    case 0: return p.x;
    case 1: return p.y;
    case 2: return p.z;
    default: return p.w;
    }
}

long double Component(const TSPlotPoint& p, int k) { return Component(const_cast<TSPlotPoint&>(p), k); }

long double Coordinate(const TSVector3& v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }

// Calls f(v, t) for the tick values first, first + step, ... up to last that lie on the edge
// (t the fraction along it); values within a hundredth of a step of 0 become exactly 0. Nothing
// for an empty or unbounded range. The walk ends past the upper range end, and when adding the
// step no longer moves the value (deep zooms).
template <typename F>
void ForEachDrawnTick(const TSAxis& axis, const TSTick& tick, F f)
{
    // The difference keeps its sign, so fractions also work on a reversed axis: on 10..0 the value
    // 2 gives t = -8 / -10 = 0.8.
    const long double d = axis.Maximum - axis.Minimum;
    if (d == 0 || !std::isfinite(d)) return;
    // The slack keeps a tick at the range end that rounding has pushed slightly beyond it.
    const long double upper = std::max(axis.Minimum, axis.Maximum) + 0.001L * std::fabs(d);
    for (long double v = tick.First; v <= tick.Last && !(v > upper);) {
        // Without this, summing steps such as 0.1 could leave a tiny residue that would be printed
        // instead of 0. The walk continues from the corrected value.
        if (std::fabs(v) <= 0.01L * tick.Step) v = 0;
        const long double t = (v - axis.Minimum) / d;
        // First usually lies before the axis start, so early values are skipped here rather than
        // ending the walk.
        if (t >= -0.001L && t <= 1.001L) f(v, t);
        const long double next = v + tick.Step;
        // A zero, negative or undefined step also stops here, after one value.
        if (!(next > v)) break;
        v = next;
    }
}

}  // namespace

// ---- clipping and mapping on the series boxes ---------------------------------------------

bool IsInsideClipBox(const TSPlotPoint& p)
{
    for (int k = 0; k < 3; ++k) {
        const long double v = Component(p, k);
        // Written as a negated test so that an undefined coordinate counts as outside. The bounds
        // themselves are inside. Depth is tested too: a two-coordinate point whose DefaultZ lies
        // outside its z axis range is not shown.
        if (!(SeriesBoxes.ClipMin[k] <= v && v <= SeriesBoxes.ClipMax[k])) return false;
    }
    return true;
}

TSPlotPoint ClipCrossing(const TSPlotPoint& a, const TSPlotPoint& b)
{
    TSPlotPoint d;
    // Includes w, so the crossing point gets an interpolated colouring value as well.
    for (int k = 0; k < 4; ++k) Component(d, k) = Component(b, k) - Component(a, k);
    if (d.x == 0 && d.y == 0 && d.z == 0) return a;
    bool found = false;
    long double tMin = 0;
    // The smallest fraction within 0..1 over the planes wins. With a.x = 8, b.x = 12 and a clip
    // range of 0..10, the planes give -2 and 0.5; the first is rejected and the crossing lies at x
    // = 10.
    for (int k = 0; k < 3; ++k) {
        const long double dk = Component(d, k);
        if (dk == 0) continue;
        for (long double plane : {SeriesBoxes.ClipMin[k], SeriesBoxes.ClipMax[k]}) {
            const long double t = (plane - Component(a, k)) / dk;
            if (t >= 0 && t <= 1 && (!found || t < tMin)) {
                tMin = t;
                found = true;
            }
        }
    }
    if (!found) throw "no cross point";
    TSPlotPoint r;
    for (int k = 0; k < 4; ++k) Component(r, k) = Component(a, k) + tMin * Component(d, k);
    return r;
}

TSPlotPoint MapToView(const TSPlotPoint& p)
{
    // The copy carries w through unchanged, still in data units.
    TSPlotPoint v = p;
    for (int k = 0; k < 3; ++k) {
        const long double lo = SeriesBoxes.DataMin[k], hi = SeriesBoxes.DataMax[k];
        if (hi - lo == 0) {
            Component(v, k) = hi;
        } else {
            // With data 0..10 and view -45..45, the value 7.5 gives t = 0.75 and 22.5 mm. On a
            // reversed axis, 10..0, it gives t = 0.25 and -22.5 mm.
            const long double t = (Component(p, k) - lo) / (hi - lo);
            Component(v, k) = SeriesBoxes.ViewMin[k] + (SeriesBoxes.ViewMax[k] - SeriesBoxes.ViewMin[k]) * t;
        }
    }
    return v;
}

// ---- the graph ---------------------------------------------------------------------------

TSGraph::TSGraph() : Axes(12)
{
    // Axes 0, 1 and 8 lead the x, y and z directions; the other edges of a direction follow their
    // leader, whose settings SyncAxis copies at drawing time.
    Axes[0].Visible = Axes[1].Visible = true;
    for (int k : {2, 4, 6}) Axes[k].FollowedAxis = 0;
    for (int k : {3, 5, 7}) Axes[k].FollowedAxis = 1;
    for (int k : {9, 10, 11}) Axes[k].FollowedAxis = 8;
}

TSAxis& TSGraph::MainAxis(int32_t side)
{
    if (side < 0 || side > 3) throw "index Error";
    // Even slots below 8 are the edges along x, in the order of the table in LayoutAxes.
    return Axes[static_cast<size_t>(2 * side)];
}

TSAxis& TSGraph::SecondAxis(int32_t side)
{
    if (side < 0 || side > 3) throw "index Error";
    // Odd slots below 8 are the edges along y.
    return Axes[static_cast<size_t>(2 * side + 1)];
}

TSAxis& TSGraph::ThirdAxis(int32_t side)
{
    if (side < 0 || side > 3) throw "index Error";
    // Slots 8 to 11 are the edges along z.
    return Axes[static_cast<size_t>(8 + side)];
}

void TSGraph::LayoutAxes()
{
    // Edges are placed relative to the box centre, so moving the view needs no new layout.
    const long double hx = FrameWidth / 2, hy = FrameHeight / 2, hz = FrameDepth / 2;
    struct Edge {
        long double x0, y0, z0, x1, y1, z1, tx, ty;
    };
    // The row order is what the side accessors and the followers set in the constructor rely on. A
    // row holds both ends and the outward tick direction. With a 90 x 70 x 50 frame, axis 0 runs
    // from (-45, -35, -25) to (45, -35, -25) with ticks pointing down.
    const Edge edges[12] = {
        {-hx, -hy, -hz, hx, -hy, -hz, 0, -1}, {-hx, -hy, -hz, -hx, hy, -hz, -1, 0},
        {-hx, hy, -hz, hx, hy, -hz, 0, 1},    {hx, -hy, -hz, hx, hy, -hz, 1, 0},
        {-hx, -hy, hz, hx, -hy, hz, 0, -1},   {-hx, -hy, hz, -hx, hy, hz, -1, 0},
        {-hx, hy, hz, hx, hy, hz, 0, 1},      {hx, -hy, hz, hx, hy, hz, 1, 0},
        {-hx, -hy, -hz, -hx, -hy, hz, -1, 0}, {hx, -hy, -hz, hx, -hy, hz, 1, 0},
        {-hx, hy, -hz, -hx, hy, hz, -1, 0},   {hx, hy, -hz, hx, hy, hz, 1, 0},
    };
    for (size_t k = 0; k < Axes.size() && k < 12; ++k) {
        const Edge& e = edges[k];
        Axes[k].SetEnds(e.x0, e.y0, e.z0, e.x1, e.y1, e.z1);
        Axes[k].SetTickDirection(e.tx, e.ty, 0);
    }
}

void TSGraph::AutoRange()
{
    for (int32_t k = 0; k < AxisCount && k < static_cast<int32_t>(Axes.size()); ++k) {
        TSAxis& axis = Axes[static_cast<size_t>(k)];
        if (!axis.Visible || !axis.AutoRange) continue;
        bool found = false;
        // Starting values that real data replaces; if no series uses the axis they are discarded
        // below.
        long double lo = 1e50L, hi = -1e50L;
        for (int d = 0; d < 3; ++d)
            for (const TSData& s : Series) {
                // One axis may collect different coordinates, such as the x of one series and the
                // y of another.
                const int32_t index = d == 0 ? s.XAxisIndex : (d == 1 ? s.YAxisIndex : s.ZAxisIndex);
                if (!s.Visible || index != k) continue;
                // A visible but empty series counts too, and GetRange gives it 0..0; alone on the
                // axis it leads to -0.5..0.5.
                found = true;
                long double smin, smax;
                s.GetRange(d, smin, smax);
                if (smin < lo) lo = smin;
                if (smax > hi) hi = smax;
            }
        const long double span = hi - lo;
        // Data 0..10 is widened to -0.5..10.5, while data that is constantly 3 gets 2.5..3.5, so
        // the range never collapses for ordinary values.
        if (span != 0) {
            hi = hi + 0.05L * span;
            lo = lo - 0.05L * span;
        } else {
            hi = hi + 0.5L;
            lo = lo - 0.5L;
        }
        if (found) {
            axis.Minimum = lo;
            axis.Maximum = hi;
        } else {
            axis.Minimum = -1;
            axis.Maximum = 10;
        }
        // Swapped last, as the margins above assume lo <= hi. A Minimum above the Maximum is how
        // the rest of the code recognises a reversed axis.
        if (axis.Flip) std::swap(axis.Minimum, axis.Maximum);
    }
}

void TSGraph::Prepare()
{
    // The order matters: steps are chosen from the ranges, and tick values from ranges and steps.
    AutoRange();
    AutoSteps();
    TickRanges();
    LayoutAxes();
}

void TSGraph::Draw(TSPaper& paper)
{
    Prepare();
    // Numerals and titles are appended during drawing, so those of the previous pass would
    // otherwise pile up.
    Labels.clear();
    paper.SetBrush(Brush);
    DrawAxisLines(paper);
    // Must come before the series: SyncAxis copies the leader's range into visible followers here,
    // and the series boxes read those ranges.
    DrawAxes(paper);
    DrawSeries(paper);
    if (LegendShown) Legend.Draw(paper, *this, Series);
    // Drawn last, so numerals and titles lie over the lines and marks.
    Labels.Draw(paper);
}

void TSGraph::ProjectToPage(long double x, long double y, long double, long double& X, long double& Y) const
{
    // Depth is ignored in this flat view. With the centre at (70, 50), the box point (45, -35)
    // lands on page point (115, 85).
    X = View.CentreX + x;
    Y = View.CentreY - y;
}

// ---- axes and ticks ----------------------------------------------------------------------

void TSGraph::AutoStep(int32_t index)
{
    TSAxis& axis = Axes.at(static_cast<size_t>(index));
    long double r = axis.Maximum - axis.Minimum;
    if (r < 0) r = -r;
    if (!std::isfinite(r)) return;  // a range over infinite or undefined values keeps its steps
    if (r == 0) {
        axis.Ticks.Major.Step = 1.0L;
        axis.Ticks.Minor.Step = 0.5L;
        return;
    }
    // The range is split into a power of ten and a factor m of about 1 to 10. A range of 11 gives
    // e = 1, p = 10, m = 1.1 and so steps 5 and 1; a range of 0.03 gives e = -2, m = 3 and steps
    // 0.01 and 0.002.
    const int e = static_cast<int>(std::floor(std::log10(static_cast<double>(r))));
    const long double p = std::pow(10.0L, e);
    const long double m = r / p;
    long double major, minor;
    // These limits keep an axis at roughly two to seven major intervals.
    if (m <= 2) {
        major = 0.5L;
        minor = 0.1L;
    } else if (m <= 5) {
        major = 1;
        minor = 0.2L;
    } else if (m <= 7) {
        major = 1;
        minor = 0.5L;
    } else {
        major = 2;
        minor = 1;
    }
    axis.Ticks.Major.Step = major * p;
    axis.Ticks.Minor.Step = minor * p;
}

void TSGraph::AutoSteps()
{
    for (size_t k = 0; k < Axes.size(); ++k) {
        if (!Axes[k].Ticks.AutoStep) continue;
        try {
            AutoStep(static_cast<int32_t>(k));
        } catch (...) {
            // a failing axis keeps its steps; the others go on
        }
    }
}

void TSGraph::TickRange(int32_t index)
{
    try {
        TSAxis& axis = Axes.at(static_cast<size_t>(index));
        TSTicks& t = axis.Ticks;
        const long double d = axis.Maximum - axis.Minimum;
        if (d == 0) {
            for (TSTick* tick : {&t.Major, &t.Minor}) {
                tick->First = axis.Minimum;
                tick->Last = axis.Maximum;
            }
            return;
        }
        // Multiplying by the sign mirrors a reversed axis onto an ascending one, so the same floor
        // formula rounds outwards for both.
        const long double sign = d < 0 ? -1 : 1;
        // Steps that are zero, or so fine that they would give more than 50 major or 100 minor
        // intervals, are replaced even when the axis has automatic steps switched off. The zero
        // tests come first to keep the divisions valid.
        if (t.Major.Step == 0 || t.Minor.Step == 0 || std::fabs(d) / t.Major.Step > 50 ||
            std::fabs(d) / t.Minor.Step > 100)
            AutoStep(index);
        for (TSTick* tick : {&t.Major, &t.Minor}) {
            const long double s = tick->Step;
            // For -0.5..10.5 with step 5, a = -1 and b = 2, so the ticks run from -5 to 15;
            // ForEachDrawnTick later drops those off the edge and leaves 0, 5 and 10.
            const long double a = std::floor(sign * axis.Minimum / s);
            const long double b = std::floor(sign * axis.Maximum / s);
            tick->First = sign * a * s;
            tick->Last = sign * (b + 1) * s;
        }
        // ForEachDrawnTick walks upwards, so a reversed axis needs its ends exchanged: 10..0 with
        // step 2 gives First 10 and Last -2, which become -2 and 10.
        if (t.Major.Last <= t.Major.First)
            for (TSTick* tick : {&t.Major, &t.Minor}) std::swap(tick->First, tick->Last);
    } catch (...) {
        // tick values of a failing axis stay as they were
    }
}

void TSGraph::TickRanges()
{
    for (size_t k = 0; k < Axes.size(); ++k) TickRange(static_cast<int32_t>(k));
}

void TSGraph::SyncAxis(TSAxis& axis)
{
    const int32_t f = axis.FollowedAxis;
    // An index outside the axes means that this axis follows none.
    if (f < 0 || f >= static_cast<int32_t>(Axes.size())) return;
    const TSAxis& followed = Axes[static_cast<size_t>(f)];
    if (&followed == &axis) return;
    axis.Pen = followed.Pen;
    // Brings the computed First and Last along with the steps, so they match the range copied
    // below. Title, position and visibility stay the follower's own. A chain is not resolved; in
    // the default setup leaders have lower indices and are handled first.
    axis.Ticks = followed.Ticks;
    axis.Minimum = followed.Minimum;
    axis.Maximum = followed.Maximum;
}

void TSGraph::DrawAxisLines(TSPaper& paper)
{
    for (const TSAxis& axis : Axes) {
        if (!axis.Visible) continue;
        std::vector<TXY> points(2);
        ProjectBoxPoint(axis.Start, points[0].x, points[0].y);
        ProjectBoxPoint(axis.End, points[1].x, points[1].y);
        paper.SetPen(axis.Pen);
        paper.Draw(points);
    }
}

void TSGraph::DrawTicks(TSPaper& paper, const TSAxis& axis, const TSTick& tick)
{
    // The tick value itself is not needed here, just its fraction along the edge. Tick lengths are
    // in box millimetres along the outward direction.
    ForEachDrawnTick(axis, tick, [&](long double, long double t) {
        const TSVector3 a = axis.PointAt(t);
        const TSVector3 b{a.x + tick.Length * axis.TickDirection.x, a.y + tick.Length * axis.TickDirection.y,
                          a.z + tick.Length * axis.TickDirection.z};
        std::vector<TXY> points(2);
        ProjectBoxPoint(a, points[0].x, points[0].y);
        ProjectBoxPoint(b, points[1].x, points[1].y);
        paper.SetPen(tick.Pen);
        paper.Draw(points);
    });
}

void TSGraph::DrawNumerals(TSPaper& paper, const TSAxis& axis)
{
    const long double dist = axis.Ticks.NumeralDistance;
    ForEachDrawnTick(axis, axis.Ticks.Major, [&](long double v, long double t) {
        const TSVector3 a = axis.PointAt(t);
        const TSVector3 q{a.x + dist * axis.TickDirection.x, a.y + dist * axis.TickDirection.y,
                          a.z + dist * axis.TickDirection.z};
        TSLabel numeral;
        numeral.Layout(paper, LongDoubleToString(v));
        ProjectBoxPoint(q, numeral.X, numeral.Y);
        numeral.AutoSize = true;
        numeral.Brush.Filled = false;
        // Queued rather than drawn, so that Draw can put the numerals on top of everything else.
        Labels.Add(numeral);
    });
}

void TSGraph::DrawAxisTitle(TSPaper&, const TSAxis& axis)
{
    // The title is pushed from the edge's midpoint away from the box centre by TitleDistance.
    const TSVector3 m{(axis.Start.x + axis.End.x) / 2, (axis.Start.y + axis.End.y) / 2,
                      (axis.Start.z + axis.End.z) / 2};
    const long double r = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
    // An edge through the box centre has no outward direction; its title would sit on the centre.
    const TSVector3 u = r == 0 ? TSVector3{} : TSVector3{m.x / r, m.y / r, m.z / r};
    const TSVector3 p{m.x + axis.TitleDistance * u.x, m.y + axis.TitleDistance * u.y,
                      m.z + axis.TitleDistance * u.z};
    long double px, py, cx, cy;
    ProjectBoxPoint(p, px, py);
    ProjectBoxPoint(TSVector3{}, cx, cy);
    // dy is reversed because page y runs downwards, which makes the angle below counted the usual
    // way, anticlockwise from x.
    const long double dx = px - cx, dy = cy - py;
    // Depth is lost in the projection, so a midpoint displaced in depth alone has no direction on
    // the page and its title is left out.
    if (dx == 0 && dy == 0) return;
    // The left edge points to 180 degrees and gets a title angle of 90. The bottom edge gives -90
    // - 90 = -180, becomes 180, and is then turned to 360, which reads upright.
    long double angle = std::atan2(dy, dx) * (1.0L / static_cast<long double>(M_PI)) * 180 - 90;
    if (angle < 0) angle += 360;
    if (angle > 145 && angle < 225) angle += 180;  // never upside down
    // A copy is placed, leaving the axis's own title untouched for the next drawing.
    TSLabel title = axis.Title;
    title.X = px;
    title.Y = py;
    title.Angle = angle;
    Labels.Add(title);
}

void TSGraph::DrawAxes(TSPaper& paper)
{
    for (TSAxis& axis : Axes) {
        if (!axis.Visible || !axis.Ticks.Shown) continue;
        // Must precede the tick calls, which read the copied steps and range. Hidden axes, and
        // those without ticks, are not synchronised.
        SyncAxis(axis);
        DrawTicks(paper, axis, axis.Ticks.Minor);
        // After the minor ticks, so a major tick covers the minor one at the same value.
        DrawTicks(paper, axis, axis.Ticks.Major);
        DrawNumerals(paper, axis);
        DrawAxisTitle(paper, axis);
    }
}

// ---- series ------------------------------------------------------------------------------

void TSGraph::DrawSeries(TSPaper& paper)
{
    int count = 0;
    for (const TSData& s : Series) {
        DrawOneSeries(s, paper);
        // Hidden and empty series count as well. The 224th is still drawn before the throw, which
        // also ends Draw before the legend and labels.
        if (++count >= 224) throw "SData Over flow";
    }
}

void TSGraph::DrawOneSeries(const TSData& series, TSPaper& paper)
{
    if (series.empty() || !series.Visible) return;
    // Has to come before the line and the marks, since both clip and map through the boxes of this
    // series.
    PrepareSeriesBoxes(series);
    if (series.size() >= 2) DrawSeriesLine(series, paper);
    DrawSeriesMarks(series, paper);
}

void TSGraph::PrepareSeriesBoxes(const TSData& series)
{
    TSSeriesBoxes& b = SeriesBoxes;
    // Gives the vectors their three elements; the code below assigns by index.
    for (auto* v : {&b.DataMin, &b.DataMax, &b.ClipMin, &b.ClipMax, &b.ViewMin, &b.ViewMax}) v->assign(3, 0);
    // An axis index outside the vector throws std::out_of_range.
    const TSAxis* a[3] = {&Axes.at(static_cast<size_t>(series.XAxisIndex)),
                          &Axes.at(static_cast<size_t>(series.YAxisIndex)),
                          &Axes.at(static_cast<size_t>(series.ZAxisIndex))};
    for (int k = 0; k < 3; ++k) {
        b.DataMin[k] = a[k]->Minimum;
        b.DataMax[k] = a[k]->Maximum;
        // Component k of the edge's ends is read, so XAxisIndex should name an edge along x. One
        // along y, such as axis 1, starts and ends at the same x and would flatten the series to
        // that position.
        b.ViewMin[k] = Coordinate(a[k]->Start, k);
        b.ViewMax[k] = Coordinate(a[k]->End, k);
        // The data box keeps the axis direction for mapping, while the clip box is put in
        // ascending order for the inside test: an axis 10..0 keeps DataMin 10 but clips to 0..10.
        if (b.DataMin[k] < b.DataMax[k]) {
            b.ClipMin[k] = b.DataMin[k];
            b.ClipMax[k] = b.DataMax[k];
        } else if (b.DataMin[k] == b.DataMax[k]) {
            // A range of zero width still needs room around its value: 3..3 clips to 2.5..3.5.
            b.ClipMin[k] = b.DataMin[k] - 0.5L;
            b.ClipMax[k] = b.DataMin[k] + 0.5L;
        } else {
            b.ClipMin[k] = b.DataMax[k];
            b.ClipMax[k] = b.DataMin[k];
        }
    }
}

void TSGraph::DrawSeriesLine(const TSData& series, TSPaper& paper)
{
    paper.SetPen(series.Pen);
    // Holds the current unbroken piece of line inside the clip box. For x values 2, 5, 12, 8 and a
    // clip range of 0..10, the pieces are 2, 5, 10 and then 10, 8. Two successive points outside
    // add nothing.
    std::vector<TSPlotPoint> run;
    bool inside = false;
    TSPlotPoint previous;
    for (size_t i = 0; i < series.size(); ++i) {
        const TSPlotPoint p = series.GetPlotPoint(static_cast<int>(i));
        const bool in = IsInsideClipBox(p);
        if (inside && in) {
            run.push_back(p);
        } else if (inside) {
            // The inside point goes first, because ClipCrossing measures from its first argument.
            run.push_back(ClipCrossing(previous, p));
            DrawPlotRun(run, paper);
            run.clear();
            inside = false;
        } else if (in) {
            // Entering the box swaps the arguments for the same reason. The first point of a
            // series has no predecessor and starts the piece by itself.
            if (i > 0) run.push_back(ClipCrossing(p, previous));
            run.push_back(p);
            inside = true;
        }
        previous = p;
    }
    // Draws the piece still open when the series ends inside; the run is empty if it ended
    // outside.
    DrawPlotRun(run, paper);
}

void TSGraph::DrawPlotRun(const std::vector<TSPlotPoint>& run, TSPaper& paper)
{
    TSDrawings line;
    for (const TSPlotPoint& p : run) {
        const TSPlotPoint v = MapToView(p);
        long double X, Y;
        ProjectToPage(v.x, v.y, v.z, X, Y);
        // The colouring value travels in the point's z, where the pen's gradation looks it up.
        line.AddPoint(TXY(X, Y, v.w));
    }
    // Uses the pen that DrawSeriesLine set on the paper; the pen of the local drawing plays no
    // part.
    paper.Draw(line.Points);
}

void TSGraph::DrawSeriesMarks(const TSData& series, TSPaper& paper)
{
    TSLabels marks;
    for (size_t i = 0; i < series.size(); ++i) {
        const TSPlotPoint p = series.GetPlotPoint(static_cast<int>(i));
        if (!IsInsideClipBox(p)) continue;
        const TSPlotPoint v = MapToView(p);
        // The label carries the mark sample, so a copy of it is placed at each visible point and
        // the series itself stays unchanged.
        TSLabel mark = series.Label;
        ProjectToPage(v.x, v.y, v.z, mark.X, mark.Y);
        mark.Brush.Filled = false;
        marks.Add(mark);
    }
    marks.Draw(paper);
}

// ---- legend ------------------------------------------------------------------------------

std::string TSDataAnnotation::MakeText(const TListSData& series) const
{
    // Prefix must leave one font element open, as the text ends by closing it. Hidden and empty
    // series get a line too.
    std::string lines;
    for (const TSData& s : series)
        lines += "<font color=\"#" + s.Pen.Color.GetHexText() + "\">" + s.GetName() + "</font><br>";
    return Prefix + lines + "</font>";
}

void TSDataAnnotation::Draw(TSPaper& paper, const TSGraph& graph, const TListSData& series)
{
    if (series.empty()) return;
    Label.Layout(paper, MakeText(series));
    Label.Brush.Color.SetRGB(255, 255, 255);
    Label.Brush.Filled = false;
    // Overwrites the label position at every drawing; switch AutoPosition off to place the legend
    // by hand. The default view and frame give (70 + 45, 50 - 35 + 10) = (115, 25).
    if (AutoPosition) {
        Label.X = graph.View.CentreX + graph.FrameWidth / 2;
        Label.Y = graph.View.CentreY - graph.FrameHeight / 2 + 10;
    }
    Label.Draw(paper);
}

// ---- mouse mapping -----------------------------------------------------------------------

bool TSGraph::PixelToFrame(int px, int py, TSPaper& paper, long double& x, long double& y) const
{
    // x and y hold page millimetres from here on, and keep them if false is returned.
    paper.PixelToPage(px, py, x, y);
    if (paper.Graphs.empty()) return false;
    const TSGraph& first = paper.Graphs.front();
    x = x - first.View.CentreX + FrameWidth / 2;
    y = y - first.View.CentreY + FrameHeight / 2;
    return true;
}

void TSGraph::PixelToValue(int px, int py, int32_t side, long double& xValue, long double& yValue, TSPaper& paper)
{
    if (side < 0 || side > 3) throw "Axis Index Error";
    long double x, y;
    // Without a graph on the paper both results keep the caller's values.
    if (!PixelToFrame(px, py, paper, x, y)) return;
    const TSAxis& M = MainAxis(side);
    const TSAxis& S = SecondAxis(side);
    xValue = x / FrameWidth * (M.Maximum - M.Minimum) + M.Minimum;
    // Frame y runs downwards, so the top edge yields the Maximum. With a height of 70 and an axis
    // 0..10, y = 17.5 gives -2.5 + 10 = 7.5.
    yValue = -y / FrameHeight * (S.Maximum - S.Minimum) + S.Maximum;
}

void TSGraph::ZoomToRect(int px1, int py1, int px2, int py2, int32_t side, TSPaper& paper)
{
    if (side < 0 || side > 3) throw "Axis Index Error";
    long double x1, y1, x2, y2;
    // Both corners are converted before an axis is touched, so a failure leaves the ranges as they
    // were.
    if (!PixelToFrame(px1, py1, paper, x1, y1) || !PixelToFrame(px2, py2, paper, x2, y2)) return;
    TSAxis& M = MainAxis(side);
    TSAxis& S = SecondAxis(side);
    // The old ranges are saved because the second assignment of each pair still needs them after
    // the first has overwritten its end.
    const long double mMin = M.Minimum, mMax = M.Maximum, sMin = S.Minimum, sMax = S.Maximum;
    // The first corner is taken as the upper left one; swapped corners produce reversed axes. On a
    // width of 90 and a range of 0..10, x1 = 18 and x2 = 45 zoom to 2..5.
    M.Minimum = x1 / FrameWidth * (mMax - mMin) + mMin;
    M.Maximum = x2 / FrameWidth * (mMax - mMin) + mMin;
    S.Minimum = -y2 / FrameHeight * (sMax - sMin) + sMax;
    S.Maximum = -y1 / FrameHeight * (sMax - sMin) + sMax;
    // Otherwise AutoRange would replace the zoomed range at the next drawing.
    M.AutoRange = false;
    S.AutoRange = false;
}
