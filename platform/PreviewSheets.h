#pragma once

// The sheets a preview keeps of a job: the first ones as they come, and the
// last one, whatever the job's length.  A preview keeps a picture of every
// sheet it is given, so a listing of a million rows would hold twenty
// thousand of them; through this device it holds at most `firstSheets` + 1,
// and the sheets in between are counted, not drawn.  The last sheet is held
// as its drawing calls (one sheet at a time) until the job ends, since a
// sheet is known to be the last only then.

#include <QColor>
#include <QList>
#include <QString>

#include <vector>

#include "platform/PrintDevice.h"

namespace platform {

class PreviewSheets final : public PrintDevice {
public:
    // Passes on to `device` the first `firstSheets` sheets (at least one)
    // and the last.
    PreviewSheets(PrintDevice& device, int firstSheets);

    bool startDoc(const QString& documentName = kDefaultDocumentName) override;
    bool startPage() override;
    bool endPage() override;
    bool endDoc() override;
    void abortDoc() override;

    void text(double row, double column, const QString& fontName, double size, const QString& text,
              bool bold) override;
    void image(const QString& pictureName, double row, double column, double height, double width,
               bool stretch, bool transparent) override;
    void line(double row1, double column1, double row2, double column2, double penWidth) override;
    void rectangle(double top, double left, double bottom, double right, double penWidth,
                   const QColor& colour, bool filled) override;

    // The sheets of the job so far.
    qint64 sheets() const { return sheets_; }
    // The numbers (from 1) of the sheets passed on, in order: every one when
    // the job has no more than firstSheets + 1, else the first ones and the
    // last.
    QList<qint64> shownSheets() const;

private:
    // One drawing call of the sheet held back, as it was made.
    struct Call {
        enum Kind { Text, Image, Line, Rectangle } kind;
        double a = 0, b = 0, c = 0, d = 0, e = 0;
        QString name{};  // the font, or the picture
        QString text{};
        bool flag = false;   // bold; stretch; filled
        bool other = false;  // transparent
        QColor colour{};
    };
    bool holding() const { return sheets_ > first_; }
    void replay(const Call& call);

    PrintDevice& device_;
    qint64 first_;
    qint64 sheets_ = 0;
    std::vector<Call> held_;  // the latest sheet past the first ones
};

}  // namespace platform
