/*
 * Builds the band from the outside in: the split box of the window first, then the pane inside it,
 * then the picture and title on that pane. The tool bar comes last and belongs to the window, not
 * to the pane.
 */
#include "platform/HeaderBand.h"

namespace platform {

bool defineHeaderBand(const QString& window, const HeaderBandDef& desc) {
    // The pane is only tried once the split box stands, and a failure of either ends the work
    // before any control is defined.
    if (!defineSplitBox(window) ||
        !defineSplitChild(window, desc.pane,
                          {.width = desc.paneWidth, .height = desc.paneHeight})) {
        return false;
    }
    if (!desc.picture.isEmpty()) {
        defineImage(desc.pane, desc.pictureName,
                    {.at = {.col = 3, .row = 3, .width = 70, .height = 70},
                     .picture = desc.picture,
                     .fit = PictureFit::Stretch,
                     .transparent = true});
    }
    // The title starts right of the picture and keeps a margin at the end.
    defineLabel(desc.pane, desc.titleName,
                {.at = {.col = 85, .row = 30, .width = desc.paneWidth - 100, .height = 70},
                 .caption = desc.title,
                 .font = {.name = QStringLiteral("verdana"), .size = 14, .bold = true}});
    // A band without commands is complete here.
    if (desc.buttons.isEmpty()) {
        return true;
    }
    return defineToolBar(window, desc.toolBarName,
                         {.buttonWidth = 80,
                          .buttonHeight = 100,
                          .pictureWidth = 64,
                          .pictureHeight = 64,
                          .flat = true,
                          .buttons = desc.buttons});
}

}  // namespace platform
