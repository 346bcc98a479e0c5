#include "platform/QtMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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

}  // namespace

void QtMessageSink::showBox(BoxIcon icon, const QString& title, const QString& text) {
    QMessageBox box(qtIcon(icon), title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}

bool QtMessageSink::askYesNo(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int QtMessageSink::askChoice(const QString& title, const QString& text,
                             const QStringList& buttons) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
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
