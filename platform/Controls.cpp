/*
 * Builds windows and the controls in them from plain descriptions, which callers address by window
 * and control name. A typical define function finds its host window, returns false if there is
 * none, makes a child widget, styles it and lets place give it name and position. Change handlers
 * are connected after the starting value is set, so building a control does not run them. Split
 * panes and tool bars share one row at the top of the window, the split box, which must exist
 * before a tool bar that is to join it. EventHook covers clicks, focus changes and resizes by
 * filtering events.
 */
#include "platform/Controls.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

#include "platform/ControlHelpers.h"
#include "platform/EntryLimits.h"
#include "platform/GridOrder.h"
#include "platform/Navigation.h"
#include "platform/Pictures.h"
#include "platform/VirtualGrid.h"
#include "platform/Windows.h"

namespace platform {
namespace {

using helpers::applyColours;
using helpers::applyFont;
using helpers::place;
using helpers::tipText;

// Names the property adapters (Properties.cpp) read back.
constexpr const char* kPicture = "picture";
constexpr const char* kPictureFit = "pictureFit";
constexpr const char* kTransparent = "transparent";
constexpr const char* kNumeric = "numeric";
constexpr const char* kStatusItem = "statusItem";

// The object name is how splitBoxOf finds the box again, so a window gets one at most.
const QString kSplitBox = QStringLiteral("SplitBox");
const QString kStatusBar = QStringLiteral("StatusBar");

// Runs a callable for the events of one object; lives as long as the object.
class EventHook final : public QObject {
public:
    using Handler = std::function<bool(QEvent*)>;
    // Being a child of the target, the hook is deleted with it, which is why the callers below use
    // a bare new and keep no pointer.
    EventHook(QObject* target, Handler handler) : QObject(target), handler_(std::move(handler)) {
        target->installEventFilter(this);
    }

protected:
    // Returning true would swallow the event. The handlers here return false, so the widget still
    // does its own work with it.
    bool eventFilter(QObject*, QEvent* event) override { return handler_(event); }

private:
    Handler handler_;
};

// Gives a click to widgets that have no clicked signal, such as labels and frames.
void onClick(QWidget* w, const Action& action) {
    if (!action) {
        return;
    }
    new EventHook(w, [w, action](QEvent* event) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The release must fall inside the widget: pressing, dragging off and letting go
            // cancels the click, as with a button.
            if (mouse->button() == Qt::LeftButton &&
                w->rect().contains(mouse->position().toPoint())) {
                action();
            }
        }
        return false;
    });
}

void onFocus(QWidget* w, const Action& gotFocus, const Action& lostFocus) {
    if (!gotFocus && !lostFocus) {
        return;
    }
    new EventHook(w, [gotFocus, lostFocus](QEvent* event) {
        if (event->type() == QEvent::FocusIn && gotFocus) {
            gotFocus();
        } else if (event->type() == QEvent::FocusOut && lostFocus) {
            lostFocus();
        }
        return false;
    });
}

// Gives the horizontal part only; callers combine it with the vertical one they need.
Qt::Alignment alignment(Align align) {
    switch (align) {
        case Align::Centre:
            return Qt::AlignHCenter;
        case Align::Right:
            return Qt::AlignRight;
        case Align::Left:
            break;
    }
    return Qt::AlignLeft;
}

QLabel* makeLabel(QWidget* host, const QString& caption, const Font& font, const QColor& fore,
                  const QColor& back, Align align, const QString& toolTip) {
    auto* label = new QLabel(caption, host);
    applyFont(label, font);
    applyColours(label, fore, back, true);
    // Like a static control: text at the top, wrapped at the label's width.
    label->setAlignment(alignment(align) | Qt::AlignTop);
    label->setWordWrap(true);
    label->setToolTip(tipText(toolTip));
    return label;
}

