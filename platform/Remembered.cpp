#include "platform/Remembered.h"

#include <QHeaderView>
#include <QSettings>
#include <QTableView>
#include <QVariant>

#include "platform/Windows.h"

namespace platform {
namespace {

QHeaderView* columnsOf(const QString& window, const QString& grid) {
    auto* view = qobject_cast<QTableView*>(findControl(window, grid));
    return view ? view->horizontalHeader() : nullptr;
}

}  // namespace

int recallNumber(const QString& key, int fallback) {
    bool ok = false;
    const int value = QSettings().value(key).toInt(&ok);
    return ok ? value : fallback;
}

void rememberNumber(const QString& key, int value) {
    QSettings().setValue(key, value);
}

QString recallText(const QString& key) {
    return QSettings().value(key).toString();
}

void rememberText(const QString& key, const QString& value) {
    QSettings().setValue(key, value);
}

void rememberColumnWidths(const QString& window, const QString& grid, const QString& key) {
    const QHeaderView* header = columnsOf(window, grid);
    if (!header) {
        return;
    }
    QVariantList widths;
    for (int i = 0; i < header->count(); ++i) {
        widths.append(header->sectionSize(i));
    }
    QSettings().setValue(key, widths);
}

void restoreColumnWidths(const QString& window, const QString& grid, const QString& key) {
    QHeaderView* header = columnsOf(window, grid);
    const QVariantList widths = QSettings().value(key).toList();
    if (!header || widths.size() != header->count()) {
        return;  // the columns have changed since: their own widths
    }
    for (int i = 0; i < header->count(); ++i) {
        const int width = widths.at(i).toInt();
        if (width > 0) {
            header->resizeSection(i, width);
        }
    }
}

}  // namespace platform
