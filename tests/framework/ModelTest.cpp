// The field and table model: what a declaration turns into.

#include "framework/Registry.h"
#include "framework/VoraTable.h"
#include "tests/TestSupport.h"
#include "tests/doubles/MessageRecorder.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldModel, TypeDecidesControlAndStorage) {
    struct Case {
        FieldDecl decl;
        QString type;
        QString control;
        bool isVirtual;
    };
    // The type is put in capitals and chooses the control, and a declared control takes its place.
    // SEPARATOR and VIRTUALBUTTON are exceptions that keep their own control. Both of them and
    // VIRTUALCHAR are virtual whatever the declaration says, while an IMAGE is virtual only when
    // declared so.
    const Case cases[] = {
        {{.name = "A", .type = "integer"}, "INTEGER", "TEXTBOXNUM", false},
        {{.name = "A", .type = "char"}, "CHAR", "TEXTBOX", false},
        {{.name = "A", .type = "varchar"}, "VARCHAR", "TEXTBOX", false},
        {{.name = "A", .type = "text"}, "TEXT", "TEXTBOXMEMO", false},
        {{.name = "A", .type = "date"}, "DATE", "DATEPICKER", false},
        {{.name = "A", .type = "time"}, "TIME", "TIMEPICKER", false},
        {{.name = "A", .type = "real"}, "REAL", "TEXTBOXNUM", false},
        {{.name = "A", .type = "bool"}, "BOOL", "CHECKBOX", false},
        {{.name = "A", .type = "header"}, "HEADER", "LABEL", false},
        {{.name = "A", .type = "datetime"}, "DATETIME", "", false},
        {{.name = "A", .type = "blob"}, "BLOB", "", false},
        {{.name = "A", .type = "datetime", .entryCtrl = "textbox"}, "DATETIME", "TEXTBOX", false},
        {{.name = "A", .type = "integer", .entryCtrl = "combobox"}, "INTEGER", "COMBOBOX", false},
        {{.name = "A", .type = "SEPARATOR", .isVirtual = false}, "SEPARATOR", "FRAME", true},
        {{.name = "A", .type = "VIRTUALBUTTON", .entryCtrl = "TEXTBOX"},
         "VIRTUALBUTTON",
         "VIRTUALBUTTON",
         true},
        {{.name = "A", .type = "VIRTUALCHAR"}, "VIRTUALCHAR", "VIRTUALCHAR", true},
        {{.name = "A", .type = "IMAGE"}, "IMAGE", "IMAGE", false},
        {{.name = "A", .type = "IMAGE", .isVirtual = true}, "IMAGE", "IMAGE", true},
    };
    for (const auto& c : cases) {
        const VORA_Field f(c.decl);
        EXPECT_EQ(f._cType_, c.type);
        EXPECT_EQ(f._cEntry_Ctrl_, c.control) << c.type.toStdString();
        EXPECT_EQ(f._lVirtual_, c.isVirtual) << c.type.toStdString();
    }
}

// The kind text is parsed once: the field keeps the text and its kind, and
// every kind's text reads back as that kind in any letter case.
TEST(FieldModel, TheDeclaredKindIsParsedOnce) {
    struct Case {
        FieldDecl decl;
        ControlKind kind;
    };
    // None and Unknown are different answers: datetime has no control of its own and none was
    // declared, while spinner was declared but isn't a known kind.
    const Case cases[] = {
        {{.name = "A", .type = "char"}, ControlKind::TextBox},
        {{.name = "A", .type = "integer", .entryCtrl = "ComboBox"}, ControlKind::ComboBox},
        {{.name = "A", .type = "datetime"}, ControlKind::None},
        {{.name = "A", .type = "char", .entryCtrl = "spinner"}, ControlKind::Unknown},
        {{.name = "A", .type = "SEPARATOR", .entryCtrl = "textbox"}, ControlKind::Frame},
        {{.name = "A", .type = "HEADER"}, ControlKind::Label},
    };
    for (const Case& c : cases) {
        const VORA_Field f(c.decl);
        EXPECT_EQ(f._eEntry_Ctrl_, c.kind) << f._cEntry_Ctrl_.toStdString();
        // Compares addresses: the field refers to the shared entry of its kind and holds no copy,
        // so traitsOf must return the same object each time.
        EXPECT_EQ(&f.kind(), &traitsOf(c.kind));
    }
    // The declared text outside the vocabulary stays readable as declared.
    EXPECT_EQ(VORA_Field({.name = "A", .type = "char", .entryCtrl = "spinner"})._cEntry_Ctrl_,
              "SPINNER");

    // Walks the enumeration by number, so it relies on the kinds from TextBox to Label being
    // consecutive. A kind added between them is covered without a change here; None and Unknown
    // are checked separately below.
    for (int k = int(ControlKind::TextBox); k <= int(ControlKind::Label); ++k) {
        const ControlKind kind = ControlKind(k);
        EXPECT_EQ(traitsOf(kind).kind, kind);
        EXPECT_EQ(parseControlKind(controlKindName(kind)), kind);
        EXPECT_EQ(parseControlKind(controlKindName(kind).toLower()), kind);
    }
    EXPECT_EQ(parseControlKind(""), ControlKind::None);
    EXPECT_EQ(parseControlKind("NOSUCHKIND"), ControlKind::Unknown);
}

