#include "forms/FormSave.h"

#include <QHash>
#include <QSet>

#include "forms/FormLayout.h"
#include "forms/FormWindow.h"
#include "framework/QueryLayer.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "framework/VoraField.h"
#include "framework/VoraTable.h"
#include "platform/BusyCursor.h"
#include "platform/Windows.h"
#include "support/LookupNames.h"
#include "support/Messages.h"

namespace {

const QString kValue = QStringLiteral("Value");
const QString kTitle = QStringLiteral("Validation");
const QString kExists = QStringLiteral("\nKey Field Already Exists!");
const QString kNulCharacter = QStringLiteral("\nNUL Character Not Allowed!");
const QString kChangedByOther = QStringLiteral(
    "Another user changed this record after you opened it.\n"
    "Overwrite: store your version over theirs.\n"
    "Reload: show their version (what you typed here is dropped).\n"
    "Keep Editing: go back to the form.");
const QString kGoneBeforeSave = QStringLiteral(
    "Another user deleted this record after you opened it.\n"
    "Nothing was stored; what you typed is still on the form.");
const QString kGoneBeforeDelete = QStringLiteral("Another user has already deleted this record.");
const QString kChangedBeforeDelete = QStringLiteral(
    "Another user changed this record after you opened it.\nDelete it all the same?");

bool isOperation(const QString& operation, const char* name) {
    return operation == QLatin1String(name);
}

// Whether the value in a control is the value the field held when the form
// opened, compared as the literals they would be written as: a number typed
// into a box equals the same number read back as text.
bool sameValue(const Value& shown, const Value& held) {
    return C2SQL(shown) == C2SQL(held, shown.typeLetter());
}

// The value a field has on the form: what its control shows, except for
// pictures, whose value the picture callbacks keep in the field itself.  A
// lookup name the user changed is taken as names are kept (NFC, no outer
// blanks); one left alone stays byte for byte as it was loaded.
Value formValue(const QString& window, const VORA_Field* field) {
    if (field->kind().value == FormValue::HeldByField) {
        return field->_xValue_;
    }
    const Value shown = platform::getProperty(window, field->_cName_, kValue);
    if (field->_lLookupName_ && shown.isText() && !sameValue(shown, field->_xValue_)) {
        return Value(support::keptName(shown.toText()));
    }
    return shown;
}

// Whether another record holds the name as names match: letter case, outer
// blanks and the Unicode form aside.  Every name of the table is read and
// compared here, since the engines' own comparisons differ (SQLite folds
// ASCII letters only).
bool nameTaken(const VORA_Table* table, const VORA_Field* field, const QString& typed,
               const QString& editedRecord) {
    const Value rows = table->Select(
        field->_cName_, editedRecord.isEmpty()
                            ? QString()
                            : QStringLiteral("not (") + editedRecord + QLatin1Char(')'));
    const QString key = support::nameKey(typed);
    for (const Value& row : rows.toList()) {
        if (support::nameKey(row.toList().value(0).toText()) == key) {
            return true;
        }
    }
    return false;
}

QString titleOf(const VORA_Table* table, const QString& operation) {
    return operation + QStringLiteral(" - ") + table->_cDescription_;
}

// What a save does about the record as another user may have left it.
enum class SaveGoes { Ahead, BackToForm, Reload };

// Never writes over a change someone else stored after the form was loaded
// without asking, and never reports a record stored that is gone.
SaveGoes checkOtherUsers(VORA_Table* table, const QString& operation, const QString& where) {
    const StoredRecord stored = DB_STOREDRECORD(table, where);
    if (stored == StoredRecord::Changed || stored == StoredRecord::Gone) {
        // However the form ends, the browse shows the record as it is now.
        table->_Grid_lReGrid = true;
    }
    switch (stored) {
        case StoredRecord::AsLoaded:
            return SaveGoes::Ahead;
        case StoredRecord::Unknown:
            return SaveGoes::BackToForm;  // the engine has said why
        case StoredRecord::Gone:
            platform::MsgExclamation(kGoneBeforeSave, titleOf(table, operation));
            return SaveGoes::BackToForm;
        case StoredRecord::Changed:
            break;
    }
    switch (platform::MsgChoice(
        kChangedByOther, titleOf(table, operation),
        {QStringLiteral("Overwrite"), QStringLiteral("Reload"), QStringLiteral("Keep Editing")})) {
        case 0:
            return SaveGoes::Ahead;
        case 1:
            return SaveGoes::Reload;
        default:
            return SaveGoes::BackToForm;
    }
}

bool hasRow(const VORA_Table* table, const QString& columns, const QString& where) {
    const Value rows = table->Select(columns, where);
    return rows.isList() && !rows.toList().isEmpty();
}

// The field values as they are now, to put back when a write fails.
QHash<VORA_Field*, Value> heldValues(const VORA_Table* table) {
    QHash<VORA_Field*, Value> held;
    for (const QString& name : table->_aFields_) {
        if (VORA_Field* field = table->Field(name)) {
            held.insert(field, field->_xValue_);
        }
    }
    return held;
}

// What the user needs after "Is Invalid!": the field's own hint, which
// names the allowed values (a range, a format), when it declares one.
QString helpFor(const VORA_Field* field) {
    const QString hint = field->_Ctrl_ToolTip_.trimmed();
    return hint.isEmpty() ? QString() : QLatin1Char('\n') + hint;
}

// Which fields clash, by their captions, after "Key Field Already Exists!".
QString sameAsAnother(const VORA_Table* table, const IndexEntry& index) {
    QStringList captions;
    for (const QString& name : index.fields) {
        const VORA_Field* field = table->Field(name);
        captions.append(QLatin1Char('\'') +
                        (field && !field->_cHeader_.isEmpty() ? field->_cHeader_ : name) +
                        QLatin1Char('\''));
    }
    return QStringLiteral("\nAnother record has the same ") +
           captions.join(QStringLiteral(" and ")) + QLatin1Char('.');
}

}  // namespace

