#pragma once

// The field model: one object per declared field, holding the SQL column,
// everything the generated forms, grids and listings need, the field's
// current value and its computed place on the form.

#include <QString>
#include <QStringList>

#include <optional>

#include "framework/ControlKind.h"
#include "framework/Hooks.h"
#include "support/Value.h"

// The 45 positional arguments of a field declaration, in their order, so a
// declaration reads as designated initialisers.  Anything not given is null:
// an empty text, a false flag, an empty hook, no number.
struct FieldDecl {
    QString name{};                       // 1
    QString type{};                       // 2
    std::optional<int> len{};             // 3
    std::optional<int> dec{};             // 4
    bool isVirtual = false;               // 5
    bool notNull = false;                 // 6
    bool autoIncrement = false;           // 7
    bool primaryKey = false;              // 8
    bool password = false;                // 9
    bool lowerCase = false;               // 10
    bool upperCase = false;               // 11
    bool noShow = false;                  // 12
    DefaultValue defaultValue{};          // 13
    QString header{};                     // 14
    QString inputMask{};                  // 15
    QString formatInputMask{};            // 16
    bool newLine = false;                 // 17
    bool newPage = false;                 // 18
    bool readOnly = false;                // 19
    QString entryCtrl{};                  // 20
    HookOrName<ControlHook> myControl{};  // 21
    QStringList items{};                  // 22
    HookOrName<ValidHook> valid{};        // 23
    Value value{};                        // 24
    HookOrName<InitHook> onInit{};        // 25
    EventHook onGotFocus{};               // 26
    EventHook onChange{};                 // 27
    EventHook onLostFocus{};              // 28
    bool showNone = false;                // 29
    bool grid = false;                    // 30
    std::optional<int> sizeOnGrid{};      // 31
    QString selectOnGridField{};          // 32
    QString selectOnGridTable{};          // 33
    QString selectOnGridWhere{};          // 34
    QString selectOnGridGroupBy{};        // 35
    ShowOnGridHook showOnGrid{};          // 36
    BeforeSeekHook beforeSeek{};          // 37
    bool noInsertForm = false;            // 38
    bool noUpdateForm = false;            // 39
    bool noDeleteForm = false;            // 40
    QString picture{};                    // 41
    std::optional<int> pictureWidth{};    // 42
    std::optional<int> pictureHeight{};   // 43
    QString toolTip{};                    // 44
    Value cargo{};                        // 45
    // A name other records are filed under (an artist's, an album's, a
    // genre's): typed in a form, it is kept in NFC without outer blanks, and
    // one that differs from a stored name only in letter case is that name.
    bool lookupName = false;
};

class VORA_Field {
public:
    explicit VORA_Field(const FieldDecl& decl);

    QString _cName_;
    QString _cType_;
    std::optional<int> _nLen_;
    std::optional<int> _nDec_;
    bool _lVirtual_ = false;
    bool _lNotnull_ = false;
    bool _lAutoIncrement_ = false;
    bool _lPrimaryKey_ = false;
    Value _Cargo_;
    bool _lPassword_ = false;
    bool _lLowerCase_ = false;
    bool _lUpperCase_ = false;
    bool _lNoShow_ = false;
    DefaultValue _xDefault_;
    QString _cHeader_;
    QString _cInputMask_;
    QString _cFormatInputMask_;
    bool _lNewLine_ = false;
    bool _lNewPage_ = false;
    bool _lReadOnly_ = false;
    QString _cEntry_Ctrl_;
    // The kind _cEntry_Ctrl_ names, parsed once here; every rule that
    // depends on the kind reads traitsOf() of it.
    ControlKind _eEntry_Ctrl_ = ControlKind::None;
    HookOrName<ControlHook> _bMyControl_;
    QStringList _aItems_;
    ValidHook _bValid_;
    Value _xValue_;
    HookOrName<InitHook> _bOninit_;
    EventHook _bOnGotFocus_;
    EventHook _bOnChange_;
    EventHook _bOnLostFocus_;
    bool _lShowNone_ = false;
    bool _lGrid_ = false;
    std::optional<int> _nSizeOnGrid_;
    QString _cSelectOnGrid_Field_;
    QString _cSelectOnGrid_Table_;
    QString _cSelectOnGrid_Where_;
    QString _cSelectOnGrid_GroupBy_;
    ShowOnGridHook _bShowOnGrid_;
    BeforeSeekHook _bBeforeSeek_;
    bool _lNoInsertForm_ = false;
    bool _lNoUpdateForm_ = false;
    bool _lNoDeleteForm_ = false;
    QString _cPicture_;
    std::optional<int> _nPictureWidth_;
    std::optional<int> _nPictureHeight_;
    bool _lLookupName_ = false;

    // Placement on the form being shown, computed by the form layout.
    std::optional<int> _Ctrl_Page_;
    std::optional<int> _Ctrl_Line_;
    std::optional<int> _Ctrl_Column_;
    std::optional<int> _Ctrl_Width_;
    std::optional<unsigned> _Ctrl_BackColor_;  // declared, never set
    QString _Ctrl_Header_Name_;
    std::optional<int> _Ctrl_Header_Line_;
    std::optional<int> _Ctrl_Header_Column_;
    std::optional<int> _Ctrl_Header_Width_;
    bool _Ctrl_lReadOnly_ = false;
    std::optional<int> _Ctrl_nSizeField_;
    QString _Ctrl_ToolTip_;

    const ControlKindTraits& kind() const { return traitsOf(_eEntry_Ctrl_); }

    // True for the numeric types and any shorter piece of their names ("INT").
    bool isNumericType() const;
    // The type letter a value of this column is written as: "B" for
    // pictures, "N" for numbers and "D" for dates, whatever the value holds
    // (an engine in strict mode takes no text there); empty for the value's
    // own letter.
    QString sqlLetter() const;
};

// A lookup expression that counts another table's rows ("COUNT(...)" in any
// case): shown, but neither searched nor sorted, and its rows grouped.
bool isCountExpression(const QString& expression);

// A field's validation given by name: the predicate is looked up in the
// registry when the value is checked, so registration order does not matter.
ValidHook namedValidation(const QString& predicateName);
