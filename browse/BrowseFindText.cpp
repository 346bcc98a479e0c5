#include "browse/BrowseFindText.h"

#include "framework/SqlValue.h"

namespace {

// The rows of the part whose words start with each of the words given: one
// full-text query, every word a phrase prefix (quotes doubled), all of them
// found in the same row.
QString wordsMatch(const FilterTerm::FindPart& part, const QStringList& words) {
    QStringList phrases;
    for (const QString& word : words) {
        phrases << QLatin1Char('"') +
                       QString(word).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                       QStringLiteral("\"*");
    }
    return QStringLiteral("%1 MATCH %2")
        .arg(part.words, C2SQL(Value(phrases.join(QLatin1Char(' ')))));
}

QString wordsCondition(const FilterTerm::FindPart& part, const QStringList& words,
                       const QString& referring = QString()) {
    return QStringLiteral("%1 IN (SELECT rowid FROM %2 WHERE %3)")
        .arg(referring.isEmpty() ? part.referring : referring, part.words, wordsMatch(part, words));
}

// A word of the one-box search, in one part: the start of one of its words.
QString findCondition(const FilterTerm::FindPart& part, const QString& word) {
    if (!part.words.isEmpty()) {
        return wordsCondition(part, {word});
    }
    // The start of the text, or of a word after a blank.
    QStringList alternatives;
    const QString escape = QStringLiteral(" ESCAPE ") + sqlStringLiteral(QStringLiteral("\\"));
    const QString word0 = likeEscaped(word) + QLatin1Char('%');
    const QString wordN = QStringLiteral("% ") + word0;
    for (const QString& column : part.columns) {
        const QString qualifiedColumn = part.table + QLatin1Char('.') + column;
        alternatives << qualifiedColumn + QStringLiteral(" like ") + C2SQL(Value(word0)) + escape
                     << qualifiedColumn + QStringLiteral(" like ") + C2SQL(Value(wordN)) + escape;
    }
    const QString any =
        QLatin1Char('(') + alternatives.join(QStringLiteral(" or ")) + QLatin1Char(')');
    if (part.referring == part.table + QLatin1Char('.') + part.key) {
        return any;
    }
    return QStringLiteral("%1 IN (SELECT %2 FROM %3 WHERE %4)")
        .arg(part.referring, part.key, part.table, any);
}

}  // namespace

bool FilterTerm::foundInOwnWords() const {
    if (find.size() != 1 || find.first().words.isEmpty()) {
        return false;
    }
    const FindPart& part = find.first();
    return part.table.compare(table, Qt::CaseInsensitive) == 0 &&
           part.referring.compare(part.table + QLatin1Char('.') + part.key, Qt::CaseInsensitive) ==
               0;
}

QString FilterTerm::ownWordsCondition(const QString& referring, bool unindexed) const {
    return wordsCondition(find.first(), findWords,
                          (unindexed ? QStringLiteral("+") : QString()) + referring);
}

QString findText(const FilterTerm& term) {
    if (term.find.size() == 1 && !term.find.first().words.isEmpty()) {
        // One index holds every word looked in: it finds the rows with all
        // of them at once.
        return wordsCondition(term.find.first(), term.findWords);
    }
    QStringList each;
    for (const QString& word : term.findWords) {
        QStringList parts;
        for (const FilterTerm::FindPart& part : term.find) {
            parts << findCondition(part, word);
        }
        each << QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    return each.join(QStringLiteral(" and "));
}

QString ownWordsMatch(const FilterTerm& term) {
    return wordsMatch(term.find.first(), term.findWords);
}
