// The layout pass of the record forms on the real catalogue declaration, and
// on small tables declared here for the rules the catalogue does not reach.

#include <gtest/gtest.h>

#include "app/Catalogue.h"
#include "forms/FormLayout.h"
#include "framework/Vora.h"
#include "tests/TempWorkingFolder.h"
#include "tests/TestSupport.h"
#include "tests/doubles/MessageRecorder.h"

namespace {

// The geometry of a form on a 1024 x 768 desktop: 974 x 718, page height
// 668, so max line 568 and max column 954.
constexpr int kFormWidth = 974;
constexpr int kFormHeight = 718;
// The page is 50 lower than the form. The max line is 100 above the page's end and the max column
// 20 short of the form's width.
constexpr int kPageHeight = 668;
constexpr int kMaxLine = 568;
constexpr int kMaxColumn = 954;
// Pixels per character: a box of 60 characters is 480 wide.
constexpr int kUnit = 8;

// Where a field went: page, the running line (its header's line), column,
// width and the line of its control.
struct Placed {
    const char* name;
    int page;
    int line;
    int column;
    int width;
    // For a text box 20 below the header's line, for a picture the same line.
    int controlLine;
};

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        server = MYDATABASE();
        ASSERT_NE(server, nullptr);
        // Opening the database must not have raised a message, so any box counted later comes from
        // the test itself.
        ASSERT_EQ(boxes.count(), 0);
    }

    VORA_Table* table(const char* name) const { return server->Get_oTable(QLatin1String(name)); }

    // Gives false when the declaration cannot be laid out. Only the unit can be varied; the other
    // measures are those of the desktop above.
    static bool layout(VORA_Table* t, const QString& operation, int unit = kUnit) {
        return VORA_FORMCREATE(t, operation, kFormWidth, kFormHeight, kPageHeight, kMaxLine,
                               kMaxColumn, unit);
    }

    // The ASSERT leaves only this helper, so a missing field does not stop the checks of the
    // others. The trace names the field in each failure.
    static void expectPlaced(VORA_Table* t, const Placed& p) {
        SCOPED_TRACE(p.name);
        const VORA_Field* f = t->Field(QLatin1String(p.name));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->_Ctrl_Page_, p.page);
        EXPECT_EQ(f->_Ctrl_Column_, p.column);
        EXPECT_EQ(f->_Ctrl_Width_, p.width);
        EXPECT_EQ(f->_Ctrl_Line_, p.controlLine);
        // Without a header no header line is stored, so p.line is not compared and only
        // controlLine tells where the field went.
        if (f->_cHeader_.isEmpty()) {
            EXPECT_TRUE(f->_Ctrl_Header_Name_.isEmpty());
            EXPECT_FALSE(f->_Ctrl_Header_Line_);
        } else {
            EXPECT_EQ(f->_Ctrl_Header_Name_, f->_cName_ + "_LBL");
            EXPECT_EQ(f->_Ctrl_Header_Line_, p.line);
            EXPECT_EQ(f->_Ctrl_Header_Column_, p.column);
            EXPECT_EQ(f->_Ctrl_Header_Width_, p.width);
        }
    }

    TempWorkingFolder dir;
    platform::MessageRecorder boxes;
    platform::ProgramEndRecorder ends;
    VORA* server = nullptr;
};

TEST_F(LayoutTest, ArtistInsertFormIsTheWorkedExample) {
    VORA_Table* artist = table("Artist");
    ASSERT_TRUE(layout(artist, "Insert"));

    EXPECT_EQ(VORA_FORM_GETFIELDCONTROLS(artist), QStringList({"Artist_Name", "Artist_Photo"}));
    // An unset page means that the field was not placed on this form.
    EXPECT_FALSE(artist->Field("Artist_Code")->_Ctrl_Page_);
    EXPECT_FALSE(artist->Field("Music_Count")->_Ctrl_Page_);
    expectPlaced(artist, {"Artist_Name", 1, 40, 20, 480, 60});
    expectPlaced(artist, {"Artist_Photo", 1, 40, 505, 120, 40});
    const VORA_Field* name = artist->Field("Artist_Name");
    EXPECT_EQ(name->_Ctrl_nSizeField_, 60);
    EXPECT_FALSE(name->_Ctrl_lReadOnly_);
    EXPECT_EQ(formPageCount(artist), 1);
    EXPECT_EQ(initialFocusField(artist), "Artist_Name");
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_FALSE(ends.ended());
}

