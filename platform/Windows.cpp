#include "platform/Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QSysInfo>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <map>
#include <memory>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// Set on a window once it is being released, so its own close event passes.
constexpr const char* kReleased = "lumbrelReleased";
const QString kLifetime = QStringLiteral("lumbrelWindowLifetime");

struct HotKey {
    QKeySequence keys;
    std::function<void()> action;
    QPointer<QShortcut> shortcut;
};

struct WindowEntry {
    QString name;
    QPointer<QWidget> widget;
    std::function<bool()> onClose;
    QList<HotKey> hotKeys;
    QEventLoop* modalLoop = nullptr;  // the wait of activateModal, while it runs
    int tipWidth = 0;                 // 0: tooltips as the style draws them
};

// Names are matched ignoring letter case, as the layers above write them in
// varying case.
std::map<QString, WindowEntry>& registry() {
    static std::map<QString, WindowEntry> windows;
    return windows;
}

// Activated windows, oldest first: the main window, then modal ones.
QList<QPointer<QWidget>>& activationOrder() {
    static QList<QPointer<QWidget>> order;
    return order;
}

QString keyOf(const QString& name) {
    return name.toCaseFolded();
}

WindowEntry* entryNamed(const QString& name) {
    auto& windows = registry();
    const auto it = windows.find(keyOf(name));
    if (it == windows.end()) {
        return nullptr;
    }
    if (!it->second.widget) {  // destroyed with its parent
        windows.erase(it);
        return nullptr;
    }
    return &it->second;
}

WindowEntry* entryOf(const QWidget* widget) {
    for (auto& [key, entry] : registry()) {
        if (entry.widget == widget) {
            return &entry;
        }
    }
    return nullptr;
}

// Takes the window out of the registry, ends a modal wait on it and schedules
// its destruction; the caller may still be inside one of its handlers.
void retire(QWidget* window) {
    window->setProperty(kReleased, true);
    auto& windows = registry();
    for (auto it = windows.begin(); it != windows.end();) {
        QWidget* w = it->second.widget;
        if (w == window || (w && window->isAncestorOf(w)) || !w) {
            if (it->second.modalLoop) {
                it->second.modalLoop->quit();
            }
            it = windows.erase(it);
        } else {
            ++it;
        }
    }
    // Connections made for the window's life end now, not when the window
    // is finally deleted: nothing may reach a window that is gone by name.
    delete window->findChild<QObject*>(kLifetime, Qt::FindDirectChildrenOnly);
    window->deleteLater();
}

void requestClose(QWidget* window);

// Turns every close of a registered window that releaseWindow did not start
// (the close box, the window manager, QWidget::close) into a close request.
class CloseGuard final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || !watched->isWidgetType()) {
            return false;
        }
        auto* window = static_cast<QWidget*>(watched);
        if (window->property(kReleased).toBool()) {
            return false;
        }
        event->ignore();
        requestClose(window);
        return true;
    }
};

void requestClose(QWidget* window) {
    WindowEntry* entry = entryOf(window);
    if (!entry) {
        return;
    }
    const QString name = entry->name;
    if (const auto handler = entry->onClose) {
        if (handler()) {
            releaseWindow(name);
        }
        return;
    }
    // Without a handler the window's own way out, if it has one, is taken:
    // Alt+F4 here is what the window manager's close is elsewhere.
    const QKeySequence altF4(Qt::ALT | Qt::Key_F4);
    for (const HotKey& key : entry->hotKeys) {
        if (key.keys == altF4) {
            const auto action = key.action;
            action();
            return;
        }
    }
    releaseWindow(name);
}

// Wraps long tooltips of the windows that asked for it.  Installed on the
// application once, because the tooltip event goes to the control under the
// mouse, not to its window.
class TipWrapper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        int width = 0;
        for (QWidget* w = widget; w && width == 0; w = w->parentWidget()) {
            if (const WindowEntry* entry = entryOf(w)) {
                width = entry->tipWidth;
            }
        }
        if (width <= 0) {
            return false;
        }
        // An item view's viewport speaks for its view.
        QString text;
        for (QWidget* w = widget; w && text.isEmpty(); w = w->parentWidget()) {
            text = w->toolTip();
            if (w->isWindow()) {
                break;
            }
        }
        if (text.isEmpty()) {
            return false;
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), wrapText(text, QToolTip::font(), width), widget);
        return true;
    }
};

}  // namespace

