/*
 * Turns a label's markup into positioned runs of text and draws them over a frame, both turned by
 * the label's angle. Draw starts a layout while LaidOut is false: parsing fills Writing with lines
 * of runs, then runs and lines are measured, lines placed, the whole text measured and runs
 * placed. The order matters, because later steps read from Writing what earlier ones stored there.
 * While parsing, the front of the font stack gives the style of the next run.
 */
#include "plot/TSLabel.h"

#include <cmath>

#include "plot/TSPaper.h"
#include "vq_lib/vq_lib_string.h"

int TStackFont::Find(const std::string& tagName) const
{
    for (size_t i = 0; i < Fonts.size(); ++i)
        if (Fonts[i].TagName == tagName) return static_cast<int>(i);
    return -1;
}

TSLabel::TSLabel() { Pen.Visible = false; }

void TSLabel::SetText(const std::string& text)
{
    Text = text;
    LaidOut = false;
}

// ---- markup ------------------------------------------------------------------------------

void TSLabel::ParseMarkup()
{
    Writing = TSWriting();
    TStackFont stack;
    TSLineString line;
    std::string rest = Text;
    while (!rest.empty()) ParseStep(rest, stack, line);
    // The last line has no closing break, so it is stored here; an empty text therefore still
    // yields one line without runs.
    Writing.Lines.push_back(line);
}

void TSLabel::ParseStep(std::string& rest, TStackFont& stack, TSLineString& line)
{
    std::string before, tag, after;
    SplitAtMarkupTag(rest, before, tag, after);
    rest = after;
    // The text before the tag is stored first, so it keeps the font that was current before
    // HandleTag changes the stack.
    if (!before.empty()) {
        TSBlockString run;
        run.Font = stack.Current();
        run.Text = before;
        line.Runs.push_back(run);
    }
    if (!tag.empty()) HandleTag(tag, stack, line);
}

void TSLabel::HandleTag(const std::string& tag, TStackFont& stack, TSLineString& line)
{
    // Copies the current font and changes one aspect, so nested styles add up: "b" then "i" gives
    // bold italic, and "/b" then leaves italic on.
    auto pushWith = [&](auto change) {
        TSFont f = stack.Current();
        f.TagName = tag;
        change(f);
        stack.Push(f);
    };
    // The stack is left alone, so a style opened before the break goes on in the next line.
    if (tag == "br" || tag == "br/") {
        Writing.Lines.push_back(line);
        line = TSLineString();
    } else if (tag == "b" || tag == "/b") {
        pushWith([&](TSFont& f) { f.Bold = tag == "b"; });
    } else if (tag == "i" || tag == "/i") {
        pushWith([&](TSFont& f) { f.Italic = tag == "i"; });
    } else if (tag == "u" || tag == "/u") {
        pushWith([&](TSFont& f) { f.Underline = tag == "u"; });
    } else if (tag == "sup" || tag == "sub") {
        const long double shift = tag == "sup" ? Metrics.SuperscriptShift : Metrics.SubscriptShift;
        pushWith([&](TSFont& f) {
            // Shift must be computed before Scale shrinks. With the default metrics one "sup"
            // gives shift 0.2 and scale 2/3; a second inside it gives 0.2 + 2/3 * 0.2 = 0.333 and
            // scale 4/9.
            f.Shift = f.Shift + f.Scale * shift;
            f.Scale = f.Scale * Metrics.ScriptScale;
        });
    } else if (tag == "/sup" || tag == "/sub") {
        CloseScript(tag.substr(1), stack);
    } else {
        // "/font" restores the outer font and then, containing "font", opens one more copy of it.
        if (tag == "/font") CloseFont(stack);
        if (tag.find("font") != std::string::npos) OpenFont(tag, stack);
    }
}

void TSLabel::CloseScript(const std::string& name, TStackFont& stack) const
{
    const int found = stack.Find(name);
    // New fonts go to the front, so the entry behind the found one was current when the script was
    // opened. Without an opening tag nothing is pushed.
    if (found < 0 || static_cast<size_t>(found) + 1 >= stack.Size()) return;
    const TSFont& below = stack.At(static_cast<size_t>(found) + 1);
    TSFont f;
    f.Size = below.Size;
    f.Shift = below.Shift;
    stack.Push(f);
}