QWidget* splitBoxOf(QWidget* host) {
    // Searching direct children only keeps a split box inside one of the window's panes from being
    // taken for the window's own.
    return host->findChild<QWidget*>(kSplitBox, Qt::FindDirectChildrenOnly);
}

// Adds a band to the window's split box, which grows to its highest band.
void addBand(QWidget* box, QWidget* band, int stretch) {
    // The cast holds because defineSplitBox gives the box a QHBoxLayout.
    auto* layout = static_cast<QHBoxLayout*>(box->layout());
    // A horizontal alignment would pin a stretching band to its size hint
    // (none, for a pane of placed controls): only bands of fixed size get one.
    const Qt::Alignment align = stretch > 0 ? Qt::AlignTop : Qt::AlignTop | Qt::AlignLeft;
    // The last item is the stretch put in by defineSplitBox; inserting before it keeps the bands
    // at the left in the order they were added. With two bands there are three items, so the next
    // goes in at index 2.
    layout->insertWidget(layout->count() - 1, band, stretch, align);
    // The band must have its height fixed before it comes here. A box of 60 stays at 60 for a band
    // of 48 and grows to 72 for one of 72.
    const int height = qMax(box->height(), band->height());
    box->setFixedHeight(height);
}

// Keeps a bar across the whole width of the window, at its top or bottom.
void dock(QWidget* bar, bool bottom) {
    QWidget* host = bar->parentWidget();
    // Sizes are read at each call, so a bar whose height has changed since is still placed rightly
    // at the next resize.
    const auto fit = [bar, host, bottom] {
        bar->setGeometry(0, bottom ? host->height() - bar->height() : 0, host->width(),
                         bar->height());
    };
    // Places the bar now, without waiting for the window's first resize.
    fit();
    new EventHook(host, [fit](QEvent* event) {
        if (event->type() == QEvent::Resize) {
            fit();
        }
        return false;
    });
}

}  // namespace

// ---- Windows -------------------------------------------------------------

void createWindow(const QString& name, const WindowDef& desc) {
    // Modal chooses the dialog window type here; the flag by itself does not block other windows.
    Qt::WindowFlags flags = desc.kind == WindowKind::Modal ? Qt::Dialog : Qt::Window;
    // The customize hint switches off the default title bar buttons, so that only those added
    // below appear.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (desc.systemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        // Minimize and maximize buttons are considered only together with a system menu.
        if (desc.minMaxButtons) {
            flags |= Qt::WindowMinMaxButtonsHint;
        }
    }
    auto* window = new QWidget(nullptr, flags);
    window->setWindowTitle(desc.caption);
    // The size is taken only when both measures are given; otherwise the window keeps Qt's own.
    if (desc.at.width > 0 && desc.at.height > 0) {
        if (desc.resizable) {
            window->resize(desc.at.width, desc.at.height);
        } else {
            window->setFixedSize(desc.at.width, desc.at.height);
        }
    }
    window->move(desc.at.col, desc.at.row);
    if (desc.backColor.isValid()) {
        applyColours(window, QColor(), desc.backColor, true);
    }
    if (!desc.icon.isEmpty()) {
        window->setWindowIcon(pictureIcon(desc.icon));
    }
    // Entered under its name last, when the window is fully set up. It has no Qt parent that would
    // delete it.
    defineWindow(name, window);
}

// ---- Static controls -----------------------------------------------------

bool defineLabel(const QString& window, const QString& name, const LabelDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    place(makeLabel(host, desc.caption, desc.font, desc.fontColor, desc.backColor, desc.align,
                    desc.toolTip),
          name, desc.at);
    return true;
}

QUrl hyperlinkUrl(const QString& address) {
    const QString text = address.trimmed();
    if (text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        return QUrl(text, QUrl::TolerantMode);
    }
    return QUrl(QLatin1String("mailto:") + text, QUrl::TolerantMode);
}

