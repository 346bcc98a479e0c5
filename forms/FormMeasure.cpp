/*
 * Measures text on a form window through the platform layer and derives from it the character unit
 * that the layout multiplies its sizes by.
 */
#include "forms/FormMeasure.h"

#include "support/Messages.h"
#include "platform/Windows.h"

int VORA_FORM_GETWIDTHCHAR(const QString& window, const QString& text, const QString& fontName,
                           int fontSize, bool bold, bool italic, bool underline, bool strikeout) {
    const QString name = window.isEmpty() ? platform::currentWindow() : window;
    const std::optional<int> width =
        platform::textAdvance(name, text,
                              {.name = fontName,
                               .size = fontSize,
                               .bold = bold,
                               .italic = italic,
                               .underline = underline,
                               .strikeout = strikeout});
    // The 0 lets the caller carry on with its layout after the box.
    if (!width) {
        platform::MsgInfo(QStringLiteral("Can't get form handle"), QStringLiteral("GetFormHandle"));
        return 0;
    }
    return *width;
}

int formCharUnit(const QString& window) {
    // Two letters are measured and halved: a width of 15 gives a unit of 7.
    return VORA_FORM_GETWIDTHCHAR(window, QStringLiteral("Uu"), QStringLiteral("Arial"), 10) / 2;
}
