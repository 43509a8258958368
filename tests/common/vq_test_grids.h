// What a string grid draws: the cells whose text does not show whole.
#pragma once

#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <string>
#include <vector>

#include "platform/vcl/Grids.h"

namespace vqtest {

// The grid drawn as it stands against the same grid with every column 100 pixels wider: a cell
// whose text shows whole looks the same in both (left-aligned text, same margins), an elided or
// clipped one does not. The grid is made large enough to show every cell for the comparison and
// then given back its size and column widths. Returns "col,row:text" of each cut cell with text.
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
    auto draw = [&] {
        std::vector<QRect> cells;
        for (int r = 0; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c) cells.push_back(table->visualRect(table->model()->index(r, c)));
        return std::make_pair(table->viewport()->grab().toImage(), cells);
    };
    const auto [narrow, narrowCells] = draw();
    for (int c = 0; c < grid->ColCount(); ++c) grid->SetColWidths(c, widths[c] + 100);
    const auto [wide, wideCells] = draw();
    for (int c = 0; c < grid->ColCount(); ++c) grid->SetColWidths(c, widths[c]);
    table->resize(size);

    std::vector<std::string> cut;
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c) {
            const String text = grid->Cells(c, r);
            if (text.empty()) continue;
            const QRect a = narrowCells[r * grid->ColCount() + c], b = wideCells[r * grid->ColCount() + c];
            bool same = true;
            // The last two pixel columns of the narrow cell hold its grid line and focus frame.
            for (int y = 0; y < a.height() && same; ++y)
                for (int x = 0; x + 2 < a.width() && same; ++x)
                    same = narrow.pixel(a.x() + x, a.y() + y) == wide.pixel(b.x() + x, b.y() + y);
            if (!same) cut.push_back(std::to_string(c) + "," + std::to_string(r) + ":" + text);
        }
    return cut;
}

}  // namespace vqtest
