// What Populate tells the user when a run ends: the summary box, and the
// report with every file it left out.

#include <QDir>

#include "app/Populate.h"

namespace {

// A box shows the first few of a long list; the report holds it whole.
QString moreInReport(qsizetype listed) {
    // The limit itself still fits: were it 10, a list of 10 gives an empty text and one of 13
    // gives "... and 3 more". The text brings its own leading line break, so callers append it
    // straight after their last entry.
    return listed > kPopulateReasons
               ? QStringLiteral("\n... and %1 more, all listed in the report.")
                     .arg(listed - kPopulateReasons)
               : QString();
}

}  // namespace

// Builds the box's text in a fixed order: counts, the first skip reasons, how the run ended, then
// the first missing files. Parts with nothing to tell are left out.
QString populateSummaryText(const PopulateSummary& summary) {
    QString text = QStringLiteral(
                       "Audio files found: %1\nAdded: %2\nAlready present: %3\n"
                       "Skipped: %4")
                       .arg(summary.found)
                       .arg(summary.added)
                       .arg(summary.present)
                       .arg(summary.skipped);
    // Shown when a rescan found them, so a first run reads as before.
    if (summary.updated > 0) {
        text += QStringLiteral("\nUpdated: %1").arg(summary.updated);
    }
    if (!summary.missing.isEmpty()) {
        text += QStringLiteral("\nMissing: %1").arg(summary.missing.size());
    }
    const QStringList reasons = summary.reasons();
    if (!reasons.isEmpty()) {
        // mid() returns the whole list when it is shorter than the limit, so no size check is
        // needed.
        text += QStringLiteral("\n\n") + reasons.mid(0, kPopulateReasons).join(QLatin1Char('\n'));
        text += moreInReport(reasons.size());
    }
    // Cancelling wins when both flags are set, here and in the report, so a failure is then not
    // mentioned.
    if (summary.cancelled) {
        text += QStringLiteral("\n\nCancelled after %1 of %2 files.")
                    .arg(summary.done())
                    .arg(summary.found);
    } else if (summary.failed) {
        text += QStringLiteral("\n\nStopped after %1 of %2 files: the catalogue refused a write.")
                    .arg(summary.done())
                    .arg(summary.found);
        if (!summary.failure.isEmpty()) {
            // Appended rather than passed through arg(), so a percent sign in the engine's message
            // stays as it is.
            text += QLatin1Char('\n') + summary.failure;
        }
    }
    if (!summary.missing.isEmpty()) {
        QStringList files;
        for (const PopulateMissing& m : summary.missing.mid(0, kPopulateReasons)) {
            files.append(m.file);
        }
        text += QStringLiteral("\nMissing files:\n") + files.join(QLatin1Char('\n')) +
                moreInReport(summary.missing.size());
    }
    return text;
}

bool populateNeedsReport(const PopulateSummary& summary) {
    // The same strict comparison as in moreInReport(). The caller writes the report for even one
    // skipped or missing file; this only decides whether the box names its path.
    return summary.skips.size() > kPopulateReasons || summary.missing.size() > kPopulateReasons;
}

QString populateReportText(const QString& folder, const PopulateSummary& summary) {
    // arg() applies to the literal alone, so a folder called "%1" is not taken for a placeholder.
    // Unlike the box, the report gives the updated and missing counts even when they are zero.
    QString text = QStringLiteral("Populate The Database\nFolder: ") + folder +
                   QStringLiteral(
                       "\n\nAudio files found: %1\nAdded: %2\nAlready present: %3\n"
                       "Skipped: %4\nUpdated: %5\nMissing: %6\n")
                       .arg(summary.found)
                       .arg(summary.added)
                       .arg(summary.present)
                       .arg(summary.skipped)
                       .arg(summary.updated)
                       .arg(summary.missing.size());
    if (summary.cancelled) {
        text += QStringLiteral("Cancelled after %1 of %2 files.\n")
                    .arg(summary.done())
                    .arg(summary.found);
    } else if (summary.failed) {
        text += QStringLiteral("Stopped after %1 of %2 files: %3\n")
                    .arg(summary.done())
                    .arg(summary.found)
                    .arg(summary.failure.isEmpty() ? QStringLiteral("the catalogue refused a write")
                                                   : summary.failure);
    }
    if (!summary.skips.isEmpty()) {
        text += QStringLiteral("\nSkipped files:\n");
        const QDir root(folder);
        for (const PopulateSkip& skip : summary.skips) {
            // Paths are shortened against the chosen folder: under /music, /music/a/b.mp3 is
            // listed as a/b.mp3. Missing files below are written just as the summary holds them.
            text += root.relativeFilePath(skip.file) + QStringLiteral(": ") + skip.reason +
                    QLatin1Char('\n');
        }
    }
    if (!summary.missing.isEmpty()) {
        text += QStringLiteral("\nMissing files:\n");
        for (const PopulateMissing& m : summary.missing) {
            text += m.file + QLatin1Char('\n');
        }
    }
    return text;
}
