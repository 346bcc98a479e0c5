/*
 * Makes failed assertions show Qt strings, dates and Value objects as readable text, through the
 * overloads GoogleTest looks up for each type.
 */
#include "tests/TestSupport.h"

QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
void PrintTo(const QDate& date, std::ostream* os) {
    *os << (date.isValid() ? date.toString(Qt::ISODate).toStdString()
                           : std::string("<empty date>"));
}
QT_END_NAMESPACE
void PrintTo(const Value& value, std::ostream* os) {
    *os << value.debugText().toStdString();
}
std::ostream& operator<<(std::ostream& os, const QString& text) {
    return os << text.toStdString();
}