// ---- Windows -------------------------------------------------------------

void defineWindow(const QString& name, QWidget* window) {
    if (!window) {
        return;
    }
    releaseWindow(name);
    window->setObjectName(name);
    window->installEventFilter(new CloseGuard(window));
    WindowEntry entry;
    entry.name = name;
    entry.widget = window;
    registry()[keyOf(name)] = std::move(entry);
}

QWidget* findWindow(const QString& name) {
    const WindowEntry* entry = entryNamed(name);
    return entry ? entry->widget.data() : nullptr;
}

bool isWindowDefined(const QString& name) {
    return entryNamed(name) != nullptr;
}

void activateMain(const QString& name) {
    QWidget* window = findWindow(name);
    if (!window) {
        return;
    }
    auto& order = activationOrder();
    order.removeAll(window);
    order.prepend(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void activateModal(const QString& name) {
    WindowEntry* entry = entryNamed(name);
    if (!entry) {
        return;
    }
    QPointer<QWidget> window = entry->widget;
    QEventLoop wait;
    entry->modalLoop = &wait;
    activationOrder().append(window);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    if (isWindowDefined(name) && findWindow(name) == window) {
        wait.exec(QEventLoop::DialogExec);
    }
    if (WindowEntry* still = entryOf(window)) {  // the wait ended otherwise
        still->modalLoop = nullptr;
    }
    activationOrder().removeAll(window);
    activationOrder().removeAll(nullptr);
    // Every handler of the window has returned by now.
    delete window.data();
    // The window it was opened over takes the keyboard again, also where no
    // window manager hands the activation back.
    if (QWidget* previous = findWindow(currentWindow())) {
        previous->activateWindow();
    }
}

void releaseWindow(const QString& name) {
    WindowEntry* entry = entryNamed(name);
    if (!entry) {
        return;
    }
    QWidget* window = entry->widget;
    retire(window);
    window->close();
}

void releaseAllWindows() {
    QList<QPointer<QWidget>> windows;
    for (const auto& [key, entry] : registry()) {
        windows.append(entry.widget);
    }
    for (const QPointer<QWidget>& window : windows) {
        if (window && entryOf(window)) {
            releaseWindow(entryOf(window)->name);
        }
    }
}

QString currentWindow() {
    const auto& order = activationOrder();
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        if (const WindowEntry* entry = entryOf(*it); entry && *it) {
            return entry->name;
        }
    }
    return QString();
}

void setWindowOpacity(const QString& name, int alpha) {
    if (QWidget* window = findWindow(name)) {
        window->setWindowOpacity(qBound(0, alpha, 255) / 255.0);
    }
}

int windowOpacity(const QString& name) {
    const QWidget* window = findWindow(name);
    return window ? qRound(window->windowOpacity() * 255) : 255;
}

void centreWindow(const QString& name) {
    QWidget* window = findWindow(name);
    if (!window) {
        return;
    }
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize outer = window->frameGeometry().size();
    window->move(area.x() + (area.width() - outer.width()) / 2,
                 area.y() + (area.height() - outer.height()) / 2);
}

void onCloseRequest(const QString& name, std::function<bool()> handler) {
    if (WindowEntry* entry = entryNamed(name)) {
        entry->onClose = std::move(handler);
    }
}

void onHotKey(const QString& window, const QKeySequence& keys, std::function<void()> action) {
    WindowEntry* entry = entryNamed(window);
    if (!entry || keys.isEmpty()) {
        return;
    }
    // A second binding of the same keys replaces the first: two shortcuts on
    // one key would both stay silent.
    for (qsizetype i = entry->hotKeys.size() - 1; i >= 0; --i) {
        if (entry->hotKeys[i].keys == keys) {
            delete entry->hotKeys[i].shortcut.data();
            entry->hotKeys.removeAt(i);
        }
    }
    auto* shortcut = new QShortcut(keys, entry->widget);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [action] { action(); });
    entry->hotKeys.append(HotKey{keys, std::move(action), shortcut});
}

