// Two users on one catalogue: while a form is open on a record, another user
// (another copy of the program on the server, or another program on the
// file) changes or deletes it.  A save never writes over their change
// without asking, never reports a deleted record stored, and nothing typed
// is lost; on both engines.

#include <sqlite3.h>

#include <optional>

#include "tests/app/CatalogueWindows.h"

namespace {

using platform::BoxIcon;

// Passes boxes and questions on to the recorder, after letting the other user
// act when the given question comes up, as if while it was on screen.
class WhileAsked final : public platform::MessageSink {
public:
    WhileAsked(QString question, std::function<void()> meanwhile)
        : question_(std::move(question)),
          meanwhile_(std::move(meanwhile)),
          inner_(platform::setMessageSink(this)) {}
    ~WhileAsked() override { platform::setMessageSink(inner_); }
    WhileAsked(const WhileAsked&) = delete;
    WhileAsked& operator=(const WhileAsked&) = delete;

    void showBox(BoxIcon icon, const QString& title, const QString& text) override {
        inner_->showBox(icon, title, text);
    }
    bool askYesNo(const QString& title, const QString& text) override {
        meanwhile(text);
        return inner_->askYesNo(title, text);
    }
    int askChoice(const QString& title, const QString& text, const QStringList& buttons) override {
        meanwhile(text);
        return inner_->askChoice(title, text, buttons);
    }

private:
    void meanwhile(const QString& text) {
        if (text.startsWith(question_) && meanwhile_) {
            std::exchange(meanwhile_, nullptr)();
        }
    }
    QString question_;
    std::function<void()> meanwhile_;
    platform::MessageSink* inner_;
};

class OtherUsersTest : public CatalogueWindowsTest {
protected:
    void SetUp() override {
        CatalogueWindowsTest::SetUp();
        exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Bob Dylan'), "
             "(2, 'Nina Simone')");
    }

