#pragma once

// The Populate button: the user picks a folder, a window shows the files
// done of those found, the current file and a Cancel button while they are
// catalogued, and one box sums up the run.  An open Music browse shows the
// new records afterwards.

#include <QString>

// The name of the progress window while it is open.
inline const QString kPopulateWindow = QStringLiteral("Win_Populate");

// The report of the last run, with every file it skipped, written to the
// working folder when any was; the box names it when its own list is cut.
inline const QString kPopulateReportFile = QStringLiteral("Lumbrel Populate Report.txt");

// The whole action of the Populate button.
void POPULATE_DATABASE();