int titleBarWidth(const QString& title) {
    // An icon, three buttons and the bar's margins, as the common window
    // managers draw them.
    constexpr int kTitleBarRoom = 160;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarRoom;
}

void onShown(const QString& window, std::function<void()> action) {
    QWidget* w = findWindow(window);
    if (!w || !action) {
        return;
    }
    // The window system reports showing, exposing and activating in events of
    // its own, after show() returns; looked at on a short beat.
    constexpr int kBeatMs = 10;
    constexpr int kInactiveBeats = 50;
    auto* beat = new QTimer(w);
    auto exposedBeats = std::make_shared<int>(0);
    QObject::connect(beat, &QTimer::timeout, beat, [w, beat, exposedBeats, action] {
        const QWindow* handle = w->windowHandle();
        if (!w->isVisible() || !handle || !handle->isExposed()) {
            return;
        }
        if (!w->isActiveWindow() && ++*exposedBeats < kInactiveBeats) {
            return;
        }
        beat->stop();
        beat->deleteLater();
        action();
    });
    beat->start(kBeatMs);
}

void setMaxTipWidth(const QString& window, int width) {
    static TipWrapper* wrapper = nullptr;
    WindowEntry* entry = entryNamed(window);
    if (!entry) {
        return;
    }
    entry->tipWidth = qMax(0, width - 50);
    if (!wrapper && qApp) {
        wrapper = new TipWrapper(qApp);
        qApp->installEventFilter(wrapper);
    }
}

QString wrapText(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    const auto fits = [&metrics, width](const QString& line) {
        return metrics.horizontalAdvance(line) <= width;
    };
    QStringList lines;
    QString source = text;
    source.remove(QLatin1Char('\r'));
    for (const QString& paragraph : source.split(QLatin1Char('\n'))) {
        if (width <= 0 || fits(paragraph)) {
            lines.append(paragraph);
            continue;
        }
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fits(longer)) {
                line = longer;
                continue;
            }
            if (!line.isEmpty()) {
                lines.append(line);
            }
            // A word wider than a line is cut where it must be.
            line = word;
            while (!fits(line) && line.size() > 1) {
                qsizetype cut = line.size() - 1;
                while (cut > 1 && !fits(line.left(cut))) {
                    --cut;
                }
                lines.append(line.left(cut));
                line = line.mid(cut);
            }
        }
        if (!line.isEmpty()) {
            lines.append(line);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// ---- Controls ------------------------------------------------------------

QWidget* findControl(const QString& window, const QString& control) {
    QWidget* host = findWindow(window);
    if (!host || control.isEmpty()) {
        return host;
    }
    if (auto* exact = host->findChild<QWidget*>(control)) {
        return exact;
    }
    const auto children = host->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (child->objectName().compare(control, Qt::CaseInsensitive) == 0) {
            return child;
        }
    }
    return nullptr;
}

// ---- Screen and session --------------------------------------------------

QSize screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

QObject* windowLifetime(const QString& name) {
    QWidget* window = findWindow(name);
    if (!window) {
        return nullptr;
    }
    auto* lifetime = window->findChild<QObject*>(kLifetime, Qt::FindDirectChildrenOnly);
    if (!lifetime) {
        lifetime = new QObject(window);
        lifetime->setObjectName(kLifetime);
    }
    return lifetime;
}

QSize callingWindowSize() {
    if (const QWidget* calling = findWindow(currentWindow())) {
        return calling->size();
    }
    return screenSize();
}

std::optional<int> textAdvance(const QString& window, const QString& text, const Font& spec) {
    const QWidget* host = window.isEmpty() ? nullptr : findWindow(window);
    if (!host) {
        return std::nullopt;
    }
    QFont font(spec.name);
    font.setPixelSize(std::max(1, spec.size * host->logicalDpiY() / 72));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeout);
    return QFontMetrics(font, host).horizontalAdvance(text);
}

QString userName() {
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable).trimmed();
        if (!name.isEmpty()) {
            return name;
        }
    }
#ifdef Q_OS_UNIX
    if (const passwd* account = getpwuid(getuid())) {
        return QString::fromLocal8Bit(account->pw_name);
    }
#endif
    return QString();
}

QString computerName() {
    return QSysInfo::machineHostName();
}

}  // namespace platform
