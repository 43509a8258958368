// Colour conversion, font faces and QPainter drawing behind TCanvas and TBitmap.
#include "platform/vcl/Graphics.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>

TColor ColorToRGB(TColor c)
{
    if (c >= 0) return c & 0xFFFFFF;
    switch (c) {
    case clScrollBar: return 0xC8C8C8;
    case clBackground: return 0x000000;
    case clActiveCaption: return 0xD1B499;
    case clMenu: return 0xF0F0F0;
    case clWindow: return 0xFFFFFF;
    case clWindowFrame: return 0x646464;
    case clWindowText: return 0x000000;
    case clCaptionText: return 0x000000;
    case clHighlight: return 0xFF9933;
    case clHighlightText: return 0xFFFFFF;
    case clBtnFace: return 0xF0F0F0;
    case clBtnShadow: return 0xA0A0A0;
    case clGrayText: return 0x6D6D6D;
    case clBtnText: return 0x000000;
    case clInfoBk: return 0xE1FFFF;
    case clInfoText: return 0x000000;
    default: return 0x000000;
    }
}

namespace vcl {

QColor ToQColor(TColor c)
{
    TColor rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

} // namespace vcl

// ---- TFont -------------------------------------------------------------------------------

namespace {

constexpr int kPixelsPerInch = 96;

bool Contains(const String& s, const char* part)
{
    String a = LowerCase(s), b = LowerCase(part);
    return a.find(b) != String::npos;
}

// The families that draw the faces of the forms, the figures and their parameter files: fonts of
// the packages that ./run installs (fonts-liberation2, fonts-ipafont-gothic, fonts-ipafont-mincho,
// fonts-dejavu-core). The Liberation faces have the widths of Times New Roman, Arial and Courier
// New. After the face come the families that draw the glyphs it lacks (Japanese captions in a
// Latin face), the symbols none of them has last, so that no glyph is left to fontconfig's choice.
struct FaceRow {
    QStringList families;
    QFont::StyleHint kind;                  // for a machine that lacks these families
    std::vector<String> faces;              // names this row draws, whole and in any case
    std::vector<String> parts;              // parts of other names that the machine lacks
};

const std::vector<FaceRow>& FaceTable()
{
    static const std::vector<FaceRow> table = {
        {{"Liberation Mono", "IPAGothic"}, QFont::TypeWriter,
         {"Courier", "Courier New", "Lucida Console", "Consolas", "Fixedsys", "Terminal", "monospace"},
         {"courier", "mono", "console", "terminal"}},
        {{"IPAPGothic", "Liberation Sans"}, QFont::SansSerif,
         {"ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic"}, {"Ｐゴシック", "pgothic", "ui gothic"}},
        {{"IPAGothic", "Liberation Sans"}, QFont::SansSerif, {"ＭＳ ゴシック", "MS Gothic"}, {"ゴシック", "gothic"}},
        {{"IPAPMincho", "Liberation Serif"}, QFont::Serif, {"ＭＳ Ｐ明朝", "MS PMincho"}, {"Ｐ明朝", "pmincho"}},
        {{"IPAMincho", "Liberation Serif"}, QFont::Serif, {"ＭＳ 明朝", "MS Mincho"}, {"明朝", "mincho"}},
        {{"Liberation Sans", "IPAPGothic"}, QFont::SansSerif,
         {"Tahoma", "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Arial", "Helvetica",
          "Verdana", "Segoe UI", "System", "sans-serif", "sans"},
         {"sans"}},
        {{"Liberation Serif", "IPAPMincho"}, QFont::Serif,
         {"Times", "Times New Roman", "Century", "Century Schoolbook", "MS Serif", "Georgia", "serif"},
         {"times", "roman", "serif", "century", "georgia"}},
    };
    return table;
}

const QString kSymbolFamily = "DejaVu Sans";

// The row that names a face, or null.
const FaceRow* NamedRow(const String& name)
{
    const String lower = LowerCase(name);
    for (const FaceRow& row : FaceTable())
        for (const String& f : row.faces)
            if (LowerCase(f) == lower) return &row;
    return nullptr;
}

// The row for a face that the table does not name: by its pitch, else by the kind its name tells;
// sans when it tells none.
const FaceRow& KindRow(const String& name, TFontPitch pitch)
{
    if (pitch == fpFixed) return FaceTable().front();
    for (const FaceRow& row : FaceTable())
        for (const String& part : row.parts)
            if (Contains(name, part.c_str())) return row;
    return *NamedRow("Tahoma");
}

const QStringList& InstalledFamilies()
{
    static const QStringList families = QFontDatabase::families();
    return families;
}

// The installed families that draw a face, the first drawing it: the table's for the faces it
// names, the face itself when the machine has it, else the table's for its kind.
QStringList FamiliesFor(const String& name, TFontPitch pitch, QFont::StyleHint& kind)
{
    const QStringList& installed = InstalledFamilies();
    const QString face = QString::fromStdString(name);
    const FaceRow* named = NamedRow(name);
    const FaceRow& row = named ? *named : KindRow(name, pitch);
    kind = row.kind;
    QStringList families;
    if (!named && installed.contains(face, Qt::CaseInsensitive)) families << face;
    for (const QString& f : row.families + QStringList{kSymbolFamily})
        if (installed.contains(f) && !families.contains(f, Qt::CaseInsensitive)) families << f;
    // A machine without the table's fonts: the face itself, fontconfig finds a like one by kind.
    if (families.isEmpty()) families << face;
    return families;
}

} // namespace

TFont::TFont() : name_("Tahoma") {}

int TFont::Height() const
{
    if (heightPx_ != 0) return heightPx_;
    return -(size_ * kPixelsPerInch + 36) / 72;
}

void TFont::SetHeight(int h)
{
    int px = h < 0 ? -h : h;
    size_ = (px * 72 + kPixelsPerInch / 2) / kPixelsPerInch;
    heightPx_ = h;
    Changed();
}

void TFont::Assign(const TFont* o)
{
    if (!o || o == this) return;
    name_ = o->name_;
    size_ = o->size_;
    heightPx_ = o->heightPx_;
    orientation_ = o->orientation_;
    style_ = o->style_;
    color_ = o->color_;
    pitch_ = o->pitch_;
    charset_ = o->charset_;
    quality_ = o->quality_;
    Changed();
}

QFont TFont::ToQFont() const
{
    QFont f;
    QFont::StyleHint kind = QFont::AnyStyle;
    f.setFamilies(FamiliesFor(name_, pitch_, kind));
    f.setStyleHint(kind);
    if (heightPx_ < 0) {
        f.setPixelSize(-heightPx_);
    } else if (heightPx_ > 0) {
        // A cell height: the em size whose ascent + descent make it.
        QFont probe = f;
        probe.setPixelSize(100);
        QFontMetrics fm(probe);
        int cell = fm.ascent() + fm.descent();
        f.setPixelSize(std::max(1, cell > 0 ? (heightPx_ * 100 + cell / 2) / cell : heightPx_));
    } else if (size_ > 0) {
        f.setPointSize(size_);
    }
    f.setBold(style_ & fsBold);
    f.setItalic(style_ & fsItalic);
    f.setUnderline(style_ & fsUnderline);
    f.setStrikeOut(style_ & fsStrikeOut);
    if (quality_ == fqNonAntialiased) f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

void TFont::FromQFont(const QFont& f)
{
    name_ = f.family().toStdString();
    heightPx_ = 0;
    if (f.pointSize() > 0) size_ = f.pointSize();
    else if (f.pixelSize() > 0) SetHeight(-f.pixelSize());
    style_ = (f.bold() ? unsigned(fsBold) : 0u) | (f.italic() ? unsigned(fsItalic) : 0u) |
             (f.underline() ? unsigned(fsUnderline) : 0u) | (f.strikeOut() ? unsigned(fsStrikeOut) : 0u);
    Changed();
}

// ---- TCanvas -----------------------------------------------------------------------------

TCanvas::TCanvas() : pen_(new TPen), brush_(new TBrush), font_(new TFont) {}
TCanvas::~TCanvas() = default;

namespace {

QPen ToQPen(const TPen* p)
{
    if (p->Style() == psClear) return QPen(Qt::NoPen);
    QPen q(vcl::ToQColor(p->Color()));
    q.setWidth(p->Width() > 1 ? p->Width() : 0);
    if (p->RoundEnds()) {
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
    }
    switch (p->Style()) {
    case psDash: q.setStyle(Qt::DashLine); break;
    case psDot: q.setStyle(Qt::DotLine); break;
    case psDashDot: q.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: q.setStyle(Qt::DashDotDotLine); break;
    default: q.setStyle(Qt::SolidLine); break;
    }
    return q;
}

QBrush ToQBrush(const TBrush* b)
{
    QColor c = vcl::ToQColor(b->Color());
    switch (b->Style()) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(c, Qt::HorPattern);
    case bsVertical: return QBrush(c, Qt::VerPattern);
    case bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case bsCross: return QBrush(c, Qt::CrossPattern);
    case bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    default: return QBrush(c);
    }
}

} // namespace

template <class F>
void TCanvas::Paint(F&& f)
{
    QPainter* persistent = painter_ ? painter_() : nullptr;
    if (persistent) {
        persistent->save();
        persistent->setRenderHint(QPainter::Antialiasing, false);
        persistent->setPen(ToQPen(pen_.get()));
        persistent->setBrush(ToQBrush(brush_.get()));
        persistent->setFont(font_->ToQFont());
        f(*persistent);
        persistent->restore();
    } else {
        QImage* img = Image();
        if (!img || img->isNull()) return;
        QPainter p(img);
        // Figures are drawn on whole pixels, as the class library does; text stays smoothed.
        p.setRenderHint(QPainter::Antialiasing, false);
        if (font_->Quality() == fqNonAntialiased) p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setPen(ToQPen(pen_.get()));
        p.setBrush(ToQBrush(brush_.get()));
        p.setFont(font_->ToQFont());
        if (pen_->Mode() == pmXor)
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        else if (pen_->Mode() == pmNotXor)
            p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        else if (pen_->Mode() == pmNot)
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
        f(p);
    }
    if (OnChange) OnChange();
}

void TCanvas::MoveTo(int x, int y) { penPos_ = TPoint(x, y); }

// The end pixel is left out (Qt's drawLine draws it), so a polyline of LineTo calls touches
// each inner vertex once, which XOR drawing depends on. A wide pen keeps Qt's line ends.
void TCanvas::LineTo(int x, int y)
{
    TPoint from = penPos_;
    bool thin = pen_->Width() <= 1;
    Paint([&](QPainter& p) {
        if (thin) {
            QRect box = QRect(QPoint(std::min(from.x, x), std::min(from.y, y)),
                              QPoint(std::max(from.x, x), std::max(from.y, y)));
            p.setClipRegion(QRegion(box) - QRegion(x, y, 1, 1), Qt::IntersectClip);
        }
        p.drawLine(from.x, from.y, x, y);
    });
    penPos_ = TPoint(x, y);
}

void TCanvas::Polyline(const std::vector<TPoint>& points)
{
    if (points.empty()) return;
    QPolygon poly;
    for (auto& pt : points) poly << QPoint(pt.x, pt.y);
    Paint([&](QPainter& p) { p.drawPolyline(poly); });
}

void TCanvas::Polygon(const std::vector<TPoint>& points)
{
    if (points.empty()) return;
    QPolygon poly;
    for (auto& pt : points) poly << QPoint(pt.x, pt.y);
    Paint([&](QPainter& p) { p.drawPolygon(poly); });
}

// Corners are inclusive on the left and top, exclusive on the right and bottom.
void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    bool outlined = pen_->Style() != psClear && x2 > x1 && y2 > y1;
    // A thin outline and the fill do not overlap, so an XOR rectangle drawn twice leaves nothing.
    int inset = outlined && pen_->Width() <= 1 ? 1 : 0;
    Paint([&](QPainter& p) {
        if (brush_->Style() != bsClear)
            p.fillRect(QRect(x1 + inset, y1 + inset, x2 - x1 - 2 * inset, y2 - y1 - 2 * inset), p.brush());
        if (outlined) {
            p.setBrush(Qt::NoBrush);
            p.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
        }
    });
}

