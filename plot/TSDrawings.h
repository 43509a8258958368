// Drawing primitives of the plotting library (a polyline with its pen and fill, plus child
// primitives) and the catalogue of the 18 point marks. Errors are thrown as the message text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/TSPen.h"

struct TXY {
    TXY() = default;
    TXY(long double x_, long double y_, long double z_) : x(x_), y(y_), z(z_) {}
    long double x = 0;
    long double y = 0;
    long double z = 0;  // looked up in the pen's gradation
};

class TSDrawings {
public:
    void AddPoint(const TXY& p) { Points.push_back(p); }
    void ClearPoints() { Points.clear(); }
    int32_t GetPointCount() const { return static_cast<int32_t>(Points.size()); }
    TXY& GetPoint(int32_t i);

    void AddChild(const TSDrawings& child) { Children.push_back(child); }
    void ClearChildren() { Children.clear(); }
    int32_t GetChildCount() const { return static_cast<int32_t>(Children.size()); }
    TSDrawings& GetChild(int32_t i);

    // This node's pen and every descendant's, depth first.
    void SetPenRecursive(const TSPen& pen);
    // Bounds of all points of the tree, always containing (0, 0).
    void GetBounds(long double& minX, long double& minY, long double& maxX,
                   long double& maxY) const;

    std::vector<TXY> Points;
    TSPen Pen;
    TSBrush Brush;
    std::vector<TSDrawings> Children;
};

class TSMarks {
public:
    int32_t GetMarkCount() const { return 18; }
    // "" outside 0..17.
    std::string GetMarkName(int32_t kind) const;
    // Throws "undefined Mark type" outside 0..17.
    TSDrawings MakeMark(int32_t kind, long double cx, long double cy, long double size) const;
};