bool defineHyperlink(const QString& window, const QString& name, const HyperlinkDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    QLabel* label = makeLabel(host, desc.caption, desc.font, desc.fontColor, desc.backColor,
                              desc.align, desc.toolTip);
    label->setCursor(Qt::PointingHandCursor);
    // Worked out once, when the label is made; the click handler keeps its own copy.
    const QUrl url = hyperlinkUrl(desc.address);
    onClick(label, [url] { QDesktopServices::openUrl(url); });
    place(label, name, desc.at);
    return true;
}

bool defineFrame(const QString& window, const QString& name, const FrameDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* frame = new QGroupBox(desc.caption, host);
    applyFont(frame, desc.font);
    applyColours(frame, desc.fontColor, QColor(), false);
    // Too low for a box: a rule under the caption, and the caption whole.
    const int captionHeight = frame->fontMetrics().height() + 2;
    Place at = desc.at;
    if (at.height < 2 * captionHeight) {
        frame->setFlat(true);
        at.height = qMax(at.height, captionHeight);
    }
    place(frame, name, at);
    frame->lower();  // the controls it groups stay clickable
    return true;
}

bool defineImage(const QString& window, const QString& name, const ImageDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* image = new QLabel(host);
    // Fit and transparency are stored on the label before the picture is set at the end, so they
    // are already there when it is.
    image->setProperty(kPictureFit, desc.fit == PictureFit::KeepAspect
                                        ? QStringLiteral("KeepAspect")
                                        : QStringLiteral("Stretch"));
    image->setProperty(kTransparent, desc.transparent);
    image->setToolTip(tipText(desc.toolTip));
    onClick(image, desc.onClick);
    place(image, name, desc.at);
    // This call addresses the label by window and name, so it has to follow place, which gives the
    // label its name and size.
    setProperty(window, name, QStringLiteral("Picture"), Value(desc.picture));
    return true;
}

// ---- Input controls ------------------------------------------------------

bool defineTextBox(const QString& window, const QString& name, const TextBoxDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* edit = new QLineEdit(host);
    applyFont(edit, desc.font);
    applyColours(edit, desc.fontColor, desc.backColor, false);
    edit->setAlignment(alignment(desc.align) | Qt::AlignVCenter);
    helpers::setReadOnly(edit, desc.readOnly);
    if (desc.password) {
        edit->setEchoMode(QLineEdit::Password);
    }
    // Set only for numeric boxes; on others the property is absent, which reads as false.
    if (desc.numeric) {
        edit->setProperty(kNumeric, true);
    }
    // Not the widget's own length limit: that one cuts what the program puts
    // in, and counts an emoji as two.
    auto* rules = new helpers::TextEntryValidator(
        desc.maxLength, desc.numeric ? LetterCase::AsTyped : desc.letterCase, desc.numeric, edit);
    edit->setValidator(rules);
    helpers::cueRefusals(edit, [rules] { return rules->refusal(); });
    edit->setToolTip(tipText(desc.toolTip));
    place(edit, name, desc.at);
    // After place, because the box is addressed by name, and before textChanged is connected, so
    // the starting value does not run onChange. A null value leaves the box empty.
    if (!desc.value.isNull()) {
        setProperty(window, name, QStringLiteral("Value"), desc.value);
    }
    // The handler is copied, since the description may be gone by the time the signal comes.
    if (const Action enter = desc.onEnter) {
        markHandlesEnter(edit);
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [enter] { enter(); });
    }
    if (const Action change = desc.onChange) {
        QObject::connect(edit, &QLineEdit::textChanged, edit, [change] { change(); });
    }
    onFocus(edit, desc.onGotFocus, desc.onLostFocus);
    return true;
}

