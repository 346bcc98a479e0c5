#pragma once

// Start-up, the main window with its toolbars and status bar, and the one
// way out of the program.

#include <QString>

// The program's name as the desktop shows it, "Lumbrel" (also the title of
// a box without one), and the name its remembered settings are kept under.
// Call once, after the application object exists.
void nameProgram();

// The program: settings, the single-copy and screen checks, the catalogue,
// the main window; returns when the main window has been released.
void MAIN();

// Everything MAIN does before it waits in the event loop.  False when the
// program has ended (a second copy, a small screen, no database).
bool startProgram();
// Releases the windows and the single-copy lock (tests start afresh).
void stopProgram();

// Asks the question followed by "?"; on Yes the main window is released,
// which ends the program.  Always false, so a close box stays closed
// unless the user confirmed.
bool ENDPROGRAM(const QString& question = QStringLiteral("Want to exit the program"));

// The About window, modal.
void VORA_ABOUT();
