// The texts of new rows as each engine stores them, read back as the
// engine's own bytes (hex): tag texts and file names at their limits (the
// longest title, a character cut in two at the column's end, quotes of both
// kinds, backslashes, non-ASCII, texts that look like numbers or NULL) are
// stored exactly as read, and the numbers as numbers.

#include <gtest/gtest.h>

#include "app/Populate.h"
#include "tests/app/GeneratedAudio.h"
#include "tests/app/PopulateFixture.h"

namespace {

struct StoredCase {
    QString fileName;
    TestTags tags;
    QString title;  // as stored: the tag's, else the file's name without its suffix
};

QList<StoredCase> storedCases() {
    const QString longest = QString(59, QChar(0x00c9)) + QStringLiteral("z");
    const QString quoted = QStringLiteral("Say \"Hello\" 100% it's a \\ back\\slash; -- ?");
    return {
        {"longest.mp3", {.title = longest + "beyond", .composer = longest}, longest},
        // A character of two UTF-16 units across the end is left out whole.
        {"cut.mp3",
         {.title = QString(59, 'a') + QString::fromUtf8("\xf0\x9f\x98\x80") + "b"},
         QString(59, 'a')},
        {"it's \"q\" 100% \\ ?.mp3", {.title = quoted, .comment = quoted}, quoted},
        {"Été 音楽 Ελλάδα.mp3",
         {.title = QStringLiteral("Ünïcödé 音楽 Ελλάδα"),
          .composer = QStringLiteral("Dvořák"),
          .comment = QStringLiteral("ça va 😀")},
         QStringLiteral("Ünïcödé 音楽 Ελλάδα")},
        {"0042.mp3", {.composer = "1e5", .comment = "NULL"}, "0042"},
        {"odd  name .mp3", {.title = "  padded\tout  "}, "padded out"},
    };
}

class PopulateStoredBytesTest : public PopulateFixture {
protected:
    void SetUp() override {
        startCatalogue("stored_bytes");
        ASSERT_NE(server, nullptr);
        for (const StoredCase& c : storedCases()) {
            QString error;
            ASSERT_TRUE(writeTone("mp3", at("Bytes/" + c.fileName), &error)) << error.toStdString();
            ASSERT_TRUE(writeTags(at("Bytes/" + c.fileName), c.tags)) << c.fileName.toStdString();
        }
    }
    // The engine's own bytes of the column, with SQLite's storage class.
    QString raw(const QString& column) const {
        return mariaDb() ? "HEX(" + column + ")"
                         : "typeof(" + column + ") || ':' || hex(" + column + ")";
    }
    QString expected(const QString& text) const {
        const QString bytes = QString::fromLatin1(text.toUtf8().toHex().toUpper());
        return mariaDb() ? bytes : "text:" + bytes;
    }
};

TEST_P(PopulateStoredBytesTest, TextsAreStoredAsReadAndNumbersAsNumbers) {
    const PopulateSummary summary = POPULATE_FOLDER(root);
    EXPECT_FALSE(summary.failed) << summary.failure.toStdString();
    EXPECT_EQ(summary.added, int(storedCases().size())) << summary.reasons().join("\n").toStdString();
    EXPECT_EQ(boxes.count(), 0);

    QStringList want;
    for (const StoredCase& c : storedCases()) {
        want.append(QStringList({expected(c.fileName), expected(c.title),
                                 expected(c.tags.composer.trimmed()),
                                 expected(c.tags.comment.trimmed())})
                        .join("|"));
    }
    want.sort();
    QStringList got = rows("SELECT " + raw("Filename") + ", " + raw("Music_Title") + ", " +
                           raw("Composer") + ", " + raw("Comment") + " FROM Music");
    got.sort();
    EXPECT_EQ(got, want);

    // On SQLite, codes, lists and flags as numbers and the day of
    // registration as text, in every row.
    QString typed = "Path_Code > 0";
    if (!mariaDb()) {
        for (const char* column : {"Artist_Code", "My_Rating", "Genre_Code", "Album_Code",
                                   "Album_Track", "Year", "Bitrate", "FileType", "Stereo",
                                   "Quality", "Path_Code"}) {
            typed += QString(" AND typeof(%1) = 'integer'").arg(column);
        }
        typed += " AND typeof(Date_Registration) = 'text'";
    }
    const QString today = mariaDb() ? "CURDATE()" : "date('now','localtime')";
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Music WHERE " + typed + " AND Date_Registration = " +
                   today),
              QStringList{QString::number(storedCases().size())});
    expectConsistent();
}

POPULATE_ENGINES(PopulateStoredBytesTest);

}  // namespace