bool defineComboBox(const QString& window, const QString& name, const ComboDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* combo = new QComboBox(host);
    applyFont(combo, desc.font);
    applyColours(combo, desc.fontColor, desc.backColor, false);
    combo->addItems(desc.items);
    // Positions count from 1 and Qt's indexes from 0: with three items, 3 selects index 2, while 0
    // or 4 selects nothing. The explicit -1 is needed because filling an empty combo box selects
    // its first item.
    combo->setCurrentIndex(desc.value >= 1 && desc.value <= combo->count() ? desc.value - 1 : -1);
    combo->setToolTip(tipText(desc.toolTip));
    place(combo, name, desc.at);
    if (const Action change = desc.onChange) {
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [change] { change(); });
    }
    return true;
}

bool defineSpinner(const QString& window, const QString& name, const SpinnerDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* spinner = new QSpinBox(host);
    applyFont(spinner, desc.font);
    applyColours(spinner, desc.fontColor, desc.backColor, false);
    // The range comes before the value, because setValue clamps to the range in force: 500 would
    // become 99 under the default one.
    spinner->setRange(desc.minimum, desc.maximum);
    spinner->setSingleStep(desc.step);
    spinner->setValue(desc.value);
    spinner->setToolTip(tipText(desc.toolTip));
    place(spinner, name, desc.at);
    if (const Action change = desc.onChange) {
        QObject::connect(spinner, &QSpinBox::valueChanged, spinner, [change] { change(); });
    }
    return true;
}

bool defineSlider(const QString& window, const QString& name, const SliderDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* slider = new QSlider(Qt::Horizontal, host);
    // As with the spinner, the range has to be set before the value or the value may be clamped.
    slider->setRange(desc.minimum, desc.maximum);
    slider->setValue(desc.value);
    slider->setToolTip(tipText(desc.toolTip));
    place(slider, name, desc.at);
    // sliderMoved comes only while the user drags, whereas valueChanged also follows keys and
    // changes made by the program. A drag can therefore run both handlers.
    if (const auto moved = desc.onMoved) {
        QObject::connect(slider, &QSlider::sliderMoved, slider, [moved](int v) { moved(v); });
    }
    if (const auto change = desc.onChange) {
        QObject::connect(slider, &QSlider::valueChanged, slider, [change](int v) { change(v); });
    }
    return true;
}

bool defineProgressBar(const QString& window, const QString& name, const ProgressBarDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* bar = new QProgressBar(host);
    // A maximum of 0 makes the range empty, which Qt shows as a busy bar without a known end.
    bar->setRange(0, desc.maximum);
    bar->setValue(desc.value);
    place(bar, name, desc.at);
    return true;
}

// ---- Buttons -------------------------------------------------------------

bool defineButton(const QString& window, const QString& name, const ButtonDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    QAbstractButton* button = nullptr;
    // A push button would put the picture beside its caption; a tool button can put it above.
    if (!desc.picture.isEmpty() && !desc.caption.isEmpty()) {
        auto* tool = new QToolButton(host);
        tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tool->setAutoRaise(desc.flat);
        applyFont(tool, desc.font);
        const int textHeight = tool->fontMetrics().height();
        // The font is applied first because the caption's height is taken off the picture's. A
        // button of 80 by 64 with text 14 high leaves 68 by 34.
        tool->setIconSize(QSize(desc.at.width - 12, desc.at.height - textHeight - 16));
        button = tool;
    } else {
        auto* push = new QPushButton(host);
        push->setFlat(desc.flat);
        applyFont(push, desc.font);
        // A picture alone fills the button but for 4 pixels a side, so 32 by 32 gives 24 by 24.
        // Without a given size the style's icon size stays.
        if (!desc.picture.isEmpty() && desc.at.width > 0 && desc.at.height > 0) {
            push->setIconSize(QSize(desc.at.width - 8, desc.at.height - 8));
        }
        button = push;
    }
    // The buttons do not wrap text themselves, so the line breaks are put in here, measured with
    // the font applied above and 12 pixels kept free. Without a width there is nothing to wrap to.
    const QString caption = desc.multiLine && desc.at.width > 0
                                ? wrapText(desc.caption, button->font(), desc.at.width - 12)
                                : desc.caption;
    button->setText(caption);
    if (!desc.picture.isEmpty()) {
        button->setProperty(kPicture, desc.picture);
        button->setIcon(pictureIcon(desc.picture));
    }
    button->setToolTip(tipText(desc.toolTip));
    if (const Action click = desc.onClick) {
        QObject::connect(button, &QAbstractButton::clicked, button, [click] { click(); });
    }
    place(button, name, desc.at);
    return true;
}