TEST_F(LayoutTest, FirstFieldOnANewLineOrANewPage) {
    struct Case {
        bool newLine;
        bool newPage;
        Placed name;
        Placed photo;
        int pages;
    };
    // A new line moves the start from 40 to 90, one row of 50. A new page puts it back to 40 on
    // page 2. The photo follows on the same line either way, and the columns do not change.
    const Case cases[] = {
        // Line 40 stays empty.
        {true,
         false,
         {"Artist_Name", 1, 90, 20, 480, 110},
         {"Artist_Photo", 1, 90, 505, 120, 90},
         1},
        // Page 1 stays empty but is counted.
        {false,
         true,
         {"Artist_Name", 2, 40, 20, 480, 60},
         {"Artist_Photo", 2, 40, 505, 120, 40},
         2},
    };
    VORA_Table* artist = table("Artist");
    VORA_Field* name = artist->Field("Artist_Name");
    for (const Case& c : cases) {
        // Both flags are set in each round because the table is shared: the second case must not
        // keep the new line of the first, and each pass has to replace the places of the one
        // before.
        name->_lNewLine_ = c.newLine;
        name->_lNewPage_ = c.newPage;
        ASSERT_TRUE(layout(artist, "Edit"));
        expectPlaced(artist, c.name);
        expectPlaced(artist, c.photo);
        EXPECT_EQ(formPageCount(artist), c.pages);
    }
}

TEST_F(LayoutTest, LongPathIsCutToItsGridSize) {
    VORA_Table* path = table("Path");
    ASSERT_TRUE(layout(path, "Insert"));
    // CHAR(150) shown in a 60-character box that takes 60 characters.
    const VORA_Field* name = path->Field("Path_Name");
    // The grid size replaces the length of 150, for the typing limit as well as for the width of
    // 60 x 8 = 480.
    EXPECT_EQ(name->_Ctrl_nSizeField_, 60);
    expectPlaced(path, {"Path_Name", 1, 40, 20, 480, 60});
    EXPECT_TRUE(name->_Ctrl_lReadOnly_);
    // A picture button without header is centred in the 60-pixel band.
    expectPlaced(path, {"Get_Path_Folder", 1, 40, 505, 40, 50});
    // The name is filled through the button only, so nothing takes the focus.
    EXPECT_EQ(initialFocusField(path), "");
}

