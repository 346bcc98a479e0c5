// Names of artists, albums and genres typed into a form: a look-alike of a
// stored name (outer blanks, letter case, decomposed accents) is reported
// as that name and never stored as a second one, a new name is kept in NFC
// without outer blanks, and a name left alone stays byte for byte as it
// was; on both engines.

#include "framework/SqlValue.h"
#include "tests/app/CatalogueWindows.h"

namespace {

class FormNamesTest : public CatalogueWindowsTest {
protected:
    void SetUp() override {
        CatalogueWindowsTest::SetUp();
        exec(u8"INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Björk'), "
             u8"(2, 'Sigur Rós'), (3, 'Tom Waits ')");
    }
    // The stored bytes of an artist's name, in hexadecimal; empty when none.
    QString storedHex(int code) {
        const Value rows = server->QueryExecute(
            QStringLiteral("SELECT HEX(Artist_Name) FROM Artist WHERE Artist_Code = %1").arg(code));
        return rows.toList().isEmpty() ? QString()
                                       : rows.toList().first().toList().first().toText().toUpper();
    }
    static QString hexOf(const QString& text) {
        return QString::fromLatin1(text.toUtf8().toHex().toUpper());
    }
    qint64 artists() {
        const Value rows = server->QueryExecute("SELECT COUNT(*) FROM Artist");
        return SQL2VALUE(rows.toList().first().toList().first(), "N").toInt();
    }
    const QString form = formOf("Artist");
    const QString grid = gridOf("Artist");
};

TEST_P(FormNamesTest, ALookAlikeIsTheStoredNameAndANewNameIsKeptInNfc) {
    const QString acute(QChar(0x0301));
    struct Case {
        QString typed;
        QString kept;  // empty: refused as the name already stored
    };
    const Case cases[] = {
        {u8"Björk ", {}},
        {"Sigur Ro" + acute + "s", {}},
        {u8"BJÖRK", {}},
        {u8"  sigur rós", {}},
        {"tom waits", {}},
        {"O" + acute + "lafur Arnalds ", u8"Ólafur Arnalds"},
    };
    qint64 expected = artists();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        boxes.clear();
        inBrowse("Artist", "Artist_Name", [&] {
            windows.whenShown(form, [&] {
                set(form, "Artist_Name", c.typed);
                click(form, "Btn_Save");
                if (c.kept.isEmpty()) {
                    ASSERT_TRUE(platform::isWindowDefined(form));
                    WindowSteps::key(form, Qt::Key_Escape);
                }
            });
            click(grid, "BTN_Insert");
        });
        if (c.kept.isEmpty()) {
            ASSERT_EQ(boxes.count(), 1) << boxTexts().join("\n").toStdString();
            EXPECT_TRUE(boxes.last().text.contains("Key Field Already Exists!"));
            EXPECT_EQ(artists(), expected);
        } else {
            EXPECT_EQ(boxes.count(), 0) << boxTexts().join("\n").toStdString();
            EXPECT_EQ(artists(), ++expected);
            const Value code = server->QueryExecute("SELECT MAX(Artist_Code) FROM Artist")
                                   .toList()
                                   .first()
                                   .toList()
                                   .first();
            EXPECT_EQ(storedHex(int(SQL2VALUE(code, "N").toInt())), hexOf(c.kept));
        }
    }
}

TEST_P(FormNamesTest, AnEditKeepsANameLeftAloneAndTakesALookAlikeOfItselfAsNoChange) {
    struct Case {
        int row;  // in name order: Björk, Sigur Rós, Tom Waits
        int code;
        QString typed;  // empty: left alone
        QString stored;
    };
    const Case cases[] = {
        {3, 3, {}, "Tom Waits "},
        {1, 1, u8" Björk ", u8"Björk"},
        {1, 1, u8"björk", u8"björk"},  // the record's own name in other letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A name left alone keeps the bytes the engine holds (a CHAR column
        // on MariaDB never keeps trailing blanks).
        const QString expected = c.typed.isEmpty() ? storedHex(c.code) : hexOf(c.stored);
        boxes.clear();
        inBrowse("Artist", "Artist_Name", [&] {
            set(grid, "Table_Grid", c.row);
            onForm("Artist", "BTN_Update", [&] {
                if (!c.typed.isEmpty()) {
                    set(form, "Artist_Name", c.typed);
                }
                click(form, "Btn_Save");
            });
        });
        EXPECT_EQ(boxes.count(), 0) << boxTexts().join("\n").toStdString();
        EXPECT_EQ(storedHex(c.code), expected);
    }
}

CATALOGUE_ON_BOTH_ENGINES(FormNamesTest);

}  // namespace
