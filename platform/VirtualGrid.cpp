#include "platform/VirtualGrid.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

namespace platform {

// The rows exist only as a count; a cell's text is asked for when the view
// wants it, which is when it draws the cell.
class VirtualGridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : rows_;
    }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(captions_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rows_ || index.column() >= captions_.size()) {
            return QVariant();
        }
        switch (role) {
            case Qt::DisplayRole:
                return cellText(index.row(), index.column());
            case Qt::BackgroundRole: {
                // Row numbers count from 1: the first row is odd.
                const QColor& colour = (index.row() + 1) % 2 == 0 ? evenRows_ : oddRows_;
                return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
            }
            default:
                return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < captions_.size()) {
            return captions_.at(section);
        }
        return QVariant();
    }

    QString cellText(int row, int column) const {
        if (!provider_ || row < 0 || row >= rows_ || column < 0 || column >= captions_.size()) {
            return QString();
        }
        QString text = provider_(row + 1, column + 1);
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1).isSpace()) {
            --end;
        }
        text.truncate(end);
        return text;
    }

    void setCaptions(const QStringList& captions) {
        beginResetModel();
        captions_ = captions;
        endResetModel();
    }

    void setRows(int rows) {
        beginResetModel();
        rows_ = qMax(0, rows);
        endResetModel();
    }

    void setProvider(VirtualGrid::CellText provider) {
        provider_ = std::move(provider);
        refresh();
    }

    void setRowColours(const QColor& even, const QColor& odd) {
        evenRows_ = even;
        oddRows_ = odd;
        refresh();
    }

    void refresh() {
        if (rows_ > 0 && !captions_.isEmpty()) {
            emit dataChanged(index(0, 0), index(rows_ - 1, int(captions_.size()) - 1));
        }
    }

private:
    QStringList captions_;
    int rows_ = 0;
    VirtualGrid::CellText provider_;
    QColor evenRows_;
    QColor oddRows_;
};

VirtualGrid::VirtualGrid(QWidget* parent) : QTableView(parent), model_(new VirtualGridModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    // Fixed row heights: sizing rows to their contents would ask for every
    // cell of the page.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    // A caption wider than its column reads from its start, cut with "...",
    // rather than losing letters on both sides.
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    horizontalHeader()->setSectionsClickable(true);
    // Shown from the start, on no column: every caption's size then allows
    // for the indicator, so no column is cut when an order is shown.
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The header turns its indicator round by itself on a click; the caller
    // decides what it shows, so what the click did is put back first.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        setSortIndicator(shownSortColumn_, shownDescending_);
        if (onHeaderClick_) {
            onHeaderClick_(section + 1);
        }
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && onActivate_) {
            onActivate_();
        }
    });
}

void VirtualGrid::setColumns(const QStringList& captions, const QList<int>& widths,
                             const QStringList& samples) {
    model_->setCaptions(captions);
    // What a cell draws around its text: the delegate's margin on each side
    // and the grid line.
    const int cellMargin =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    for (int i = 0; i < captions.size() && i < widths.size(); ++i) {
        int width = std::max(widths.at(i), horizontalHeader()->sectionSizeHint(i));
        if (i < samples.size() && !samples.at(i).isEmpty()) {
            width = std::max(width, fontMetrics().horizontalAdvance(samples.at(i)) + cellMargin);
        }
        horizontalHeader()->resizeSection(i, width);
    }
}

int VirtualGrid::columnCount() const {
    return model_->columnCount();
}

void VirtualGrid::setCellText(CellText provider) {
    model_->setProvider(std::move(provider));
}

void VirtualGrid::setItemCount(int rows) {
    // A reset may drop the header's section sizes: keep them.
    QList<int> widths;
    for (int i = 0; i < model_->columnCount(); ++i) {
        widths.append(horizontalHeader()->sectionSize(i));
    }
    model_->setRows(rows);
    for (int i = 0; i < widths.size(); ++i) {
        horizontalHeader()->resizeSection(i, widths.at(i));
    }
}

int VirtualGrid::itemCount() const {
    return model_->rowCount();
}

void VirtualGrid::setRowColours(const QColor& evenRows, const QColor& oddRows) {
    model_->setRowColours(evenRows, oddRows);
}

int VirtualGrid::value() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void VirtualGrid::setValue(int row) {
    if (row < 1 || row > itemCount()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    selectRow(row - 1);
    scrollTo(model_->index(row - 1, 0));
}

QStringList VirtualGrid::rowTexts(int row) const {
    QStringList texts;
    if (row < 1 || row > itemCount()) {
        return texts;
    }
    for (int column = 0; column < model_->columnCount(); ++column) {
        texts.append(model_->cellText(row - 1, column));
    }
    return texts;
}

void VirtualGrid::refresh() {
    model_->refresh();
}

void VirtualGrid::setOnActivate(std::function<void()> action) {
    onActivate_ = std::move(action);
}

void VirtualGrid::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (value() > 0 && onActivate_) {
            onActivate_();
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void VirtualGrid::setOnHeaderClick(std::function<void(int column)> action) {
    onHeaderClick_ = std::move(action);
}

void VirtualGrid::setSortIndicator(int column, bool descending) {
    shownSortColumn_ = column;
    shownDescending_ = descending;
    horizontalHeader()->setSortIndicator(column >= 1 ? column - 1 : -1,
                                         descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

}  // namespace platform

#include "VirtualGrid.moc"