// Pushes a copy of the font that lay behind the latest "font" entry, so styles opened inside the
// font tag end with it too.
void TSLabel::CloseFont(TStackFont& stack) const
{
    const int found = stack.Find("font");
    if (found < 0 || static_cast<size_t>(found) + 1 >= stack.Size()) return;
    const TSFont below = stack.At(static_cast<size_t>(found) + 1);
    stack.Push(below);
}

namespace {

// With "pt" the number is the size in points, preset to 10. Without it the number is a step around
// the plain size: 0 gives 10, 3 gives 20, 7 gives 30, -1 gives 8 and -5 gives 7.
long double FontSizeAttribute(const std::string& value)
{
    long n = 0;
    if (value.find("pt") != std::string::npos) {
        n = 10;
        VqScanC(value.c_str(), "%ldpt", &n);
        return static_cast<long double>(n);
    }
    VqScanC(value.c_str(), "%ld", &n);  // a value that is no number counts as 0, the plain size
    if (n == 0) return 10;
    if (n == 1) return 12;
    if (n == 2) return 15;
    if (n == 3) return 20;
    if (n > 3) return 30;
    if (n == -1) return 8;
    return 7;
}

}  // namespace

void TSLabel::OpenFont(const std::string& tag, TStackFont& stack) const
{
    // Starting from the current font keeps whatever the tag does not name; a tag with just a
    // colour leaves size and face as they were.
    TSFont f = stack.Current();
    f.TagName = MarkupTagName(tag);
    std::string rest = StripMarkupTagName(tag);
    while (!rest.empty()) {
        std::string attribute, next, key, value;
        SplitAtUnquotedBlank(rest, attribute, next);
        rest = next;
        SplitKeyValue(attribute, key, value);
        if (key == "size") f.Size = FontSizeAttribute(value);
        else if (key == "color") f.Color.SetHexText(value);
        else if (key == "face") f.Face = value;
    }
    stack.Push(f);
}

// ---- layout ------------------------------------------------------------------------------

void TSLabel::Layout(TSPaper& paper, const std::string& text)
{
    // When Draw calls this, text refers to Text itself, which std::string assignment allows.
    Text = text;
    ParseMarkup();
    MeasureRuns(paper);
    MeasureLines();
    PlaceLines();
    MeasureText();
    PlaceRuns();
    if (AutoSize) {
        FrameWidth = Writing.Width;
        FrameHeight = Writing.Height;
    }
    // In this file just SetText clears the flag, so a direct change to Text or Metrics shows after
    // the next Layout.
    LaidOut = true;
}

void TSLabel::MeasureRuns(TSPaper& paper)
{
    for (TSLineString& line : Writing.Lines)
        for (TSBlockString& run : line.Runs)
            paper.TextExtent(run.Font, run.Text, run.Width, run.Height, run.Depth, run.Shift);
}

// A line is as high as its highest run and as deep as its deepest; one without runs stays 0 in
// both.
void TSLabel::MeasureLines()
{
    for (TSLineString& line : Writing.Lines) {
        line.Width = line.Ascent = line.Depth = 0;
        for (const TSBlockString& run : line.Runs) {
            line.Width += run.Width;
            if (run.Height > line.Ascent) line.Ascent = run.Height;
            if (run.Depth > line.Depth) line.Depth = run.Depth;
        }
    }
}

void TSLabel::PlaceLines()
{
    // Half of the extra spacing goes above the first line. With spacing 1.5, g is 0.25: two lines
    // of ascent 4 and depth 0 get baselines at 4 * 1.25 = 5 and 5 + 1.5 * 8 / 2 = 11.
    const long double g = (Metrics.LineSpacing - 1) / 2;
    for (size_t k = 0; k < Writing.Lines.size(); ++k) {
        TSLineString& line = Writing.Lines[k];
        line.X = 0;
        if (k == 0) {
            line.Y = line.Ascent * (1 + g);
        } else {
            const TSLineString& prev = Writing.Lines[k - 1];
            line.Y = prev.Y + Metrics.LineSpacing * (line.Ascent + prev.Ascent + prev.Depth) / 2;
        }
    }
}

