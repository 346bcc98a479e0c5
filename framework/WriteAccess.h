#pragma once

// Whether the catalogue can be changed at all.  A catalogue the user may only
// read (a file without write permission, in a folder that refuses the
// journal) still browses and prints; the operations that write say so before
// they start instead of failing with the engine's words at Save.

#include <QString>

class VORA;

// True when the server's connection would take a change now; false without
// a server or connection.
bool VORA_TAKESWRITES(const VORA* server);

// Where the catalogue lives, as the user knows it: the file, or the
// database on its server.
QString catalogueLocation(const VORA* server);

// Says once, at start, that the catalogue is read-only and what still works.
void VORA_SAYREADONLY(const VORA* server);

// When the catalogue cannot be changed, says why the operation ("Insert",
// "Edit", "Delete", "Populate") cannot run and returns false; else true
// without a word.
bool VORA_CANWRITE(const VORA* server, const QString& operation);
