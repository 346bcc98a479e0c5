// The callbacks of the catalogue's record forms, on a real catalogue, with
// stand-in form windows that hold the controls the forms name, the folder
// and file dialogs answered from a script, and the real lookup browse.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/ExpectWarnings.h"
#include "app/Catalogue.h"
#include "app/CatalogueCallbacks.h"
#include "app/FormCallbacks.h"
#include "browse/BrowseWindow.h"
#include "framework/SqliteConnection.h"
#include "framework/Vora.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "tests/CatalogueOnEngine.h"
#include "tests/TempWorkingFolder.h"
#include "tests/TestSupport.h"
#include "tests/doubles/DialogRecorder.h"
#include "tests/doubles/MessageRecorder.h"

namespace {

// Runs the photo, lookup and folder callbacks of the record forms against a real database and
// checks what they leave in the field objects, the form controls, the files on disk and the stored
// rows. A typical test inserts rows, opens a window with the needed controls, loads a record
// through DB_OPERATION and then calls a callback, which works on the table's current record. The
// photo callbacks keep a temporary file's name and bytes in the field's _Cargo_ and a cleanup hook
// in the table's _Cargo_, so those tests end by closing the form. A dialog's answer has to be
// queued before the callback that asks for it is called.
const QByteArray kPhoto("\xFF\xD8\xFF\xE0 not quite a jpeg \x00\x01", 24);

// A picture of that size in that format, as a file of it holds it.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs a device that is already open for writing. A save that fails marks the
    // test as failed, but the bytes are still returned.
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}
// A picture that really decodes, for the callback that reads a chosen file. kPhoto merely begins
// like a JPEG, which is enough where bytes are stored and compared.
QByteArray smallPng() {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return encoded(image, "PNG");
}

// Recorders and folders are new for each test, but the table objects come from the server, so
// whatever a test hangs on them has to be taken off again in TearDown.
class FormCallbacksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        server = MYDATABASE();
        ASSERT_NE(server, nullptr);
        music = server->Get_oTable("Music");
        artist = server->Get_oTable("Artist");
        path = server->Get_oTable("Path");
        platform::createWindow(
            "Main_Win", {.kind = platform::WindowKind::Main, .at = {.width = 1024, .height = 718}});
        platform::activateMain("Main_Win");
    }
    void TearDown() override {
        // A test stopped by a failed ASSERT never reaches closeForm. Clearing the hooks here still
        // deletes their temporary files, and no table keeps the name of a window that is released
        // next.
        for (VORA_Table* t : {music, artist, path}) {
            t->_Cargo_.clear();
            t->_Form_Window.clear();
        }
        platform::releaseAllWindows();
    }

    void exec(const QString& statement) { execOrFail(server, statement); }
    // A stand-in for the table's form: a window with the named controls.
    static void openForm(VORA_Table* t, const QStringList& images, const QStringList& boxes) {
        const QString window = "Win_Form_" + t->_cTableName_;
        platform::createWindow(window, {.at = {.width = 600, .height = 400}});
        int row = 0;
        for (const QString& image : images) {
            // The step is added before the row is used: two images sit at 130 and 260, each 120
            // high, and the first box after them at 290.
            platform::defineImage(window, image, {.at = {10, row += 130, 120, 120}});
        }
        for (const QString& box : boxes) {
            platform::defineTextBox(window, box, {.at = {200, row += 30, 200, 20}});
        }
        // prop finds the controls through this name, so a test must call openForm before it reads
        // any of them.
        t->_Form_Window = window;
    }
    static Value prop(VORA_Table* t, const QString& control, const QString& property) {
        return platform::getProperty(t->_Form_Window, control, property);
    }
    static QByteArray contents(const QString& fileName) {
        QFile file(fileName);
        // The marker keeps a file that is missing or cannot be opened apart from one that is
        // empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    // What the form does when it closes.
    static void closeForm(VORA_Table* t) {
        // The hooks are run first and dropped afterwards, so the list does not change while it is
        // being walked.
        for (const CleanupHook& hook : t->_Cargo_) {
            hook();
        }
        t->_Cargo_.clear();
    }
    // The QFile closes when the function returns, so all the bytes are on disk before a callback
    // is given the name.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString fileName = files.filePath(name);
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return fileName;
    }
    // Photos are stored as hexadecimal text, so the 24 bytes of kPhoto become 48 digits, and an
    // empty text stands for no photo. The codes are fixed because the tests read and look up the
    // artists by them.
    void insertArtists() {
        exec(QStringLiteral("INSERT INTO Artist (Artist_Code, Artist_Name, Artist_Photo) VALUES "
                            "(1, 'Bob Dylan', '%1'), (2, 'Nina Simone', '')")
                 .arg(pictureToText(kPhoto)));
    }

    TempWorkingFolder dir;
    QTemporaryDir files;
    platform::MessageRecorder boxes;
    platform::ProgramEndRecorder ends;
    platform::DialogRecorder dialogs;
    // Borrowed pointers, filled in SetUp; the fixture does not delete them.
    VORA* server = nullptr;
    VORA_Table* music = nullptr;
    VORA_Table* artist = nullptr;
    VORA_Table* path = nullptr;
};