// The bounding box includes its left and top edge and leaves out the right and bottom one.
void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1) return;
    // A thin outline keeps inside the box; a wide pen straddles the outline as the class
    // library's wide pens do.
    bool thin = pen_->Width() <= 1;
    Paint([&](QPainter& p) {
        if (thin) p.setClipRect(QRect(x1, y1, x2 - x1, y2 - y1), Qt::IntersectClip);
        p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    });
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 - x1 < 1 || y2 - y1 < 1) return;
    const QRectF box(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const double rx = box.width() / 2, ry = box.height() / 2;
    // The ray's parameter angle on the ellipse, counter-clockwise with y upwards on the page.
    auto angleOf = [&](int x, int y) { return std::atan2((cy - y) * rx, (x - cx) * ry) * 180 / M_PI; };
    const double start = angleOf(x3, y3);
    double span = angleOf(x4, y4) - start;
    while (span <= 0) span += 360;
    bool thin = pen_->Width() <= 1;
    Paint([&](QPainter& p) {
        if (thin) p.setClipRect(QRect(x1, y1, x2 - x1, y2 - y1), Qt::IntersectClip);
        QPainterPath path;
        path.arcMoveTo(box, start);
        path.arcTo(box, start, span);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    });
}

void TCanvas::FloodFill(int x, int y, TColor c, TFillStyle style)
{
    QImage* img = Image();
    if (!img || !img->valid(x, y) || brush_->Style() == bsClear) return;
    const TColor border = ColorToRGB(c), fill = ColorToRGB(brush_->Color());
    const bool bgr24 = img->format() == QImage::Format_BGR888;
    const bool rgb32 = img->format() == QImage::Format_RGB32 || img->format() == QImage::Format_ARGB32;
    auto colourAt = [&](int px, int py) -> TColor {
        const uchar* line = img->constScanLine(py);
        if (bgr24) return RGB(line[3 * px + 2], line[3 * px + 1], line[3 * px]);
        if (rgb32) {
            const QRgb v = reinterpret_cast<const QRgb*>(line)[px];
            return RGB(qRed(v), qGreen(v), qBlue(v));
        }
        return vcl::FromQColor(img->pixelColor(px, py));
    };
    auto setFill = [&](int px, int py) {
        uchar* line = img->scanLine(py);
        if (bgr24) {
            line[3 * px] = uchar(GetBValue(fill));
            line[3 * px + 1] = uchar(GetGValue(fill));
            line[3 * px + 2] = uchar(GetRValue(fill));
        } else if (rgb32) {
            reinterpret_cast<QRgb*>(line)[px] = qRgb(GetRValue(fill), GetGValue(fill), GetBValue(fill));
        } else {
            img->setPixelColor(px, py, vcl::ToQColor(fill));
        }
    };
    // Filled pixels take the brush colour, which ends the fill: no visited set is needed.
    auto fillable = [&](int px, int py) {
        const TColor v = colourAt(px, py);
        if (v == fill) return false;
        return style == fsBorder ? v != border : v == border;
    };
    const int w = img->width(), h = img->height();
    std::vector<TPoint> seeds{TPoint(x, y)};
    while (!seeds.empty()) {
        const TPoint s = seeds.back();
        seeds.pop_back();
        if (!fillable(s.x, s.y)) continue;
        int left = s.x, right = s.x;
        while (left > 0 && fillable(left - 1, s.y)) --left;
        while (right < w - 1 && fillable(right + 1, s.y)) ++right;
        for (int px = left; px <= right; ++px) setFill(px, s.y);
        for (int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                const bool f = fillable(px, ny);
                if (f && !inRun) seeds.push_back(TPoint(px, ny));
                inRun = f;
            }
        }
    }
    if (OnChange) OnChange();
}

