// Populate over a small corpus of odd real files, made by the test with
// ffmpeg and TagLib, on each engine: names that differ only in letter case
// or accents, a folder whose name ends in a blank, a name that is not UTF-8,
// an artist in decomposed Unicode, quotes in a tag, lossless bit rates,
// audio TagLib reads no properties of, an empty file and a text file.
// Every file is catalogued, under its exact folder and name, or reported
// with its reason; a second run adds nothing.

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

#include <gtest/gtest.h>

#include "app/Populate.h"
#include "framework/Vora.h"
#include "support/ScopedInstall.h"
#include "tests/app/GeneratedAudio.h"
#include "tests/app/PopulateFixture.h"

namespace {

struct OddFile {
    QString path;    // under the music folder
    QString format;  // what writeTone makes; empty for the bytes below
    TestTags tags{};
    QByteArray bytes{};
};

const QString kDecomposed = QStringLiteral("Sigur Ro\u0301s");
const QString kComposed = QStringLiteral("Sigur R\u00f3s");
const QString kQuotes = QStringLiteral("Say \"Hello\" 100%");

QList<OddFile> corpus() {
    return {
        {"Twins/Song.mp3", "mp3", {.title = "Upper"}},
        {"Twins/song.mp3", "mp3", {.title = "Lower"}},
        {"Twins/Beyonce.mp3", "mp3", {.title = "Plain"}},
        {"Twins/Beyoncé.mp3", "mp3", {.title = "Accent"}},
        {"ABBA/Waterloo.mp3", "mp3", {.title = "Waterloo", .artist = "ABBA"}},
        {"Abba/Waterloo.mp3", "mp3", {.title = "Waterloo", .artist = "Abba"}},
        {"B /blank.mp3", "mp3", {.title = "Blank"}},
        {"Sigur/1.ogg", "ogg", {.title = "One", .artist = kDecomposed}},
        {"Sigur/2.ogg", "ogg", {.title = "Two", .artist = kComposed}},
        {"Quotes/hello.mp3", "mp3", {.title = kQuotes, .comment = kQuotes}},
        {"Lossless/tone.flac", "flac", {.title = "Flac"}},
        {"Lossless/tone.wav", "wav"},
        {"Lossless/tone 320.mp3", "320.mp3"},
        {"NoProps/ac3.m4a", "ac3.m4a"},
        {"NoProps/flac.m4a", "flac.m4a"},
        {"NoProps/opus.m4a", "opus.m4a"},
        {"NoProps/rf64.wav", "rf64.wav"},
        {"Odd/empty.mp3", ""},
        {"Odd/notes.mp3", "", {}, "These are my notes, not a song.\n"},
    };
}

// A name in Latin-1, as an old copy leaves it: "été.mp3".
const QByteArray kLatin1Name = "\xe9t\xe9.mp3";

class PopulateCorpusTest : public PopulateFixture {
protected:
    void SetUp() override {
        startCatalogue("corpus");
        ASSERT_NE(server, nullptr);
        for (const OddFile& f : corpus()) {
            if (f.format.isEmpty()) {
                ASSERT_TRUE(writeBytes(at(f.path), f.bytes));
                continue;
            }
            QString error;
            ASSERT_TRUE(writeTone(f.format, at(f.path), &error)) << error.toStdString();
            if (f.tags.title.size() || f.tags.artist.size()) {
                ASSERT_TRUE(writeTags(at(f.path), f.tags)) << f.path.toStdString();
            }
        }
        QString error;
        ASSERT_TRUE(writeTone("mp3", at("Latin/x.mp3"), &error));
        ASSERT_EQ(std::rename(QFile::encodeName(at("Latin/x.mp3")).constData(),
                              (QFile::encodeName(at("Latin")) + "/" + kLatin1Name).constData()),
                  0);
    }

    void TearDown() override {
        // QTemporaryDir cannot remove what it cannot name.
        std::remove((QFile::encodeName(at("Latin")) + "/" + kLatin1Name).constData());
        PopulateFixture::TearDown();
    }