// Follows three temporary files from creation to deletion: two go when the hooks are run, the
// third when its hook is destroyed without having run.
TEST_F(FormCallbacksTest, AStoredPhotoIsShownFromAPrivateTemporaryFileDeletedWithTheForm) {
    insertArtists();
    openForm(artist, {"Artist_Photo"}, {});
    VORA_Field* photo = artist->Field("Artist_Photo");
    // IMAGE_GETBLOB is told a table and a field but no record, so the row has to be loaded first.
    ASSERT_TRUE(DB_OPERATION("Read", artist, "Artist_Code=1"));

    IMAGE_GETBLOB("Artist", "Artist_Photo");
    const QString shown = photo->_cPicture_;
    EXPECT_TRUE(shown.endsWith(".jpg")) << shown.toStdString();
    EXPECT_EQ(prop(artist, "Artist_Photo", "Picture").toText(), shown);
    // Compared byte for byte: kPhoto holds a zero byte near its end, so a copy that treated it as
    // a C string would come out short.
    EXPECT_EQ(contents(shown), kPhoto);
    // Qt reports the owner's rights under both the User and the Owner flags, so both pairs are
    // masked out. Any bit left would be a right for the group or for others, or the right to
    // execute.
    EXPECT_EQ(QFile::permissions(shown) &
                  ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
              QFile::Permissions());
    ASSERT_EQ(photo->_Cargo_.toList().size(), 2);
    EXPECT_EQ(photo->_Cargo_.toList()[0].toText(), shown);
    EXPECT_EQ(photo->_Cargo_.toList()[1].toBytes(), kPhoto);

    // A record without a photo shows the built-in picture, with its own file.
    ASSERT_TRUE(DB_OPERATION("Read", artist, "Artist_Code=2"));
    IMAGE_GETBLOB("Artist", "Artist_Photo");
    EXPECT_EQ(photo->_cPicture_, "Form_NoPhoto");
    EXPECT_EQ(prop(artist, "Artist_Photo", "Picture").toText(), "Form_NoPhoto");
    // Here _cPicture_ names the built-in picture, so the temporary file's name can be had from
    // _Cargo_ alone.
    const QString second = photo->_Cargo_.toList()[0].toText();
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_NE(second, shown);

    // Each of the two IMAGE_GETBLOB calls added a hook. The field now remembers the second file
    // alone, so the first one's deletion depends on its hook still being in this list.
    ASSERT_EQ(artist->_Cargo_.size(), 2);
    closeForm(artist);
    EXPECT_FALSE(QFile::exists(shown));
    EXPECT_FALSE(QFile::exists(second));

    // Dropped without being run, the hooks still take their files along.
    IMAGE_GETBLOB("Artist", "Artist_Photo");
    const QString third = photo->_Cargo_.toList()[0].toText();
    EXPECT_TRUE(QFile::exists(third));
    artist->_Cargo_.clear();
    EXPECT_FALSE(QFile::exists(third));
}