TEST_F(LayoutTest, MusicFormFillsTwoPagesWithFramesAndSpacers) {
    VORA_Table* music = table("Music");
    ASSERT_TRUE(layout(music, "Insert"));
    const Placed expected[] = {
        {"Separator_1", 1, 40, 20, 919, 40},  // the next field lands 25 below
        {"Artist_Photo", 1, 65, 20, 120, 65},
        {"Music_Title", 1, 65, 145, 480, 85},
        {"Space_Photo_1", 1, 115, 20, 120, 115},  // keeps the photo's column free
        {"Artist_Code", 1, 115, 145, 88, 135},
        {"Artist_Name", 1, 115, 238, 320, 135},
        {"Get_Artist_Code", 1, 115, 563, 40, 125},
        {"Space_Photo_2", 1, 165, 20, 120, 165},
        {"My_Rating", 1, 165, 145, 128, 185},  // "Not Evaluated" and the arrow
        {"Genre_Code", 1, 165, 278, 80, 185},
        {"Genre_Name", 1, 165, 363, 160, 185},
        {"Get_Genre_Code", 1, 165, 528, 40, 175},
        {"Separator_2", 1, 215, 20, 919, 215},  // breaks the line first
        {"Album_Photo", 1, 240, 20, 120, 240},
        {"Album_Code", 1, 240, 145, 80, 260},
        {"Album_Name", 1, 240, 230, 240, 260},
        {"Get_Album_Code", 1, 240, 475, 40, 250},
        {"Album_Track", 1, 240, 520, 80, 260},
        {"Space_Photo_3", 1, 290, 20, 120, 290},
        {"Year", 1, 290, 145, 48, 310},
        {"Bitrate", 1, 290, 198, 112, 310},
        {"FileType", 1, 290, 315, 72, 310},
        {"Stereo", 1, 290, 392, 48, 310},
        {"Quality", 1, 290, 445, 104, 310},
        {"Space_Photo_4", 1, 340, 20, 120, 340},
        {"Composer", 1, 340, 145, 480, 360},
        {"Separator_3", 1, 390, 20, 919, 390},
        {"Path_Code", 1, 415, 20, 80, 435},
        {"Path_Name", 1, 415, 105, 480, 435},
        {"Get_Path_Code", 1, 415, 590, 40, 425},
        {"Filename", 1, 465, 20, 800, 485},
        {"Date_Registration", 1, 515, 20, 160, 535},
        {"Comment", 2, 40, 20, 919, 60},
    };
    QStringList names;
    for (const Placed& p : expected) {
        expectPlaced(music, p);
        names.append(QLatin1String(p.name));
    }
    // Compared as a list, so the order counts too, and a placed field left out of the table above
    // would fail here.
    EXPECT_EQ(VORA_FORM_GETFIELDCONTROLS(music), names);
    EXPECT_FALSE(music->Field("Music_Code")->_Ctrl_Page_);
    EXPECT_EQ(formPageCount(music), 2);
    // One page header for each page counted.
    EXPECT_EQ(music->_aPageHeader_.size(), 2);
    // A picture placed first takes no typing: the first box does.
    EXPECT_EQ(initialFocusField(music), "Music_Title");
    // 100 characters, which at 8 pixels each give the width of 800 above.
    EXPECT_EQ(music->Field("Filename")->_Ctrl_nSizeField_, 100);
}

TEST_F(LayoutTest, DeleteFormIsReadOnlyWithoutInitialFocus) {
    VORA_Table* music = table("Music");
    ASSERT_TRUE(layout(music, "Insert"));
    // Taken before the next pass, which writes its places into the same table.
    const QStringList onInsert = VORA_FORM_GETFIELDCONTROLS(music);
    ASSERT_TRUE(layout(music, "Delete"));
    EXPECT_EQ(VORA_FORM_GETFIELDCONTROLS(music), onInsert);
    // Holds for each control on the form, spacers, buttons and separators included.
    for (const QString& name : onInsert) {
        EXPECT_TRUE(music->Field(name)->_Ctrl_lReadOnly_) << name;
    }
    EXPECT_EQ(initialFocusField(music), "");
    // The declaration's own read-only flag holds on the other forms.
    ASSERT_TRUE(layout(music, "Edit"));
    // The flag is worked out anew in each pass: Music_Title can be typed in again after the Delete
    // pass, while Artist_Code stays read-only by its declaration.
    EXPECT_TRUE(music->Field("Artist_Code")->_Ctrl_lReadOnly_);
    EXPECT_FALSE(music->Field("Music_Title")->_Ctrl_lReadOnly_);
}

// A table declared on the spot (not created in the database): the layout
// reads the model only.
class OwnTableTest : public LayoutTest {
protected:
    // Built afresh for each test, so the tests can all name their fields from F1 or F0 on.
    VORA_Table own{TableDecl{.tableName = "Own"}};
};

