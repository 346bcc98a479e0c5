/*
 * Decides which database engine the program uses, from the command line first and the environment
 * second. The parser collects the options into a hash, settles the engine, and then fills in the
 * server details if the engine is MySQL. It returns its answer without storing it; a caller passes
 * the choice to setEngineChoice, and engineChoice hands it out from then on. Errors come back as
 * text in the result, so nothing is shown or ended here.
 */
#include "framework/EngineChoice.h"

#include <QHash>

namespace {

// Empty until setEngineChoice is called, and shared by the whole process.
std::optional<EngineChoice> chosen;

const QString kDefaultDatabase = QStringLiteral("lumbrel");

struct Option {
    const char* name;  // without the leading "--"
    const char* variable;
};
// Drives two checks in the parser: which options are known, and which are refused with SQLite. The
// engine option is left out because it is valid with either engine. A new row makes an option
// acceptable, but its value still needs its own valueOf call further down.
const Option kServerOptions[] = {
    {"host", "LUMBREL_HOST"},
    {"port", "LUMBREL_PORT"},
    {"user", "LUMBREL_USER"},
    {"database", "LUMBREL_DATABASE"},
};

EngineChoiceParse refused(const QString& error) {
    EngineChoiceParse result;
    result.error = error;
    return result;
}

}  // namespace

// The arguments must come without the program's name, since the loop starts at index 0 and would
// refuse it as an unknown option. They are handled from left to right, so the first problem or
// help request ends the parse.
EngineChoiceParse parseEngineChoice(const QStringList& arguments,
                                    const QProcessEnvironment& environment) {
    // A repeated option replaces its earlier value, so the last one counts.
    QHash<QString, QString> given;  // option name -> value, from the command line
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            EngineChoiceParse result;
            result.help = true;
            return result;
        }
        // Only the option's name is ever repeated back: its value may be a
        // password typed where it does not belong.
        const QString name = argument.section(QLatin1Char('='), 0, 0);
        // Must come before the unknown-option test, whose message repeats the name: an argument
        // like "-pabc" has no "=", so its name is the entire text. "--port" is not caught, because
        // its second character is a dash.
        if (name.startsWith(QLatin1String("--pass")) || argument.startsWith(QLatin1String("-p"))) {
            return refused(QStringLiteral(
                "The password is not taken on the command line: put it in the [client] "
                "group of ~/.my.cnf, or in the environment variable LUMBREL_PASSWORD."));
        }
        bool known = name == QLatin1String("--engine");
        for (const Option& option : kServerOptions) {
            known = known || name == QLatin1String("--") + QLatin1String(option.name);
        }
        if (!known) {
            return refused(QStringLiteral("Unknown option: ") + name);
        }
        QString value;
        // The text is split at the first "=" alone, so "--user=a=b" gives "a=b", and "--user="
        // gives an empty value.
        if (argument.contains(QLatin1Char('='))) {
            value = argument.section(QLatin1Char('='), 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, and the loop then skips it: in
            // "--host --help" the host becomes "--help".
            value = arguments.at(++i);
        } else {
            return refused(name + QStringLiteral(" needs a value"));
        }
        given.insert(name.mid(2), value);
    }

    // An option on the command line wins even when its value is empty, so "--host=" hides the
    // variable. A variable that is set but empty counts as absent.
    const auto valueOf = [&](const QString& name, const char* variable) -> QString {
        if (given.contains(name)) {
            return given.value(name);
        }
        const QString fromEnvironment = environment.value(QLatin1String(variable));
        return fromEnvironment.isEmpty() ? QString() : fromEnvironment;
    };

    const QString engine = valueOf(QStringLiteral("engine"), "LUMBREL_ENGINE").toLower();
    if (engine.isEmpty() || engine == QLatin1String("sqlite")) {
        // Looks at the command line alone. Server variables left in the environment are ignored
        // with SQLite, so they do not stop a start without options.
        for (const Option& option : kServerOptions) {
            if (given.contains(QLatin1String(option.name))) {
                return refused(QStringLiteral("--") + QLatin1String(option.name) +
                               QStringLiteral(" needs --engine mysql"));
            }
        }
        // SQLite is answered by the default result, with neither a choice nor an error filled in.
        return {};
    }
    if (engine != QLatin1String("mysql") && engine != QLatin1String("mariadb")) {
        return refused(QStringLiteral("Unknown engine: ") + engine +
                       QStringLiteral(" (sqlite or mysql)"));
    }

    // "mariadb" is accepted as another word for the same engine, so both are stored as MYSQL. Host
    // and user may stay empty here; the database gets a default.
    EngineChoice choice;
    choice.engine = QStringLiteral("MYSQL");
    choice.host = valueOf(QStringLiteral("host"), "LUMBREL_HOST");
    choice.user = valueOf(QStringLiteral("user"), "LUMBREL_USER");
    choice.database = valueOf(QStringLiteral("database"), "LUMBREL_DATABASE");
    if (choice.database.isEmpty()) {
        choice.database = kDefaultDatabase;
    }
    const QString port = valueOf(QStringLiteral("port"), "LUMBREL_PORT");
    if (!port.isEmpty()) {
        bool ok = false;
        const int number = port.toInt(&ok);
        // Text that is not a whole number, or is too large for an int, clears ok; the range test
        // then refuses 0 and 65536. Without any port the choice keeps its initial one.
        if (!ok || number < 1 || number > 65535) {
            return refused(QStringLiteral("Not a port number: ") + port);
        }
        choice.port = number;
    }
    // Asks whether the variable exists, not whether it has text, so a password set to nothing
    // still differs from one not given.
    if (environment.contains(QStringLiteral("LUMBREL_PASSWORD"))) {
        choice.password = environment.value(QStringLiteral("LUMBREL_PASSWORD"));
    }
    EngineChoiceParse result;
    result.choice = choice;
    return result;
}

