#include "platform/QtMessages.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <cstdlib>

#include "platform/BusyCursor.h"
#include "support/ProgramEnd.h"
#include "platform/QtProgress.h"
#include "platform/Windows.h"

namespace platform {
namespace {

QMessageBox::Icon qtIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Stop:
            return QMessageBox::Critical;
        case BoxIcon::Exclamation:
            return QMessageBox::Warning;
        case BoxIcon::Information:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// Boxes sit over the window the user works in; the active one, else the
// top of the window stack (activation can lag behind a window just shown).
QWidget* boxOwner() {
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    return findWindow(currentWindow());
}

// A box without a title of its own carries the program's name, not the
// name of its executable file.
QString boxTitle(const QString& title) {
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// A box is never narrower than its title: a short text would have the
// window manager cut the title short.
void fitTitle(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

}  // namespace

void QtMessageSink::showBox(BoxIcon icon, const QString& title, const QString& text) {
    const ArrowCursorWhileAsking arrow;
    QMessageBox box(qtIcon(icon), boxTitle(title), text, QMessageBox::Ok, boxOwner());
    box.setObjectName(QStringLiteral("MessageBox"));
    fitTitle(box);
    box.exec();
}

bool QtMessageSink::askYesNo(const QString& title, const QString& text) {
    const ArrowCursorWhileAsking arrow;
    QMessageBox box(QMessageBox::Question, boxTitle(title), text,
                    QMessageBox::Yes | QMessageBox::No, boxOwner());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setDefaultButton(QMessageBox::No);
    fitTitle(box);
    return box.exec() == QMessageBox::Yes;
}

int QtMessageSink::askChoice(const QString& title, const QString& text,
                             const QStringList& buttons) {
    const ArrowCursorWhileAsking arrow;
    QMessageBox box(QMessageBox::Question, boxTitle(title), text, QMessageBox::NoButton,
                    boxOwner());
    box.setObjectName(QStringLiteral("MessageBox"));
    fitTitle(box);
    QList<QAbstractButton*> added;
    for (const QString& caption : buttons) {
        added.append(box.addButton(caption, QMessageBox::ActionRole));
    }
    // The last choice is the one that changes nothing: Escape takes it too.
    if (!added.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(added.last()));
        box.setEscapeButton(added.last());
    }
    box.exec();
    return int(added.indexOf(box.clickedButton()));
}

void installQtPlatform() {
    static QtMessageSink sink;
    setMessageSink(&sink);
    static QtProgressSink progressSink;
    setProgressSink(&progressSink);
    setProgramEndHandler([](int exitCode) {
        // Release every window first, then leave: the ending may be asked for
        // before the event loop runs (start-up failures), so quitting the
        // loop alone would not end the program.
        // Released, not closed: a close is a request the main window answers
        // with its exit question.
        releaseAllWindows();
        QApplication::processEvents();
        std::exit(exitCode);
    });
}

}  // namespace platform
