#pragma once
// The band across the top of a browse, a record form and the print dialog:
// a split box holding a pane with the 70 x 70 picture and the 14-point
// title, and beside it the tool bar of the window's commands.
#include <QList>
#include <QString>

#include "platform/Controls.h"

namespace platform {

struct HeaderBandDef {
    QString pane{};         // the pane's own window name
    int paneWidth = 0;
    int paneHeight = 80;
    QString pictureName{};  // control names inside the pane
    QString picture{};      // no picture control when empty
    QString titleName{};
    QString title{};
    QString toolBarName{};
    QList<ToolButtonDef> buttons{};  // no tool bar when empty
};
bool defineHeaderBand(const QString& window, const HeaderBandDef& desc);

}  // namespace platform
