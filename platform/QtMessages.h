#pragma once

// The program's message boxes and its ending, over Qt Widgets.

#include "support/Messages.h"

class QWidget;

namespace platform {

class QtMessageSink final : public MessageSink {
public:
    void showBox(BoxIcon icon, const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;
    int askChoice(const QString& title, const QString& text, const QStringList& buttons) override;
};

// Installs the Qt message and progress boxes and the real program ending
// (all windows released, the process leaves with the given code).  Call once,
// after the QApplication exists.
void installQtPlatform();

}  // namespace platform
