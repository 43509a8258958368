// Printer writing PDF pages through QPdfWriter.
#include "platform/vcl/Printers.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

// Gives out one shared printer, built on the first call and destroyed at program exit, where the
// destructor ends a document that is still open.
TPrinter* Printer()
{
    static TPrinter printer;
    return &printer;
}

TPrinter::TPrinter() : canvas_(new TCanvas)
{
    // The canvas asks for its painter through this callback and gets null outside a document,
    // because painter_ is made anew by BeginDoc and dropped by EndDoc.
    canvas_->SetPainterSource([this]() -> QPainter* { return painter_ && painter_->isActive() ? painter_.get() : nullptr; });
}

TPrinter::~TPrinter()
{
    if (printing_) EndDoc();
}

String TPrinter::FileName() const
{
    if (!fileName_.empty()) return fileName_;
    return (QDir::tempPath() + "/vcl_printer.pdf").toStdString();
}

void TPrinter::BeginDoc()
{
    if (printing_) throw Exception("Printing in progress");
    writer_ = std::make_unique<QPdfWriter>(QString::fromStdString(FileName()));
    writer_->setResolution(Resolution());
    writer_->setTitle(QString::fromStdString(title_));
    writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                       orientation_ == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        // A failed start drops both objects and leaves printing_ false, so BeginDoc can be tried
        // again and PageWidth goes back to its computed size.
        painter_.reset();
        writer_.reset();
        throw Exception("Cannot create file \"" + FileName() + "\"");
    }
    printing_ = true;
    aborted_ = false;
    pageNumber_ = 1;
}

void TPrinter::EndDoc()
{
    if (!printing_) throw Exception("Printer is not currently printing");
    // The painter draws on the writer, so it must end and go first; destroying the writer then
    // closes the PDF file.
    painter_->end();
    painter_.reset();
    writer_.reset();
    printing_ = false;
}

void TPrinter::NewPage()
{
    if (!printing_) throw Exception("Printer is not currently printing");
    writer_->newPage();
    ++pageNumber_;
}

void TPrinter::Abort()
{
    if (!printing_) return;
    // EndDoc clears printing_ and closes the file before it is removed.
    EndDoc();
    std::remove(FileName().c_str());
    aborted_ = true;
}

int TPrinter::PageWidth() const
{
    // An open document reports the writer's own width. Otherwise it is worked out from A4: 210 mm
    // / 25.4 * 300 + 0.5 = 2480.8, cut to 2480 dots.
    if (writer_) return writer_->width();
    QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    double w = orientation_ == poLandscape ? mm.height() : mm.width();
    return static_cast<int>(w / 25.4 * Resolution() + 0.5);
}

int TPrinter::PageHeight() const
{
    if (writer_) return writer_->height();
    QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    double h = orientation_ == poLandscape ? mm.width() : mm.height();
    return static_cast<int>(h / 25.4 * Resolution() + 0.5);
}