TEST_F(FormCallbacksTest, APhotoChosenFromAFileReplacesTheShownOneUntilSaved) {
    insertArtists();
    openForm(artist, {"Artist_Photo"}, {});
    VORA_Field* photo = artist->Field("Artist_Photo");
    ASSERT_TRUE(DB_OPERATION("Read", artist, "Artist_Code=1"));
    IMAGE_GETBLOB("Artist", "Artist_Photo");
    const QString temporary = photo->_cPicture_;

    // Cancelled: nothing changes.
    IMAGE_GETFILE("Artist", "Artist_Photo");
    // No answer was queued, so the recorder plays a cancelled dialog, yet it still notes what was
    // asked.
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().kind, platform::DialogRecorder::Kind::OpenFile);
    EXPECT_EQ(dialogs.last().title, "Select an image");
    // Every readable picture type together comes first, then one type a line.
    const QList<std::pair<QString, QString>> expected = {
        {"JPG", "*.jpg"}, {"BMP", "*.bmp"}, {"PNG", "*.png"}};
    // Filter 0 is the combined one, so entry i of expected is filter i + 1, four filters in all.
    ASSERT_EQ(dialogs.last().filters.size(), expected.size() + 1);
    EXPECT_EQ(dialogs.last().filters[0].caption, "All images");
    const QStringList all = dialogs.last().filters[0].pattern.split(' ');
    // "*.jpeg" and "*.gif" have no line of their own in the list, so the combined filter is where
    // they are offered.
    for (const char* pattern : {"*.jpg", "*.jpeg", "*.png", "*.bmp", "*.gif"}) {
        EXPECT_TRUE(all.contains(pattern)) << pattern;
    }
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(dialogs.last().filters[i + 1].caption, expected[i].first);
        EXPECT_EQ(dialogs.last().filters[i + 1].pattern, expected[i].second);
    }
    EXPECT_EQ(photo->_xValue_.toText(), pictureToText(kPhoto));
    EXPECT_EQ(contents(temporary), kPhoto);

    const QByteArray png = smallPng();
    dialogs.answerNext(writeFile("new.png", png));
    IMAGE_GETFILE("Artist", "Artist_Photo");
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(photo->_cPicture_, temporary);  // the same file, still named .jpg
    // The eight bytes of the PNG signature as sixteen upper-case digits. This pins the stored text
    // form itself, whereas the next check would follow any change made to pictureToText.
    EXPECT_TRUE(photo->_xValue_.toText().startsWith("89504E470D0A1A0A"));
    EXPECT_EQ(photo->_xValue_.toText(), pictureToText(png));
    EXPECT_EQ(photo->_Cargo_.toList()[1].toBytes(), png);
    EXPECT_EQ(contents(temporary), png);
    EXPECT_EQ(prop(artist, "Artist_Photo", "Picture").toText(), temporary);
    // Still one hook: the chosen picture went into the file that IMAGE_GETBLOB had made, so no
    // second file needs deleting.
    EXPECT_EQ(artist->_Cargo_.size(), 1);

    // Only saving writes it; the stored photo is as it was.
    const Value stored =
        server->QueryExecute("SELECT Artist_Photo FROM Artist WHERE Artist_Code=1");
    // The result is a list of rows, each a list of columns; this takes the first column of the
    // first row.
    EXPECT_EQ(stored.toList().first().toList().first().toText(), pictureToText(kPhoto));

    closeForm(artist);
    EXPECT_FALSE(QFile::exists(temporary));
}

