/*
 * Runs one statement shape with changing values in one of two ways. Inside an open SQLite
 * transaction the shape is prepared at the first run and kept for the next ones; otherwise each
 * "?" is replaced in turn by its value's literal and the text goes through QueryExecute.
 */
#include "app/PopulateBound.h"

#include "framework/QueryLayer.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"

bool BoundStatement::run(const ValueList& values) {
    auto* sqlite = dynamic_cast<SqliteConnection*>(server_->_oDbConnection_.get());
    // Outside a transaction the query layer gives the statement its own.
    if (!sqlite || !sqlite->inTransaction()) {
        QString text;
        qsizetype next = 0;
        for (const QChar c : shape_) {
            if (c == QLatin1Char('?')) {
                text += C2SQL(values.value(next++));
            } else {
                text += c;
            }
        }
        return server_->QueryExecute(text).toBool();
    }
    // A refused prepare leaves prepared_ null, so the next run tries again.
    if (!prepared_ && !(prepared_ = sqlite->prepare(shape_))) {
        return false;
    }
    vora::observeStatement(prepared_->text());
    bool stored = false;
    vora::runWatched(*sqlite, false, [&] { stored = sqlite->execute(*prepared_, values); });
    return stored;
}
