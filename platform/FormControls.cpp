// List boxes and option groups, and the value adapter of option groups
// (a list box's is QListWidget's, in WidgetAdapters.cpp).

#include <QButtonGroup>
#include <QListWidget>
#include <QRadioButton>

#include <algorithm>

#include "platform/ControlHelpers.h"
#include "platform/Controls.h"
#include "platform/ValueAdapters.h"
#include "platform/Windows.h"

namespace platform {

using helpers::applyColours;
using helpers::applyFont;
using helpers::place;
using helpers::tipText;

namespace {

// Marks the container of an option group.
constexpr const char* kRadioGroup = adapters::kRadioGroup;

// checkedId() is -1 while no button is checked, and qMax turns that into 0. A reader of "Value"
// thus gets the option's position from 1, or 0 for no choice. False means the widget is no option
// group or the property is not "Value", and result is then left untouched.
bool getRadioGroup(QWidget* w, const QString& property, const Value&, Value& result) {
    const QButtonGroup* group = helpers::radioGroupOf(w);
    if (!group || !adapters::is(property, "Value")) {
        return false;
    }
    result = Value(qMax(0, group->checkedId()));
    return true;
}

// A position that no button has, such as 0, still returns true: chooseOption then clears the
// group.
bool setRadioGroup(QWidget* w, const QString& property, const Value& value) {
    QButtonGroup* group = helpers::radioGroupOf(w);
    if (!group || !adapters::is(property, "Value")) {
        return false;
    }
    helpers::chooseOption(group, adapters::intOf(value));
    return true;
}

}  // namespace

const adapters::ValueAdapter adapters::radioGroupAdapter{getRadioGroup, setRadioGroup};

namespace helpers {

// The selection model promises no row order, so the positions are sorted before they go out. Rows
// count from 0 and positions from 1: selecting row 4 and then row 1 gives 2, 5.
QList<int> chosenPositions(const QListWidget* list) {
    QList<int> positions;
    const auto selected = list->selectionModel()->selectedRows();
    for (const QModelIndex& index : selected) {
        positions.append(index.row() + 1);
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Positions outside 1 to count() are skipped. A single-selection list looks at the first position
// only, valid or not: 0, 3 selects nothing there, while a multi-selection list selects row 2.
void choosePositions(QListWidget* list, const QList<int>& positions) {
    const bool single = list->selectionMode() == QAbstractItemView::SingleSelection;
    QItemSelection selection;
    QModelIndex current;
    for (int position : positions) {
        if (position >= 1 && position <= list->count()) {
            current = list->model()->index(position - 1, 0);
            selection.select(current, current);
        }
        if (single) {
            break;
        }
    }
    // The whole selection is replaced in one call, so a listener hears of one change and not of a
    // cleared list in between. An empty selection clears the list.
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (current.isValid()) {
        // NoUpdate moves the current row, the last valid position, without disturbing the
        // selection just made.
        list->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
}

// Relies on defineRadioGroup making the button group a direct child of the marked container.
// Callers must expect null for every other widget.
QButtonGroup* radioGroupOf(QWidget* w) {
    if (!adapters::isVariant(w, kRadioGroup)) {
        return nullptr;
    }
    return w->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
}

void chooseOption(QButtonGroup* group, int position) {
    if (QAbstractButton* button = group->button(position)) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = group->checkedButton()) {
        // An exclusive group keeps its last button checked.
        group->setExclusive(false);
        checked->setChecked(false);
        // Exclusive again, or the next option chosen would leave the earlier one checked as well.
        group->setExclusive(true);
    }
}

}  // namespace helpers

bool defineListBox(const QString& window, const QString& name, const ListBoxDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* list = new QListWidget(host);
    applyFont(list, desc.font);
    applyColours(list, desc.fontColor, desc.backColor, false);
    list->setSelectionMode(desc.multiSelect ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
    list->addItems(desc.items);
    // The value is a position from 1; anything outside the list leaves no row chosen, and a
    // multi-selection list ignores it. The row is set before onChange is connected below, so the
    // starting value does not run the action.
    if (!desc.multiSelect && desc.value >= 1 && desc.value <= list->count()) {
        list->setCurrentRow(desc.value - 1);
    }
    list->setToolTip(tipText(desc.toolTip));
    place(list, name, desc.at);
    if (const Action change = desc.onChange) {
        QObject::connect(list, &QListWidget::itemSelectionChanged, list, [change] { change(); });
    }
    if (const Action doubleClick = desc.onDoubleClick) {
        QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                         [doubleClick] { doubleClick(); });
    }
    return true;
}

bool defineRadioGroup(const QString& window, const QString& name, const RadioGroupDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* box = new QWidget(host);
    adapters::markVariant(box, kRadioGroup);
    applyFont(box, desc.font);
    box->setToolTip(tipText(desc.toolTip));
    // The buttons' ids are their positions from 1, which "Value" is.
    auto* group = new QButtonGroup(box);
    QSize extent;
    int id = 0;
    for (const QString& caption : desc.options) {
        auto* button = new QRadioButton(caption, box);
        const QSize natural = button->sizeHint();
        const int width = desc.at.width > 0 ? desc.at.width : natural.width();
        const int height = desc.at.height > 0 ? desc.at.height : natural.height();
        // Buttons are stacked downwards, and the extent grows to enclose them. With a spacing of
        // 20 and a height of 18, three options end at 18, 38 and 58, so the box becomes 58 high.
        button->setGeometry(0, id * desc.spacing, width, height);
        extent = extent.expandedTo(QSize(width, id * desc.spacing + height));
        // The id goes up only after the geometry used it: the first button sits at offset 0 and
        // has id 1.
        group->addButton(button, ++id);
    }
    if (QAbstractButton* chosen = group->button(desc.value)) {
        chosen->setChecked(true);
    }
    // The width and height asked for are those of one button, so the container takes the extent
    // gathered in the loop instead.
    place(box, name, {desc.at.col, desc.at.row, extent.width(), extent.height()});
    if (const Action change = desc.onChange) {
        // A change of option unchecks one button and checks another: run
        // once for it, and once when the last one is unchecked.
        QObject::connect(group, &QButtonGroup::idToggled, box, [change, group](int, bool checked) {
            // Going from option 1 to 2, the signal for 1 arrives unchecked while the group already
            // holds button 2, and is passed over; the signal for 2 runs the action.
            if (checked || !group->checkedButton()) {
                change();
            }
        });
    }
    return true;
}

}  // namespace platform
