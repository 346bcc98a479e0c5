#pragma once

// The small modal player of the Music browse's "Play" button: title, artist
// and album, a position slider with elapsed and total time, Play/Pause,
// Stop and volume.  Escape closes it and stops the sound.

#include <QString>

class VORA_Table;

// The name of the player window while it is open.
inline const QString kPlayerWindow = QStringLiteral("Win_Player");

// The file of the record held in the Music table's field values: its
// folder's "Path_Name" joined with its "Filename"; empty when the folder is
// unknown.
QString musicFileOf(VORA_Table* music);

// Plays the record held in the Music table's field values in the player
// window, and returns when the window has closed.  A missing or unplayable
// file is told in a stop box that names it; the result is then false.
bool PLAY_MUSIC(VORA_Table* music);
