// String grid over a QTableWidget: every cell (fixed ones included) is a table item; fixed rows
// and columns are drawn grey and never edited. Cells(col, row) reads, SetCells(col, row, text) writes.
#pragma once

#include "platform/vcl/Controls.h"

class QTableWidget;

enum TGridOption : unsigned { goFixedVertLine = 1, goFixedHorzLine = 2, goVertLine = 4, goHorzLine = 8,
                              goRangeSelect = 16, goDrawFocusSelected = 32, goRowSizing = 64, goColSizing = 128,
                              goRowMoving = 256, goColMoving = 512, goEditing = 1024, goTabs = 2048,
                              goRowSelect = 4096, goAlwaysShowEditor = 8192, goThumbTracking = 16384 };
using TGridOptions = unsigned;

struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const String& Value)>;

class TStringGrid : public TWinControl {
public:
    explicit TStringGrid(TComponent* AOwner);
    ~TStringGrid() override;

    String Cells(int col, int row) const;   // "" outside the grid
    void SetCells(int col, int row, const String& text);   // ignored outside the grid
    int ColCount() const;
    int RowCount() const;
    void SetColCount(int n);
    void SetRowCount(int n);
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    void SetFixedCols(int n);   // must stay below ColCount ("Fixed column count must be less than column count")
    void SetFixedRows(int n);   // must stay below RowCount ("Fixed row count must be less than row count")
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int w);   // resets every column width
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int h);  // resets every row height
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions o);
    int Row() const;
    int Col() const;
    void SetRow(int r);
    void SetCol(int c);
    TGridRect Selection() const;
    // Canvas for measuring texts in the grid's font.
    TCanvas* Canvas() const;
    // The column width at which the cell's text shows whole where the grid draws it: the text in
    // the cell's font, the cell's text margins and the grid line. 0 for an empty cell.
    int TextColWidth(int col, int row) const;

    TSelectCellEvent OnSelectCell;
    TSetEditEvent OnSetEditText;

protected:
    void FontChanged() override;
    void ColorChanged() override;
    bool ClickFromMouse() const override { return false; }

private:
    QTableWidget* table() const;
    void StyleFixed();
    void StyleCell(int col, int row);
    std::unique_ptr<TCanvas> canvas_;
    QImage scratch_;
    int fixedCols_ = 1, fixedRows_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24;
    TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    bool updating_ = false;
    int lastCol_ = -1, lastRow_ = -1;
};