    // Every catalogued file as its folder and name joined, as Play finds it.
    QStringList cataloguedFiles() {
        QStringList files;
        const Value result = server->QueryExecute(
            "SELECT Path_Name, Filename FROM Music JOIN Path ON Music.Path_Code = "
            "Path.Path_Code");
        for (const Value& row : result.toList()) {
            files.append(row.toList().value(0).toText() + "/" + row.toList().value(1).toText());
        }
        files.sort();
        return files;
    }
};

TEST_P(PopulateCorpusTest, EveryFileIsCataloguedOrReportedWithItsReason) {
    const PopulateSummary first = POPULATE_FOLDER(root);
    const QString text = populateSummaryText(first);
    EXPECT_FALSE(first.failed) << text.toStdString();
    EXPECT_EQ(boxes.count(), 0);
    const int files = int(corpus().size()) + 1;
    EXPECT_EQ(first.found, files) << text.toStdString();

    // The catalogued files exist under the names stored; the others are
    // each reported once, with a reason.
    const QStringList catalogued = cataloguedFiles();
    for (const QString& file : catalogued) {
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    }
    QStringList skipped;
    for (const PopulateSkip& skip : first.skips) {
        skipped.append(skip.file);
        EXPECT_FALSE(skip.reason.isEmpty()) << skip.file.toStdString();
    }
    skipped.sort();
    EXPECT_EQ(first.added, catalogued.size());
    EXPECT_EQ(first.skipped, skipped.size());
    EXPECT_EQ(first.added + first.skipped, files) << text.toStdString();
    QStringList expectedSkips = {at("Odd/empty.mp3"), at("Odd/notes.mp3"),
                                 at("Latin") + "/" + QFile::decodeName(kLatin1Name)};
    expectedSkips.sort();
    EXPECT_EQ(skipped, expectedSkips) << text.toStdString();
    for (const OddFile& f : corpus()) {
        if (!f.format.isEmpty()) {
            EXPECT_TRUE(catalogued.contains(at(f.path))) << f.path.toStdString();
        }
    }

    // One artist for the two spellings of the same name, in NFC; both ABBAs
    // as the tags spell them do not matter: artists match ignoring case.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Artist WHERE Artist_Name LIKE 'Sigur%'"),
              QStringList{"1"});
    EXPECT_EQ(rows("SELECT Artist_Name FROM Artist WHERE Artist_Name LIKE 'Sigur%'"),
              QStringList{kComposed});
    // Tag text as read.
    EXPECT_EQ(rows("SELECT Music_Title, Comment FROM Music WHERE Filename = 'hello.mp3'"),
              QStringList{kQuotes + "|" + kQuotes});
    // Bit rates as the files report them, lossless ones included.
    for (const QString path :
         {"Lossless/tone.flac", "Lossless/tone.wav", "Lossless/tone 320.mp3"}) {
        const std::optional<MusicFileTags> tags = readMusicFile(at(path));
        ASSERT_TRUE(tags) << path.toStdString();
        EXPECT_GT(tags->bitrate, 0) << path.toStdString();
        EXPECT_EQ(rows("SELECT Bitrate FROM Music WHERE Filename = " +
                       C2SQL(Value(QFileInfo(path).fileName()), "B")),
                  QStringList{QString::number(tags->bitrate)})
            << path.toStdString();
    }
    EXPECT_EQ(rows("SELECT Bitrate FROM Music WHERE Filename = 'tone.wav'"), QStringList{"1411"});
    EXPECT_GE(rows("SELECT Bitrate FROM Music WHERE Filename = 'tone 320.mp3'").value(0).toInt(),
              320);
    expectConsistent();

    // Again: nothing new, the same files reported.
    const PopulateSummary second = POPULATE_FOLDER(root);
    EXPECT_FALSE(second.failed) << populateSummaryText(second).toStdString();
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.present, first.added);
    EXPECT_EQ(second.skipped, first.skipped);
    EXPECT_EQ(cataloguedFiles(), catalogued);
    EXPECT_TRUE(second.missing.isEmpty());
    EXPECT_EQ(second.updated, 0);
    EXPECT_EQ(boxes.count(), 0);
}

