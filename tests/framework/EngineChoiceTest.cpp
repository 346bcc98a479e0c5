// The engine chosen by the program's options and environment.

#include <gtest/gtest.h>

#include "framework/EngineChoice.h"
#include "tests/TestSupport.h"

namespace {

// Turns NAME=value strings into an environment that starts empty, so variables of the machine
// running the tests cannot leak in. The split is at the first '=': section 0 is the name and all
// the rest is the value. "LUMBREL_PASSWORD=" therefore gives a variable that is set but empty, not
// a missing one.
QProcessEnvironment environmentOf(const QStringList& assignments) {
    QProcessEnvironment environment;
    for (const QString& assignment : assignments) {
        environment.insert(assignment.section(QLatin1Char('='), 0, 0),
                           assignment.section(QLatin1Char('='), 1));
    }
    return environment;
}

TEST(EngineChoice, OptionsAndEnvironmentChooseTheServer) {
    struct Case {
        const char* what;
        QStringList arguments;
        QStringList environment;
        std::optional<EngineChoice> expected;
    };
    // The rows mix "--port=3307" with "--port 3307" style arguments, since both forms must parse.
    // Engine names are folded to one spelling: "mysql" and "MariaDB" both give "MYSQL", while
    // "SQLite" gives no choice at all, the same as no arguments. In the precedence row "--host
    // over" beats LUMBREL_HOST=under, and the remaining fields still come from the environment.
    const Case cases[] = {
        {"nothing given: the declared engine", {}, {}, std::nullopt},
        {"sqlite named", {"--engine", "SQLite"}, {}, std::nullopt},
        {"server from options",
         {"--engine", "mysql", "--host", "db.example", "--port=3307", "--user", "ann", "--database",
          "Music"},
         {},
         EngineChoice{.engine = "MYSQL",
                      .host = "db.example",
                      .port = 3307,
                      .user = "ann",
                      .database = "Music"}},
        {"defaults: the option file's, and the database lumbrel",
         {"--engine=MariaDB"},
         {},
         EngineChoice{.engine = "MYSQL", .database = "lumbrel"}},
        {"environment, the options first",
         {"--host", "over"},
         {"LUMBREL_ENGINE=mysql", "LUMBREL_HOST=under", "LUMBREL_PORT=4000", "LUMBREL_USER=bo",
          "LUMBREL_DATABASE=cat", "LUMBREL_PASSWORD=pw"},
         EngineChoice{.engine = "MYSQL",
                      .host = "over",
                      .port = 4000,
                      .user = "bo",
                      .database = "cat",
                      .password = "pw"}},
        {"an empty password variable is an empty password",
         {"--engine", "mysql"},
         {"LUMBREL_PASSWORD="},
         EngineChoice{.engine = "MYSQL", .database = "lumbrel", .password = ""}},
        {"server variables without the engine are left alone",
         {},
         {"LUMBREL_HOST=h"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const EngineChoiceParse parsed =
            parseEngineChoice(c.arguments, environmentOf(c.environment));
        EXPECT_EQ(parsed.error, "") << c.what;
        EXPECT_FALSE(parsed.help);
        // Stops the test on a mismatch, because the comparisons below dereference both optionals.
        ASSERT_EQ(parsed.choice.has_value(), c.expected.has_value()) << c.what;
        if (c.expected) {
            EXPECT_EQ(parsed.choice->engine, c.expected->engine) << c.what;
            EXPECT_EQ(parsed.choice->host, c.expected->host) << c.what;
            EXPECT_EQ(parsed.choice->port, c.expected->port) << c.what;
            EXPECT_EQ(parsed.choice->user, c.expected->user) << c.what;
            EXPECT_EQ(parsed.choice->database, c.expected->database) << c.what;
            EXPECT_EQ(parsed.choice->password, c.expected->password) << c.what;
        }
    }
}

TEST(EngineChoice, RefusesWhatItCannotUseAndNeverRepeatsAPassword) {
    struct Case {
        QStringList arguments;
        QString error;
    };
    // One fixed text for every spelling of a password option, so nothing of the typed value can
    // reach the message.
    const QString noPassword =
        "The password is not taken on the command line: put it in the [client] group of "
        "~/.my.cnf, or in the environment variable LUMBREL_PASSWORD.";
    // 99999 is refused because a port ends at 65535. "--colour=hunter2" is reported only up to the
    // '=', as the value might be a secret. A lone "--host" is an error here, although a lone
    // LUMBREL_HOST in the environment is ignored above.
    const Case cases[] = {
        {{"--engine", "mysql", "--password", "hunter2"}, noPassword},
        {{"--engine", "mysql", "--password=hunter2"}, noPassword},
        {{"--engine", "mysql", "-phunter2"}, noPassword},
        {{"--passwd=hunter2"}, noPassword},
        {{"--engine", "oracle"}, "Unknown engine: oracle (sqlite or mysql)"},
        {{"--engine", "mysql", "--port", "99999"}, "Not a port number: 99999"},
        {{"--engine", "mysql", "--port", "x"}, "Not a port number: x"},
        {{"--host", "h"}, "--host needs --engine mysql"},
        {{"--colour=hunter2"}, "Unknown option: --colour"},
        {{"--engine"}, "--engine needs a value"},
    };
    for (const Case& c : cases) {
        // The empty environment makes the arguments the only source of each error.
        const EngineChoiceParse parsed = parseEngineChoice(c.arguments, QProcessEnvironment());
        EXPECT_EQ(parsed.error, c.error) << c.arguments.join(' ');
        // Checked for every row, so a new message that quotes its argument fails as soon as a row
        // holds the password.
        EXPECT_FALSE(parsed.error.contains("hunter2"));
        EXPECT_FALSE(parsed.choice.has_value());
    }
    EXPECT_TRUE(parseEngineChoice({"--engine", "mysql", "--help"}, {}).help);
    const QString help = engineChoiceHelp("lumbrel");
    for (const char* option : {"--engine", "--host", "--port", "--user", "--database",
                               "LUMBREL_PASSWORD", "~/.my.cnf"}) {
        EXPECT_TRUE(help.contains(option)) << option;
    }
    // The search is case-sensitive and includes the dashes, so the LUMBREL_PASSWORD required above
    // does not match it.
    EXPECT_FALSE(help.contains("--password"));
}

}  // namespace
