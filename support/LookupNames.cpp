/*
 * Case folding runs on the kept form, so names kept alike share one key.
 */
#include "support/LookupNames.h"

namespace support {

QString keptName(const QString& name) {
    return name.normalized(QString::NormalizationForm_C).trimmed();
}

QString nameKey(const QString& name) {
    return keptName(name).toCaseFolded();
}

}  // namespace support