// A rescan: a retagged file's record is read again and keeps the user's
// own fields; a deleted one is reported missing, and removing it removes
// that record alone.
TEST_P(PopulateCorpusTest, ARescanUpdatesChangedFilesAndFindsMissingOnes) {
    ASSERT_FALSE(POPULATE_FOLDER(root).failed);
    const qint64 records = count("Music");
    const QString retagged =
        "Filename = 'Waterloo.mp3' AND Path_Code = (SELECT Path_Code FROM "
        "Path WHERE Path_Name = " +
        C2SQL(Value(folderOf("ABBA/x")), "B") + ")";
    exec("UPDATE Music SET My_Rating = 2, Quality = 3, Comment = 'mine' WHERE " + retagged);
    ASSERT_TRUE(writeTags(at("ABBA/Waterloo.mp3"),
                          {.title = "Waterloo (Remastered)", .artist = "ABBA", .album = "Gold"}));
    ASSERT_TRUE(QFile::remove(at("Twins/Song.mp3")));
    // Touched, its tags the same: read again, and only its stamp written.
    {
        QFile touched(at("Quotes/hello.mp3"));
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                        QFileDevice::FileModificationTime));
    }
    const QString others =
        "SELECT * FROM Music WHERE NOT (" + retagged + ") ORDER BY Music_Code";
    const QStringList untouched = rows(others);

    QStringList updates;
    const PopulateSummary rescan = [&] {
        ScopedInstall<vora::StatementObserver> observing(
            vora::setStatementObserver, [&](const QString& statement) {
                if (statement.startsWith("UPDATE Music SET")) {  // its values left out
                    updates << QString(statement).replace(
                        QRegularExpression("=('(?:[^']|'')*'|[^,; ]+);?"), "=?");
                }
            });
        return POPULATE_FOLDER(root);
    }();
    const QString text = populateSummaryText(rescan);
    EXPECT_FALSE(rescan.failed) << text.toStdString();
    EXPECT_EQ(rescan.added, 0) << text.toStdString();
    EXPECT_EQ(rescan.updated, 2) << text.toStdString();
    EXPECT_EQ(rescan.present, records - 3) << text.toStdString();
    ASSERT_EQ(rescan.missing.size(), 1) << text.toStdString();
    EXPECT_EQ(rescan.missing.first().file, at("Twins/Song.mp3"));
    EXPECT_TRUE(text.contains("\nUpdated: 2\nMissing: 1")) << text.toStdString();
    // The retagged row's changed columns alone; nothing for the touched one.
    ASSERT_EQ(updates.size(), 1) << updates.join('\n').toStdString();
    EXPECT_EQ(updates.first().toStdString(),
              "UPDATE Music SET Music_Title=?,Album_Code=? WHERE Music_Code=?");
    EXPECT_EQ(rows("SELECT Music_Title, Album_Name, My_Rating, Quality, Comment FROM Music JOIN "
                   "Album ON Music.Album_Code = Album.Album_Code WHERE " +
                   retagged),
              QStringList{"Waterloo (Remastered)|Gold|2|3|mine"});
    EXPECT_EQ(count("Music"), records);  // nothing removed unasked
    EXPECT_EQ(rows(others), untouched);   // nor any other record changed

    const qint64 artists = count("Artist");
    ASSERT_TRUE(POPULATE_REMOVE_MISSING(rescan));
    EXPECT_EQ(count("Music"), records - 1);
    EXPECT_EQ(count("Artist"), artists);
    EXPECT_FALSE(cataloguedFiles().contains(at("Twins/Song.mp3")));
    EXPECT_TRUE(cataloguedFiles().contains(at("Twins/song.mp3")));

    // And again: all unchanged.
    const PopulateSummary again = POPULATE_FOLDER(root);
    EXPECT_EQ(again.added + again.updated, 0) << populateSummaryText(again).toStdString();
    EXPECT_EQ(again.present, records - 1);
    EXPECT_TRUE(again.missing.isEmpty());
    expectConsistent();
    EXPECT_EQ(boxes.count(), 0);
}

POPULATE_ENGINES(PopulateCorpusTest);

}  // namespace
