#include "forms/FormMeasure.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

#include "platform/Messages.h"
#include "platform/Windows.h"

int VORA_FORM_GETWIDTHCHAR(const QString& window, const QString& text, const QString& fontName,
                           int fontSize, bool bold, bool italic, bool underline, bool strikeout) {
    const QString name = window.isEmpty() ? platform::currentWindow() : window;
    QWidget* host = name.isEmpty() ? nullptr : platform::findWindow(name);
    if (!host) {
        platform::MsgInfo(QStringLiteral("Can't get form handle"), QStringLiteral("GetFormHandle"));
        return 0;
    }
    QFont font(fontName);
    // A point size becomes whole pixels the way the desktop's font creation
    // does it: truncated, not rounded.
    font.setPixelSize(std::max(1, fontSize * host->logicalDpiY() / 72));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeout);
    return QFontMetrics(font, host).horizontalAdvance(text);
}

int formCharUnit(const QString& window) {
    return VORA_FORM_GETWIDTHCHAR(window, QStringLiteral("Uu"), QStringLiteral("Arial"), 10) / 2;
}