// ---- Bars ----------------------------------------------------------------

bool defineSplitBox(const QString& window) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    // A second call changes nothing and still succeeds, which lets defineSplitChild call this
    // without checking first.
    if (splitBoxOf(host)) {
        return true;
    }
    auto* box = new QWidget(host);
    box->setObjectName(kSplitBox);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // This stretch takes up the free room at the right; addBand relies on it being the last item.
    layout->addStretch();
    // An empty box takes no room; addBand raises the height as bands arrive.
    box->setFixedHeight(0);
    dock(box, false);
    box->show();
    return true;
}

bool defineSplitChild(const QString& window, const QString& name, const SplitChildDef& desc) {
    QWidget* host = findWindow(window);
    if (!host || !defineSplitBox(window)) {
        return false;
    }
    // Made without a parent: inserting it into the layout hands it to the split box.
    auto* pane = new QWidget;
    // The pane gives way to the tool bars beside it when the row is short.
    pane->setMinimumWidth(0);
    // Without a width the pane may take all the room its neighbours leave.
    pane->setMaximumWidth(desc.width > 0 ? desc.width : QWIDGETSIZE_MAX);
    pane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Must come before addBand, which reads the pane's height to size the box.
    pane->setFixedHeight(desc.height);
    addBand(splitBoxOf(host), pane, 1);
    // Entered as a window of its own, so controls can be defined into the pane by its name.
    defineWindow(name, pane);
    return true;
}

bool defineToolBar(const QString& window, const QString& name, const ToolBarDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* bar = new QWidget(host);
    bar->setObjectName(name);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const ToolButtonDef& item : desc.buttons) {
        auto* button = new QToolButton(bar);
        button->setObjectName(item.name);
        button->setAutoRaise(desc.flat);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        applyFont(button, desc.font);
        // One measure alone is ignored: a fixed button size needs both.
        const bool sized = desc.buttonWidth > 0 && desc.buttonHeight > 0;
        if (sized) {
            button->setFixedSize(desc.buttonWidth, desc.buttonHeight);
        }
        if (desc.pictureWidth > 0 && desc.pictureHeight > 0) {
            button->setIconSize(QSize(desc.pictureWidth, desc.pictureHeight));
        } else if (sized) {
            // As large as the button leaves above its caption.
            const int side = qMin(desc.buttonWidth - 12,
                                  desc.buttonHeight - button->fontMetrics().height() - 16);
            button->setIconSize(QSize(side, side));
        }
        // The action carries the caption's accelerator: Alt with the letter
        // after "&" runs it while the window is active.
        auto* action = new QAction(pictureIcon(item.picture), item.caption, bar);
        action->setObjectName(item.name);
        action->setToolTip(tipText(item.toolTip));
        // "&New" gives Alt+N; a caption without "&" gives an empty sequence and so no shortcut.
        action->setShortcut(QKeySequence::mnemonic(item.caption));
        action->setShortcutContext(Qt::WindowShortcut);
        if (const Action run = item.action) {
            QObject::connect(action, &QAction::triggered, action, [run] { run(); });
        }
        // The button takes caption, picture and tooltip from the action, and a click triggers it,
        // so mouse and shortcut run the same handler once.
        button->setDefaultAction(action);
        button->setProperty(kPicture, item.picture);
        layout->addWidget(button);
    }
    // Fixed once all buttons are in, and before addBand reads the height.
    bar->setFixedSize(bar->sizeHint());
    // Joining the row moves the bar from the window into the box. Without a box it sits at the
    // window's top left corner, so a split box defined later does not take it in.
    if (QWidget* box = splitBoxOf(host)) {
        addBand(box, bar, 0);
    } else {
        bar->move(0, 0);
    }
    bar->show();
    return true;
}

