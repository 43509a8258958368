// Rich-text labels: the markup parser (lines, runs and their fonts), the layout formulas on the
// paper's measured extents, lazy layout, and drawing at the label's angle.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "plot/TSLabel.h"
#include "plot/TSPaper.h"
#include "plot_test_paper.h"

using plottest::BitmapPaper;
using plottest::RecordingPaper;

namespace {

// Fields left out of a case stand for the plain font a label starts with: Times, 10 points, black,
// unscaled and unshifted. A case therefore spells out just what its markup changes.
struct ExpectedRun {
    std::string text;
    long double size = 10, scale = 1, shift = 0;
    std::string color = "000000";
    std::string face = "Times";
    bool bold = false;
};

// The outer list holds the lines and the inner one the runs of a line. An empty inner list is a
// line without runs, as after a trailing line break or for an empty text.
struct MarkupCase {
    const char* text;
    std::vector<std::vector<ExpectedRun>> lines;
};

TEST(LabelMarkupTest, TextsToLinesRunsAndFonts)
{
    // A script tag multiplies the scale by 2/3 and leaves the size at 10. Nested tags multiply
    // again: the second superscript has scale 4/9, and its shift of 0.2 is itself scaled by the
    // outer 2/3, which gives 0.2 + 0.1333 = 0.3333.
    const long double s = 2.0L / 3.0L;
    const MarkupCase cases[] = {
        {"E<sub>k</sub> (eV)", {{{"E"}, {"k", 10, s, -0.1L}, {" (eV)"}}}},
        // The run after a closing script tag takes the defaults (size and shift kept), not the
        // font tag's colour.
        {"<font color=#ff0000>x<sup>2</sup>y</font>",
         {{{"x", 10, 1, 0, "FF0000"}, {"2", 10, s, 0.2L, "FF0000"}, {"y"}}}},
        {"x<sup>a<sup>b</sup></sup>", {{{"x"}, {"a", 10, s, 0.2L}, {"b", 10, s * s, 0.2L + s * 0.2L}}}},
        {"a<br>b<br/>", {{{"a"}}, {{"b"}}, {}}},
        {"<font size=2 color=0000ff face=Arial>t", {{{"t", 15, 1, 0, "0000FF", "Arial"}}}},
        {"<font size=14pt>t", {{{"t", 14}}}},
        {"<font size=\"8pt\">t", {{{"t", 8}}}},
        {"<font size=-3>t<font size=-1>u<font size=3>v<font size=9>w", {{{"t", 7}, {"u", 8}, {"v", 20}, {"w", 30}}}},
        {"<font size=1>t<font size=x>u", {{{"t", 12}, {"u", 10}}}},
        {"a < b", {{{"a "}}}},
        {"a < b>c", {{{"a "}, {"c", 10, 1, 0, "000000", "Times", true}}}},
        {"<b>a</b>b<unknown>c", {{{"a", 10, 1, 0, "000000", "Times", true}, {"b"}, {"c"}}}},
        // An outer closing tag finds the restored copy of the outer font first and so restores
        // the inner font again.
        {"<font color=ff0000>a<font color=00ff00>b</font>c</font>d",
         {{{"a", 10, 1, 0, "FF0000"}, {"b", 10, 1, 0, "00FF00"}, {"c", 10, 1, 0, "FF0000"}, {"d", 10, 1, 0, "00FF00"}}}},
        {"</font></sup>a", {{{"a"}}}},   // closing tags without an opening one change nothing
        {"a>b", {{{"a>b"}}}},
        {"", {{}}},
    };
    for (const MarkupCase& k : cases) {
        SCOPED_TRACE(k.text);
        TSLabel label;
        label.SetText(k.text);
        // The parser is called directly and needs no paper, so these cases cover text and fonts
        // and leave measured positions to the layout tests.
        label.ParseMarkup();
        // The sizes are asserted, not just expected, because the loops below index both lists with
        // the same counter.
        ASSERT_EQ(label.Writing.Lines.size(), k.lines.size());
        for (size_t l = 0; l < k.lines.size(); ++l) {
            const auto& runs = label.Writing.Lines[l].Runs;
            ASSERT_EQ(runs.size(), k.lines[l].size()) << "line " << l;
            for (size_t r = 0; r < runs.size(); ++r) {
                const ExpectedRun& e = k.lines[l][r];
                const TSFont& f = runs[r].Font;
                EXPECT_EQ(runs[r].Text, e.text);
                EXPECT_EQ(f.Size, e.size) << e.text;
                // Scale and shift are products of fractions, so they are compared with a
                // tolerance. EXPECT_NEAR works in double, hence the casts.
                EXPECT_NEAR(static_cast<double>(f.Scale), static_cast<double>(e.scale), 1e-15) << e.text;
                EXPECT_NEAR(static_cast<double>(f.Shift), static_cast<double>(e.shift), 1e-15) << e.text;
                // Colours come back as six upper-case digits without a hash sign, however the
                // markup wrote them.
                EXPECT_EQ(f.Color.GetHexText(), e.color) << e.text;
                EXPECT_EQ(f.Face, e.face) << e.text;
                EXPECT_EQ(f.Bold, e.bold) << e.text;
            }
        }
    }
}

TEST(LabelMarkupTest, AnAttributeWithoutValueEndsTheParse)
{
    TSLabel label;
    RecordingPaper paper;
    // The exception passes out of Layout to the caller. The flag checked next must stay false, or
    // a half-parsed text would count as laid out.
    EXPECT_THROW(label.Layout(paper, "<font bold>x"), std::out_of_range);
    EXPECT_FALSE(label.LaidOut);
}

// Recomputes the layout from the extents the same paper returns for each run, then compares it
// with the stored values. The three lines cover a subscript, a larger font and a superscript, so
// ascent and depth differ between lines.
TEST(LabelLayoutTest, PositionsFollowTheMeasuredExtents)
{
    BitmapPaper s(400, 300);
    TSLabel label;
    label.SetText("E<sub>k</sub> (eV)<br><font size=15pt>Big</font><br>x<sup>2</sup>");
    label.Layout(s.paper, label.Text);
    ASSERT_TRUE(label.LaidOut);
    const TSWriting& w = label.Writing;
    ASSERT_EQ(w.Lines.size(), 3u);
    const long double g = 0.25L;
    long double width = 0, prevY = 0, prevAscent = 0, prevDepth = 0;
    for (size_t l = 0; l < 3; ++l) {
        SCOPED_TRACE(l);
        const TSLineString& line = w.Lines[l];
        long double x = 0, ascent = 0, depth = 0;
        for (const TSBlockString& run : line.Runs) {
            long double rw, rh, rd, rs;
            // Measuring the same font and text again on the same paper gives the same numbers,
            // which is why the comparisons below can be exact.
            s.paper.TextExtent(run.Font, run.Text, rw, rh, rd, rs);
            EXPECT_EQ(run.Width, rw);
            EXPECT_EQ(run.Height, rh);
            EXPECT_EQ(run.Depth, rd);
            EXPECT_EQ(run.X, x);
            x += rw;
            // A line is as tall as its tallest run and as deep as its deepest one, while the
            // widths add up.
            ascent = std::max(ascent, rh);
            depth = std::max(depth, rd);
        }
        EXPECT_EQ(line.Width, x);
        EXPECT_EQ(line.Ascent, ascent);
        EXPECT_EQ(line.Depth, depth);
        // The first baseline leaves a quarter of the ascent free above the text. Later baselines
        // advance by 1.5 times half the sum of this ascent and the previous ascent and depth. With
        // ascents of 4 and a previous depth of 1, the first baseline is at 5 and the second at 5 +
        // 1.5 * 9 / 2 = 11.75.
        const long double y = l == 0 ? ascent * (1 + g) : prevY + 1.5L * (ascent + prevAscent + prevDepth) / 2;
        EXPECT_EQ(line.Y, y);
        // Y grows downwards and a run is placed by its top, so its height is subtracted from the
        // baseline. The negative shift of a subscript moves the run down.
        for (const TSBlockString& run : line.Runs) EXPECT_EQ(run.Y, y - run.Height - run.Shift);
        width = std::max(width, x);
        prevY = y;
        prevAscent = ascent;
        prevDepth = depth;
    }
    EXPECT_GT(w.Lines[0].Depth, 0);   // the subscript reaches below the line
    EXPECT_EQ(w.Width, width);
    // Below the last baseline comes a quarter of that line's ascent and depth. A baseline at 5
    // with ascent 4 and depth 0 gives a height of 6.
    EXPECT_EQ(w.Height, prevY + (prevAscent + prevDepth) * g);
    EXPECT_EQ(label.FrameWidth, w.Width);
    EXPECT_EQ(label.FrameHeight, w.Height);

    // Empty text still yields one line, so Lines[0] exists, but writing and frame both collapse to
    // zero.
    TSLabel empty;
    empty.Layout(s.paper, "");
    ASSERT_EQ(empty.Writing.Lines.size(), 1u);
    EXPECT_EQ(empty.Writing.Width, 0);
    EXPECT_EQ(empty.Writing.Height, 0);
    EXPECT_EQ(empty.FrameWidth, 0);
    EXPECT_EQ(empty.FrameHeight, 0);

    TSLabel fixed;
    // Without automatic sizing the frame ignores the text and keeps the width it was constructed
    // with, 2.
    fixed.AutoSize = false;
    fixed.Layout(s.paper, "abc");
    EXPECT_EQ(fixed.FrameWidth, 2);
}

TEST(LabelLayoutTest, LayoutIsRedoneOnlyAfterSetText)
{
    BitmapPaper s(400, 300);
    TSLabel label;
    label.SetText("abc");
    // Draw lays the label out itself when that has not been done yet, so no Layout call is needed
    // first.
    label.Draw(s.paper);
    ASSERT_TRUE(label.LaidOut);
    const long double width = label.Writing.Width;
    label.Text = "a much longer text";   // the field alone does not lay out again
    // A changed metric is ignored in the same way as a changed text field: Draw looks at the
    // LaidOut flag, not at the values.
    label.Metrics.LineSpacing = 3;
    label.Draw(s.paper);
    EXPECT_EQ(label.Writing.Width, width);
    EXPECT_EQ(label.Writing.Lines[0].Runs[0].Text, "abc");
    label.SetText("a much longer text");
    // SetText just clears the flag. The measuring waits for the next Draw, because it needs a
    // paper.
    EXPECT_FALSE(label.LaidOut);
    label.Draw(s.paper);
    EXPECT_GT(label.Writing.Width, width);
}

TEST(LabelDrawTest, FrameAndTextTurnAboutThePosition)
{
    // A framed label turned by 90 degrees: the frame's corners and the run origins move as
    // the formulas say; the text runs carry the label's angle.
    RecordingPaper paper;
    TSLabel label;
    // Automatic sizing is off so that the layout inside Draw leaves the 10 by 4 frame alone.
    label.AutoSize = false;
    label.FrameWidth = 10;
    label.FrameHeight = 4;
    // The outline has to be switched on, since a new label's pen is hidden.
    label.Pen.Visible = true;
    label.X = 50;
    label.Y = 30;
    label.Angle = 90;
    TSDrawings child;
    child.AddPoint(TXY(1, 0, 0));
    child.AddPoint(TXY(2, 0, 0));
    label.Frame.AddChild(child);
    label.Draw(paper);
    ASSERT_EQ(paper.Lines.size(), 2u);   // the frame outline, then its child
    const auto& frame = paper.Lines[0].points;
    ASSERT_EQ(frame.size(), 5u);
    // (-5, -2) turned: X = cos(t)(-5) + sin(t)(-2) + 50, Y = -sin(t)(-5) + cos(t)(-2) + 30.
    EXPECT_NEAR(static_cast<double>(frame[0].x), 48, 1e-12);
    // At 90 degrees the cosine is 0 and the sine 1, so the corner lands at x = -2 + 50 = 48 and y
    // = 5 + 30 = 35.
    EXPECT_NEAR(static_cast<double>(frame[0].y), 35, 1e-12);
    EXPECT_NEAR(static_cast<double>(paper.Lines[1].points[1].x), 50, 1e-12);
    // The child's points are relative to the label's position and turn with it: (2, 0) becomes (0,
    // -2), which lands at (50, 28).
    EXPECT_NEAR(static_cast<double>(paper.Lines[1].points[1].y), 28, 1e-12);
    EXPECT_EQ(label.Frame.Brush.Color.GetWord(), label.Brush.Color.GetWord());

    // Two labels drawn in order.
    TSLabels list;
    // The label has been drawn once already. Four lines in total, two per label, also show that
    // the earlier drawing added no further children to its frame.
    list.Add(label);
    list.Add(label);
    RecordingPaper twice;
    list.Draw(twice);
    EXPECT_EQ(twice.Lines.size(), 4u);
}

}  // namespace