// The listing takes any piece of a type name, the form only whole names.
TEST(FieldModel, FormAndListingGiveTypesTheirKindsByTheirOwnRules) {
    struct Case {
        QString type;
        QString form;
        ControlKind listing;
    };
    // VAR and INT are pieces of VARCHAR and INTEGER, so only the listing gives them a control.
    // REAL goes the other way: the form knows it, the listing doesn't. An empty type is a piece of
    // any name and still has to give None.
    const Case cases[] = {
        {"CHAR", "TEXTBOX", ControlKind::TextBox},
        {"VAR", "", ControlKind::TextBox},
        {"INT", "", ControlKind::TextBoxNum},
        {"REAL", "TEXTBOXNUM", ControlKind::None},
        {"TEXT", "TEXTBOXMEMO", ControlKind::TextBoxMemo},
        {"HEADER", "LABEL", ControlKind::Label},
        {"DATETIME", "", ControlKind::None},
        {"", "", ControlKind::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formKindText(c.type, QString()), c.form) << c.type.toStdString();
        EXPECT_EQ(listingKindForType(c.type), c.listing) << c.type.toStdString();
    }
}

TEST(FieldModel, GridMembershipAndLookupAttributes) {
    // Asks for a place on the grid and is refused: a password must not show up in a list, and the
    // image below is kept out in the same way.
    const VORA_Field password({.name = "P", .type = "CHAR", .password = true, .grid = true});
    EXPECT_FALSE(password._lGrid_);
    const VORA_Field image({.name = "I", .type = "IMAGE", .grid = true});
    EXPECT_FALSE(image._lGrid_);

    // With grid off, the other grid attributes are dropped even though they are given, so code
    // that reads them later sees them as absent.
    const VORA_Field off({.name = "N",
                          .type = "CHAR",
                          .grid = false,
                          .sizeOnGrid = 40,
                          .selectOnGridField = "Artist_Name",
                          .selectOnGridTable = "Artist",
                          .showOnGrid = [](const Value&) { return QString("x"); }});
    EXPECT_FALSE(off._lGrid_);
    EXPECT_FALSE(off._nSizeOnGrid_.has_value());
    EXPECT_TRUE(off._cSelectOnGrid_Field_.isNull());
    EXPECT_FALSE(off._bShowOnGrid_);

    // The field and table to look up decide what the column shows, which leaves the display hook
    // without a use.
    const VORA_Field lookup({.name = "N",
                             .type = "CHAR",
                             .grid = true,
                             .sizeOnGrid = 40,
                             .selectOnGridField = "Artist_Name",
                             .selectOnGridTable = "Artist",
                             .selectOnGridWhere = "Music.Artist_Code == Artist.Artist_Code",
                             .showOnGrid = [](const Value&) { return QString("x"); }});
    EXPECT_TRUE(lookup._lGrid_);
    EXPECT_EQ(lookup._nSizeOnGrid_, 40);
    EXPECT_EQ(lookup._cSelectOnGrid_Table_, "Artist");
    EXPECT_FALSE(lookup._bShowOnGrid_);  // a lookup column ignores the display hook

    const VORA_Field plain(
        {.name = "N", .type = "CHAR", .grid = true, .showOnGrid = [](const Value&) {
             return QString("x");
         }});
    // ASSERT, because calling an empty function on the next line would throw.
    ASSERT_TRUE(plain._bShowOnGrid_);
    EXPECT_EQ(plain._bShowOnGrid_(Value()), "x");
}

