/*
 * Forwards a print job to another device while thinning it out: drawing for the first sheets goes
 * straight through, and drawing for later sheets is recorded in a list instead. Each new sheet
 * past the limit discards the recording of the one before, so at the end of the job the list holds
 * the last sheet, which is then replayed as a real page. The sheet counter alone chooses between
 * the two paths, so startPage must come before a sheet's drawing calls.
 */
#include "platform/PreviewSheets.h"

#include <algorithm>

namespace platform {

PreviewSheets::PreviewSheets(PrintDevice& device, int firstSheets)
    : device_(device), first_(std::max(1, firstSheets)) {}

bool PreviewSheets::startDoc(const QString& documentName) {
    sheets_ = 0;
    held_.clear();
    return device_.startDoc(documentName);
}

bool PreviewSheets::startPage() {
    // The count goes up first, because holding() compares the new number with the limit: with a
    // limit of 2, sheets 1 and 2 go to the device and sheet 3 is the first one held.
    ++sheets_;
    if (!holding()) {
        return device_.startPage();
    }
    // The sheet held before is not the last: it is let go undrawn.
    held_.clear();
    return true;
}

bool PreviewSheets::endPage() {
    // A held sheet has no page open on the device, so there is nothing to end here; endDoc opens
    // and closes that page.
    return holding() || device_.endPage();
}

bool PreviewSheets::endDoc() {
    if (holding()) {
        // With a limit of 2 and five sheets, the device gets sheet 5 here as its third page. If
        // that page cannot be opened or closed, the whole job is dropped rather than finished
        // without its last sheet.
        if (!device_.startPage()) {
            abortDoc();
            return false;
        }
        for (const Call& call : held_) {
            replay(call);
        }
        held_.clear();
        if (!device_.endPage()) {
            abortDoc();
            return false;
        }
    }
    // The sheet count is kept after the job, since sheets() and shownSheets() are still read then.
    return device_.endDoc();
}

void PreviewSheets::abortDoc() {
    held_.clear();
    device_.abortDoc();
}

void PreviewSheets::text(double row, double column, const QString& fontName, double size,
                         const QString& text, bool bold) {
    if (!holding()) {
        device_.text(row, column, fontName, size, text, bold);
        return;
    }
    held_.push_back({.kind = Call::Text,
                     .a = row,
                     .b = column,
                     .c = size,
                     .name = fontName,
                     .text = text,
                     .flag = bold});
}

void PreviewSheets::image(const QString& pictureName, double row, double column, double height,
                          double width, bool stretch, bool transparent) {
    if (!holding()) {
        device_.image(pictureName, row, column, height, width, stretch, transparent);
        return;
    }
    held_.push_back({.kind = Call::Image,
                     .a = row,
                     .b = column,
                     .c = height,
                     .d = width,
                     .name = pictureName,
                     .flag = stretch,
                     .other = transparent});
}

void PreviewSheets::line(double row1, double column1, double row2, double column2,
                         double penWidth) {
    if (!holding()) {
        device_.line(row1, column1, row2, column2, penWidth);
        return;
    }
    held_.push_back(
        {.kind = Call::Line, .a = row1, .b = column1, .c = row2, .d = column2, .e = penWidth});
}

void PreviewSheets::rectangle(double top, double left, double bottom, double right, double penWidth,
                              const QColor& colour, bool filled) {
    if (!holding()) {
        device_.rectangle(top, left, bottom, right, penWidth, colour, filled);
        return;
    }
    held_.push_back({.kind = Call::Rectangle,
                     .a = top,
                     .b = left,
                     .c = bottom,
                     .d = right,
                     .e = penWidth,
                     .flag = filled,
                     .colour = colour});
}

void PreviewSheets::replay(const Call& call) {
    // The lettered fields change meaning with the kind and must be read as the drawing method
    // stored them: c is the font size of a text, the height of an image and the second row of a
    // line.
    switch (call.kind) {
        case Call::Text:
            device_.text(call.a, call.b, call.name, call.c, call.text, call.flag);
            break;
        case Call::Image:
            device_.image(call.name, call.a, call.b, call.c, call.d, call.flag, call.other);
            break;
        case Call::Line:
            device_.line(call.a, call.b, call.c, call.d, call.e);
            break;
        case Call::Rectangle:
            device_.rectangle(call.a, call.b, call.c, call.d, call.e, call.colour, call.flag);
            break;
    }
}

QList<qint64> PreviewSheets::shownSheets() const {
    QList<qint64> shown;
    // With a limit of 2, five sheets give 1, 2, 5 and three give 1, 2, 3. The last number is added
    // only when it lies past the limit, so none is listed twice.
    for (qint64 sheet = 1; sheet <= std::min(sheets_, first_); ++sheet) {
        shown.append(sheet);
    }
    if (holding()) {
        shown.append(sheets_);
    }
    return shown;
}

}  // namespace platform