TEST_F(OwnTableTest, FormFlagsDecideWhichFieldsArePlaced) {
    struct Case {
        bool noInsert;
        bool noUpdate;
        bool noDelete;
        bool onInsert;
        bool onEdit;
        bool onDelete;
    };
    const Case cases[] = {
        // Each flag hides the field from its own form, and only there.
        {false, false, false, true, true, true}, {true, false, false, false, true, true},
        {false, true, false, true, false, true}, {false, false, true, true, true, false},
        {true, false, true, false, true, false}, {false, true, true, true, false, false},
        {true, true, true, false, false, false},
    };
    // Has no flags, so each of the three forms has a field to place; a form without any is an
    // error.
    own.Add_Field({.name = "Anchor", .type = "CHAR", .len = 5});
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("F%1").arg(++n);
        // The field's number is its case's position counted from 1. The check below counts the
        // same way to find it again.
        own.Add_Field({.name = name,
                       .type = "CHAR",
                       .len = 5,
                       .noInsertForm = c.noInsert,
                       .noUpdateForm = c.noUpdate,
                       .noDeleteForm = c.noDelete});
    }
    own.Add_Field({.name = "Hidden", .type = "CHAR", .noShow = true});
    for (const auto& [operation, column] : {std::pair{"Insert", 0}, {"Edit", 1}, {"Delete", 2}}) {
        // The three passes run on one table, so a place left over would show: F3 is placed on
        // Insert and must have no page on Edit.
        ASSERT_TRUE(layout(&own, operation));
        n = 0;
        for (const Case& c : cases) {
            // In the order Insert, Edit, Delete, which is what column picks from. F5, barred from
            // Insert and Delete, is expected on Edit only.
            const bool expected[] = {c.onInsert, c.onEdit, c.onDelete};
            const QString name = QStringLiteral("F%1").arg(++n);
            EXPECT_EQ(own.Field(name)->_Ctrl_Page_.has_value(), expected[column])
                << name << " on " << operation;
        }
        // noShow keeps a field off all three forms, without any of the form flags.
        EXPECT_FALSE(own.Field("Hidden")->_Ctrl_Page_);
    }
}

