#pragma once

// Names of artists, albums and genres, however they came in (a tag, a
// form): one form to keep and one rule to match, so a look-alike never
// becomes a second record.

#include <QString>

namespace support {

// A name as kept: in NFC, without outer blanks.
QString keptName(const QString& name);
// How two names match: as kept, letter case ignored.
QString nameKey(const QString& name);

}  // namespace support
