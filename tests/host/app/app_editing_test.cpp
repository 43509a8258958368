// View geometry (data row 0 at the bottom) and editing drawing objects in image pixels.
#include "host/app/object_editor.h"
#include "host/app/view_mapping.h"
#include "host/host_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ViewMapping, TheBottomWidgetRowIsDataRowZero)
{
    const ViewMapping m(4, 3, 2);  // 4 columns, 3 rows, 2 screen pixels per image pixel
    EXPECT_EQ(m.WidgetSize(), QSize(8, 6));
    struct Case {
        QPointF widget;
        bool inside;
        int col, row;
    } cases[] = {
        {{0.1, 5.9}, true, 0, 0},   // bottom left
        {{7.9, 0.1}, true, 3, 2},   // top right
        {{3.0, 2.0}, true, 1, 1},
        {{-0.1, 3}, false, 0, 0},
        {{8.0, 3}, false, 0, 0},
        {{3, 6.0}, false, 0, 0},
        {{3, -0.01}, false, 0, 0},
    };
    for (const Case& c : cases) {
        int col = -1, row = -1;
        EXPECT_EQ(m.PixelAt(c.widget, col, row), c.inside) << c.widget.x() << "," << c.widget.y();
        if (c.inside) {
            EXPECT_EQ(col, c.col);
            EXPECT_EQ(row, c.row);
            // The pixel's centre in image coordinates is its column and row.
            EXPECT_EQ(m.Snap(m.ToImage(c.widget)), QPointF(c.col, c.row));
        }
    }
    // ToWidget and ToImage are inverse; a pixel centre is the middle of its screen square.
    EXPECT_EQ(m.ToWidget(QPointF(0, 0)), QPointF(1, 5));
    EXPECT_EQ(m.ToImage(QPointF(1, 5)), QPointF(0, 0));
    EXPECT_EQ(m.ToImage(m.ToWidget(QPointF(2.25, 1.5))), QPointF(2.25, 1.5));
    // Snapping keeps points inside the image.
    EXPECT_EQ(m.Snap(QPointF(-3, 7)), QPointF(0, 2));
    EXPECT_EQ(m.Snap(QPointF(9.6, -0.4)), QPointF(3, 0));
}

TEST(ViewMapping, ZoomSteps)
{
    EXPECT_EQ(ViewMapping::NextZoom(1, +1), 2);
    EXPECT_EQ(ViewMapping::NextZoom(1, -1), 0.5);
    EXPECT_EQ(ViewMapping::NextZoom(2.5, +1), 3);
    EXPECT_EQ(ViewMapping::NextZoom(2.5, -1), 2);
    EXPECT_EQ(ViewMapping::NextZoom(32, +1), 32);
    EXPECT_EQ(ViewMapping::NextZoom(0.125, -1), 0.125);
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = model.NewWindow();
        model.SetImage(window, VqFloatMatrix(10, 8));
    }
    HostObject Object(int i) const { return model.GetObjects(window).at(static_cast<size_t>(i)); }
    void Drag(ObjectEditor& e, QPointF from, QPointF to)
    {
        e.Press(from, 1);
        e.Move((from + to) / 2);
        e.Release(to);
    }

    HostModel model;
    int window = -1;
};

TEST_F(EditorTest, ALineIsAddedWhenTheButtonIsReleased)
{
    ObjectEditor e(model, window);
    e.SetTool(EditTool::Line);
    e.Press(QPointF(1.2, 2.4), 1);
    e.Move(QPointF(5.6, 6.7));
    QPointF a, b;
    ASSERT_TRUE(e.Preview(a, b));
    EXPECT_EQ(a, QPointF(1, 2));
    EXPECT_EQ(b, QPointF(6, 7));
    EXPECT_EQ(model.GetLineCount(window), 0);  // nothing in the model while drawing
    e.Release(QPointF(20, -3));                // outside: ends stay in the image
    EXPECT_FALSE(e.Preview(a, b));
    ASSERT_EQ(model.GetLineCount(window), 1);
    const HostObject o = Object(0);
    EXPECT_EQ(o.type, HostObject::Line);
    EXPECT_EQ(o.x1, 1);
    EXPECT_EQ(o.y1, 2);
    EXPECT_EQ(o.x2, 9);
    EXPECT_EQ(o.y2, 0);
    EXPECT_EQ(model.GetSelectedObject(window), 0);
    EXPECT_EQ(e.SelectedLine(), 0);

    // A click without moving draws nothing.
    e.Press(QPointF(5, 5), 0.1);
    e.Release(QPointF(5.2, 4.9));
    EXPECT_EQ(model.GetLineCount(window), 1);
    EXPECT_EQ(model.GetSelectedObject(window), -1);
}