    // The other user's statement, on a connection of its own.
    void otherUser(const QString& statement) {
        if (mariaDb()) {
            const QString error =
                PrivateMariaDb::shared().scalar("USE `" + database + "`; " + statement);
            EXPECT_FALSE(error.startsWith("error:")) << error.toStdString();
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QDir(dir.path()).filePath("Lumbrel.SQLite").toUtf8().constData(),
                               &db),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // The other user's write when it may wait a second at most for a lock:
    // true when it was stored.
    bool otherUserTries(const QString& statement) {
        if (mariaDb()) {
            return !PrivateMariaDb::shared()
                        .scalar("USE `" + database + "`; SET SESSION innodb_lock_wait_timeout = 1; " +
                                statement)
                        .startsWith("error:");
        }
        sqlite3* db = nullptr;
        if (sqlite3_open(QDir(dir.path()).filePath("Lumbrel.SQLite").toUtf8().constData(), &db) !=
            SQLITE_OK) {
            sqlite3_close(db);
            return false;
        }
        sqlite3_busy_timeout(db, 1000);
        const bool stored =
            sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return stored;
    }
    QString storedName(int code) {
        const Value rows = server->QueryExecute(
            QStringLiteral("SELECT Artist_Name FROM Artist WHERE Artist_Code = %1").arg(code));
        return rows.toList().isEmpty() ? QStringLiteral("(none)")
                                       : rows.toList().first().toList().first().toText().trimmed();
    }
    const QString form = formOf("Artist");
    const QString grid = gridOf("Artist");
};

TEST_P(OtherUsersTest, ASaveAfterAnotherUsersChangeAsksAndDoesWhatIsChosen) {
    enum { Overwrite, Reload, KeepEditing, Closed = -1 };
    struct Case {
        int choice;
        const char* stored;  // after the Save
    };
    for (const Case c : {Case{Overwrite, "Mine"}, Case{Reload, "Theirs"},
                         Case{KeepEditing, "Theirs"}, Case{Closed, "Theirs"}}) {
        SCOPED_TRACE(c.choice);
        exec("UPDATE Artist SET Artist_Name = 'Bob Dylan' WHERE Artist_Code = 1");
        boxes.clear();
        inBrowse("Artist", "Artist_Name", [&] {
            set(grid, "Table_Grid", 1);  // Bob Dylan
            windows.whenShown(form, [&] {
                set(form, "Artist_Name", "Mine");
                otherUser("UPDATE Artist SET Artist_Name = 'Theirs' WHERE Artist_Code = 1");
                boxes.chooseNext(c.choice);
                if (c.choice == Reload) {
                    // The form opens again, on their version.
                    windows.whenShown(form, [&] {
                        EXPECT_EQ(value(form, "Artist_Name"), Value("Theirs"));
                        WindowSteps::key(form, Qt::Key_Escape);
                    });
                }
                click(form, "Btn_Save");
                if (c.choice == KeepEditing || c.choice == Closed) {
                    // Still open, with what was typed.
                    ASSERT_TRUE(platform::isWindowDefined(form));
                    EXPECT_EQ(value(form, "Artist_Name"), Value("Mine"));
                    WindowSteps::key(form, Qt::Key_Escape);
                }
            });
            click(grid, "BTN_Update");
            EXPECT_FALSE(platform::isWindowDefined(form));
            // However the form ended, the browse shows the record as stored.
            EXPECT_TRUE(gridRow(grid, c.choice == Overwrite ? 1 : 2).contains(c.stored))
                << gridRow(grid, 2).join("|").toStdString();
        });
        ASSERT_EQ(boxes.count(), 1) << boxTexts().join("\n").toStdString();
        EXPECT_TRUE(boxes.last().question);
        EXPECT_EQ(boxes.last().title, "Edit - " + table("Artist")->_cDescription_);
        EXPECT_TRUE(boxes.last().text.startsWith(
            "Another user changed this record after you opened it."));
        EXPECT_EQ(boxes.last().buttons, QStringList({"Overwrite", "Reload", "Keep Editing"}));
        EXPECT_EQ(storedName(1), c.stored);
        EXPECT_EQ(storedName(2), "Nina Simone");
    }
}

TEST_P(OtherUsersTest, ARecordAnotherUserDeletedIsSaidSoOnSaveOnOpenAndOnDelete) {
    exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (3, 'Tom Waits')");
    inBrowse("Artist", "Artist_Name", [&] {
        // Deleted while the form is open: nothing is stored, the form stays.
        set(grid, "Table_Grid", 1);  // Bob Dylan
        windows.whenShown(form, [&] {
            set(form, "Artist_Name", "Mine");
            otherUser("DELETE FROM Artist WHERE Artist_Code = 1");
            click(form, "Btn_Save");
            ASSERT_TRUE(platform::isWindowDefined(form));
            EXPECT_EQ(value(form, "Artist_Name"), Value("Mine"));
            WindowSteps::key(form, Qt::Key_Escape);
        });
        click(grid, "BTN_Update");
        ASSERT_EQ(boxes.count(), 1) << boxTexts().join("\n").toStdString();
        EXPECT_EQ(boxes.last().icon, BoxIcon::Exclamation);
        EXPECT_TRUE(boxes.last().text.startsWith(
            "Another user deleted this record after you opened it."));
        EXPECT_EQ(storedName(1), "(none)");

        // Opened after the page was read: said so, and the page read again.
        boxes.clear();
        ASSERT_EQ(gridRows(grid), 2);  // Nina Simone, Tom Waits
        otherUser("DELETE FROM Artist WHERE Artist_Code = 3");
        set(grid, "Table_Grid", 2);
        click(grid, "BTN_Update");
        ASSERT_EQ(boxes.count(), 1) << boxTexts().join("\n").toStdString();
        EXPECT_TRUE(boxes.last().text.startsWith(
            "This record no longer exists: another user deleted it."));
        EXPECT_FALSE(platform::isWindowDefined(form));
        EXPECT_EQ(gridRows(grid), 1);
        EXPECT_TRUE(gridRow(grid, 1).contains("Nina Simone"));

        // Changed, then deleted, while the Delete asks its questions.
        const QString lastWarning = "Last Warning!\nConfirm registry EXCLUSION?";
        boxes.clear();
        {
            WhileAsked meanwhile(lastWarning, [&] {
                otherUser("UPDATE Artist SET Artist_Name = 'Theirs' WHERE Artist_Code = 2");
            });
            boxes.answerNext(true);
            boxes.answerNext(true);
            boxes.answerNext(false);  // not all the same
            click(grid, "BTN_Delete");
        }
        ASSERT_EQ(boxes.count(), 3) << boxTexts().join("\n").toStdString();
        EXPECT_EQ(boxes.last().text,
                  "Another user changed this record after you opened it.\nDelete it all the same?");
        EXPECT_EQ(storedName(2), "Theirs");

        boxes.clear();
        {
            WhileAsked meanwhile(lastWarning,
                                 [&] { otherUser("DELETE FROM Artist WHERE Artist_Code = 2"); });
            boxes.answerNext(true);
            boxes.answerNext(true);
            click(grid, "BTN_Delete");
        }
        ASSERT_EQ(boxes.count(), 3) << boxTexts().join("\n").toStdString();
        EXPECT_EQ(boxes.last().text, "Another user has already deleted this record.");
        EXPECT_EQ(gridRows(grid), 0);
    });
}

TEST_P(OtherUsersTest, NoOtherWriteComesBetweenTheCheckAndTheWriteAndNoneWaitsOnAQuestion) {
    // Asked about their change, nothing is held: a third version stored
    // while the question is on screen is asked about in turn, and only
    // what the user was shown is written over.
    const QString theirs = "UPDATE Artist SET Artist_Name = 'Theirs' WHERE Artist_Code = 1";
    bool storedMeanwhile = false;
    inBrowse("Artist", "Artist_Name", [&] {
        set(grid, "Table_Grid", 1);  // Bob Dylan
        windows.whenShown(form, [&] {
            set(form, "Artist_Name", "Mine");
            otherUser(theirs);
            WhileAsked meanwhile("Another user changed this record", [&] {
                storedMeanwhile = otherUserTries(
                    "UPDATE Artist SET Artist_Name = 'Theirs Again' WHERE Artist_Code = 1");
            });
            boxes.chooseNext(0);  // Overwrite
            boxes.chooseNext(0);  // Overwrite, again
            click(form, "Btn_Save");
        });
        click(grid, "BTN_Update");
    });
    EXPECT_TRUE(storedMeanwhile);
    ASSERT_EQ(boxes.count(), 2) << boxTexts().join("\n").toStdString();
    EXPECT_EQ(storedName(1), "Mine");

    struct Case {
        const char* button;
        const char* ours;  // our write, as it starts
        const char* stored;
    };
    for (const Case c : {Case{"BTN_Update", "UPDATE Artist", "Mine"},
                         Case{"BTN_Delete", "DELETE FROM Artist", "(none)"}}) {
        SCOPED_TRACE(c.button);
        exec("UPDATE Artist SET Artist_Name = 'Bob Dylan' WHERE Artist_Code = 1");
        boxes.clear();
        // Between our check and our write, the other user's write is made
        // to wait, and refused once it has waited its second.
        std::optional<bool> between;
        const auto previous = vora::setStatementObserver([&](const QString& statement) {
            if (statement.startsWith(c.ours) && !between) {
                between = otherUserTries(theirs);
            }
        });
        const bool deleting = QLatin1String(c.button) == QLatin1String("BTN_Delete");
        inBrowse("Artist", "Artist_Name", [&] {
            set(grid, "Table_Grid", 1);  // Bob Dylan
            if (deleting) {
                boxes.answerNext(true);
                boxes.answerNext(true);
            } else {
                windows.whenShown(form, [&] {
                    set(form, "Artist_Name", "Mine");
                    click(form, "Btn_Save");
                });
            }
            click(grid, c.button);
        });
        vora::setStatementObserver(previous);
        ASSERT_TRUE(between.has_value());
        EXPECT_FALSE(*between);
        EXPECT_EQ(storedName(1), c.stored);
        for (const auto& box : boxes.entries()) {
            EXPECT_FALSE(box.text.startsWith("Another user")) << box.text.toStdString();
        }
        // Nothing is left locked once the form has closed.
        EXPECT_TRUE(otherUserTries("UPDATE Artist SET Artist_Name = 'Nina' WHERE Artist_Code = 2"));
    }
}

CATALOGUE_ON_BOTH_ENGINES(OtherUsersTest);

}  // namespace