bool defineStatusBar(const QString& window, const StatusBarDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* bar = new QStatusBar(host);
    bar->setObjectName(kStatusBar);
    bar->setSizeGripEnabled(false);
    applyFont(bar, desc.font);
    int position = 0;
    for (const StatusItemDef& item : desc.items) {
        auto* cell = new QFrame(bar);
        // Items are numbered from 1 in the order of the description.
        cell->setProperty(kStatusItem, ++position);
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(2, 0, 2, 0);
        if (!item.icon.isEmpty()) {
            auto* icon = new QLabel(cell);
            // The icon is a square as high as a line of text, so it does not make the bar taller.
            const int side = cell->fontMetrics().height();
            icon->setPixmap(picture(item.icon, QSize(side, side)));
            layout->addWidget(icon);
        }
        auto* text = new QLabel(item.text, cell);
        text->setObjectName(QStringLiteral("text"));
        layout->addWidget(text, 1);
        // Without a width the cell takes the size of its content.
        if (item.width > 0) {
            cell->setFixedWidth(item.width);
        }
        cell->setToolTip(tipText(item.toolTip));
        if (item.onClick) {
            cell->setCursor(Qt::PointingHandCursor);
            onClick(cell, item.onClick);
        }
        bar->addWidget(cell);
    }
    // The height has to be settled before dock, which subtracts it from the window's: 400 less 22
    // puts the bar at 378.
    bar->setFixedHeight(bar->sizeHint().height());
    dock(bar, true);
    bar->show();
    return true;
}

bool defineContextMenu(const QString& window, const QString& control,
                       const QList<MenuItemDef>& items) {
    QWidget* w = findControl(window, control);
    // The menu belongs to a control, so an empty control name is refused whatever the lookup
    // returned.
    if (!w || control.isEmpty()) {
        return false;
    }
    for (const MenuItemDef& item : items) {
        auto* action = new QAction(pictureIcon(item.picture), item.caption, w);
        if (const Action run = item.action) {
            QObject::connect(action, &QAction::triggered, action, [run] { run(); });
        }
        // Actions add up: a second call for the same control appends its items to the first ones.
        w->addAction(action);
    }
    // With this policy Qt builds the menu from the widget's own actions, in the order they were
    // added.
    w->setContextMenuPolicy(Qt::ActionsContextMenu);
    return true;
}

// ---- Grid ----------------------------------------------------------------

bool defineGrid(const QString& window, const QString& name, const GridDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* grid = new VirtualGrid(host);
    applyFont(grid, desc.font);
    // Follows applyFont, since the row height comes from the font: a height of 14 gives rows of
    // 20.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    applyColours(grid, QColor(), desc.backColor, false);
    grid->setColumns(desc.headers, desc.widths, desc.samples);
    grid->setRowColours(desc.evenRowColour, desc.oddRowColour);
    grid->setToolTip(tipText(desc.toolTip));
    grid->setCellText(desc.cellText);
    grid->setOnActivate(desc.onActivate);
    grid->setItemCount(desc.itemCount);
    place(grid, name, desc.at);
    return true;
}

void onGridHeaderClick(const QString& window, const QString& name,
                       std::function<void(int column)> action) {
    // The cast gives null both for a missing control and for one that is not a grid, and the call
    // then does nothing.
    if (auto* grid = qobject_cast<VirtualGrid*>(findControl(window, name))) {
        grid->setOnHeaderClick(std::move(action));
    }
}

void setGridSortIndicator(const QString& window, const QString& name, int column, bool descending) {
    if (auto* grid = qobject_cast<VirtualGrid*>(findControl(window, name))) {
        grid->setSortIndicator(column, descending);
    }
}

}  // namespace platform