TEST_F(FormCallbacksTest, AFileThatIsNoPictureOrTooLargeIsRefusedAndThePhotoStays) {
    insertArtists();
    openForm(artist, {"Artist_Photo"}, {});
    VORA_Field* photo = artist->Field("Artist_Photo");
    ASSERT_TRUE(DB_OPERATION("Read", artist, "Artist_Code=1"));
    IMAGE_GETBLOB("Artist", "Artist_Photo");
    const QString temporary = photo->_cPicture_;

    // Statements of at most 200,000 bytes: a picture of 100,000 bytes is
    // 200,000 hexadecimal digits and cannot be stored.
    auto* sqlite = dynamic_cast<SqliteConnection*>(server->_oDbConnection_.get());
    ASSERT_NE(sqlite, nullptr);
    // SQLite keeps this limit per connection, so it must be set on the very handle the server
    // uses, hence the cast above.
    sqlite3_limit(sqlite->handle(), SQLITE_LIMIT_SQL_LENGTH, 200000);
    // With the filler this makes 100,008 bytes, or 200,016 digits, more than a whole statement may
    // hold. No picture follows the signature, yet the expected message is about size, so size has
    // to be judged before decoding.
    QByteArray large("\x89PNG\r\n\x1a\n", 8);
    large.append(QByteArray(100000, 'x'));

    struct Case {
        QString file;
        QString says;
    };
    // Headers that promise a picture whose pixels cannot be had: a JPEG
    // whose data after its first segments is lost, a PNG cut in half, and a
    // real PNG of 20000 x 20000 pixels (1.6 GB once decoded).
    QImage photoImage(64, 48, QImage::Format_RGB32);
    photoImage.fill(Qt::darkRed);
    QByteArray corruptJpeg = encoded(photoImage, "JPG");
    ASSERT_GT(corruptJpeg.size(), 40);
    // The first 20 bytes stay and the rest is overwritten at the same length. The check above
    // makes sure that more than half of the file is lost.
    corruptJpeg.replace(20, corruptJpeg.size() - 20, QByteArray(corruptJpeg.size() - 20, 'x'));
    const QByteArray png = encoded(photoImage, "PNG");
    // At one bit a pixel the picture takes 50 MB here (20000 x 20000 / 8), against 1.6 GB at four
    // bytes a pixel. Its uniform pixels compress to a small file.
    QImage vast(20000, 20000, QImage::Format_Mono);
    vast.fill(0);
    const QByteArray vastPng = encoded(vast, "PNG");
    // Gives the 50 MB back before the cases run.
    vast = QImage();
    // Under 60,000 bytes means under 120,000 digits, which fits the statement limit, so a refusal
    // of this file must come from its pixel count.
    ASSERT_LT(vastPng.size(), 60000) << "small enough in bytes to be stored";

    // filePath merely forms a name, so missing.png does not exist, while writeFile creates the
    // other files as the array is built. The names end like pictures throughout, so the contents
    // have to decide.
    const Case cases[] = {
        {files.filePath("missing.png"), "cannot be read"},
        {writeFile("notes.jpg", "just some text\n"), "is not a picture that can be shown"},
        {writeFile("empty.png", QByteArray()), "is not a picture that can be shown"},
        {writeFile("huge.png", large), "is too large"},
        {writeFile("corrupt.jpg", corruptJpeg), "is not a picture that can be shown"},
        {writeFile("cut.png", png.left(png.size() / 2)), "is not a picture that can be shown"},
        {writeFile("vast.png", vastPng), "is too large to be shown: 20000 x 20000 pixels"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        dialogs.answerNext(c.file);
        IMAGE_GETFILE("Artist", "Artist_Photo");
        ASSERT_EQ(boxes.count(), 1) << c.file.toStdString();
        EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Exclamation);
        EXPECT_EQ(boxes.last().title, "Select an image");
        EXPECT_TRUE(boxes.last().text.contains(c.file)) << boxes.last().text.toStdString();
        EXPECT_TRUE(boxes.last().text.contains(c.says)) << boxes.last().text.toStdString();
        // Value, picture name and file contents must all survive a refusal, which also lets every
        // case start from the same stored photo.
        EXPECT_EQ(photo->_xValue_.toText(), pictureToText(kPhoto));
        EXPECT_EQ(photo->_cPicture_, temporary);
        EXPECT_EQ(contents(temporary), kPhoto);
    }
    // Just under the limit is taken (a picture followed by bytes that no
    // reader looks at).
    large.chop(64 * 1024 + 8);
    // The chop leaves 34,464 bytes, or 68,928 digits, which is 131,072 below the statement limit.
    // Overwriting as many bytes as png has keeps that length.
    large.replace(0, png.size(), png);
    dialogs.answerNext(writeFile("fits.png", large));
    boxes.clear();
    IMAGE_GETFILE("Artist", "Artist_Photo");
    EXPECT_EQ(boxes.count(), 0);
    // The filler after the picture is kept too: the file's bytes are stored as they are, not
    // encoded again.
    EXPECT_EQ(photo->_xValue_.toText(), pictureToText(large));
    closeForm(artist);
}

