// Texts shown whole: the cells of a string grid, the items of a list, a label's place.
#pragma once

#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QTableWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

namespace vqtest {

// The item view drawn as it stands against the same view made wider by widen (undone by narrow):
// an item whose text shows whole looks the same in both (left-aligned text, same margins), an
// elided or clipped one does not. Returns the indices of the cut items that hold text.
inline std::vector<QModelIndex> CutItems(QAbstractItemView* view, const std::function<void()>& widen,
                                         const std::function<void()>& narrow)
{
    QAbstractItemModel* model = view->model();
    std::vector<QModelIndex> items;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) items.push_back(model->index(r, c));
    auto draw = [&] {
        std::vector<QRect> rects;
        for (const QModelIndex& i : items) rects.push_back(view->visualRect(i));
        return std::make_pair(view->viewport()->grab().toImage(), rects);
    };
    const auto [narrowShot, narrowRects] = draw();
    widen();
    const auto [wideShot, wideRects] = draw();
    narrow();
    std::vector<QModelIndex> cut;
    for (size_t k = 0; k < items.size(); ++k) {
        if (items[k].data().toString().isEmpty()) continue;
        const QRect a = narrowRects[k].intersected(narrowShot.rect()), b = wideRects[k];
        if (a.isEmpty()) continue;
        bool same = true;
        // The last two pixel columns of the narrow item hold its grid line and focus frame.
        for (int y = 0; y < a.height() && same; ++y)
            for (int x = 0; x + 2 < a.width() && same; ++x)
                same = narrowShot.pixel(a.x() + x, a.y() + y) == wideShot.pixel(b.x() + x, b.y() + y);
        if (!same) cut.push_back(items[k]);
    }
    return cut;
}

// The grid against the same grid with every column 100 pixels wider, made large enough to show
// every cell for the comparison and then given back its size and column widths. Returns
// "col,row:text" of each cut cell.
inline std::vector<std::string> CutCells(TStringGrid* grid)
{
    auto* table = static_cast<QTableWidget*>(grid->Widget());
    const QSize size = table->size();
    std::vector<int> widths;
    int total = 0, height = 0;
    for (int c = 0; c < grid->ColCount(); ++c) {
        widths.push_back(grid->ColWidths(c));
        total += widths.back() + 100;
    }
    for (int r = 0; r < grid->RowCount(); ++r) height += grid->RowHeights(r);
    table->resize(total + 40, height + 40);
    const std::vector<QModelIndex> items = CutItems(
        table, [&] { for (int c = 0; c < grid->ColCount(); ++c) grid->SetColWidths(c, widths[c] + 100); },
        [&] { for (int c = 0; c < grid->ColCount(); ++c) grid->SetColWidths(c, widths[c]); });
    table->resize(size);
    std::vector<std::string> cut;
    for (const QModelIndex& i : items)
        cut.push_back(std::to_string(i.column()) + "," + std::to_string(i.row()) + ":" + i.data().toString().toStdString());
    return cut;
}

// The lines of the list cut at its right edge: the list against itself 100 pixels wider.
inline std::vector<std::string> CutLines(TListBox* list)
{
    auto* view = static_cast<QListWidget*>(list->Widget());
    const QSize size = view->size();
    std::vector<std::string> cut;
    for (const QModelIndex& i : CutItems(view, [&] { view->resize(size.width() + 100, size.height()); },
                                         [&] { view->resize(size); }))
        cut.push_back(i.data().toString().toStdString());
    return cut;
}

// What keeps the label's text from showing whole in the font the label is drawn with: too
// narrow, too low (the lines of a word-wrapped label), or reaching out of its parent. Empty when
// it shows whole; the parent must be laid out (shown).
inline std::string LabelTextCut(TLabel* label)
{
    QWidget* w = label->Widget();
    const QFontMetrics fm(w->font());
    const QString text = QString::fromStdString(label->Caption());
    const QRect ink = fm.boundingRect(text);   // may reach beyond the advance
    const QRect need = label->WordWrap() ? fm.boundingRect(QRect(0, 0, w->width(), 10000), Qt::TextWordWrap, text)
                                         : QRect(0, 0, std::max(fm.horizontalAdvance(text), ink.x() + ink.width()),
                                                 fm.height());
    std::string why;
    if (w->width() < need.width()) why += " narrower than its text";
    if (w->height() < need.height()) why += " lower than its text";
    if (w->parentWidget() && !w->parentWidget()->rect().contains(w->geometry())) why += " out of its parent";
    return why.empty() ? why : label->Name() + " '" + label->Caption() + "':" + why;
}

}  // namespace vqtest
