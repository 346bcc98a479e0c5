/*
 * Applies fonts, colours, names and positions from descriptions to widgets, leaving the widget's
 * own setting where a face, size or colour is not given.
 */
#include "platform/ControlHelpers.h"

#include <QPalette>

namespace platform::helpers {

void applyFont(QWidget* w, const Font& desc) {
    QFont font = w->font();
    if (!desc.name.isEmpty()) {
        font.setFamilies({desc.name});
    }
    if (desc.size > 0) {
        font.setPointSize(desc.size);
    }
    // Unlike face and size, the styles are set either way, so a description without bold clears
    // it.
    font.setBold(desc.bold);
    font.setItalic(desc.italic);
    font.setUnderline(desc.underline);
    w->setFont(font);
}

void applyColours(QWidget* w, const QColor& fore, const QColor& back, bool fillsBackground) {
    QPalette palette = w->palette();
    if (fore.isValid()) {
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(role, fore);
        }
    }
    if (back.isValid()) {
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
            palette.setColor(role, back);
        }
        // Without a valid background the fill flag stays as it was.
        w->setAutoFillBackground(fillsBackground);
    }
    w->setPalette(palette);
}

QString tipText(const QString& text) {
    QString tip = text;
    return tip.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

void place(QWidget* w, const QString& name, const Place& at) {
    w->setObjectName(name);
    const QSize natural = w->sizeHint();
    // Width and height fall back separately: 120 by 0 gives 120 by the natural height. Set font
    // and text first, since the size hint depends on them.
    w->setGeometry(at.col, at.row, at.width > 0 ? at.width : natural.width(),
                   at.height > 0 ? at.height : natural.height());
    w->show();
}

}  // namespace platform::helpers
