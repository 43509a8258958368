// Colours, fonts, pens, brushes, the canvas and bitmaps of the form class library layer.
// A TCanvas draws with QPainter on a QImage (a TBitmap's, a TImage's picture, a printer page).
#pragma once

#include "platform/vcl/Classes.h"

#include <QImage>
#include <functional>
#include <memory>

class QPainter;
class QPaintDevice;
class QFont;
class QColor;

// Colours are 0x00BBGGRR words; values with the top bit set are system colours.
using TColor = int;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clLtGray = 0xC0C0C0, clDkGray = 0x808080, clMoneyGreen = 0xC0DCC0,
                 clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;
constexpr TColor clScrollBar = int(0x80000000), clBackground = int(0x80000001),
                 clActiveCaption = int(0x80000002), clWindow = int(0x80000005),
                 clWindowFrame = int(0x80000006), clMenu = int(0x80000004),
                 clWindowText = int(0x80000008), clCaptionText = int(0x80000009),
                 clHighlight = int(0x8000000D), clHighlightText = int(0x8000000E),
                 clBtnFace = int(0x8000000F), clBtnShadow = int(0x80000010),
                 clGrayText = int(0x80000011), clBtnText = int(0x80000012),
                 clInfoBk = int(0x80000018), clInfoText = int(0x80000017);

// 0x00BBGGRR of red, green, blue (0..255 each) and back.
inline TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
inline int GetRValue(TColor c) { return c & 0xFF; }
inline int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
inline int GetBValue(TColor c) { return (c >> 16) & 0xFF; }
TColor ColorToRGB(TColor c);   // system colours resolved to their RGB words

namespace vcl {
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);
}

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;   // bit set of TFontStyle
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmCopy, pmNot, pmXor, pmNotXor };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum TFillStyle { fsSurface, fsBorder };
// fqNonAntialiased draws glyphs of the font colour only; the others leave the smoothing to Qt.
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural };
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TGraphicsObject : public TObject {
public:
    std::function<void()> OnChange;   // fired on every property change
protected:
    void Changed() { if (OnChange) OnChange(); }
};

// Font: Name is the face asked for. The faces of the forms and figures (Times, Tahoma, the
// Japanese gothic and mincho faces ...) are drawn by one table's installed families, whatever else
// the machine has; another face is drawn as named when the machine has it, else by the table's
// family of its kind (serif, sans, fixed). Size is in points; Height is in pixels of
// the device drawn on, as the class library's: negative = character height (the em size),
// positive = cell height (ascent + descent). A font set by Height keeps that pixel height;
// Size() then reports the points it makes at 96 dots per inch. Orientation is the escapement in
// tenths of a degree, counter-clockwise (rotated text).
class TFont : public TGraphicsObject {
public:
    TFont();
    String Name() const { return name_; }
    void SetName(const String& n) { name_ = n; Changed(); }
    int Size() const { return size_; }
    void SetSize(int s) { size_ = s; heightPx_ = 0; Changed(); }
    int Height() const;
    void SetHeight(int h);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles s) { style_ = s; Changed(); }
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; Changed(); }
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch p) { pitch_ = p; Changed(); }
    int Orientation() const { return orientation_; }
    void SetOrientation(int tenthsOfDegree) { orientation_ = tenthsOfDegree; Changed(); }
    int Charset() const { return charset_; }
    void SetCharset(int c) { charset_ = c; }
    TFontQuality Quality() const { return quality_; }
    void SetQuality(TFontQuality q) { quality_ = q; Changed(); }
    void Assign(const TFont* other);
    QFont ToQFont() const;
    void FromQFont(const QFont& f);

private:
    String name_;
    int size_ = 8;
    int heightPx_ = 0;   // 0: the size in points rules
    int orientation_ = 0;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    TFontPitch pitch_ = fpDefault;
    int charset_ = 1;
    TFontQuality quality_ = fqDefault;
};

class TPen : public TGraphicsObject {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; Changed(); }
    int Width() const { return width_; }
    void SetWidth(int w) { width_ = w < 1 ? 1 : w; Changed(); }
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle s) { style_ = s; Changed(); }
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode m) { mode_ = m; Changed(); }
    // Wide lines end and join round, as the class library's wide pens do; off, Qt's square ends
    // and bevelled joins stay.
    bool RoundEnds() const { return roundEnds_; }
    void SetRoundEnds(bool on) { roundEnds_ = on; Changed(); }
    void Assign(const TPen* o)
    {
        color_ = o->color_; width_ = o->width_; style_ = o->style_; mode_ = o->mode_; roundEnds_ = o->roundEnds_;
        Changed();
    }

