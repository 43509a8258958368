// Rich-text labels of the plotting library: a small HTML-like markup (line breaks, bold, italic,
// underline, super- and subscripts, font tags with size, colour and face) parsed into lines of
// text runs, measured on the paper, arranged, and drawn turned by the label's angle inside an
// optional frame. Every text of a page is such a label; a data series' marks are labels with an
// empty text and the mark as frame child.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "plot/TSDrawings.h"
#include "plot/TSPen.h"

class TSPaper;

// One text style.
struct TSFont {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    std::string TagName;    // the markup tag that pushed this font
    long double Size = 10;  // points, before the script scale
    long double Angle = 0;  // degrees; the label writes its own angle here before drawing a run
    std::string Face = "Times";
    VqCmColor Color;
    long double Shift = 0;  // baseline shift, fraction of the unscaled text height; positive raises
    long double Scale = 1;  // script levels multiply it
};

// One run of text in one font, with its layout in page millimetres.
struct TSBlockString {
    TSFont Font;
    std::string Text;
    long double Width = 0, Height = 0, Depth = 0, Shift = 0, X = 0, Y = 0;
};

struct TSLineString {
    std::vector<TSBlockString> Runs;
    long double Width = 0, Ascent = 0, Depth = 0, Y = 0, X = 0;
};

struct TSWriting {
    std::vector<TSLineString> Lines;
    long double Width = 0, Height = 0;
};

// Font stack of one parse; the front is the current font. Closing tags push restoring copies
// instead of removing entries.
class TStackFont {
public:
    TStackFont() : Fonts(1) {}
    const TSFont& Current() const { return Fonts.front(); }
    void Push(const TSFont& f) { Fonts.push_front(f); }
    // Index from the front of the first font pushed by the tag; -1 when none.
    int Find(const std::string& tagName) const;
    const TSFont& At(size_t i) const { return Fonts.at(i); }
    size_t Size() const { return Fonts.size(); }

private:
    std::deque<TSFont> Fonts;
};

struct TSMarkupMetrics {
    long double ScriptScale = 2.0L / 3.0L;
    long double SuperscriptShift = 0.2L;
    long double SubscriptShift = -0.1L;
    long double LineSpacing = 1.5L;
};

class TSLabel {
public:
    TSLabel();

    // Stores the text; the next Draw lays it out again.
    void SetText(const std::string& text);
    void SetPosition(long double x, long double y)
    {
        X = x;
        Y = y;
    }
    // Parses and measures the text on the paper; with auto-size the frame takes the text's size.
    void Layout(TSPaper& paper, const std::string& text);
    void Draw(TSPaper& paper);
    // Draws a primitive tree turned by the label's angle and moved to its position.
    void DrawPrimitive(const TSDrawings& primitive, TSPaper& paper) const;

    void ParseMarkup();
    void MeasureRuns(TSPaper& paper);
    void MeasureLines();
    void PlaceLines();
    void MeasureText();
    void PlaceRuns();
    void DrawText(TSPaper& paper);

    TSDrawings Base;
    bool LaidOut = false;
    TSWriting Writing;
    std::string Text;
    uint8_t Flag1 = 1;
    TSBrush Brush;
    TSPen Pen;              // outline of the frame rectangle; not visible by default
    long double Y = 0;      // page millimetres: the centre of text and frame
    long double X = 0;
    uint8_t Flag2 = 1;
    uint8_t Flag3 = 1;
    long double FrameWidth = 2;
    long double FrameHeight = 2;
    uint8_t Flag4 = 1;
    long double Angle = 0;  // degrees, counter-clockwise
    uint8_t Flag5 = 1;
    bool AutoSize = true;
    TSMarkupMetrics Metrics;
    TSDrawings Frame;       // the frame rectangle; its children are drawn with it

private:
    void ParseStep(std::string& rest, TStackFont& stack, TSLineString& line);
    void HandleTag(const std::string& tag, TStackFont& stack, TSLineString& line);
    void CloseScript(const std::string& name, TStackFont& stack) const;
    void CloseFont(TStackFont& stack) const;
    void OpenFont(const std::string& tag, TStackFont& stack) const;
};

class TSLabels : public std::vector<TSLabel> {
public:
    void Add(TSLabel label) { push_back(std::move(label)); }
    void Draw(TSPaper& paper);
};