void TCanvas::FillRect(const TRect& r)
{
    Paint([&](QPainter& p) {
        if (brush_->Style() != bsClear) p.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), p.brush());
    });
}

void TCanvas::FrameRect(const TRect& r)
{
    Paint([&](QPainter& p) {
        p.setPen(vcl::ToQColor(brush_->Color()));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
    });
}

void TCanvas::TextOut(int x, int y, const String& text)
{
    QString t = QString::fromStdString(text);
    int w = TextWidth(text);
    int escapement = font_->Orientation();
    Paint([&](QPainter& p) {
        QFontMetrics fm(p.font(), p.device());
        if (escapement != 0) {
            // Rotated about the text's top-left corner, counter-clockwise; no background.
            p.translate(x, y);
            p.rotate(-escapement / 10.0);
            if (font_->Quality() == fqNonAntialiased) {
                // Qt smooths large glyphs at oblique angles whatever the hints say; their
                // outlines filled on whole pixels are not smoothed.
                QPainterPath outline;
                outline.addText(0, fm.ascent(), p.font(), t);
                p.fillPath(outline, vcl::ToQColor(font_->Color()));
                return;
            }
            p.setPen(vcl::ToQColor(font_->Color()));
            p.drawText(0, fm.ascent(), t);
            return;
        }
        if (brush_->Style() != bsClear) p.fillRect(QRect(x, y, fm.horizontalAdvance(t), fm.height()), p.brush());
        p.setPen(vcl::ToQColor(font_->Color()));
        p.drawText(x, y + fm.ascent(), t);
    });
    penPos_ = TPoint(x + w, y);
}

