#include "forms/FormSave.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <optional>
#include <type_traits>

#include "forms/FormLayout.h"
#include "forms/FormWindow.h"
#include "framework/QueryLayer.h"
#include "framework/Transaction.h"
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
// How the write of a checked record ended.
enum class Written { Stored, NotStored, Reload };

// Holds back the boxes shown while a transaction is open and shows them
// once it has ended: a box on screen must never keep another user waiting
// on a lock we hold.  Questions are not held (none is asked in there).
class BoxesAfterwards final : public platform::MessageSink {
public:
    BoxesAfterwards() : previous_(platform::setMessageSink(this)) {}
    ~BoxesAfterwards() override {
        platform::setMessageSink(previous_);
        for (const Box& box : held_) {
            platform::messages().showBox(box.icon, box.title, box.text);
        }
    }
    BoxesAfterwards(const BoxesAfterwards&) = delete;
    BoxesAfterwards& operator=(const BoxesAfterwards&) = delete;

    void showBox(platform::BoxIcon icon, const QString& title, const QString& text) override {
        held_.append({icon, title, text});
    }
    bool askYesNo(const QString& title, const QString& text) override {
        return viaOuter([&](platform::MessageSink& sink) { return sink.askYesNo(title, text); });
    }
    int askChoice(const QString& title, const QString& text, const QStringList& buttons) override {
        return viaOuter(
            [&](platform::MessageSink& sink) { return sink.askChoice(title, text, buttons); });
    }

private:
    struct Box {
        platform::BoxIcon icon;
        QString title;
        QString text;
    };
    // The sink outside, or the fallback when there was none.
    template <class Ask>
    std::invoke_result_t<Ask, platform::MessageSink&> viaOuter(Ask ask) {
        platform::setMessageSink(previous_);
        const auto answer = ask(platform::messages());
        platform::setMessageSink(this);
        return answer;
    }
    platform::MessageSink* previous_;
    QList<Box> held_;
};

// Writes the record loaded on the form (Edit, Delete) unless another user
// changed or deleted it since.  The check and the write are one transaction
// that keeps the record locked, so nobody's change can slip in between.  On
// a change the transaction is rolled back before `ask` decides (a box may
// stay on screen a long time); on Ahead it starts again, and writes over the
// version the user was shown, or asks again if it changed once more.
Written writeUnlessChanged(VORA_Table* table, const QString& where,
                           const std::function<bool()>& write,
                           const std::function<SaveGoes(StoredRecord)>& ask) {
    VORA* server = VORA_SERVER();
    DbConnection* connection = server ? server->_oDbConnection_.get() : nullptr;
    std::optional<ValueList> agreed;  // the version the user chose to write over
    for (;;) {
        ValueList now;
        StoredRecord stored = StoredRecord::Unknown;
        {
            const BoxesAfterwards boxes;
            std::optional<Transaction> transaction;
            const bool outside = connection && !connection->inTransaction();
            if (outside && (vora::runWatched(*connection, false,
                                             [&] {
                                                 transaction.emplace(*connection,
                                                                     Transaction::ForWrite{});
                                             }) ||
                            !transaction || !transaction->active())) {
                return Written::NotStored;  // cancelled, or the engine has said why
            }
            stored = DB_STOREDRECORD(table, where, &now);
            if (stored == StoredRecord::AsLoaded ||
                (stored == StoredRecord::Changed && agreed && now == *agreed)) {
                if (!write()) {
                    return Written::NotStored;
                }
                // The commit may wait for another program's readers of the
                // file: watched like any statement.
                bool committed = !transaction;
                if (transaction) {
                    vora::runWatched(*connection, false,
                                     [&] { committed = transaction->commit(); });
                }
                return committed ? Written::Stored : Written::NotStored;
            }
        }
        if (stored == StoredRecord::Changed || stored == StoredRecord::Gone) {
            // However the form ends, the browse shows the record as it is now.
            table->_Grid_lReGrid = true;
        }
        if (stored == StoredRecord::Unknown) {
            return Written::NotStored;  // the engine has said why
        }
        switch (ask(stored)) {
            case SaveGoes::Ahead:
                agreed = now;
                break;
            case SaveGoes::BackToForm:
                return Written::NotStored;
            case SaveGoes::Reload:
                return Written::Reload;
        }
    }
}

// The Edit's answer to another user's change or delete.
SaveGoes askOnSave(VORA_Table* table, const QString& operation, StoredRecord stored) {
    if (stored == StoredRecord::Gone) {
        platform::MsgExclamation(kGoneBeforeSave, titleOf(table, operation));
        return SaveGoes::BackToForm;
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

// The Delete's: a deleted record is said so, a changed one asked about.
SaveGoes askOnDelete(VORA_Table* table, const QString& operation, StoredRecord stored) {
    const QString title = titleOf(table, operation);
    if (stored == StoredRecord::Gone) {
        platform::MsgExclamation(kGoneBeforeDelete, title);
        return SaveGoes::BackToForm;
    }
    return platform::MsgYesNo(kChangedBeforeDelete, title) ? SaveGoes::Ahead
                                                           : SaveGoes::BackToForm;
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
    const bool editing = isOperation(operation, "Edit");
    // The record as loaded is the one written or deleted, even when the
    // user changed its key on the form.
    const QString where = editing || deleting ? table->Where_Mount() : QString();
    const QHash<VORA_Field*, Value> held = heldValues(table);
    const auto write = [&] {
        if (fromControls) {
            const QString window = table->_Form_Window;
            for (const QString& name : VORA_FORM_GETFIELDCONTROLS(table)) {
                VORA_Field* field = table->Field(name);
                if (field && field->kind().value == FormValue::FromControl) {
                    field->_xValue_ = formValue(window, field);
                }
            }
        }
        if (deleting && table->_bOnDeleteSave_) {
            table->_bOnDeleteSave_(operation);
        }
        if (table->_bBeforeSave_) {
            table->_bBeforeSave_(table);
        }
        if (table->_bOnUpdateSave_) {
            table->_bOnUpdateSave_(table);
        }
        return DB_OPERATION(operation, table, where);
    };
    Written written = Written::NotStored;
    if (editing || deleting) {
        written = writeUnlessChanged(table, where, write, [&](StoredRecord stored) {
            return deleting ? askOnDelete(table, operation, stored)
                            : askOnSave(table, operation, stored);
        });
    } else {
        written = write() ? Written::Stored : Written::NotStored;
    }
    if (written == Written::Reload) {
        // The caller opens the form again on the record as stored now.
        FORM_DESTROY(table);
        return QStringLiteral("Reload");
    }
    if (written == Written::NotStored) {
        // Any failure has been shown.  The form stays as the user left it,
        // and the fields hold the loaded record again, so a second Save
        // checks and writes the same record.
        for (auto it = held.begin(); it != held.end(); ++it) {
            it.key()->_xValue_ = it.value();
        }
        if (!fromControls) {
            FORM_DESTROY(table);
        }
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
        // The record is checked for another user's change or delete as
        // it is deleted, after the questions.
        return Value(FORM_SAVEDATA(table, operation));
    }
    FORM_DESTROY(table);
    return Value();
}