TEST_F(EditorTest, LinesAreGrabbedByAnEndOrAsAWhole)
{
    model.AddLine(window, 2, 2, 6, 2);
    ObjectEditor e(model, window);  // the select tool
    Drag(e, QPointF(6.3, 2.2), QPointF(6, 5));  // the second end
    HostObject o = Object(0);
    EXPECT_EQ(QPointF(o.x1, o.y1), QPointF(2, 2));
    EXPECT_EQ(QPointF(o.x2, o.y2), QPointF(6, 5));
    Drag(e, QPointF(2, 2), QPointF(1, 1));  // the first end
    o = Object(0);
    EXPECT_EQ(QPointF(o.x1, o.y1), QPointF(1, 1));
    EXPECT_EQ(QPointF(o.x2, o.y2), QPointF(6, 5));
    // The middle moves the whole line; it stops where an end meets the image's edge.
    Drag(e, QPointF(3.5, 3), QPointF(20, 3));
    o = Object(0);
    EXPECT_EQ(QPointF(o.x1, o.y1), QPointF(4, 1));
    EXPECT_EQ(QPointF(o.x2, o.y2), QPointF(9, 5));
    EXPECT_EQ(model.GetSelectedObject(window), 0);
    // A line that a plug-in put partly outside the image moves back in, but not further out.
    model.MoveLine(window, 0, -3, 2, 4, 2);
    Drag(e, QPointF(2, 2), QPointF(-1, 2));
    EXPECT_EQ(QPointF(Object(0).x1, Object(0).y1), QPointF(-3, 2));
    Drag(e, QPointF(2, 2), QPointF(4, 3));
    EXPECT_EQ(QPointF(Object(0).x1, Object(0).y1), QPointF(-1, 3));
    EXPECT_EQ(QPointF(Object(0).x2, Object(0).y2), QPointF(6, 3));
    model.MoveLine(window, 0, 4, 1, 9, 5);
    // Far from every object: nothing selected, nothing moved.
    Drag(e, QPointF(0, 7), QPointF(3, 7));
    EXPECT_EQ(model.GetSelectedObject(window), -1);
    EXPECT_EQ(QPointF(Object(0).x1, Object(0).y1), QPointF(4, 1));
}

TEST_F(EditorTest, RegionsAreSetMovedAndDeleted)
{
    ObjectEditor e(model, window);
    e.SetTool(EditTool::Region);
    Drag(e, QPointF(3.4, 4.4), QPointF(7.2, 1.9));
    ASSERT_EQ(model.GetObjects(window).size(), 1u);
    HostObject o = Object(0);
    EXPECT_EQ(o.type, HostObject::Region);
    EXPECT_EQ(QPointF(o.x1, o.y1), QPointF(7, 2));
    EXPECT_EQ(model.GetSelectedObject(window), 0);
    EXPECT_EQ(e.SelectedLine(), -1);
    EXPECT_FALSE(e.SetSelectedLineWidth(3));  // a region has no width
    // Pressing on the region grabs it instead of setting another.
    Drag(e, QPointF(7, 2), QPointF(0, 0));
    ASSERT_EQ(model.GetObjects(window).size(), 1u);
    EXPECT_EQ(QPointF(Object(0).x1, Object(0).y1), QPointF(0, 0));
    EXPECT_TRUE(e.DeleteSelected());
    EXPECT_TRUE(model.GetObjects(window).empty());
    EXPECT_FALSE(e.DeleteSelected());
}

TEST_F(EditorTest, TheSelectedLinesWidthAndColourChange)
{
    model.AddLine(window, 0, 0, 9, 7);
    model.AddLine(window, 0, 7, 9, 0);
    ObjectEditor e(model, window);
    EXPECT_FALSE(e.SetSelectedLineWidth(3));  // nothing selected
    // Both lines cross at the middle: the top (last drawn) one is taken.
    e.Press(QPointF(4.5, 3.5), 1);
    e.Release(QPointF(4.5, 3.5));
    EXPECT_EQ(model.GetSelectedObject(window), 1);
    EXPECT_TRUE(e.SetSelectedLineWidth(3));
    EXPECT_TRUE(e.SetSelectedLineColor(0x00FF00));
    EXPECT_FALSE(e.SetSelectedLineWidth(-1));
    EXPECT_EQ(Object(1).width, 3);
    EXPECT_EQ(Object(1).color, 0x00FF00);
    EXPECT_EQ(Object(0).width, 1);
    // The selected wide line is grabbed across its whole width (1.8 pixels off its middle).
    const QPointF off = QPointF(4.5, 3.5) + QPointF(7, 9) * (1.8 / std::hypot(7.0, 9.0));
    e.Press(off, 0.5);
    EXPECT_EQ(model.GetSelectedObject(window), 1);
    e.Release(off);
    EXPECT_EQ(QPointF(Object(1).x1, Object(1).y1), QPointF(0, 7));
}

TEST_F(EditorTest, AWindowWithoutImageTakesNoNewObjects)
{
    const int empty = model.NewWindow();
    ObjectEditor e(model, empty);
    e.SetTool(EditTool::Line);
    Drag(e, QPointF(0, 0), QPointF(3, 3));
    e.SetTool(EditTool::Region);
    Drag(e, QPointF(0, 0), QPointF(3, 3));
    EXPECT_TRUE(model.GetObjects(empty).empty());
}

}  // namespace
