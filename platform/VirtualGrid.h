#pragma once

// The browse grid in virtual mode: a table view that keeps no cells.  It
// knows its columns and its number of rows, and asks a callback for the text
// of each cell it draws, so a page costs only what is on screen.  Rows and
// columns are counted from 1 in everything it shows to its callers.

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTableView>

#include <functional>

namespace platform {

class VirtualGridModel;

class VirtualGrid : public QTableView {
    Q_OBJECT

public:
    using CellText = std::function<QString(int row, int column)>;

    explicit VirtualGrid(QWidget* parent = nullptr);

    // Column captions and widths in pixels; forgets the rows' selection.  A
    // column is widened to its caption in the header's font and to its
    // sample text (when given) in the grid's own font, so neither is cut.
    void setColumns(const QStringList& captions, const QList<int>& widths,
                    const QStringList& samples = {});
    int columnCount() const;

    // Asked for visible cells only; the grid shows the text without its
    // trailing blanks.
    void setCellText(CellText provider);

    // The number of rows ("ItemCount"); forgets the selection.
    void setItemCount(int rows);
    int itemCount() const;

    // Rows 2, 4, 6, ... take the first colour, rows 1, 3, 5, ... the second.
    void setRowColours(const QColor& evenRows, const QColor& oddRows);

    // The selected row ("Value"); 0 when none.  Setting 0 or a row out of
    // range clears the selection.
    int value() const;
    void setValue(int row);

    // The texts of one row as the grid shows them; empty out of range.
    QStringList rowTexts(int row) const;

    // Asks again for the texts on show, keeping rows and selection.
    void refresh();

    // Run by a double-click on a row, or Enter while a row is selected.
    void setOnActivate(std::function<void()> action);

    // Run by a click on a column's caption, with the column from 1.
    void setOnHeaderClick(std::function<void(int column)> action);
    // Qt's sort indicator on the column from 1 (0: none).
    void setSortIndicator(int column, bool descending);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    VirtualGridModel* model_;
    std::function<void()> onActivate_;
    std::function<void(int)> onHeaderClick_;
    int shownSortColumn_ = 0;
    bool shownDescending_ = false;
};

}  // namespace platform
