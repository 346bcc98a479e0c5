#pragma once

// One browse action timed on both sides of the browse benchmark.  Ours is
// the browse's own functions doing the action, then the text of every cell on
// the page.  The reference is the engine's raw C API stepping the count and page
// statements the browse composes for the state the action leaves, every cell
// read as text.  Both must find the same record count and the same page: the
// same keys in the same order, and cells that hold the same values.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/ReferenceEngine.h"
#include "framework/Vora.h"
#include "support/Messages.h"
#include "support/ScopedInstall.h"
#include "support/Value.h"

class VORA_Table;

namespace bench {

// What a load leaves on a table, so each repetition starts from the same
// browse state without paying for another load.
struct GridState {
    Value items;
    std::optional<qint64> records, begin, totalPages, pageCurrent;
    std::optional<int> rowsPerPage;
    QString where, selectFrom, orderBy, groupBy;

    static GridState of(const VORA_Table* table);
    void restore(VORA_Table* table) const;
};

struct BrowseAction {
    QString label{};
    VORA_Table* table = nullptr;
    double targetMs = 100;
    std::function<void()> prepare{};  // untimed: the state the user acts from
    std::function<void()> act{};      // timed: the browse's functions for the action
    // Given instead of prepare and act: the action is table->Count(countWhere)
    // alone, and the reference its one statement.
    QString countWhere{};
};

// One statement ours sent, with the medians of its time on both sides.
struct StatementTime {
    QString text;
    double oursMs = 0;        // from its start to the next one's (or the action's end)
    double referenceMs = -1;  // the raw engine running it alone, when replayed
};

struct ActionOutcome {
    int reps = 0;       // of each side
    double oursMs = 0;  // medians
    double referenceMs = 0;
    qint64 records = 0;
    qint64 rows = 0;         // on the page
    int oursStatements = 0;  // sent by ours at the first run
    QString problem;         // empty when both sides agree throughout
    std::vector<StatementTime> statements;  // when the timer times each statement
};

// Times actions on one catalogue: ours through the server already open on
// the tables, the reference on the raw connection to the same engine.
class BrowseTimer {
public:
    explicit BrowseTimer(ReferenceEngine& raw);
    // replay: the reference is the statements ours sent, run on the raw
    // engine alone (what the layers above it cost), and nothing is compared
    // but the time; for sizes where the composed statements sort the whole
    // table for minutes.
    BrowseTimer(ReferenceEngine& raw, bool replay);
    BrowseTimer(const BrowseTimer&) = delete;
    BrowseTimer& operator=(const BrowseTimer&) = delete;

    // The first run of ours sets the state the reference statements are
    // composed for; the sides then alternate under repeatPairs' rule.
    ActionOutcome measure(const BrowseAction& action);

    // Each statement ours sends timed apart too (and, replayed, each on the
    // raw engine): where an action's time goes.
    void timeEachStatement(bool on) { eachStatement_ = on; }

    // Every cell text read on our side, added up; printed so no read is
    // optimised away.
    std::uint64_t cellChars() const { return cellChars_; }

private:
    struct Run;
    struct Reference;

    Run runOurs(const BrowseAction& action, bool keepCells);
    Run runReference(const Reference& reference, bool keepCells);
    void checkRun(const Run& run, const Run& first, const QString& side, QString* problem) const;

    ReferenceEngine& raw_;
    bool replay_ = false;
    bool eachStatement_ = false;
    std::uint64_t cellChars_ = 0;
    // Boxes and statements are counted while the timer lives.
    ScopedInstall<platform::MessageSink*> messages_;
    ScopedInstall<vora::StatementObserver> statements_;
};

}  // namespace bench