void TCanvas::TextRect(const TRect& r, int x, int y, const String& text)
{
    QString t = QString::fromStdString(text);
    Paint([&](QPainter& p) {
        QRect clip(r.Left, r.Top, r.Width(), r.Height());
        if (brush_->Style() != bsClear) p.fillRect(clip, p.brush());
        p.setClipRect(clip);
        QFontMetrics fm(p.font(), p.device());
        p.setPen(vcl::ToQColor(font_->Color()));
        p.drawText(x, y + fm.ascent(), t);
    });
}

namespace {
// Metrics on the device the canvas draws on (a printer page has its own resolution).
QFontMetrics MetricsOn(const QFont& f, QPainter* persistent, QImage* image)
{
    if (persistent && persistent->device()) return QFontMetrics(f, persistent->device());
    if (image && !image->isNull()) return QFontMetrics(f, image);
    return QFontMetrics(f);
}
}

int TCanvas::TextWidth(const String& text) const
{
    QFontMetrics fm = MetricsOn(font_->ToQFont(), painter_ ? painter_() : nullptr, Image());
    return fm.horizontalAdvance(QString::fromStdString(text));
}

int TCanvas::TextHeight(const String& text) const
{
    (void)text;
    QFontMetrics fm = MetricsOn(font_->ToQFont(), painter_ ? painter_() : nullptr, Image());
    return fm.height();
}