void TSLabel::MeasureText()
{
    const long double g = (Metrics.LineSpacing - 1) / 2;
    Writing.Width = 0;
    Writing.Height = 0;
    for (const TSLineString& line : Writing.Lines)
        if (line.Width > Writing.Width) Writing.Width = line.Width;
    if (Writing.Lines.empty()) return;
    const TSLineString& last = Writing.Lines.back();
    // Adds the other half below the last line; the two lines above give 11 + 4 * 0.25 = 12, which
    // is 2 * 4 * 1.5.
    Writing.Height = last.Y + (last.Ascent + last.Depth) * g;
}

void TSLabel::PlaceRuns()
{
    for (TSLineString& line : Writing.Lines) {
        long double x = line.X;
        for (TSBlockString& run : line.Runs) {
            run.X = x;
            run.Y = line.Y - run.Height - run.Shift;
            x += run.Width;
        }
    }
}

// ---- drawing -----------------------------------------------------------------------------

void TSLabel::Draw(TSPaper& paper)
{
    if (!LaidOut) Layout(paper, Text);
    const long double w = FrameWidth, h = FrameHeight;
    Frame.ClearPoints();
    Frame.AddPoint(TXY(-w / 2, -h / 2, 0));
    Frame.AddPoint(TXY(-w / 2, h / 2, 0));
    Frame.AddPoint(TXY(w / 2, h / 2, 0));
    Frame.AddPoint(TXY(w / 2, -h / 2, 0));
    // Repeats the first corner, since the paper's Draw does not close a polyline.
    Frame.AddPoint(TXY(-w / 2, -h / 2, 0));
    Frame.Brush = Brush;
    Frame.Pen = Pen;
    DrawPrimitive(Frame, paper);
    DrawText(paper);
}

// Points are relative to the label's centre, for children as well, not to their parent. As y grows
// downwards, these signs turn counter-clockwise: at 90 degrees (1, 0) becomes (0, -1), which is
// up.
void TSLabel::DrawPrimitive(const TSDrawings& primitive, TSPaper& paper) const
{
    const long double theta = Angle * (1.0L / 180.0L) * static_cast<long double>(M_PI);
    const long double c = std::cos(theta), s = std::sin(theta);
    std::vector<TXY> points;
    points.reserve(primitive.Points.size());
    for (const TXY& p : primitive.Points)
        points.emplace_back(c * p.x + s * p.y + X, -s * p.x + c * p.y + Y, 0);
    paper.SetBrush(primitive.Brush);
    // Filling comes before the outline, and children after both, so later parts lie on top.
    paper.Polygon(points);
    paper.SetPen(primitive.Pen);
    paper.Draw(points);
    for (const TSDrawings& child : primitive.Children) DrawPrimitive(child, paper);
}

void TSLabel::DrawText(TSPaper& paper)
{
    // Text runs turn with this rounded constant; frames and marks use full pi.
    const long double theta = Angle * (1.0L / 180.0L) * 3.14159L;
    const long double c = std::cos(theta), s = std::sin(theta);
    for (TSLineString& line : Writing.Lines)
        for (TSBlockString& run : line.Runs) {
            // Moves the origin from the text's corner to its centre. At 90 degrees a run with dx =
            // -10 and dy = 0 starts 10 mm below the label's position and reads upwards.
            const long double dx = run.X - Writing.Width / 2;
            const long double dy = run.Y - Writing.Height / 2;
            run.Font.Angle = Angle;
            paper.TextOut(run.Font, c * dx + s * dy + X, -s * dx + c * dy + Y, run.Text);
        }
}

void TSLabels::Draw(TSPaper& paper)
{
    for (TSLabel& label : *this) label.Draw(paper);
}
