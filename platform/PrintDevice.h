#pragma once

// The print layer: the installed printers, and a drawing device for one A4
// job on a named printer (or, for tests and "print to file", a PDF file).
// Every position and size is in millimetres from the sheet's top-left
// corner; text is anchored at its top-left corner, drawn in black on a
// transparent background.  A device that cannot be opened is never made, and
// a job that cannot start or finish says so: a listing is never reported as
// printed when it was not.

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;

namespace platform {

// The installed printers (local queues and printer connections), in the
// order the system lists them.
QStringList installedPrinters();
// The default printer's name; empty when there is none.
QString defaultPrinter();

enum class PageOrientation { Portrait = 1, Landscape = 2 };

// The name a job gets when the caller gives none.
inline const QString kDefaultDocumentName = QStringLiteral("HMG Print System");

class PrintDevice {
public:
    virtual ~PrintDevice() = default;

    // A device for the named printer, A4, in the orientation, every other
    // setting at the printer's defaults.  Null when the printer is unknown or
    // cannot be opened.
    static std::unique_ptr<PrintDevice> forPrinter(const QString& printerName,
                                                   PageOrientation orientation);
    // The same drawing into a PDF file (Qt's own PDF output).
    static std::unique_ptr<PrintDevice> forPdfFile(const QString& fileName,
                                                   PageOrientation orientation);

    // The same drawing on a printer owned elsewhere (a preview's pages), set
    // up as a sheet of A4 in the orientation.  Null for no printer.
    static std::unique_ptr<PrintDevice> onPrinter(QPrinter* printer, PageOrientation orientation);

    // The job: started once, then sheets, then finished (and submitted).
    // False when the step failed; after a failed start nothing is drawn.
    virtual bool startDoc(const QString& documentName = kDefaultDocumentName) = 0;
    virtual bool startPage() = 0;
    virtual bool endPage() = 0;
    virtual bool endDoc() = 0;
    // Drops a started job without submitting it.
    virtual void abortDoc() = 0;

    // One line of text; size in points.
    virtual void text(double row, double column, const QString& fontName, double size,
                      const QString& text, bool bold) = 0;
    // A picture of the resources (by its name, as the program's pictures are
    // found) fitted into the box; without stretch it keeps its proportions,
    // anchored at the box's top-left corner.  Transparent: the picture's
    // background colour is not drawn.
    virtual void image(const QString& pictureName, double row, double column, double height,
                       double width, bool stretch, bool transparent) = 0;
    // A straight black line; pen width in millimetres.
    virtual void line(double row1, double column1, double row2, double column2,
                      double penWidth) = 0;
    // A box from (top, left) to (bottom, right) filled with the colour when
    // filled, outlined with a black hairline.
    virtual void rectangle(double top, double left, double bottom, double right, double penWidth,
                           const QColor& colour, bool filled) = 0;
};

}  // namespace platform
