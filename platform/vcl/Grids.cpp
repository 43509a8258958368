// String grid over QTableWidget.
#include "platform/vcl/Grids.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

namespace {
// Presents a QTableWidget as a grid whose callers give column before row, while the table takes
// row before column, so indexes swap at the calls between them. Table signals become OnSelectCell,
// OnClick, OnDblClick and OnSetEditText. The flag updating_ mutes the selection and edit handlers
// while the grid itself changes the table. Fixed counts and options live in fields, and StyleFixed
// carries them into the items' flags and background, so it has to run after either changes.
QString Q(const String& s) { return QString::fromStdString(s); }
}

TStringGrid::TStringGrid(TComponent* AOwner) : TWinControl(AOwner, new QTableWidget(5, 5)), canvas_(new TCanvas),
                                               scratch_(1, 1, QImage::Format_RGB32)
{
    // The canvas is there for measuring, so a 1x1 image is enough for it to work on.
    canvas_->SetImageSource([this] { return &scratch_; });
    QTableWidget* t = table();
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    // Lets SetColWidths and SetRowHeights go below the style's minimum section size, down to 0.
    t->horizontalHeader()->setMinimumSectionSize(0);
    t->verticalHeader()->setMinimumSectionSize(0);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setWordWrap(false);   // one line per cell
    SetDefaultColWidth(64);
    SetDefaultRowHeight(24);
    SetBounds(0, 0, 320, 120);
    TControl::SetColor(clWindow);
    StyleFixed();
    // Runs for moves by the user and for SetRow and SetCol alike. Going from row 1, column 1 to
    // row 3, column 2 fires OnSelectCell with col 2, row 3; if the handler clears can, the current
    // cell returns to row 1, column 1 and OnClick stays silent.
    QObject::connect(t, &QTableWidget::currentCellChanged, Context(), [this](int row, int col, int prevRow, int prevCol) {
        if (updating_ || row < 0 || col < 0) return;
        bool can = true;
        vcl::Fire(OnSelectCell, this, col, row, can);
        if (!can && prevRow >= 0 && prevCol >= 0) {
            // Going back changes the current cell again; without the flag this handler would
            // re-enter and ask OnSelectCell about the old cell.
            updating_ = true;
            table()->setCurrentCell(prevRow, prevCol);
            updating_ = false;
            return;
        }
        vcl::Fire(OnClick, this);
    });
    QObject::connect(t, &QTableWidget::cellDoubleClicked, Context(), [this](int, int) { vcl::Fire(OnDblClick, this); });
    QObject::connect(t, &QTableWidget::cellChanged, Context(), [this](int row, int col) {
        // SetCells and the styling code also raise cellChanged; the flag keeps OnSetEditText for
        // edits made in the table.
        if (updating_) return;
        vcl::Fire(OnSetEditText, this, col, row, Cells(col, row));
    });
}

TStringGrid::~TStringGrid() = default;

QTableWidget* TStringGrid::table() const { return static_cast<QTableWidget*>(Widget()); }

String TStringGrid::Cells(int col, int row) const
{
    if (!table() || col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return String();
    // A cell that was never written may have no item; it reads as empty text.
    QTableWidgetItem* item = table()->item(row, col);
    return item ? item->text().toStdString() : String();
}

void TStringGrid::SetCells(int col, int row, const String& text)
{
    if (!table() || col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
    // Covers setItem, the styling and setText, which would otherwise each report an edit.
    updating_ = true;
    QTableWidgetItem* item = table()->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        table()->setItem(row, col, item);
        // A new item starts with Qt's default flags, editable included, so it is styled at once.
        StyleCell(col, row);
    }
    item->setText(Q(text));
    updating_ = false;
}

int TStringGrid::ColCount() const { return table() ? table()->columnCount() : 0; }
int TStringGrid::RowCount() const { return table() ? table()->rowCount() : 0; }

void TStringGrid::SetColCount(int n)
{
    if (!table()) return;
    // Keeps at least one column that isn't fixed: with fixedCols_ at 1, a request for 0 gives 2
    // columns.
    n = std::max(n, fixedCols_ + 1);
    int old = ColCount();
    updating_ = true;
    table()->setColumnCount(n);
    // Only added columns get the default width: going from 5 to 7 sets columns 5 and 6. When
    // shrinking, the loop doesn't run.
    for (int c = old; c < n; ++c) table()->setColumnWidth(c, defaultColWidth_);
    updating_ = false;
    // New columns need items in the fixed rows. This comes after updating_ is cleared because
    // StyleFixed sets and clears the flag itself.
    StyleFixed();
}

void TStringGrid::SetRowCount(int n)
{
    if (!table()) return;
    // Same rule as for columns: at least one row stays outside the fixed ones.
    n = std::max(n, fixedRows_ + 1);
    int old = RowCount();
    updating_ = true;
    table()->setRowCount(n);
    for (int r = old; r < n; ++r) table()->setRowHeight(r, defaultRowHeight_);
    updating_ = false;
    StyleFixed();
}

void TStringGrid::SetFixedCols(int n)
{
    // With 5 columns, 0 to 4 are accepted. To fix more, raise the column count first.
    if (n < 0 || n >= ColCount()) throw Exception("Fixed column count must be less than column count");
    fixedCols_ = n;
    StyleFixed();
}

void TStringGrid::SetFixedRows(int n)
{
    if (n < 0 || n >= RowCount()) throw Exception("Fixed row count must be less than row count");
    fixedRows_ = n;
    StyleFixed();
}

// Changing flags or background raises cellChanged, so callers must hold updating_ while calling
// this.
void TStringGrid::StyleCell(int col, int row)
{
    QTableWidgetItem* item = table()->item(row, col);
    if (!item) return;
    bool fixed = col < fixedCols_ || row < fixedRows_;
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (!fixed) f |= Qt::ItemIsSelectable;
    if (!fixed && (options_ & goEditing)) f |= Qt::ItemIsEditable;
    item->setFlags(f);
    // An empty brush removes the grey of a cell that is no longer fixed, and the palette's Base
    // colour set in ColorChanged shows again.
    item->setBackground(fixed ? QBrush(vcl::ToQColor(clBtnFace)) : QBrush());
}

// Visits the whole grid, not just the fixed part, so cells that stop being fixed are restyled too.
// It leaves updating_ false, so don't call it inside a section that still needs the flag.
void TStringGrid::StyleFixed()
{
    if (!table()) return;
    updating_ = true;
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c) {
            bool fixed = c < fixedCols_ || r < fixedRows_;
            // Only fixed cells get an item made for them, since the grey needs one to hold it. A
            // 5x5 grid with one fixed row and column needs 9.
            if (fixed && !table()->item(r, c)) table()->setItem(r, c, new QTableWidgetItem);
            StyleCell(c, r);
        }
    updating_ = false;
}

