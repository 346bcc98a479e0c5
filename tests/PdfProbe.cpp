/*
 * Runs poppler's command-line tools on a PDF and turns their output into maps, words, text or an
 * image. All of it goes through run(), which waits for the tool and hands back its standard
 * output; a failed run yields no bytes, which the parsers turn into empty results.
 */
#include "tests/PdfProbe.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace pdfprobe {
namespace {

// The tool's standard output; empty with the reason when it failed.
QByteArray run(const QString& program, const QStringList& arguments, QString* error) {
    // Waits up to a minute. A missing program, a crash and a non-zero exit code all count as
    // failure; the reason is written only then, so a caller's old text survives a success.
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        if (error) {
            *error = QStringLiteral("%1 failed (install poppler-utils): %2 %3")
                         .arg(program, tool.errorString(),
                              QString::fromLocal8Bit(tool.readAllStandardError()));
        }
        return {};
    }
    return tool.readAllStandardOutput();
}

QString unescaped(QString text) {
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // The ampersand goes last: "&amp;lt;" stands for the text "&lt;", and undoing "&amp;" first
    // would turn it into "<".
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

}  // namespace

QMap<QString, QString> info(const QString& file, QString* error) {
    QMap<QString, QString> values;
    const QString text = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {file}, error));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Splits at the first colon only, so a value may hold colons itself, such as a time of
        // 10:15. Lines without a key before the colon are dropped.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0) {
            values.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        }
    }
    return values;
}

QList<Word> words(const QString& file, QString* error) {
    const QString html = QString::fromUtf8(run(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")}, error));
    // One pattern matches page starts and words alike, so the matches arrive in document order and
    // the page number is simply the count of page tags so far. A word tag with xMin 72, yMin 90.5,
    // xMax 101.2, yMax 104.3 and text R&amp;D after the first page tag becomes page 1, "R&D" with
    // that box.
    static const QRegularExpression item(
        QStringLiteral("<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" "
                       "xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    QList<Word> found;
    int page = 0;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        found.append({page, unescaped(match.captured(5)), match.captured(1).toDouble(),
                      match.captured(2).toDouble(), match.captured(3).toDouble(),
                      match.captured(4).toDouble()});
    }
    return found;
}

QString fonts(const QString& file, QString* error) {
    return QString::fromUtf8(run(QStringLiteral("pdffonts"), {file}, error));
}

QImage page(const QString& file, int page, double dotsPerInch, QString* error) {
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    const QString number = QString::number(page);
    // With -singlefile the tool adds only ".png" to the stem, no page number, so the name is known
    // beforehand. The image is loaded before the temporary folder is deleted on return; if the
    // tool failed there is no file and the image is null.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
         QString::number(dotsPerInch), QStringLiteral("-f"), number, QStringLiteral("-l"), number,
         file, stem},
        error);
    return QImage(stem + QStringLiteral(".png"));
}

}  // namespace pdfprobe