private:
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
    TPenMode mode_ = pmCopy;
    bool roundEnds_ = false;
};

class TBrush : public TGraphicsObject {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; if (style_ == bsClear) style_ = bsSolid; Changed(); }
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle s) { style_ = s; Changed(); }
    void Assign(const TBrush* o) { color_ = o->color_; style_ = o->style_; Changed(); }

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

class TGraphic;

// Drawing surface. The device is asked for on every call, so a bitmap may be resized between
// calls; a printer canvas uses its page's persistent painter instead.
class TCanvas : public TObject {
public:
    TCanvas();
    ~TCanvas() override;

    TPen* Pen() const { return pen_.get(); }
    TBrush* Brush() const { return brush_.get(); }
    TFont* Font() const { return font_.get(); }
    TPoint PenPos() const { return penPos_; }
    void SetPenPos(const TPoint& p) { penPos_ = p; }

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    void Polygon(const std::vector<TPoint>& points);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    // The arc of the ellipse in the box, counter-clockwise as seen on the page from the ray
    // towards (x3, y3) to the ray towards (x4, y4); equal rays draw the whole ellipse.
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // fsBorder: the brush fills the 4-connected area around (x, y) up to pixels of colour c;
    // fsSurface: the area of pixels of colour c. Pixels of the brush colour end the fill too.
    void FloodFill(int x, int y, TColor c, TFillStyle style);
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    void TextOut(int x, int y, const String& text);
    void TextRect(const TRect& r, int x, int y, const String& text);
    int TextWidth(const String& text) const;
    int TextHeight(const String& text) const;
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor c);
    void Draw(int x, int y, const TGraphic* g);
    void StretchDraw(const TRect& r, const TGraphic* g);
    // Copies the source rectangle of src, stretched, onto dest. A rectangle whose right (bottom)
    // edge stands left of (above) its left (top) edge runs backwards from its left (top) corner,
    // that corner's pixel included: reversed corners mirror the picture pixel for pixel.
    void CopyRect(const TRect& dest, const TCanvas* src, const TRect& source);

    // Binding to a surface (used by TBitmap, TImage, TPrinter, controls).
    void SetImageSource(std::function<QImage*()> source) { image_ = std::move(source); }
    void SetPainterSource(std::function<QPainter*()> source) { painter_ = std::move(source); }
    QImage* Image() const { return image_ ? image_() : nullptr; }
    std::function<void()> OnChange;   // after every drawing call

private:
    template <class F> void Paint(F&& f);
    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
    std::unique_ptr<TFont> font_;
    TPoint penPos_;
    std::function<QImage*()> image_;
    std::function<QPainter*()> painter_;
};

class TGraphic : public TObject {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    virtual QImage ToQImage() const = 0;
    virtual void SaveToFile(const String& fileName) const = 0;
    virtual void LoadFromFile(const String& fileName) = 0;
    std::function<void()> OnChange;
protected:
    void Changed() { if (OnChange) OnChange(); }
};

// Bitmap over a QImage. pfDevice and pf32bit are 32-bit (B, G, R, x bytes in memory), pf24bit is
// 3 bytes per pixel in B, G, R order, as ScanLine gives them. SaveToFile writes BMP (any other
// extension Qt knows is written in that format).
class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    void SetWidth(int w) { SetSize(w, Height()); }
    void SetHeight(int h) { SetSize(Width(), h); }
    void SetSize(int w, int h);
    TPixelFormat PixelFormat() const { return format_; }
    void SetPixelFormat(TPixelFormat f);
    unsigned char* ScanLine(int row);
    TCanvas* Canvas() const { return canvas_.get(); }
    void Assign(const TGraphic* other);   // any graphic; a bitmap's pixel format comes along
    QImage ToQImage() const override { return image_; }
    void SetQImage(const QImage& img);   // keeps the pixel format of this bitmap
    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }
    void SaveToFile(const String& fileName) const override;
    void LoadFromFile(const String& fileName) override;
    void Modified() { Changed(); }

private:
    static QImage::Format QtFormat(TPixelFormat f);
    QImage image_;
    TPixelFormat format_ = pfDevice;
    std::unique_ptr<TCanvas> canvas_;
};

// Holder of one graphic (a bitmap unless another graphic is assigned).
class TPicture : public TObject {
public:
    TPicture();
    ~TPicture() override;
    TBitmap* Bitmap();                 // the bitmap (made when another graphic was held)
    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(TGraphic* g);      // copies the graphic as a bitmap
    void Assign(const TPicture* other);
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }
    void LoadFromFile(const String& fileName);
    void SaveToFile(const String& fileName) const;
    std::function<void()> OnChange;

private:
    std::unique_ptr<TGraphic> graphic_;
    void Hook();
};