// The option names, variables and default database are written out by hand here, so a change to
// kServerOptions or kDefaultDatabase has to be repeated in this text. The program's name replaces
// %1.
QString engineChoiceHelp(const QString& program) {
    return QStringLiteral(
               "Usage: %1 [--engine sqlite|mysql] [--host HOST] [--port PORT] [--user USER]\n"
               "          [--database DATABASE]\n"
               "\n"
               "Lumbrel keeps its catalogue in the SQLite file Lumbrel.SQLite of the folder it\n"
               "starts in.  With --engine mysql it uses a database on a MySQL or MariaDB server\n"
               "instead, created on the first start when the server has none of that name.\n"
               "\n"
               "  --engine ENGINE      sqlite (the default) or mysql\n"
               "  --host HOST          the server's host (default: the local machine)\n"
               "  --port PORT          the server's port (default: 3306)\n"
               "  --user USER          the user on the server (default: your login name)\n"
               "  --database DATABASE  the database (default: lumbrel)\n"
               "  --help               shows this text\n"
               "\n"
               "The environment variables LUMBREL_ENGINE, LUMBREL_HOST, LUMBREL_PORT,\n"
               "LUMBREL_USER and LUMBREL_DATABASE stand for the options left out.  The password\n"
               "is never given on the command line: it comes from LUMBREL_PASSWORD, or from\n"
               "the [client] group of ~/.my.cnf, which may give host, port, user and socket\n"
               "too.\n")
        .arg(program);
}

namespace vora {

// Passing an empty optional clears an earlier choice.
void setEngineChoice(const std::optional<EngineChoice>& choice) {
    chosen = choice;
}

// Returns a reference to the shared value, so a caller that keeps it sees later changes; copy it
// to hold on to the present one.
const std::optional<EngineChoice>& engineChoice() {
    return chosen;
}

}  // namespace vora
