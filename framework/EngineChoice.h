#pragma once

// The engine chosen when the program starts, without recompiling: options of
// the program, or the same as environment variables, name a MySQL or MariaDB
// server to use instead of the engine the application declares.  The
// password is never taken from the command line: it comes from the
// environment or from the [client] group of the user's ~/.my.cnf, read by
// the client library, and is never shown.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

struct EngineChoice {
    QString engine{};  // "MYSQL"
    QString host{};    // null: the option file's, else the local machine
    std::optional<int> port{};
    QString user{};
    QString database{};
    std::optional<QString> password{};
};

struct EngineChoiceParse {
    std::optional<EngineChoice> choice{};  // none: the declared engine
    bool help = false;                     // --help was asked for
    QString error{};                       // what is wrong with the options
};

// Reads the program's options (without the program name), and the variables
// LUMBREL_ENGINE, LUMBREL_HOST, LUMBREL_PORT, LUMBREL_USER, LUMBREL_DATABASE
// and LUMBREL_PASSWORD for what the options leave out.
EngineChoiceParse parseEngineChoice(const QStringList& arguments,
                                    const QProcessEnvironment& environment);
// The text --help prints.
QString engineChoiceHelp(const QString& program);

namespace vora {
// Database uses the choice's engine and server over the declaration's.
void setEngineChoice(const std::optional<EngineChoice>& choice);
const std::optional<EngineChoice>& engineChoice();
}  // namespace vora
