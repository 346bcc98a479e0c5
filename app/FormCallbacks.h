#pragma once

// The catalogue's callbacks that work on an open record form: the lookups of
// the Music form, the photos of the Artist and Album forms, and the folder
// choice of the Path form.  They address the form's controls by the table's
// form window (_Form_Window) and the field's name, so they run only while
// that form is open; with no form open their control writes are ignored.

#include <QString>

class VORA;

// Looks up the Music form's code for the lookup table (after letting the
// user choose it in the lookup's browse, when openBrowse) and shows the
// matching name.  True when the code is 0 or names an existing row.
bool ACCESS_TABLE(const QString& lookupTable, const QString& keyField, const QString& nameField,
                  bool openBrowse, const QString& browseIcon);
bool ACCESS_ARTIST(bool openBrowse = false);
bool ACCESS_ALBUM(bool openBrowse = false);
bool ACCESS_GENRE(bool openBrowse = false);
bool ACCESS_PATH(bool openBrowse = false);

// Shows the picture field's stored picture on the form through a private
// temporary file that the form's clean-up deletes.  With a lookup table and
// its key field, the picture is first taken from the lookup row whose key is
// the table's own value of that field.
void IMAGE_GETBLOB(const QString& tableName, const QString& pictureField,
                   const QString& lookupTable = QString(), const QString& keyField = QString());
// Lets the user choose a picture file for the field ("Select an image").
void IMAGE_GETFILE(const QString& tableName, const QString& pictureField);

// Lets the user choose the Path form's folder; true when it changed.
bool GET_PATHFOLDER();
// Replaces the folder with the user's choice, or with "" when cancelled.
void GET_DIRPATH(QString& folder);

// Gives the catalogue's form fields these callbacks as their hooks (photos,
// lookups with their buttons, the folder button).
void bindFormCallbacks(VORA* server);