bool VORA_FORMCHECK(VORA_Table* table, bool tabbed, const QString& operation) {
    if (!table) {
        return false;
    }
    const QString window = table->_Form_Window;
    bool invalid = false;
    int page = 1;
    QString focus;
    QString message = QStringLiteral("Is Invalid!");
    // What the form holds for each examined field, and which of them changed.
    QHash<QString, Value> shown;
    QHash<QString, int> changedOnPage;
    // The record being edited is not a duplicate of itself.
    const QString editedRecord = isOperation(operation, "Edit") ? table->Where_Mount() : QString();

    for (const QString& name : VORA_FORM_GETFIELDCONTROLS(table)) {
        VORA_Field* field = table->Field(name);
        if (!field || field->_lVirtual_ || field->kind().value == FormValue::None) {
            continue;
        }
        focus = field->_cName_;
        page = field->_Ctrl_Page_.value_or(1);
        const Value value = formValue(window, field);
        const bool changed = !sameValue(value, field->_xValue_);
        shown.insert(field->_cName_.toUpper(), value);
        if (changed) {
            changedOnPage.insert(field->_cName_.toUpper(), page);
        }
        // No literal can carry a NUL to every engine: such a text is refused
        // here, before any statement is built from it.
        if (value.isText() && value.toText().contains(QChar(0))) {
            invalid = true;
            message += kNulCharacter;
        }
        QString help;
        if (!invalid && field->_bValid_) {
            invalid = !field->_bValid_(value);
            if (invalid) {
                help = helpFor(field);
            }
        }
        if (!invalid && field->_lPrimaryKey_ && changed) {
            invalid =
                hasRow(table, field->_cName_, field->_cName_ + QLatin1Char('=') + C2SQL(value));
            if (invalid) {
                message += kExists;
            }
        }
        if (!invalid && field->_lLookupName_ && changed &&
            nameTaken(table, field, value.toText(), editedRecord)) {
            // The same words as a clash on a unique index: the name is the
            // record's key as users read it.
            invalid = true;
            platform::MsgExclamation(
                message + kExists + QStringLiteral("\nAnother record has the same '") +
                    (field->_cHeader_.isEmpty() ? field->_cName_ : field->_cHeader_) +
                    QStringLiteral("'."),
                kTitle);
            break;
        }
        if (invalid) {
            platform::MsgExclamation(QStringLiteral("The Field  '") + field->_cHeader_ +
                                         QStringLiteral("' ") + message + help,
                                     kTitle);
            break;
        }
    }

    if (!invalid) {
        // Each unique index on its own: the whole tuple of its fields as the
        // form would write it, checked when any of them changed.
        for (const IndexEntry& index : table->_aIndexes_) {
            if (!index.unique || index.fields.isEmpty()) {
                continue;
            }
            QStringList terms;
            bool changed = false;
            for (const QString& name : index.fields) {
                const VORA_Field* field = table->Field(name);
                if (!field) {
                    terms.clear();
                    break;
                }
                const QString key = field->_cName_.toUpper();
                if (changedOnPage.contains(key) && !changed) {
                    changed = true;
                    page = changedOnPage.value(key);
                }
                terms.append(field->_cName_ + QLatin1Char('=') +
                             C2SQL(shown.value(key, field->_xValue_)));
            }
            if (!changed || terms.isEmpty()) {
                continue;
            }
            QString where = terms.join(QStringLiteral(" and "));
            if (!editedRecord.isEmpty()) {
                where = QLatin1Char('(') + where + QStringLiteral(") and not (") + editedRecord +
                        QLatin1Char(')');
            }
            if (hasRow(table, QStringLiteral("*"), where)) {
                invalid = true;
                focus.clear();
                message += kExists;
                platform::MsgExclamation(message + sameAsAnother(table, index), kTitle);
                break;
            }
        }
    }

    if (invalid) {
        if (tabbed) {
            platform::setProperty(window, QStringLiteral("Win_Tab"), kValue, page);
        }
        if (!focus.isEmpty()) {
            platform::setFocus(window, focus);
        }
    }
    return !invalid;
}