TColor TCanvas::Pixels(int x, int y) const
{
    QImage* img = Image();
    if (!img || !img->valid(x, y)) return -1;
    return vcl::FromQColor(img->pixelColor(x, y));
}

void TCanvas::SetPixels(int x, int y, TColor c)
{
    QImage* img = Image();
    if (!img || !img->valid(x, y)) return;
    img->setPixelColor(x, y, vcl::ToQColor(c));
    if (OnChange) OnChange();
}

void TCanvas::Draw(int x, int y, const TGraphic* g)
{
    if (!g || g->Empty()) return;
    QImage src = g->ToQImage();
    Paint([&](QPainter& p) { p.drawImage(x, y, src); });
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic* g)
{
    if (!g || g->Empty()) return;
    QImage src = g->ToQImage();
    Paint([&](QPainter& p) { p.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), src); });
}

namespace {
// The pixels a rectangle covers, and whether it runs backwards along x or y. A reversed span
// from a to b (b < a) covers b + 1 … a.
QRect CoveredPixels(const TRect& r, bool& backX, bool& backY)
{
    backX = r.Right < r.Left;
    backY = r.Bottom < r.Top;
    const int x = backX ? r.Right + 1 : r.Left;
    const int y = backY ? r.Bottom + 1 : r.Top;
    return QRect(x, y, std::abs(r.Right - r.Left), std::abs(r.Bottom - r.Top));
}
} // namespace

void TCanvas::CopyRect(const TRect& dest, const TCanvas* src, const TRect& source)
{
    if (!src || !src->Image()) return;
    bool srcBackX = false, srcBackY = false, dstBackX = false, dstBackY = false;
    const QRect from = CoveredPixels(source, srcBackX, srcBackY);
    const QRect to = CoveredPixels(dest, dstBackX, dstBackY);
    if (from.isEmpty() || to.isEmpty()) return;
    QImage copy = src->Image()->copy(from).mirrored(srcBackX != dstBackX, srcBackY != dstBackY);
    Paint([&](QPainter& p) { p.drawImage(to, copy); });
}

