/*
 * Builds the point marks from a table of angles and walks trees of drawings to set pens or collect
 * bounds. A mark is made by stepping around a circle about its centre and joining the rim points,
 * linking them to the centre, or both. MakeMark returns the tree by value with default pens and
 * brushes, so styling is the caller's job, for instance through SetPenRecursive.
 */
#include "plot/TSDrawings.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Angles are in radians: start is the first rim point's direction and step the turn to the next.
// An outline joins the rim points, spokes run from the centre to them.
struct MarkShape {
    const char* name;
    double step;
    double start;
    bool outline;
    bool spokes;
};

// Kind 7 (two diamonds) is built separately; its row is only its name.
const MarkShape kMarks[18] = {
    {"Diamond", kPi / 2, 0, true, false},
    {"Triangle", 2 * kPi / 3, kPi / 2, true, false},
    {"Square", kPi / 2, kPi / 4, true, false},
    {"Circle", kPi / 16, 3 * kPi / 2, true, false},
    {"InvertedTriangle", 2 * kPi / 3, 3 * kPi / 2, true, false},
    {"Pentagon", 2 * kPi / 5, kPi / 2, true, false},
    {"Hexagon", kPi / 3, kPi / 2, true, false},
    {"DoubleCircle", 0, 0, false, false},
    {"Cross", kPi / 2, 0, false, true},
    {"TrianglarCross", 2 * kPi / 3, kPi / 2, false, true},
    {"CrossII", kPi / 2, kPi / 4, false, true},
    {"PentagonalCross", 2 * kPi / 5, kPi / 2, false, true},
    {"HexagonalCross", kPi / 3, kPi / 2, false, true},
    {"CrossInDiamond", kPi / 2, 0, true, true},
    {"CrossInTriangle", 2 * kPi / 3, kPi / 2, true, true},
    {"CrossInSquare", kPi / 2, kPi / 4, true, true},
    {"CrossInPentagon", 2 * kPi / 5, kPi / 2, true, true},
    {"CrossInHexagon", kPi / 3, kPi / 2, true, true},
};

}  // namespace

TXY& TSDrawings::GetPoint(int32_t i)
{
    // The returned reference lasts until Points is resized, as adding a point may move the
    // storage.
    if (i < 0 || static_cast<size_t>(i) >= Points.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return Points[static_cast<size_t>(i)];
}

TSDrawings& TSDrawings::GetChild(int32_t i)
{
    // Adding a child can likewise invalidate references obtained earlier.
    if (i < 0 || static_cast<size_t>(i) >= Children.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return Children[static_cast<size_t>(i)];
}

void TSDrawings::SetPenRecursive(const TSPen& pen)
{
    Pen = pen;
    for (TSDrawings& child : Children) child.SetPenRecursive(pen);
}

void TSDrawings::GetBounds(long double& minX, long double& minY, long double& maxX,
                           long double& maxY) const
{
    // Points (2, 3) and (4, 5) give 0, 0, 4, 5, since the origin is the starting box.
    minX = minY = maxX = maxY = 0;
    // The four references are shared through the recursion, so a child widens the box found so far
    // instead of starting a new one.
    struct Walk {
        static void Run(const TSDrawings& d, long double& x0, long double& y0, long double& x1,
                        long double& y1)
        {
            for (const TXY& p : d.Points) {
                if (p.x < x0) x0 = p.x;
                if (p.y < y0) y0 = p.y;
                if (p.x > x1) x1 = p.x;
                if (p.y > y1) y1 = p.y;
            }
            for (const TSDrawings& c : d.Children) Run(c, x0, y0, x1, y1);
        }
    };
    Walk::Run(*this, minX, minY, maxX, maxY);
}

std::string TSMarks::GetMarkName(int32_t kind) const
{
    if (kind < 0 || kind >= 18) return "";
    return kMarks[kind].name;
}

TSDrawings TSMarks::MakeMark(int32_t kind, long double cx, long double cy, long double size) const
{
    if (kind < 0 || kind >= 18) throw "undefined Mark type";
    TSDrawings top;
    if (kind == 7) {
        // Kind 0 takes the table path, so this recursion is one level deep.
        top.AddChild(MakeMark(0, cx, cy, size));
        top.AddChild(MakeMark(0, cx, cy, 0.8L * size));
        return top;
    }
    const MarkShape& m = kMarks[kind];
    const long double s = m.step;
    const long double a0 = m.start;
    const long double twoPi = 2.0L * static_cast<long double>(kPi);
    TSDrawings spoke;
    // The slack of a fifth of a step admits the closing point when the summed angle lands just
    // past a full turn. A diamond thus gets five points, at 0, 90, 180, 270 and 360 degrees, the
    // last closing the outline on the first.
    for (long double a = 0; a <= twoPi + 0.2L * s; a += s) {
        const double angle = static_cast<double>(a0 + a);
        // Size is the radius, not the side: a square of size 1 has corners about 0.707 from the
        // centre along x and y.
        const TXY rim(cx + size * std::cos(angle), cy + size * std::sin(angle), 0);
        if (m.outline) top.AddPoint(rim);
        if (m.spokes) {
            spoke.AddPoint(TXY(cx, cy, 0));
            spoke.AddPoint(rim);
            top.AddChild(spoke);
        }
    }
    return top;
}