QString FORM_SAVEDATA(VORA_Table* table, const QString& operation, bool tabbed) {
    if (!table) {
        return QString();
    }
    // One action of the user: it shows it works, and once a slow statement
    // of it is cancelled, nothing more of it runs and nothing is stored.
    const platform::BusyCursor busy;
    const vora::CancelScope action;
    const bool fromControls = isOperation(operation, "Insert") || isOperation(operation, "Edit");
    if (fromControls && !VORA_FORMCHECK(table, tabbed, operation)) {
        return QString();
    }
    const bool deleting = isOperation(operation, "Delete");
    // The record as loaded is the one written or deleted, even when the
    // user changed its key on the form.
    const QString where =
        isOperation(operation, "Edit") || deleting ? table->Where_Mount() : QString();
    if (isOperation(operation, "Edit")) {
        switch (checkOtherUsers(table, operation, where)) {
            case SaveGoes::Ahead:
                break;
            case SaveGoes::BackToForm:
                return QString();
            case SaveGoes::Reload:
                // The caller opens the form again on the record as stored now.
                FORM_DESTROY(table);
                return QStringLiteral("Reload");
        }
    }
    const QHash<VORA_Field*, Value> held = heldValues(table);
    if (fromControls) {
        const QString window = table->_Form_Window;
        for (const QString& name : VORA_FORM_GETFIELDCONTROLS(table)) {
            VORA_Field* field = table->Field(name);
            if (field && field->kind().value == FormValue::FromControl) {
                field->_xValue_ = formValue(window, field);
            }
        }
    }
    if (table->_bBeforeSave_) {
        table->_bBeforeSave_(table);
    }
    if (table->_bOnUpdateSave_) {
        table->_bOnUpdateSave_(table);
    }
    if (!DB_OPERATION(operation, table, where)) {
        // The failure has been shown.  The form stays as the user left it, and
        // the fields hold the loaded record again, so a second Save checks and
        // writes the same record.
        if (fromControls) {
            for (auto it = held.begin(); it != held.end(); ++it) {
                it.key()->_xValue_ = it.value();
            }
            return QString();
        }
        FORM_DESTROY(table);
        return QString();
    }
    if (table->_bOnSave_) {
        table->_bOnSave_(operation, table);
    }
    table->_Grid_lReGrid = true;
    FORM_DESTROY(table);
    return operation;
}

Value FORM_DELETERECORD(VORA_Table* table, const QString& operation) {
    if (!table) {
        return Value();
    }
    const QString title = titleOf(table, operation);
    const bool allowed = !table->_bBeforeDelete_ || table->_bBeforeDelete_(table);
    if (allowed &&
        platform::MsgYesNo(QStringLiteral("Do you really wish to DELETE record?"), title) &&
        platform::MsgYesNo(QStringLiteral("Last Warning!\nConfirm registry EXCLUSION?"), title)) {
        // Asked last, so the answer holds for the record as it is now.
        const StoredRecord stored = DB_STOREDRECORD(table, table->Where_Mount());
        if (stored == StoredRecord::Gone) {
            platform::MsgExclamation(kGoneBeforeDelete, title);
            table->_Grid_lReGrid = true;
        }
        if (stored == StoredRecord::Gone || stored == StoredRecord::Unknown ||
            (stored == StoredRecord::Changed && !platform::MsgYesNo(kChangedBeforeDelete, title))) {
            FORM_DESTROY(table);
            return Value();
        }
        if (table->_bOnDeleteSave_) {
            table->_bOnDeleteSave_(operation);
        }
        return Value(FORM_SAVEDATA(table, operation));
    }
    FORM_DESTROY(table);
    return Value();
}