TEST_F(OwnTableTest, WidthsAndSizesByKind) {
    struct Case {
        FieldDecl decl;
        // In pixels, while size is in characters.
        int width;
        int size;
    };
    // A text box is as wide as the longer of its header and its characters, times 8: "Long header"
    // has 11, so 88 although the box takes 2. The cap is 954 - 50 = 904, where 200 characters
    // would need 1600. A mask counts by its length, so "999" gives 24. A combo box adds 3
    // characters for the arrow: (3 + 3) x 8 = 48. A picture width wins over a longer header: 120,
    // not 168. The size is 10 where neither a length nor a mask sets it.
    const Case cases[] = {
        {{.type = "CHAR", .len = 200, .header = "N"}, kMaxColumn - 50, 200},  // capped
        {{.type = "CHAR", .len = 2, .header = "Long header"}, 88, 2},
        {{.type = "CHAR", .len = 100, .sizeOnGrid = 40}, 800, 100},  // not a grid field
        {{.type = "CHAR", .len = 100, .grid = true, .sizeOnGrid = 40}, 320, 40},
        {{.type = "DECIMAL", .len = 10, .dec = 2}, 80, 10},
        {{.type = "INTEGER", .inputMask = "999"}, 24, 3},
        {{.type = "INTEGER"}, 80, 10},
        {{.type = "VIRTUALCHAR", .len = 6, .header = "Shown"}, 48, 6},
        {{.type = "DATE", .header = "D"}, 96, 10},
        {{.type = "TIME", .header = "Time of the recording"}, 168, 10},
        {{.type = "BOOL", .header = "Stereo", .items = {"Yes", "No"}}, 48, 10},
        {{.type = "BOOL", .header = "S", .items = {"Recorded live"}}, 104, 10},
        {{.type = "BOOL"}, 8, 10},
        // The longest item and the drop-down arrow.
        {{.type = "INTEGER", .entryCtrl = "COMBOBOX", .items = {"MP3", "WMA"}}, 48, 10},
        {{.type = "INTEGER", .entryCtrl = "LISTBOX", .items = {"Twelve chars"}}, 96, 10},
        {{.type = "INTEGER", .header = "On", .entryCtrl = "CHECKBUTTON"}, 16, 10},
        {{.type = "TEXT", .header = "A very long header for a memo"}, kMaxColumn - 35, 10},
        {{.type = "SEPARATOR", .header = "Section"}, kMaxColumn - 35, 10},
        {{.type = "INTEGER", .entryCtrl = "MYCONTROL"}, kMaxColumn - 35, 10},
        {{.type = "IMAGE", .header = "A long picture header", .pictureWidth = 120}, 120, 10},
        {{.type = "IMAGE", .header = "Photo"}, 40, 10},
        {{.type = "VIRTUALBUTTON", .header = "Find"}, 32, 10},
        {{.type = "HEADER", .header = "Title"}, 40, 10},
    };
    int n = 0;
    for (const Case& c : cases) {
        FieldDecl decl = c.decl;
        decl.name = QStringLiteral("F%1").arg(++n);
        // One field per line, so that neighbours play no part. The form runs over more than one
        // page, which does not matter as only width and size are compared.
        decl.newLine = true;
        own.Add_Field(decl);
    }
    ASSERT_TRUE(layout(&own, "Insert"));
    n = 0;
    for (const Case& c : cases) {
        const VORA_Field* f = own.Field(QStringLiteral("F%1").arg(++n));
        EXPECT_EQ(f->_Ctrl_Width_, c.width) << f->_cType_ << " " << f->_cEntry_Ctrl_;
        EXPECT_EQ(f->_Ctrl_nSizeField_, c.size) << f->_cType_ << " " << f->_cEntry_Ctrl_;
    }
}