int TStringGrid::ColWidths(int col) const { return table() ? table()->columnWidth(col) : 0; }
void TStringGrid::SetColWidths(int col, int width)
{
    if (table() && col >= 0 && col < ColCount()) table()->setColumnWidth(col, width);
}

int TStringGrid::RowHeights(int row) const { return table() ? table()->rowHeight(row) : 0; }
void TStringGrid::SetRowHeights(int row, int height)
{
    if (table() && row >= 0 && row < RowCount()) table()->setRowHeight(row, height);
}

void TStringGrid::SetDefaultColWidth(int w)
{
    defaultColWidth_ = w;
    if (!table()) return;
    table()->horizontalHeader()->setDefaultSectionSize(w);
    // Overrides widths set one by one: a column at 100 becomes 80 after SetDefaultColWidth(80).
    for (int c = 0; c < ColCount(); ++c) table()->setColumnWidth(c, w);
}

void TStringGrid::SetDefaultRowHeight(int h)
{
    defaultRowHeight_ = h;
    if (!table()) return;
    table()->verticalHeader()->setDefaultSectionSize(h);
    for (int r = 0; r < RowCount(); ++r) table()->setRowHeight(r, h);
}

void TStringGrid::SetOptions(TGridOptions o)
{
    // Stored before StyleFixed runs, because StyleCell reads goEditing from here.
    options_ = o;
    if (!table()) return;
    table()->setEditTriggers((o & goEditing) ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    table()->setSelectionBehavior((o & goRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Qt has a single switch for both directions, so either line option shows the whole grid.
    table()->setShowGrid(o & (goVertLine | goHorzLine));
    StyleFixed();
}

int TStringGrid::Row() const
{
    if (!table()) return 0;
    int r = table()->currentRow();
    // With no current cell Qt reports -1; the first row below the fixed ones stands in for it.
    return r < 0 ? fixedRows_ : r;
}

int TStringGrid::Col() const
{
    if (!table()) return 0;
    int c = table()->currentColumn();
    return c < 0 ? fixedCols_ : c;
}

void TStringGrid::SetRow(int r)
{
    // Col() supplies the first column that isn't fixed when no cell is current, so SetRow(3) on a
    // fresh grid lands on column 1.
    if (table() && r >= 0 && r < RowCount()) table()->setCurrentCell(r, Col());
}

void TStringGrid::SetCol(int c)
{
    if (table() && c >= 0 && c < ColCount()) table()->setCurrentCell(Row(), c);
}

TGridRect TStringGrid::Selection() const
{
    // Starts as the current cell, which is the answer when nothing is selected; otherwise the
    // first selected range replaces it.
    TGridRect g{Col(), Row(), Col(), Row()};
    if (!table()) return g;
    auto ranges = table()->selectedRanges();
    if (!ranges.isEmpty()) {
        const auto& r = ranges.front();
        g = TGridRect{r.leftColumn(), r.topRow(), r.rightColumn(), r.bottomRow()};
    }
    return g;
}

TCanvas* TStringGrid::Canvas() const
{
    // Copied on each call, so measurements follow the grid's present font even if a caller changed
    // the canvas font.
    canvas_->Font()->Assign(Font());
    return canvas_.get();
}

int TStringGrid::TextColWidth(int col, int row) const
{
    // Cells also returns empty text without a table or outside the grid, so below this line the
    // table and index are valid.
    if (Cells(col, row).empty()) return 0;
    QTableWidget* t = table();
    // The item view's own size hint holds the style's text margins around the laid-out text;
    // the view draws a cell one grid line narrower than its column.
    return t->sizeHintForIndex(t->model()->index(row, col)).width() + (t->showGrid() ? 1 : 0);
}

void TStringGrid::FontChanged()
{
    TWinControl::FontChanged();
    canvas_->Font()->Assign(Font());
}

void TStringGrid::ColorChanged()
{
    if (!table()) return;
    QPalette pal = table()->palette();
    pal.setColor(QPalette::Base, vcl::ToQColor(Color()));
    table()->setPalette(pal);
}
