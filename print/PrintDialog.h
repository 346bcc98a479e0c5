#pragma once

// The print dialog "Win_Print" and the report run it starts.  One dialog at
// a time (it is modal); the print context it works on lives while it is open.

#include <QString>

#include <optional>

class VORA_Table;

// Opens the dialog for the table (an object, or the name of a registered
// table) and returns when it has closed.  Condition and order go unchanged
// to the run.  Width and height: the caller's screen size, or null for the
// size of the window the call comes from; both bounded to the desktop and
// 1024 x 768.
void VORA_PRINT(const QString& tableName, const QString& condition, const QString& order,
                std::optional<int> width, std::optional<int> height, const QString& picture);
void VORA_PRINT(VORA_Table* table, const QString& condition, const QString& order,
                std::optional<int> width, std::optional<int> height, const QString& picture);

// Handlers of the dialog; each ends with CALCULATECOLUMNS.
void ADDFIELD();
void DELETEFIELD();
void ADDALLFIELDS();
void CHANGEORIENTATION();
void CHANGEFONTSIZE();
// Recomputes the layout from the dialog's controls, writes the two column
// counts, enables or disables "Btn_Printing", warns on overflow.
void CALCULATECOLUMNS();
// The run: reads the dialog, queries, prints on the chosen printer, closes
// the dialog.  On "PDF file" a save dialog names the file first; cancelled,
// the print dialog stays as it was.
void STARTSPRINTING(VORA_Table* table, const QString& condition, const QString& order);
// The listing as it would print, page by page, in a preview over the dialog
// (a long one by its first sheets and its last, see platform/PrintPreview.h);
// the dialog stays open.
void PREVIEWPRINTING(VORA_Table* table, const QString& condition, const QString& order);

// The destination beside the system's printers that writes a PDF file.
inline const QString kPdfFileDestination = QStringLiteral("PDF file");
