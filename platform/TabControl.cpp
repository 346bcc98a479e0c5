// The tab control of the record forms, whose pages hold controls of their
// own.  Its properties are adapted here and reached from Properties.cpp.

#include <QEvent>
#include <QStackedWidget>
#include <QTabWidget>

#include "platform/ControlHelpers.h"
#include "platform/Controls.h"
#include "platform/ValueAdapters.h"
#include "platform/Windows.h"

namespace platform {

using helpers::applyFont;
using helpers::place;
using helpers::tipText;

namespace {

using adapters::is;

int intOf(const Value& value) {
    return value.isNumber() ? int(value.toInt()) : value.toText().trimmed().toInt();
}

// Each page carries a pane as large as the whole tab control, laid so that
// its origin is the tab control's top-left corner: controls on a page are
// placed relative to the tab control, and the tabs cover the top of it.
constexpr const char* kPagePane = "pagePane";

void alignPanes(QTabWidget* tab) {
    for (int i = 0; i < tab->count(); ++i) {
        QWidget* page = tab->widget(i);
        auto* pane = page->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (pane && pane->property(kPagePane).toBool()) {
            const QPoint offset = page->mapTo(tab, QPoint(0, 0));
            pane->setGeometry(-offset.x(), -offset.y(), tab->width(), tab->height());
        }
    }
}

// Follows the tab control's own layout of its pages.
class PaneAligner final : public QObject {
public:
    explicit PaneAligner(QTabWidget* tab) : QObject(tab), tab_(tab) {
        tab->installEventFilter(this);
        if (auto* stack = tab->findChild<QStackedWidget*>()) {
            stack->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::LayoutRequest:
                alignPanes(tab_);
                break;
            default:
                break;
        }
        return false;
    }

private:
    QTabWidget* tab_;
};

}  // namespace

QString tabPage(const QString& window, const QString& tab, int page) {
    return window + QLatin1Char('/') + tab + QLatin1Char('/') + QString::number(page);
}

bool defineTab(const QString& window, const QString& name, const TabDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* tab = new QTabWidget(host);
    applyFont(tab, desc.font);
    tab->setToolTip(tipText(desc.toolTip));
    int number = 0;
    for (const QString& caption : desc.pages) {
        auto* page = new QWidget;
        auto* pane = new QWidget(page);
        pane->setProperty(kPagePane, true);
        tab->addTab(page, caption);
        defineWindow(tabPage(window, name, ++number), pane);
    }
    if (desc.value >= 1 && desc.value <= tab->count()) {
        tab->setCurrentIndex(desc.value - 1);
    }
    new PaneAligner(tab);
    place(tab, name, desc.at);
    alignPanes(tab);
    if (const Action change = desc.onChange) {
        QObject::connect(tab, &QTabWidget::currentChanged, tab, [change] { change(); });
    }
    return true;
}

namespace {

bool getTab(QWidget* w, const QString& property, const Value& index, Value& result) {
    auto* tab = static_cast<QTabWidget*>(w);
    if (is(property, "Value")) {
        result = Value(tab->currentIndex() + 1);
    } else if (is(property, "ItemCount")) {
        result = Value(tab->count());
    } else if (is(property, "Item")) {
        const int n = intOf(index);
        result = n >= 1 && n <= tab->count() ? Value(tab->tabText(n - 1)) : Value();
    } else {
        return false;
    }
    return true;
}

bool setTab(QWidget* w, const QString& property, const Value& value) {
    auto* tab = static_cast<QTabWidget*>(w);
    if (!is(property, "Value")) {
        return false;
    }
    const int n = intOf(value);
    if (n >= 1 && n <= tab->count()) {
        tab->setCurrentIndex(n - 1);
    }
    return true;
}

}  // namespace

const adapters::ValueAdapter adapters::tabAdapter{getTab, setTab};

}  // namespace platform
