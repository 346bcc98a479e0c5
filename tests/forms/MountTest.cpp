// The mount pass of the record forms: the catalogue's Artist and Music forms
// mounted on a plain window, their controls read back by name.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/Catalogue.h"
#include "forms/FormLayout.h"
#include "forms/FormMount.h"
#include "forms/FormSave.h"
#include "framework/Vora.h"
#include "framework/VoraTable.h"
#include "platform/Controls.h"
#include "platform/Windows.h"
#include "tests/TempWorkingFolder.h"
#include "tests/TestSupport.h"
#include "tests/doubles/MessageRecorder.h"

namespace {

using namespace platform;

// A form on a 1024 x 768 desktop, as the layout tests lay it out.
constexpr int kFormWidth = 974;
constexpr int kFormHeight = 718;
constexpr int kPageHeight = 668;
constexpr int kMaxLine = 568;
constexpr int kMaxColumn = 954;
constexpr int kUnit = 8;

const QString kWindow = QStringLiteral("Win_Form_Mount");
const QString kTab = QStringLiteral("Win_Tab");

// One control as read back: its widget class, where it sits (relative to
// the tab control) and whether it is read-only.
struct Expected {
    const char* name;
    const char* widgetClass;
    int row;
    int col;
    int width;
    bool readOnly;
};

class MountTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        server = MYDATABASE();
        ASSERT_NE(server, nullptr);
        createWindow(kWindow, {.caption = "Form", .at = {0, 0, kFormWidth, kFormHeight}});
    }
    void TearDown() override {
        releaseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    VORA_Table* table(const char* name) const { return server->Get_oTable(QLatin1String(name)); }

    // Lays the table out for the operation and mounts it; the focus name.
    static QString mount(VORA_Table* t, const QString& operation) {
        EXPECT_TRUE(VORA_FORMCREATE(t, operation, kFormWidth, kFormHeight, kPageHeight, kMaxLine,
                                    kMaxColumn, kUnit));
        return VORA_FORMMOUNT(t, kWindow, kFormWidth, kPageHeight, operation);
    }

    static void expectControl(const QString& page, const Expected& e) {
        SCOPED_TRACE(e.name);
        QWidget* w = findControl(page, QLatin1String(e.name));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->inherits(e.widgetClass)) << w->metaObject()->className();
        EXPECT_EQ(getProperty(page, e.name, "Row"), Value(e.row));
        EXPECT_EQ(getProperty(page, e.name, "Col"), Value(e.col));
        EXPECT_EQ(getProperty(page, e.name, "Width"), Value(e.width));
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(edit->isReadOnly(), e.readOnly);
        }
    }

    TempWorkingFolder dir;
    MessageRecorder boxes;
    ProgramEndRecorder ends;
    VORA* server = nullptr;
};

TEST_F(MountTest, ArtistInsertFormIsTheWorkedExample) {
    VORA_Table* artist = table("Artist");
    ASSERT_TRUE(DB_OPERATION("Start", artist));
    artist->Field("Artist_Name")->_xValue_ = Value("Bob Dylan");

    EXPECT_EQ(mount(artist, "Insert"), "Artist_Name");

    EXPECT_EQ(getProperty(kWindow, kTab, "ItemCount"), Value(1));
    EXPECT_EQ(getProperty(kWindow, kTab, "Item", 1), Value("Artist Registration"));
    EXPECT_EQ(getProperty(kWindow, kTab, "Row"), Value(100));
    EXPECT_EQ(getProperty(kWindow, kTab, "Col"), Value(5));
    EXPECT_EQ(getProperty(kWindow, kTab, "Width"), Value(kFormWidth - 15));
    EXPECT_EQ(getProperty(kWindow, kTab, "Height"), Value(kPageHeight - 85));

    const QString page = tabPage(kWindow, kTab, 1);
    const Expected controls[] = {
        {"Artist_Name_LBL", "QLabel", 40, 20, 480, false},
        {"Artist_Name", "QLineEdit", 60, 20, 480, false},
        {"Artist_Photo", "QLabel", 40, 505, 120, false},
    };
    for (const Expected& e : controls) {
        expectControl(page, e);
    }
    EXPECT_EQ(getProperty(page, "Artist_Name_LBL", "Caption"), Value("Name"));
    EXPECT_EQ(getProperty(page, "Artist_Name", "Value"), Value("Bob Dylan"));
    EXPECT_EQ(getProperty(page, "Artist_Name", "ToolTip").toText(),
              "Name - Enter the text with a maximum length of 60");
    // It takes 60 characters typed, however many bytes each is.
    auto* name = qobject_cast<QLineEdit*>(findControl(page, "Artist_Name"));
    name->clear();
    for (int i = 0; i < 61; ++i) {
        name->insert(QString::fromUtf8("龍"));
    }
    EXPECT_EQ(getProperty(page, "Artist_Name", "Value"), Value(QString(60, QChar(0x9F8D))));
    EXPECT_EQ(getProperty(page, "Artist_Photo", "Height"), Value(120));
    EXPECT_EQ(getProperty(page, "Artist_Photo", "ToolTip").toText(),
              "Artist Photo - Click on the image to change it");
    // Fields the layout did not place get no control.
    EXPECT_EQ(findControl(kWindow, "Artist_Code"), nullptr);
    EXPECT_EQ(findControl(kWindow, "Music_Count"), nullptr);
    // The control is found through the form window too, and holds the focus.
    EXPECT_EQ(findWindow(kWindow)->focusWidget(), findControl(kWindow, "Artist_Name"));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_FALSE(ends.ended());
}

