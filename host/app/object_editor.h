// Mouse editing of a window's drawing objects, in image coordinates (x = column, y = row; see
// ViewMapping). Pressing on an object selects it and drags it (a line by an end or as a whole,
// a region by its position); pressing on empty image selects nothing and, with the line or region
// tool, starts a new object. Ends and positions snap to pixel centres inside the image. Every
// change goes through the host model, which announces it to the plug-ins.
#pragma once

#include <QPointF>

class HostModel;

enum class EditTool { Select, Line, Region };

class ObjectEditor {
public:
    ObjectEditor(HostModel& model, int window);

    EditTool Tool() const { return tool_; }
    void SetTool(EditTool tool) { tool_ = tool; }

    // tolerance: how near (image pixels) a press must be to grab an object.
    void Press(QPointF point, double tolerance);
    void Move(QPointF point);
    void Release(QPointF point);
    bool Dragging() const { return drag_ != Drag::None; }
    // The line being drawn (not in the model until the button is released).
    bool Preview(QPointF& a, QPointF& b) const;

    enum class Part { None, End1, End2, Body, Region };
    // The topmost object near the point (-1: none) and the part that was hit.
    int HitTest(QPointF point, double tolerance, Part* part = nullptr) const;

    bool DeleteSelected();
    // The selected object when it is a line, else -1.
    int SelectedLine() const;
    bool SetSelectedLineWidth(float width);
    bool SetSelectedLineColor(int color);

private:
    enum class Drag { None, NewLine, End1, End2, Body, Region };
    QPointF Snapped(QPointF point) const;
    void SizeOfImage(int& cols, int& rows) const;

    HostModel& model_;
    int window_;
    EditTool tool_ = EditTool::Select;
    Drag drag_ = Drag::None;
    int object_ = -1;
    QPointF start_, current_;       // snapped: press point and latest point
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;  // the grabbed line's ends at the press
};