// ---- TBitmap -----------------------------------------------------------------------------

TBitmap::TBitmap() : canvas_(new TCanvas)
{
    canvas_->SetImageSource([this] { return &image_; });
    canvas_->OnChange = [this] { Changed(); };
}

TBitmap::~TBitmap() = default;

namespace {
// A bitmap counts 96 dots per inch, like the class library's screen, so that point sizes give
// the same pixels on every machine.
void At96Dpi(QImage& img)
{
    if (img.isNull()) return;
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
}
}

QImage::Format TBitmap::QtFormat(TPixelFormat f)
{
    return f == pf24bit ? QImage::Format_BGR888 : QImage::Format_RGB32;
}

void TBitmap::SetSize(int w, int h)
{
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (w == Width() && h == Height()) return;
    QImage next;
    if (w > 0 && h > 0) {
        next = QImage(w, h, QtFormat(format_));
        At96Dpi(next);
        next.fill(Qt::white);
        if (!image_.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, image_);
        }
    }
    image_ = next;
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat f)
{
    format_ = f;
    if (!image_.isNull() && image_.format() != QtFormat(f)) image_ = image_.convertToFormat(QtFormat(f));
    At96Dpi(image_);
    Changed();
}

unsigned char* TBitmap::ScanLine(int row)
{
    if (row < 0 || row >= Height()) throw Exception("Scan line index out of range");
    return image_.scanLine(row);
}

void TBitmap::Assign(const TGraphic* other)
{
    if (!other || other == this) return;
    if (auto* b = dynamic_cast<const TBitmap*>(other)) {
        format_ = b->format_;
        image_ = b->image_.copy();
        Changed();
    } else {
        SetQImage(other->ToQImage());
    }
}

void TBitmap::SetQImage(const QImage& img)
{
    image_ = img.isNull() ? QImage() : img.convertToFormat(QtFormat(format_));
    At96Dpi(image_);
    Changed();
}

void TBitmap::SaveToFile(const String& fileName) const
{
    String ext = UpperCase(ExtractFileExt(fileName));
    const char* kind = "BMP";
    if (ext == ".PNG") kind = "PNG";
    else if (ext == ".JPG" || ext == ".JPEG") kind = "JPG";
    else if (ext == ".TIF" || ext == ".TIFF") kind = "TIFF";
    if (image_.isNull() || !image_.save(QString::fromStdString(fileName), kind))
        throw Exception("Cannot create file \"" + fileName + "\"");
}

void TBitmap::LoadFromFile(const String& fileName)
{
    QImage img;
    if (!img.load(QString::fromStdString(fileName))) throw Exception("Cannot open file \"" + fileName + "\"");
    SetQImage(img);
}

// ---- TPicture ----------------------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Hook()
{
    if (graphic_) graphic_->OnChange = [this] { if (OnChange) OnChange(); };
}

TBitmap* TPicture::Bitmap()
{
    auto* bmp = dynamic_cast<TBitmap*>(graphic_.get());
    if (!bmp) {
        auto next = std::make_unique<TBitmap>();
        if (graphic_) next->SetQImage(graphic_->ToQImage());
        bmp = next.get();
        graphic_ = std::move(next);
        Hook();
    }
    return bmp;
}

void TPicture::SetGraphic(TGraphic* g)
{
    if (!g) {
        graphic_.reset();
    } else {
        auto next = std::make_unique<TBitmap>();
        if (auto* b = dynamic_cast<TBitmap*>(g)) next->SetPixelFormat(b->PixelFormat());
        next->SetQImage(g->ToQImage());
        graphic_ = std::move(next);
        Hook();
    }
    if (OnChange) OnChange();
}

void TPicture::Assign(const TPicture* other)
{
    if (other == this) return;
    SetGraphic(other ? other->Graphic() : nullptr);
}

void TPicture::LoadFromFile(const String& fileName)
{
    auto next = std::make_unique<TBitmap>();
    next->LoadFromFile(fileName);
    graphic_ = std::move(next);
    Hook();
    if (OnChange) OnChange();
}

void TPicture::SaveToFile(const String& fileName) const
{
    if (!graphic_) throw Exception("Cannot create file \"" + fileName + "\"");
    graphic_->SaveToFile(fileName);
}