TEST_F(MountTest, MusicInsertFormHasItsKindsOnTwoPages) {
    VORA_Table* music = table("Music");
    ASSERT_TRUE(DB_OPERATION("Start", music));

    // The first placed field a user types in is the title, after the photo.
    EXPECT_EQ(mount(music, "Insert"), "Music_Title");

    EXPECT_EQ(getProperty(kWindow, kTab, "ItemCount"), Value(2));
    EXPECT_EQ(getProperty(kWindow, kTab, "Item", 1), Value("Music on my computer"));
    EXPECT_EQ(getProperty(kWindow, kTab, "Item", 2), Value("Comments"));

    const QString page1 = tabPage(kWindow, kTab, 1);
    const Expected controls[] = {
        {"Separator_1", "QGroupBox", 40, 20, 919, false},
        {"Music_Title", "QLineEdit", 85, 145, 480, false},
        {"Artist_Code", "QLineEdit", 135, 145, 88, true},
        {"Artist_Name", "QLineEdit", 135, 238, 320, true},
        {"Get_Artist_Code", "QPushButton", 125, 563, 40, false},
        {"My_Rating", "QComboBox", 185, 145, 128, false},
        {"Year", "QLineEdit", 310, 145, 48, false},
        {"Bitrate", "QLineEdit", 310, 198, 112, false},
        {"Stereo", "QCheckBox", 310, 392, 48, false},
    };
    for (const Expected& e : controls) {
        expectControl(page1, e);
    }
    // No header label for a frame; its caption is padded.
    EXPECT_EQ(findControl(page1, "Separator_1_LBL"), nullptr);
    EXPECT_EQ(getProperty(page1, "Separator_1", "Caption"), Value(" Information about the Music "));

    // The combo offers the declared items, its default chosen.
    EXPECT_EQ(getProperty(page1, "My_Rating", "ItemCount"), Value(6));
    EXPECT_EQ(getProperty(page1, "My_Rating", "Item", 3), Value("Very good"));
    EXPECT_EQ(getProperty(page1, "My_Rating", "Value"), Value(1));

    // Tooltips: the header or the explicit tip, then the kind's hint.
    const QString year = QString::number(QDate::currentDate().year());
    const std::pair<const char*, QString> tips[] = {
        {"Music_Title", "Music Title - Enter the text with a maximum length of 60"},
        {"Year", "Enter a value between 1877 and " + year + "Inform In Numbers"},
        {"My_Rating", "My Rating - Select an option"},
        {"Stereo", "Stereo - Check or Uncheck"},
        {"Date_Registration",
         "Date of Registration - Check the box and Type the date or uncheck to leave blank date"},
    };
    for (const auto& [name, tip] : tips) {
        EXPECT_EQ(getProperty(page1, name, "ToolTip").toText(), tip) << name;
    }

    // The date picker with its no-date box.
    QWidget* date = findControl(page1, "Date_Registration");
    ASSERT_NE(date, nullptr);
    EXPECT_NE(date->findChild<QDateEdit*>(), nullptr);
    EXPECT_NE(date->findChild<QCheckBox*>(), nullptr);

    // The comment is alone on page 2, an edit box down to the page's foot.
    EXPECT_EQ(findControl(page1, "Comment"), nullptr);
    const QString page2 = tabPage(kWindow, kTab, 2);
    expectControl(page2, {"Comment", "QPlainTextEdit", 60, 20, 919, false});
    EXPECT_EQ(getProperty(page2, "Comment", "Height"), Value(kPageHeight - 60 - 110));
    EXPECT_EQ(getProperty(page2, "Comment_LBL", "Row"), Value(40));

    // The numeric masks: the bit rate takes at most five digits (a lossless
    // file's rate has four).
    struct Typed {
        const char* name;
        const char* keys;
        Value value;
    };
    const Typed typed[] = {{"Bitrate", "123456", Value(12345)}, {"Year", "2x015", Value(2015)}};
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.name);
        auto* edit = qobject_cast<QLineEdit*>(findControl(page1, t.name));
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, QLatin1String(t.keys));
        EXPECT_EQ(getProperty(page1, t.name, "Value"), t.value);
    }

    // The change hook is looked up when the change happens.
    int changes = 0;
    music->Field("My_Rating")->_bOnChange_ = [&changes] { ++changes; };
    setProperty(page1, "My_Rating", "Value", Value(3));
    EXPECT_EQ(changes, 1);
    music->Field("My_Rating")->_bOnChange_ = nullptr;
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(MountTest, DeleteFormIsReadOnlyWithoutFocus) {
    VORA_Table* music = table("Music");
    ASSERT_TRUE(DB_OPERATION("Start", music));

    EXPECT_EQ(mount(music, "Delete"), "");

    int textControls = 0;
    for (const QString& name : VORA_FORM_GETFIELDCONTROLS(music)) {
        const QString kind = music->Field(name)->_cEntry_Ctrl_;
        if (kind != "TEXTBOX" && kind != "TEXTBOXNUM" && kind != "TEXTBOXMEMO") {
            continue;
        }
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(getProperty(kWindow, name, "ReadOnly"), Value(true));
        ++textControls;
    }
    EXPECT_GE(textControls, 10);
    // Pickers and combo boxes stay editable; their values are not read back.
    EXPECT_TRUE(getProperty(kWindow, "My_Rating", "Enabled").toBool());
    EXPECT_EQ(findWindow(kWindow)->focusWidget(), nullptr);
    EXPECT_EQ(boxes.count(), 0);
}