TEST(FieldModel, HeaderTrimmedAndReadOnlyOnlyWhenTrue) {
    const VORA_Field f({.name = "A", .type = "CHAR", .header = "  Name  "});
    EXPECT_EQ(f._cHeader_, "Name");
    // Not declared here, so the default has to be false.
    EXPECT_FALSE(f._lReadOnly_);
    const VORA_Field none({.name = "A", .type = "CHAR"});
    EXPECT_EQ(none._cHeader_, "");
}

TEST(FieldModel, ValidationCombinesNotNullWithNamedPredicates) {
    NamedPredicates::add("Positive", [](const Value& v) { return v.toDouble() > 0; });
    // Registered in one spelling and used below both as anynumber and as AnyNumber: predicate
    // names are found in any letter case.
    NamedPredicates::add("AnyNumber", [](const Value& v) { return v.isNumber(); });

    const VORA_Field notNull({.name = "A", .type = "CHAR", .notNull = true});
    // Not-null means not empty. Blanks alone, the number 0, an empty date and a null value are all
    // refused, so a required number field can't hold 0.
    EXPECT_FALSE(notNull._bValid_(Value("  ")));
    EXPECT_FALSE(notNull._bValid_(Value(0)));
    EXPECT_FALSE(notNull._bValid_(Value::emptyDate()));
    EXPECT_FALSE(notNull._bValid_(Value()));
    EXPECT_TRUE(notNull._bValid_(Value("x")));

    const VORA_Field free({.name = "A", .type = "CHAR"});
    EXPECT_TRUE(free._bValid_(Value()));
    EXPECT_TRUE(free._bValid_(Value("")));

    const VORA_Field namedNotNull(
        {.name = "A", .type = "INTEGER", .notNull = true, .valid = "anynumber"});
    // The predicate alone would accept 0, which is a number, so this refusal can only come from
    // the not-null rule.
    EXPECT_FALSE(namedNotNull._bValid_(Value(0)));  // not-null refuses 0 first
    EXPECT_TRUE(namedNotNull._bValid_(Value(3)));
    const VORA_Field named({.name = "A", .type = "INTEGER", .valid = "AnyNumber"});
    // The same predicate without not-null accepts 0, which shows that the two rules are
    // independent.
    EXPECT_TRUE(named._bValid_(Value(0)));
    EXPECT_FALSE(named._bValid_(Value("x")));

    // A ready hook is used alone, not combined with not-null.
    const VORA_Field hook(
        {.name = "A", .type = "INTEGER", .notNull = true, .valid = [](const Value&) {
             return true;
         }});
    EXPECT_TRUE(hook._bValid_(Value(0)));
}

TEST(FieldModel, UnknownPredicateRefusesWithAMessage) {
    // Created before the field, so that it would also catch a message shown while the field is
    // built.
    platform::MessageRecorder boxes;
    const VORA_Field f({.name = "A", .type = "INTEGER", .valid = "NoSuchRule"});
    // A rule that can't be found refuses the value instead of letting it pass unchecked, so a
    // misspelt name is noticed at the first entry.
    EXPECT_FALSE(f._bValid_(Value(1)));
    // One box in all, for building the field and checking one value together.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.contains("NoSuchRule"));
}

TEST(TableModel, FieldsKeepDeclarationOrderAndAreFoundIgnoringCase) {
    VORA_Table t({.tableName = "T"});
    t.Add_Field({.name = "A", .type = "CHAR"});
    t.Add_Field({.name = "B", .type = "CHAR"});
    t.Add_Field({.name = "C", .type = "CHAR"});
    EXPECT_EQ(t._aFields_, (QStringList{"A", "B", "C"}));
    // ASSERT, because the next line follows the pointer; a name that isn't declared gives null, as
    // the lookup of z shows.
    ASSERT_NE(t.Field("a"), nullptr);
    EXPECT_EQ(t.Field("a")->_cName_, "A");
    EXPECT_EQ(t.Field("z"), nullptr);
    // Declaring a name again replaces the field and lists it twice.
    t.Add_Field({.name = "b", .type = "INTEGER"});
    // The list records declarations, not distinct fields: four names here stand for three fields.
    // Code that walks it meets the replaced field twice, once as B and once as b.
    EXPECT_EQ(t._aFields_, (QStringList{"A", "B", "C", "b"}));
    // Either spelling now leads to the later declaration; the CHAR field is gone.
    EXPECT_EQ(t.Field("B")->_cType_, "INTEGER");
    // Hooks not given are absent.
    EXPECT_FALSE(t._bBeforeGrid_);
    EXPECT_FALSE(t._bBeforeDelete_);
    EXPECT_TRUE(t._Grid_Window.isEmpty());
}

}  // namespace
