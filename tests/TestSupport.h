#pragma once

// Readable gtest output for the Qt and framework types used in assertions.

#include <QDate>
#include <QString>

#include <ostream>

#include "support/Value.h"

QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QDate& date, std::ostream* os);
QT_END_NAMESPACE
void PrintTo(const Value& value, std::ostream* os);
// Lets a QString follow << in an assertion's message.
std::ostream& operator<<(std::ostream& os, const QString& text);