// A text box takes its column's length, whatever width it is shown in, and
// shows whole what the program puts in: a folder of 150 characters in the
// 60-character box of the Path form, the names beside the Music form's codes.
TEST_F(MountTest, TextBoxesTakeTheColumnsLengthNotTheirWidth) {
    VORA_Table* path = table("Path");
    ASSERT_TRUE(DB_OPERATION("Start", path));
    const QString folder = "/" + QString(149, QLatin1Char('f'));
    path->Field("Path_Name")->_xValue_ = Value(folder);
    mount(path, "Edit");
    EXPECT_EQ(getProperty(kWindow, "Path_Name", "Width"), Value(480));
    EXPECT_EQ(getProperty(kWindow, "Path_Name", "Value"), Value(folder));
    EXPECT_EQ(getProperty(kWindow, "Path_Name", "ToolTip").toText(),
              "Description of Path - Enter the text with a maximum length of 150");
    releaseAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    createWindow(kWindow, {.caption = "Form", .at = {0, 0, kFormWidth, kFormHeight}});
    VORA_Table* music = table("Music");
    ASSERT_TRUE(DB_OPERATION("Start", music));
    mount(music, "Edit");
    const std::pair<const char*, int> names[] = {
        {"Artist_Name", 60}, {"Album_Name", 60}, {"Genre_Name", 30}, {"Path_Name", 150}};
    for (const auto& [name, length] : names) {
        SCOPED_TRACE(name);
        const QString whole = QString(length - 1, QChar(0x00E9)) + QString::fromUtf8("😀");
        ASSERT_TRUE(setProperty(kWindow, name, "Value", whole));
        EXPECT_EQ(getProperty(kWindow, name, "Value"), Value(whole));
    }
    EXPECT_EQ(boxes.count(), 0);
}

// A field whose kind builds no control (here a label over a stored column)
// has nothing on the form to be read from: Save keeps its value.
TEST_F(MountTest, AFieldWithoutAControlKeepsItsValueOnSave) {
    server->Add_Table({.tableName = "Note"});
    VORA_Table* note = server->GetLast_oTable();
    note->Add_Field({.name = "Note_Code", .type = "INTEGER", .primaryKey = true, .noShow = true});
    note->Add_Field({.name = "Note_Text", .type = "CHAR", .len = 20, .header = "Text"});
    note->Add_Field(
        {.name = "Note_Stamp", .type = "CHAR", .len = 20, .header = "Stamp", .entryCtrl = "LABEL"});
    server->Create_Table();
    note->Field("Note_Code")->_xValue_ = Value(1);
    note->Field("Note_Text")->_xValue_ = Value("typed");
    note->Field("Note_Stamp")->_xValue_ = Value("kept");
    ASSERT_TRUE(DB_OPERATION("Insert", note));
    ASSERT_TRUE(DB_OPERATION("Read", note, "Note_Code=1"));

    mount(note, "Edit");
    note->_Form_Window = kWindow;
    ASSERT_TRUE(setProperty(kWindow, "Note_Text", "Value", Value("changed")));
    EXPECT_EQ(FORM_SAVEDATA(note, "Edit"), "Edit");

    note->Field("Note_Stamp")->_xValue_ = Value();
    ASSERT_TRUE(DB_OPERATION("Read", note, "Note_Code=1"));
    EXPECT_EQ(note->Field("Note_Text")->_xValue_, Value("changed"));
    EXPECT_EQ(note->Field("Note_Stamp")->_xValue_, Value("kept"));
    EXPECT_EQ(boxes.count(), 0);
}

}  // namespace
