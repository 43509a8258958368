// Printer: pages are drawn on Canvas() between BeginDoc and EndDoc and written to a PDF file
// (FileName; by default "vcl_printer.pdf" in the system's temporary folder) at 300 dots per inch.
#pragma once

#include "platform/vcl/Graphics.h"

class QPdfWriter;
class QPainter;

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter : public TObject {
public:
    TPrinter();
    ~TPrinter() override;
    void BeginDoc();
    void EndDoc();
    void NewPage();
    void Abort();   // ends the document and removes the file
    bool Printing() const { return printing_; }
    bool Aborted() const { return aborted_; }
    int PageNumber() const { return pageNumber_; }
    TCanvas* Canvas() const { return canvas_.get(); }
    int PageWidth() const;    // dots
    int PageHeight() const;
    int Resolution() const { return 300; }
    String Title() const { return title_; }
    void SetTitle(const String& t) { title_ = t; }
    TPrinterOrientation Orientation() const { return orientation_; }
    void SetOrientation(TPrinterOrientation o) { orientation_ = o; }
    int Copies() const { return copies_; }
    void SetCopies(int c) { copies_ = c; }
    String FileName() const;
    void SetFileName(const String& f) { fileName_ = f; }

private:
    std::unique_ptr<TCanvas> canvas_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    bool printing_ = false, aborted_ = false;
    int pageNumber_ = 0;
    String title_;
    String fileName_;
    TPrinterOrientation orientation_ = poPortrait;
    int copies_ = 1;
};

TPrinter* Printer();
