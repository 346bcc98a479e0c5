#pragma once

// The table model: the declaration of one table, its fields (members found by
// name ignoring case, listed in declaration order), its indexes, its hooks,
// and the working state of its browse window and record form.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "framework/Hooks.h"
#include "framework/VoraField.h"
#include "support/Value.h"

// The 13 positional arguments of a table declaration, in their order.
struct TableDecl {
    QString tableName{};           // 1
    QString description{};         // 2
    QString alias{};               // 3
    QStringList pageHeader{};      // 4
    QStringList primaryKey{};      // 5
    bool unique = false;           // 6
    BeforeGridHook beforeGrid{};   // 7
    TableHook beforeSave{};        // 8
    TableHook beforeDelete{};      // 9
    TableHook onInsertSave{};      // 10
    TableHook onUpdateSave{};      // 11
    OperationHook onDeleteSave{};  // 12
    SaveHook onSave{};             // 13
};

// One declared index: name, fields, its complete CREATE INDEX statement and
// whether it is unique.
struct IndexEntry {
    QString name;
    QStringList fields;
    QString statement;
    bool unique = false;
};

// A grid column's display data: field name, input mask, items.
struct GridField {
    QString name;
    QString inputMask;
    QStringList items;
};

// A joined or counted grid column: what is shown, how it joins, from where,
// grouped by what.
struct SelectOnGrid {
    QString field;
    QString where;
    QString table;
    QString groupBy;
};

class VORA_Table {
public:
    explicit VORA_Table(const TableDecl& decl);
    VORA_Table(const VORA_Table&) = delete;
    VORA_Table& operator=(const VORA_Table&) = delete;

    QString _cTableName_;
    QString _cDescription_;
    QString _cAlias_;
    QStringList _aPageHeader_;
    QStringList _aFields_;
    QStringList _aPrimaryKey_;
    bool _lUnique_ = false;
    QList<IndexEntry> _aIndexes_;
    Value _aForeignKey_;
    BeforeGridHook _bBeforeGrid_;
    TableHook _bBeforeSave_;
    TableHook _bBeforeDelete_;
    TableHook _bOnInsertSave_;
    TableHook _bOnUpdateSave_;
    OperationHook _bOnDeleteSave_;
    SaveHook _bOnSave_;
    // Clean-up hooks run and cleared when the form closes.
    QList<CleanupHook> _Cargo_;

    // Browse state.
    QString _Grid_Window;
    QString _Grid_SplitChild;
    std::optional<int> _Grid_nScreenWidth;
    std::optional<int> _Grid_nScreenHeight;
    QString _Grid_Icone_Option;
    QStringList _Grid_aFieldHeader;
    QStringList _Grid_aFieldName;
    Value _Grid_Items;  // the page on show: a row set
    GridColorHook _Grid_bColorGrid;
    QString _Grid_cQueryFields;
    QList<GridField> _Grid_aGridFields;
    bool _Grid_lReGrid = false;
    bool _Grid_lSucess = false;
    std::optional<qint64> _Grid_nRecords;
    std::optional<qint64> _Grid_nBegin;
    std::optional<int> _Grid_nRows_Per_Page;
    std::optional<qint64> _Grid_nTotal_Pages;
    std::optional<qint64> _Grid_nPage_Current;
    QString _Grid_cWhere;
    QString _Grid_SelectFrom;
    QString _Grid_cOrderBy;
    QString _Grid_GroupBy;
    QList<SelectOnGrid> _Grid_aSelectOnGrid;
    QStringList _Grid_aSearchHeader;
    QStringList _Grid_aSearchField;
    Value _Grid_Cargo;

    // Form state.
    QString _Form_Window;
    QString _Form_SplitChild;
    // The stored columns as the last "Read" found them: a save or delete
    // compares the record with them to notice another user's change.
    ValueList _Form_aLoaded;

    // Adds (or replaces) the field named in the declaration and lists it.
    void Add_Field(const FieldDecl& decl);
    // The field whose name equals the given one ignoring case, or null.
    VORA_Field* Field(const QString& name) const;

    // SELECT over the table; a row set, or null when the statement failed.
    Value Select(const QString& columns = QString(), const QString& where = QString(),
                 const QString& orderBy = QString(), std::optional<qint64> offset = std::nullopt,
                 std::optional<qint64> count = std::nullopt, const QString& from = QString(),
                 const QString& groupBy = QString()) const;
    // The text of the statement Select would run.
    QString SelectStatement(const QString& columns = QString(), const QString& where = QString(),
                            const QString& orderBy = QString(),
                            std::optional<qint64> offset = std::nullopt,
                            std::optional<qint64> count = std::nullopt,
                            const QString& from = QString(),
                            const QString& groupBy = QString()) const;
    qint64 Count(const QString& where = QString(), const QString& from = QString(),
                 const QString& groupBy = QString()) const;
    bool Write(const QString& statement) const;
    bool Delete(const QString& where = QString()) const;
    QString Where_Mount() const;

private:
    QHash<QString, std::shared_ptr<VORA_Field>> fields_;  // keyed by upper-case name
};

// The record-level entry point of forms and browses: "Start" fills the field
// values with defaults, "Read" loads them from the record under the
// condition, "Insert", "Edit" and "Delete" write them back.
bool DB_OPERATION(const QString& operation, VORA_Table* table, const QString& where = QString());
bool DB_OPERATION(const QString& operation, const QString& tableName,
                  const QString& where = QString());

// How the record under the condition stands against the one the last "Read"
// loaded: another user (or another program on the file) may have changed or
// deleted it since.  Unknown when the engine could not be asked (it has
// said why).  Inside a transaction begun to write, the record stays as
// found until the transaction ends.  `now`, when given, receives the stored
// row unless it is gone.
enum class StoredRecord { AsLoaded, Changed, Gone, Unknown };
StoredRecord DB_STOREDRECORD(const VORA_Table* table, const QString& where,
                             ValueList* now = nullptr);
