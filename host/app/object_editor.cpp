/*
 * Turns mouse input in image coordinates into changes of one window's objects in the model. A drag
 * runs from Press, which picks the object and the kind of drag, through Move to Release, which
 * ends it. Existing objects and new regions change in the model during the drag, whereas a new
 * line exists only as start_ and current_ until Release adds it. Objects and the selection are
 * read from the model at each use; the editor itself keeps just the tool and the state of the
 * drag.
 */
#include "host/app/object_editor.h"

#include "host/app/image_files.h"
#include "host/app/view_mapping.h"
#include "host/host_model.h"

#include <algorithm>
#include <cmath>

namespace {

// Projects p onto the line through a and b; t is the position along it, limited to 0..1 so that
// beyond an end the distance to that end counts. For p (5,4), a (0,0), b (2,0), t is 10/4 = 2.5,
// limited to 1, and the distance is hypot(3,4) = 5. A segment of zero length gives the distance to
// a.
double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

double Distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

}  // namespace

ObjectEditor::ObjectEditor(HostModel& model, int window) : model_(model), window_(window) {}

void ObjectEditor::SizeOfImage(int& cols, int& rows) const
{
    const auto image = model_.GetImage(window_, DisplayedFrameOf(model_, window_));
    cols = image->GetColSize();
    rows = image->GetRowSize();
}

QPointF ObjectEditor::Snapped(QPointF point) const
{
    int cols = 0, rows = 0;
    SizeOfImage(cols, rows);
    return ViewMapping(cols, rows, 1).Snap(point);
}

// Returns the first object in the test order that lies within reach, not the nearest one. Testing
// the selected object first lets the user grab it even where others cover it. Without a hit the
// result is -1 and the part is None; part may be null.
int ObjectEditor::HitTest(QPointF point, double tolerance, Part* part) const
{
    const auto objects = model_.GetObjects(window_);
    const int count = static_cast<int>(objects.size());
    const int selected = model_.GetSelectedObject(window_);
    // The selected object first, then from the top (last drawn) down.
    std::vector<int> order;
    if (selected >= 0 && selected < count) order.push_back(selected);
    for (int i = count - 1; i >= 0; --i)
        if (i != selected) order.push_back(i);
    Part found = Part::None;
    int hit = -1;
    for (int i : order) {
        const HostObject& o = objects[static_cast<size_t>(i)];
        const QPointF a(o.x1, o.y1), b(o.x2, o.y2);
        const double d1 = Distance(point, a), d2 = Distance(point, b);
        if (o.type == HostObject::Line) {
            // Half the width is added so that a thick line can be grabbed anywhere on its stroke:
            // width 6 with tolerance 3 reaches 6 pixels from the axis.
            const double reach = tolerance + o.width / 2;
            // The ends are tested before the body, since points near an end also lie near the
            // segment. At equal distance the first end wins.
            if (std::min(d1, d2) <= reach) found = d1 <= d2 ? Part::End1 : Part::End2;
            else if (DistanceToSegment(point, a, b) <= reach) found = Part::Body;
        } else if (d1 <= tolerance + 1) {
            found = Part::Region;
        }
        if (found != Part::None) {
            hit = i;
            break;
        }
    }
    if (part) *part = found;
    return hit;
}

// An object under the pointer takes precedence over the drawing tool; a tool draws only where
// nothing is hit. The hit test uses the exact point, the drag the snapped one.
void ObjectEditor::Press(QPointF point, double tolerance)
{
    drag_ = Drag::None;
    object_ = -1;
    start_ = current_ = Snapped(point);
    Part part = Part::None;
    const int hit = HitTest(point, tolerance, &part);
    if (hit >= 0) {
        model_.SetSelectedObject(window_, hit);
        object_ = hit;
        const auto objects = model_.GetObjects(window_);
        const HostObject& o = objects[static_cast<size_t>(hit)];
        // The ends as they were at the press. Move computes from these, so rounding does not add
        // up over a long drag.
        x1_ = o.x1, y1_ = o.y1, x2_ = o.x2, y2_ = o.y2;
        drag_ = part == Part::End1 ? Drag::End1 : part == Part::End2 ? Drag::End2 : part == Part::Body ? Drag::Body : Drag::Region;
        return;
    }
    model_.SetSelectedObject(window_, -1);
    int cols = 0, rows = 0;
    SizeOfImage(cols, rows);
    if (cols <= 0 || rows <= 0) return;
    if (tool_ == EditTool::Line) {
        drag_ = Drag::NewLine;
    } else if (tool_ == EditTool::Region) {
        // A region is added at once and then dragged like an existing one. If the model refuses
        // with a negative index, no drag begins.
        object_ = model_.AddRegion(window_, static_cast<float>(start_.x()), static_cast<float>(start_.y()));
        if (object_ >= 0) {
            model_.SetSelectedObject(window_, object_);
            drag_ = Drag::Region;
        }
    }
}