TEST_F(OwnTableTest, ControlRowsByKind) {
    struct Case {
        FieldDecl decl;
        int offset;  // of the control from the header's line
    };
    // A picture button without a header is centred in the 60-pixel band, at (60 - height) / 2: 40
    // gives 10 and 20 gives 20. For 75 the result is -7, as integer division drops the half
    // towards zero, so the button starts above its line. With a header the button goes to 20, as a
    // text box does. Images and separators start on the line itself.
    const Case cases[] = {
        {{.type = "CHAR", .header = "Text"}, 20},
        {{.type = "IMAGE", .pictureWidth = 50, .pictureHeight = 50}, 0},
        {{.type = "VIRTUALBUTTON", .pictureWidth = 40, .pictureHeight = 40}, 10},
        {{.type = "VIRTUALBUTTON", .pictureWidth = 40, .pictureHeight = 20}, 20},
        {{.type = "VIRTUALBUTTON", .pictureWidth = 40, .pictureHeight = 75}, -7},
        {{.type = "VIRTUALBUTTON", .pictureWidth = 40}, 10},  // as if 40 high
        {{.type = "VIRTUALBUTTON", .header = "Find", .pictureHeight = 40}, 20},
        {{.type = "HEADER", .header = "Title"}, 20},
        {{.type = "SEPARATOR", .header = "Section"}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        FieldDecl decl = c.decl;
        decl.name = QStringLiteral("F%1").arg(++n);
        decl.newLine = true;
        own.Add_Field(decl);
    }
    // Asks for no new line of its own, so it is the separator before it that moves it down.
    own.Add_Field({.name = "After", .type = "CHAR", .len = 5, .header = "After"});
    ASSERT_TRUE(layout(&own, "Insert"));
    n = 0;
    for (const Case& c : cases) {
        const VORA_Field* f = own.Field(QStringLiteral("F%1").arg(++n));
        // Every field of the table starts its own line, 50 below the last.
        const int line = 40 + 50 * n;
        EXPECT_EQ(f->_Ctrl_Line_, line + c.offset) << f->_cType_;
    }
    // The field after a frame (on line 490) lands 25 below it.
    EXPECT_EQ(own.Field("After")->_Ctrl_Header_Line_, 40 + 50 * n + 25);
}

TEST_F(OwnTableTest, FullPageOpensTheNext) {
    // 800 pixels wide: one field per line, lines 40, 90, ..., 490 on page 1.
    for (int i = 0; i < 12; ++i) {
        own.Add_Field(
            {.name = QStringLiteral("F%1").arg(i), .type = "CHAR", .len = 100, .header = "F"});
    }
    ASSERT_TRUE(layout(&own, "Insert"));
    for (int i = 0; i < 12; ++i) {
        const VORA_Field* f = own.Field(QStringLiteral("F%1").arg(i));
        EXPECT_EQ(f->_Ctrl_Page_, i < 10 ? 1 : 2) << i;
        EXPECT_EQ(f->_Ctrl_Header_Line_, i < 10 ? 40 + 50 * i : 40 + 50 * (i - 10)) << i;
    }
    EXPECT_EQ(formPageCount(&own), 2);
}

TEST_F(OwnTableTest, UnmeasuredUnitStillLaysOutTheForm) {
    own.Add_Field({.name = "Name", .type = "CHAR", .len = 60, .header = "Name"});
    own.Add_Field({.name = "Photo", .type = "IMAGE", .pictureWidth = 120});
    // With a unit of 0 a width counted in characters comes to nothing, but the gap remains: the
    // photo starts at 20 + 0 + 5 = 25. Such a form is still laid out, without a message.
    ASSERT_TRUE(layout(&own, "Insert", 0));
    EXPECT_EQ(own.Field("Name")->_Ctrl_Width_, 0);
    EXPECT_EQ(own.Field("Photo")->_Ctrl_Column_, 25);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(OwnTableTest, DeclarationErrorsEndTheProgram) {
    struct Case {
        FieldDecl decl;
        QString stop;  // empty: no error
    };
    // DATETIME and BLOB have no control of their own, so the first two stop. Hidden, the same
    // field is passed over before a control is looked for, and the complaint is that no field is
    // left. Naming a control makes DATETIME acceptable.
    const Case cases[] = {
        {{.name = "Stamp", .type = "DATETIME"},
         "Unable to define the control to the field Stamp, which is of type DATETIME"},
        {{.name = "Raw", .type = "BLOB"},
         "Unable to define the control to the field Raw, which is of type BLOB"},
        {{.name = "Stamp", .type = "DATETIME", .noShow = true},
         "Table without fields for the FORM"},
        {{.name = "Stamp", .type = "DATETIME", .entryCtrl = "TEXTBOX"}, ""},
    };
    for (const Case& c : cases) {
        // The recorders serve all cases. Messages can be cleared, but the program ends only add
        // up, so they are compared with the count before the case.
        boxes.clear();
        const int endsBefore = ends.endCount();
        // A new table for each case, since a faulty field left in it would stop the later ones as
        // well.
        VORA_Table t{TableDecl{.tableName = "T"}};
        t.Add_Field(c.decl);
        // The recorder only counts the program end and returns, so the layout goes on after it and
        // has to report the failure itself.
        EXPECT_EQ(layout(&t, "Insert"), c.stop.isEmpty()) << c.stop;
        EXPECT_EQ(ends.endCount() - endsBefore, c.stop.isEmpty() ? 0 : 1) << c.stop;
        if (c.stop.isEmpty()) {
            EXPECT_EQ(boxes.count(), 0);
            continue;
        }
        // Must stop the test when the list is empty, because last() needs an entry.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Stop);
        EXPECT_EQ(boxes.last().text, c.stop);
    }
}

}  // namespace