TEST_F(FormCallbacksTest, ALookupShowsTheNameAndPhotoOfTheCodeAndRefusesAMissingOne) {
    insertArtists();
    exec(QStringLiteral("INSERT INTO Album (Album_Code, Album_Name, Album_Photo) VALUES "
                        "(1, 'Blonde on Blonde', '%1'), (2, 'Pastel Blues', '')")
             .arg(pictureToText(kPhoto)));
    // Gives the code fields the _bValid_ check that the loop below calls directly.
    bindFormCallbacks(server);
    openForm(music, {"Artist_Photo", "Album_Photo"},
             {"Artist_Code", "Artist_Name", "Album_Code", "Album_Name"});
    // "Start" rather than "Read", since this test has no row in Music to load.
    ASSERT_TRUE(DB_OPERATION("Start", music));

    struct Case {
        int code;
        // What the check must return. Code 0 means nothing is chosen and passes although no row
        // has it; code 9 has no row either and fails.
        bool found;
        QString name;   // of artist or album: "1" Bob Dylan / Blonde..., "2" the other
        bool hasPhoto;  // the stored photo, else the built-in "Form_NoPhoto"
    };
    // Each code after one with a photo: a code without a partner row (0, or
    // 9 whose row is gone) must not keep showing the photo before it.
    const Case cases[] = {{0, true, "", false}, {1, true, "1", true},  {0, true, "", false},
                          {1, true, "1", true}, {9, false, "", false}, {1, true, "1", true},
                          {2, true, "2", false}};
    // Both tables were filled alike, code 1 with a photo and code 2 without, so the same cases
    // serve both.
    const struct {
        const char* lookup;
        QString first;
        QString second;
    } lookups[] = {{"Artist", "Bob Dylan", "Nina Simone"},
                   {"Album", "Blonde on Blonde", "Pastel Blues"}};
    for (const auto& l : lookups) {
        const QString lookup = QLatin1String(l.lookup);
        VORA_Field* code = music->Field(lookup + "_Code");
        VORA_Field* photo = music->Field(lookup + "_Photo");
        // The first case expects an empty name, so this text shows that the check really clears
        // the box instead of leaving it alone.
        platform::setProperty(music->_Form_Window, lookup + "_Name", "Value", "stale");
        for (const Case& c : cases) {
            SCOPED_TRACE((lookup + " " + QString::number(c.code)).toStdString());
            // The code is given both as the field's value and as the argument, so the two agree
            // whichever the check reads.
            code->_xValue_ = Value(c.code);
            EXPECT_EQ(code->_bValid_(Value(c.code)), c.found);
            const QString name = c.name == "1" ? l.first : c.name == "2" ? l.second : "";
            EXPECT_EQ(prop(music, lookup + "_Name", "Value").toText(), name);
            if (c.hasPhoto) {
                EXPECT_EQ(contents(photo->_cPicture_), kPhoto);
            } else {
                EXPECT_EQ(photo->_cPicture_, "Form_NoPhoto");
                EXPECT_TRUE(photo->_xValue_.isEmpty());
            }
            EXPECT_EQ(prop(music, lookup + "_Photo", "Picture").toText(), photo->_cPicture_);
        }
    }
    // Code 9 is refused through the return value alone, with no message box.
    EXPECT_EQ(boxes.count(), 0);
    closeForm(music);
}

TEST_F(FormCallbacksTest, ChoosingInTheLookupBrowseFillsTheCodeAndLeavingChangesNothing) {
    insertArtists();
    openForm(music, {"Artist_Photo"}, {"Artist_Code", "Artist_Name"});
    ASSERT_TRUE(DB_OPERATION("Start", music));
    VORA_Field* code = music->Field("Artist_Code");

    // Choose the second row in the order of names: Nina Simone.
    QString order;
    // ACCESS_ARTIST does not return until the browse is left, so the choice is queued beforehand
    // and runs from the event loop once the browse is open.
    QTimer::singleShot(0, [&] {
        order = artist->_Grid_cOrderBy;
        // Rows count from 1: Bob Dylan is row 1 and Nina Simone row 2. "Consult" then takes the
        // selected row and ends the browse.
        platform::setProperty(artist->_Grid_Window, "Table_Grid", "Value", 2);
        OPER_TABLE(artist, "Consult");
    });
    EXPECT_TRUE(ACCESS_ARTIST(true));
    EXPECT_EQ(order, "Artist_Name");
    EXPECT_EQ(code->_xValue_, Value(2));
    EXPECT_EQ(prop(music, "Artist_Code", "Value").toText(), "2");
    EXPECT_EQ(prop(music, "Artist_Name", "Value").toText(), "Nina Simone");

    // Left without a choice: the code stays.
    QTimer::singleShot(0, [&] { GRID_DESTROY(artist); });
    // True here as well as after a choice, so the result does not tell whether anything was
    // chosen; the unchanged code does.
    EXPECT_TRUE(ACCESS_ARTIST(true));
    EXPECT_EQ(code->_xValue_, Value(2));
    EXPECT_EQ(prop(music, "Artist_Name", "Value").toText(), "Nina Simone");
    EXPECT_EQ(boxes.count(), 0);
    closeForm(music);
}

