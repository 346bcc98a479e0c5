/*
 * Turns a field declaration into the field object and answers questions about its type. The
 * constructor copies the declaration with the type in upper case, then settles what depends on
 * several settings together: grid membership, the virtual flag and the one hook that validates
 * values. That hook may come from namedValidation, which asks the registry at each check. The type
 * queries rely on the upper-case type, since their comparisons are case-sensitive.
 */
#include "framework/VoraField.h"

#include "framework/Registry.h"
#include "support/Messages.h"

// Only the first six characters count: "count(id)" matches, while "COUNT (id)" or a leading blank
// does not.
bool isCountExpression(const QString& expression) {
    return expression.left(6).compare(QLatin1String("COUNT("), Qt::CaseInsensitive) == 0;
}

ValidHook namedValidation(const QString& predicateName) {
    // The name is captured by value, so the hook stays usable after the declaration is gone.
    return [predicateName](const Value& value) {
        const ValidHook predicate = NamedPredicates::find(predicateName);
        if (!predicate) {
            // A declaration error: refuse rather than let any value through.
            platform::MsgStop(
                QStringLiteral("Validation rule '%1' is not defined").arg(predicateName));
            return false;
        }
        return predicate(value);
    };
}

// Members are initialised in the order the class declares them: _cType_ must stay ahead of
// _cEntry_Ctrl_, and that ahead of _eEntry_Ctrl_, because each is computed from the one before.
VORA_Field::VORA_Field(const FieldDecl& d)
    : _cName_(d.name),
      _cType_(d.type.toUpper()),
      _nLen_(d.len),
      _nDec_(d.dec),
      _lVirtual_(d.isVirtual),
      _lNotnull_(d.notNull),
      _lAutoIncrement_(d.autoIncrement),
      _lPrimaryKey_(d.primaryKey),
      _Cargo_(d.cargo),
      _lPassword_(d.password),
      _lLowerCase_(d.lowerCase),
      _lUpperCase_(d.upperCase),
      _lNoShow_(d.noShow),
      _xDefault_(d.defaultValue),
      _cHeader_(d.header.trimmed()),
      _cInputMask_(d.inputMask),
      _cFormatInputMask_(d.formatInputMask),
      _lNewLine_(d.newLine),
      _lNewPage_(d.newPage),
      _lReadOnly_(d.readOnly),
      _cEntry_Ctrl_(formKindText(_cType_, d.entryCtrl)),
      _eEntry_Ctrl_(parseControlKind(_cEntry_Ctrl_)),
      _bMyControl_(d.myControl),
      _aItems_(d.items),
      _xValue_(d.value),
      _bOninit_(d.onInit),
      _bOnGotFocus_(d.onGotFocus),
      _bOnChange_(d.onChange),
      _bOnLostFocus_(d.onLostFocus),
      _lShowNone_(d.showNone),
      _bBeforeSeek_(d.beforeSeek),
      _lNoInsertForm_(d.noInsertForm),
      _lNoUpdateForm_(d.noUpdateForm),
      _lNoDeleteForm_(d.noDeleteForm),
      _cPicture_(d.picture),
      _nPictureWidth_(d.pictureWidth),
      _nPictureHeight_(d.pictureHeight),
      _lLookupName_(d.lookupName),
      _Ctrl_ToolTip_(d.toolTip) {
    // Grid membership: layout types, pictures and passwords never show on the grid.
    _lGrid_ = d.grid && !_lPassword_ &&
              !isOneOf(_cType_, {"HEADER", "SEPARATOR", "ARRAY", "IMAGE", "VIRTUALBUTTON"});
    if (_lGrid_) {
        _nSizeOnGrid_ = d.sizeOnGrid;
        // A lookup field takes precedence over the showOnGrid hook, which is then dropped; a field
        // name of blanks counts as not given.
        if (!d.selectOnGridField.trimmed().isEmpty()) {
            _cSelectOnGrid_Field_ = d.selectOnGridField;
            _cSelectOnGrid_Table_ = d.selectOnGridTable;
            _cSelectOnGrid_Where_ = d.selectOnGridWhere;
            _cSelectOnGrid_GroupBy_ = d.selectOnGridGroupBy;
        } else {
            _bShowOnGrid_ = d.showOnGrid;
        }
    }

    // The layout types other than pictures are never columns.
    if (isOneOf(_cType_, {"SEPARATOR", "VIRTUALBUTTON", "VIRTUALCHAR"})) {
        _lVirtual_ = true;
    }

    // Validation: a named predicate is combined with not-null; a ready hook
    // stands alone; without either, not-null alone decides.
    const bool notNull = _lNotnull_;
    if (d.valid.isCallable()) {
        _bValid_ = d.valid.hook();
    } else if (d.valid.isText()) {
        ValidHook predicate = namedValidation(d.valid.name());
        if (notNull) {
            // An empty value fails here before the registry is asked, so it brings up no box about
            // an undefined rule.
            _bValid_ = [predicate](const Value& v) { return !v.isEmpty() && predicate(v); };
        } else {
            _bValid_ = predicate;
        }
    } else if (notNull) {
        _bValid_ = [](const Value& v) { return !v.isEmpty(); };
    } else {
        _bValid_ = [](const Value&) { return true; };
    }
}

bool VORA_Field::isNumericType() const {
    // Every text contains the empty one, so without this test a field with no type would count as
    // numeric.
    if (_cType_.isEmpty()) {
        return false;
    }
    for (const char* name : {"DECIMAL", "FLOAT", "INTEGER", "DOUBLE", "REAL"}) {
        // The declared type is sought inside the full name, not the reverse: "INT" is found in
        // "INTEGER", "BIGINT" in none.
        if (QLatin1String(name).contains(_cType_)) {
            return true;
        }
    }
    return false;
}

QString VORA_Field::sqlLetter() const {
    if (_cType_ == QLatin1String("IMAGE")) {
        return QStringLiteral("B");
    }
    if (isNumericType()) {
        return QStringLiteral("N");
    }
    if (_cType_ == QLatin1String("DATE") || _cType_ == QLatin1String("DATETIME")) {
        return QStringLiteral("D");
    }
    return QString();
}