void ObjectEditor::Move(QPointF point)
{
    if (drag_ == Drag::None) return;
    const QPointF p = Snapped(point);
    // Movement within the same snapped position causes no model call.
    if (p == current_) return;
    current_ = p;
    const auto fx = [](double v) { return static_cast<float>(v); };
    switch (drag_) {
    case Drag::NewLine:
        // Nothing goes to the model yet; Preview supplies the line to be drawn meanwhile.
        break;
    case Drag::End1:
        model_.MoveLine(window_, object_, fx(p.x()), fx(p.y()), x2_, y2_);
        break;
    case Drag::End2:
        model_.MoveLine(window_, object_, x1_, y1_, fx(p.x()), fx(p.y()));
        break;
    case Drag::Body: {
        // Whole pixels, never taking an end further out of the image (a plug-in may have set
        // ends outside it).
        int cols = 0, rows = 0;
        SizeOfImage(cols, rows);
        // The range from lo to hi contains 0, so standing still is allowed even for a line that
        // lies partly outside. With ends 2 and 5 in a size of 10 the shift is limited to -2..4: a
        // shift of 7 becomes 4 and the ends land on 6 and 9. With ends -3 and 5 it is 0..4.
        auto limit = [](double d, float a, float b, int size) {
            const double lo = std::min(0.0, -static_cast<double>(std::min(a, b)));
            const double hi = std::max(0.0, (size - 1) - static_cast<double>(std::max(a, b)));
            return std::clamp(d, lo, hi);
        };
        const double dx = limit(p.x() - start_.x(), x1_, x2_, cols);
        const double dy = limit(p.y() - start_.y(), y1_, y2_, rows);
        // Both ends get the same shift, which keeps the line's length and direction.
        model_.MoveLine(window_, object_, fx(x1_ + dx), fx(y1_ + dy), fx(x2_ + dx), fx(y2_ + dy));
        break;
    }
    case Drag::Region:
        model_.MoveRegion(window_, object_, fx(p.x()), fx(p.y()));
        break;
    case Drag::None:
        break;
    }
}

// Applies the last point through Move first, since the button may come up at a position no move
// reported. A new line whose ends coincide, as after a plain click, is not added.
void ObjectEditor::Release(QPointF point)
{
    Move(point);
    if (drag_ == Drag::NewLine && current_ != start_) {
        const int line = model_.AddLine(window_, static_cast<float>(start_.x()), static_cast<float>(start_.y()),
                                        static_cast<float>(current_.x()), static_cast<float>(current_.y()));
        if (line >= 0) model_.SetSelectedObject(window_, line);
    }
    drag_ = Drag::None;
    object_ = -1;
}

// Answers true only while a new line is being drawn; otherwise a and b are left as they were.
bool ObjectEditor::Preview(QPointF& a, QPointF& b) const
{
    if (drag_ != Drag::NewLine) return false;
    a = start_;
    b = current_;
    return true;
}

bool ObjectEditor::DeleteSelected()
{
    const int selected = model_.GetSelectedObject(window_);
    return selected >= 0 && model_.DeleteObject(window_, selected);
}

// Checks the range and the type, so a selected region gives -1 and callers may use any other
// result as an index into the objects.
int ObjectEditor::SelectedLine() const
{
    const int selected = model_.GetSelectedObject(window_);
    const auto objects = model_.GetObjects(window_);
    return selected >= 0 && selected < static_cast<int>(objects.size()) &&
                   objects[static_cast<size_t>(selected)].type == HostObject::Line
               ? selected
               : -1;
}

bool ObjectEditor::SetSelectedLineWidth(float width)
{
    const int line = SelectedLine();
    return line >= 0 && model_.SetLineWidth(window_, line, width);
}

bool ObjectEditor::SetSelectedLineColor(int color)
{
    const int line = SelectedLine();
    return line >= 0 && model_.SetLineColor(window_, line, color);
}