TEST_F(FormCallbacksTest, TheFolderChangesOnlyForANewChoice) {
    openForm(path, {}, {"Path_Name"});
    platform::setProperty(path->_Form_Window, "Path_Name", "Value", "/music");

    struct Case {
        QString answer;
        bool changed;
        QString shown;
    };
    const Case cases[] = {{"", false, "/music"},  // cancelled
                          {"/music", false, "/music"},
                          {"/music/jazz", true, "/music/jazz"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // Read before the call, because a new choice overwrites the box while the dialog must have
        // started from the old folder: "/music" gives "/music/".
        const QString before = prop(path, "Path_Name", "Value").toText();
        dialogs.answerNext(c.answer);
        EXPECT_EQ(GET_PATHFOLDER(), c.changed);
        EXPECT_EQ(dialogs.last().kind, platform::DialogRecorder::Kind::Folder);
        EXPECT_EQ(dialogs.last().title, "Directory of Musics");
        EXPECT_EQ(dialogs.last().startFolder, before + "/");
        EXPECT_EQ(prop(path, "Path_Name", "Value").toText(), c.shown);
    }

    // The folder given by reference: a separator is added once, a cancel empties it.
    QString folder = "/music/";
    dialogs.answerNext("/other");
    GET_DIRPATH(folder);
    EXPECT_EQ(dialogs.last().startFolder, "/music/");
    EXPECT_EQ(folder, "/other");
    // Nothing is queued now, so this call is cancelled. It starts from "/other/" and then empties
    // the variable, whereas GET_PATHFOLDER leaves the shown folder as it was.
    GET_DIRPATH(folder);
    EXPECT_EQ(dialogs.last().startFolder, "/other/");
    EXPECT_EQ(folder, "");
}

TEST_F(FormCallbacksTest, TheFormFieldsGetTheirCallbacks) {
    bindFormCallbacks(server);
    for (const char* table : {"Artist", "Album"}) {
        const VORA_Field* f = server->Get_oTable(table)->Field(QString(table) + "_Photo");
        EXPECT_TRUE(f->_bOninit_.isCallable()) << table;
        EXPECT_TRUE(f->_bMyControl_.isCallable()) << table;
    }
    {
        // The checks run here without a form on show, so the controls they
        // would fill are missing.
        const ExpectWarnings noFormOnShow;
        // ExpectWarnings covers this block alone, so the calls to _bValid_ that may warn about
        // missing controls have to stay inside it.
        for (const char* lookup : {"Artist", "Album", "Genre", "Path"}) {
            const QString code = QString(lookup) + "_Code";
            const VORA_Field* f = music->Field(code);
            EXPECT_TRUE(f->_bValid_ && f->_bOninit_.isCallable() && f->_bOnChange_) << lookup;
            EXPECT_TRUE(f->_bValid_(Value(0))) << "no code chosen passes";
            EXPECT_TRUE(music->Field("Get_" + code)->_bMyControl_.isCallable()) << lookup;
        }
    }
    EXPECT_TRUE(path->Field("Get_Path_Folder")->_bMyControl_.isCallable());

    // The folder button's click runs the folder choice.
    openForm(path, {}, {"Path_Name"});
    dialogs.answerNext("/new");
    // The window has a text box but no button, so the click's action is called directly with empty
    // arguments, and its effect is read from the box.
    path->Field("Get_Path_Folder")->_bMyControl_.hook()(QString(), 0, nullptr);
    EXPECT_EQ(prop(path, "Path_Name", "Value").toText(), "/new");
}

}  // namespace
