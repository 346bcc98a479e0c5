#include "platform/QtMessages.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>

#include "platform/ProgramEnd.h"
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

}  // namespace

void QtMessageSink::showBox(BoxIcon icon, const QString& title, const QString& text) {
    QMessageBox box(qtIcon(icon), boxTitle(title), text, QMessageBox::Ok, boxOwner());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}

bool QtMessageSink::askYesNo(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, boxTitle(title), text,
                    QMessageBox::Yes | QMessageBox::No, boxOwner());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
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
