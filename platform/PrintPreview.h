#pragma once

// A listing on screen before it goes to paper: the sheets shown page by page
// in a modal window, with the page number and buttons to turn the pages.

#include <QString>

#include <functional>

#include "platform/PrintDevice.h"

namespace platform {

// The preview window's name; its pages are the control "Preview", turned by
// "Btn_Previous" and "Btn_Next", counted in "Lbl_Page" ("Page 1 of 3").
inline const QString kPreviewWindow = QStringLiteral("Win_Print_Preview");

// Shows the job drawn by `draw` (the whole job, from startDoc to endDoc, on
// the device it is given; it may be asked more than once) over the current
// window, and returns when the user closes the preview.  A draw that answers
// false (stopped, or failed) shows no preview.
void showPrintPreview(const QString& caption, PageOrientation orientation,
                      const std::function<bool(PrintDevice&)>& draw);

}  // namespace platform
