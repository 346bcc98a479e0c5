#pragma once

// Reading a PDF back with poppler's tools (Debian package poppler-utils):
// what a printed job says about itself, where its words are, which fonts it
// embeds, and its pages as pictures.  Each function leaves the reason in
// `error` when the tool is missing or fails, and returns an empty result.

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

namespace pdfprobe {

// pdfinfo's "Key: value" lines ("Pages", "Page size", "Title", ...).
QMap<QString, QString> info(const QString& file, QString* error);

// One word as pdftotext -bbox places it: points from the page's top-left
// corner, the box from the font's ascent to its descent.
struct Word {
    int page = 0;  // from 1
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
QList<Word> words(const QString& file, QString* error);

// pdffonts' listing: one line per font, its name first.
QString fonts(const QString& file, QString* error);

// The page (from 1) drawn at the resolution, in dots per inch.
QImage page(const QString& file, int page, double dotsPerInch, QString* error);

// Millimetres to the points PDF tools speak in.
constexpr double points(double millimetres) {
    return millimetres * 72.0 / 25.4;
}

}  // namespace pdfprobe
