#pragma once

// A listing on screen before it goes to paper: the sheets shown page by page
// in a modal window, with the page number and buttons to turn the pages.

#include <QString>

#include <functional>

#include "platform/PrintDevice.h"

namespace platform {

// The preview window's name; its pages are the control "Preview", turned by
// "Btn_Previous" and "Btn_Next", told in "Lbl_Page" by the sheets' own
// numbers ("Page 2 of 3"; "Page 20000 of 20000 (the preview shows pages 1 to
// 50 and 20000 only)" for a long job).
inline const QString kPreviewWindow = QStringLiteral("Win_Print_Preview");

// A preview keeps a picture of each sheet it shows, so it shows no more than
// the first sheets of a job and its last one (which ends a listing with its
// total): 50 unless the user's settings say otherwise under this key.
inline constexpr int kPreviewFirstSheets = 50;
inline const QString kPreviewSheetsSetting = QStringLiteral("PrintPreview/FirstSheets");

// Shows the job drawn by `draw` (the whole job, from startDoc to endDoc, on
// the device it is given; it may be asked more than once) over the current
// window, and returns when the user closes the preview.  A draw that answers
// false (stopped, or failed) shows no preview, and the call answers false.
bool showPrintPreview(const QString& caption, PageOrientation orientation,
                      const std::function<bool(PrintDevice&)>& draw);

}  // namespace platform
