#pragma once

// The user's own folder for the program's short-lived private files: the
// single-copy lock and the copies of the photos a form shows.  Nobody else
// may read, write or even list it, so neither another user's files nor a
// name planted by another user can ever be taken for the program's own.

#include <QString>

namespace platform {

// The session's runtime folder (XDG_RUNTIME_DIR) when it is an absolute
// path to a folder of this user closed to everyone else; otherwise
// "lumbrel-<user id>" in the temporary folder, made so when missing and
// checked likewise (a folder, not a link, this user's, closed to others).
// Empty when neither is safe: the caller then goes without.
QString privateFolder();

// Whether the path is a folder (not a link to one) owned by this user and
// closed to group and others.
bool isPrivateFolder(const QString& path);

}  // namespace platform
