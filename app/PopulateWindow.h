#pragma once

// The Populate button: the user picks a folder, a window shows the files
// done of those found, the current file and a Cancel button while they are
// catalogued, and one box sums up the run.  An open Music browse shows the
// new records afterwards.

#include <QString>

// The name of the progress window while it is open.
inline const QString kPopulateWindow = QStringLiteral("Win_Populate");

// The whole action of the Populate button.
void POPULATE_DATABASE();
