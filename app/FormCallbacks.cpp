/*
 * Serves the open record forms: it turns codes into names and photos, lets the user pick a picture
 * or folder, and writes the results to the form's controls. bindFormCallbacks is the entry point;
 * it hangs the other functions on the fields' hooks, and the hooks then find their tables again by
 * name through VORA_SERVER. State passes through the fields: _xValue_ holds the code or the
 * picture as text, _cPicture_ what the control shows, and _Cargo_ a list of the temporary file's
 * name and the picture's bytes. A lookup must put its code into _xValue_ before the photo is
 * fetched, because the photo is found by that value.
 */
#include "app/FormCallbacks.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <memory>

#include "app/CatalogueCallbacks.h"
#include "browse/BrowseWindow.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "platform/Dialogs.h"
#include "support/Messages.h"
#include "platform/Pictures.h"
#include "platform/Remembered.h"
#include "support/TemporaryFile.h"
#include "platform/Windows.h"
#include "platform/WindowGuard.h"

namespace {

const QString kPicture = QStringLiteral("Picture");
// The picture dialog opens where the last picture came from.
const QString kPictureFolder = QStringLiteral("Folders/Pictures");

// Null when there is no server, so callers have one null test for both a missing server and a
// missing table.
VORA_Table* table(const QString& name) {
    VORA* server = VORA_SERVER();
    return server ? server->Get_oTable(name) : nullptr;
}

// Each catalogue table browses in its own row colours.
int colourScheme(const QString& tableName) {
    // The position in this list decides the number: "Album" becomes "ALBUM", stands at index 2 and
    // gives scheme 3. The main window's toolbar passes the same numbers for the same tables, so a
    // change of order here has to be made there too.
    static const QStringList order = {QStringLiteral("MUSIC"), QStringLiteral("ARTIST"),
                                      QStringLiteral("ALBUM"), QStringLiteral("GENRE"),
                                      QStringLiteral("PATH")};
    return int(order.indexOf(tableName.toUpper())) + 1;  // unknown: 0, which is scheme 1
}

// The field's temporary picture file, made the first time it is needed: its
// name goes to the field's _Cargo_ (with no bytes yet) and the file's owner
// into the table's clean-up hooks, so the file is deleted when the form runs
// them and, at the latest, when they are dropped.
QString attachTemporaryPicture(VORA_Table* t, VORA_Field* field) {
    // The clean-up hook below keeps a shared reference, so the file outlives this function; the
    // field itself only knows its name. Each call makes a further file with a hook of its own.
    auto file = std::make_shared<platform::TemporaryFile>(QStringLiteral(".jpg"));
    field->_Cargo_ = ValueList{file->name(), Value()};
    t->_Cargo_.append([file] { file->remove(); });
    return file->name();
}

// Reuses the name in the first slot of the field's cargo. A missing or empty name means no file
// was attached yet, and one is made then.
QString temporaryPictureOf(VORA_Table* t, VORA_Field* field) {
    const ValueList& cargo = field->_Cargo_.toList();
    if (!cargo.isEmpty() && !cargo.first().toText().isEmpty()) {
        return cargo.first().toText();
    }
    return attachTemporaryPicture(t, field);
}

// Slot 0 is the file's name and slot 1 the bytes. A shorter list is padded first, so an empty one
// becomes two empty values before slot 1 is filled; a name already in slot 0 is kept.
void setCargoBytes(VORA_Field* field, const QByteArray& bytes) {
    ValueList& cargo = field->_Cargo_.list();
    while (cargo.size() < 2) {
        cargo.append(Value());
    }
    cargo[1] = bytes;
}

// Room kept in a statement for everything but the picture.
constexpr qint64 kStatementSlack = 64 * 1024;

// Reads a chosen picture file.  A file that is not a picture we can show, or
// that would not fit into one statement of the engine (its bytes are written
// as two hexadecimal digits each), is refused with a box saying why.
bool readPicture(const QString& fileName, QByteArray& bytes) {
    const QString title = QStringLiteral("Select an image");
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        platform::MsgExclamation(QStringLiteral("The file\n") + fileName +
                                     QStringLiteral("\ncannot be read: ") + file.errorString() +
                                     QStringLiteral("\nThe photo was not changed."),
                                 title);
        return false;
    }
    // Without a connection there is no engine limit to respect, and the largest qint64 lets
    // practically every size through.
    const VORA* server = VORA_SERVER();
    const qint64 limit = server && server->_oDbConnection_
                             ? server->_oDbConnection_->maxStatementLength()
                             : std::numeric_limits<qint64>::max();
    // Two digits a byte halve the room: a statement limit of 1048576 leaves 983040 after the
    // slack, so 491520 bytes of picture. A limit below the slack makes this negative, which
    // refuses even an empty file; the box then shows 0 as the largest size.
    const qint64 largest = (limit - kStatementSlack) / 2;
    // Tested on the file's size before reading, so an oversized file is never loaded into memory.
    if (file.size() > largest) {
        platform::MsgExclamation(
            QStringLiteral("The picture\n") + fileName + QStringLiteral("\nis too large: ") +
                QLocale::system().formattedDataSize(file.size()) +
                QStringLiteral(" (the database takes pictures up to ") +
                QLocale::system().formattedDataSize(std::max<qint64>(largest, 0)) +
                QStringLiteral(").\nThe photo was not changed."),
            title);
        return false;
    }
    // The caller's array is filled before the content is checked, so it may be used only when the
    // function returns true.
    bytes = file.readAll();
    QSize pixels;
    switch (platform::checkPicture(bytes, &pixels)) {
        case platform::PictureCheck::Shown:
            return true;
        case platform::PictureCheck::TooLarge:
            platform::MsgExclamation(
                QStringLiteral("The picture\n") + fileName +
                    QStringLiteral("\nis too large to be shown: %1 x %2 pixels (pictures up to "
                                   "%3 megapixels and %4 pixels a side are taken).")
                        .arg(pixels.width())
                        .arg(pixels.height())
                        .arg(platform::kMaxPicturePixels / 1'000'000)
                        .arg(platform::kMaxPictureSide) +
                    QStringLiteral("\nThe photo was not changed."),
                title);
            return false;
        // Leaves the switch for the general refusal below; the other two cases return on their
        // own.
        case platform::PictureCheck::NotAPicture:
            break;
    }
    platform::MsgExclamation(QStringLiteral("The file\n") + fileName +
                                 QStringLiteral("\nis not a picture that can be shown.") +
                                 QStringLiteral("\nThe photo was not changed."),
                             title);
    return false;
}

// The Music form's photo of its lookup code (Artist or Album).
void showLookupPhoto(const QString& lookupTable) {
    // For "Artist" this fills Music's field Artist_Photo from the Artist row whose Artist_Code
    // equals Music's own Artist_Code.
    IMAGE_GETBLOB(QStringLiteral("Music"), lookupTable + QStringLiteral("_Photo"), lookupTable,
                  lookupTable + QStringLiteral("_Code"));
}

}  // namespace

// The code is taken from the Music field, or from the row picked in the browse, and the name is
// then read with a query on the lookup table. The return value serves as a validation result, so
// it is false only for missing tables or fields and for a positive code without a row.
bool ACCESS_TABLE(const QString& lookupTable, const QString& keyField, const QString& nameField,
                  bool openBrowse, const QString& browseIcon) {
    VORA_Table* music = table(QStringLiteral("Music"));
    VORA_Table* lookup = table(lookupTable);
    VORA_Field* codeField = music ? music->Field(keyField) : nullptr;
    if (!music || !lookup || !codeField) {
        return false;
    }
    const QString window = music->_Form_Window;
    Value code = codeField->_xValue_;

    if (openBrowse) {
        // A browse that refuses to open (one is already open) must not pass
        // for a choice made in an earlier one.
        lookup->_Grid_lSucess = false;
        EVAL_MYWINPROCESS([&] {
            VORA_GRID(lookup, {.orderField = nameField,
                               .colourScheme = colourScheme(lookupTable),
                               .picture = browseIcon,
                               .selectMode = true});
        });
        // The browse hands its choice back through the lookup table's own fields, so the chosen
        // code is read from there.
        const VORA_Field* chosen = lookup->Field(keyField);
        if (lookup->_Grid_lSucess && chosen) {
            // Field, local copy and control all get the new code. The query below uses the local
            // copy, while the photo lookup that may follow reads the field.
            codeField->_xValue_ = chosen->_xValue_;
            code = chosen->_xValue_;
            platform::setProperty(window, keyField, QStringLiteral("Value"), code);
        }
    }

    bool found = true;
    QString name;
    const Value number = SQL2VALUE(code, QStringLiteral("N"));
    // A code of 0 or less runs no query: found stays true and the name stays empty.
    if (number.toDouble() > 0) {
        const Value rows = lookup->Select(
            nameField, keyField + QStringLiteral(" = ") + C2SQL(number, QStringLiteral("N")));
        found = rows.isList() && !rows.toList().isEmpty();
        if (found) {
            const ValueList& row = rows.toList().first().toList();
            name = row.isEmpty() ? QString() : row.first().toText();
        }
    }
    // Written in every case, so a code without a row clears the name of the record shown before.
    platform::setProperty(window, nameField, QStringLiteral("Value"), name);
    return found;
}

// The lookup has to run first: with the browse open it may change Artist_Code, and the photo is
// fetched by the value that field holds afterwards.
bool ACCESS_ARTIST(bool openBrowse) {
    const bool found =
        ACCESS_TABLE(QStringLiteral("Artist"), QStringLiteral("Artist_Code"),
                     QStringLiteral("Artist_Name"), openBrowse, QStringLiteral("Menu_Artists"));
    // Also for a code whose row is gone: the photo goes with the name.
    showLookupPhoto(QStringLiteral("Artist"));
    return found;
}

// Same order as for the artist: the code is settled first, then Album_Photo follows it.
bool ACCESS_ALBUM(bool openBrowse) {
    const bool found =
        ACCESS_TABLE(QStringLiteral("Album"), QStringLiteral("Album_Code"),
                     QStringLiteral("Album_Name"), openBrowse, QStringLiteral("Menu_Albums"));
    // Also for a code whose row is gone: the photo goes with the name.
    showLookupPhoto(QStringLiteral("Album"));
    return found;
}

// No photo goes with a genre, so the lookup's result is passed straight on.
bool ACCESS_GENRE(bool openBrowse) {
    return ACCESS_TABLE(QStringLiteral("Genre"), QStringLiteral("Genre_Code"),
                        QStringLiteral("Genre_Name"), openBrowse, QStringLiteral("Menu_Genres"));
}

// Like the genre, a name only and no photo.
bool ACCESS_PATH(bool openBrowse) {
    return ACCESS_TABLE(QStringLiteral("Path"), QStringLiteral("Path_Code"),
                        QStringLiteral("Path_Name"), openBrowse, QStringLiteral("Menu_Paths"));
}

// Works in two ways: without a lookup table it shows the value the field already holds, and with
// one it first replaces that value by the partner row's picture.
void IMAGE_GETBLOB(const QString& tableName, const QString& pictureField,
                   const QString& lookupTable, const QString& keyField) {
    VORA_Table* t = table(tableName);
    VORA_Field* field = t ? t->Field(pictureField) : nullptr;
    if (!field) {
        return;
    }
    if (!lookupTable.isEmpty() && !keyField.isEmpty()) {
        // The photo is the partner row's or none: a code without a row (0,
        // or a row that is gone) must not go on showing the photo of the
        // record looked up before.
        Value photo;
        VORA_Table* lookup = table(lookupTable);
        const VORA_Field* key = t->Field(keyField);
        if (lookup && key) {
            // The picture column is asked for under the field's own name, so the lookup table must
            // have a column of the same name, such as Artist_Photo in both Music and Artist.
            const Value rows =
                lookup->Select(field->_cName_, keyField + QLatin1Char('=') + C2SQL(key->_xValue_));
            if (rows.isList() && !rows.toList().isEmpty() &&
                !rows.toList().first().toList().isEmpty()) {
                photo = rows.toList().first().toList().first();
            }
        }
        field->_xValue_ = photo;
    }
    // A new file is attached even when there is no photo. That resets the cargo, so bytes of an
    // earlier photo do not linger, and leaves a name ready for IMAGE_GETFILE to reuse.
    const QString fileName = attachTemporaryPicture(t, field);
    if (field->_xValue_.isEmpty()) {
        field->_cPicture_ = QStringLiteral("Form_NoPhoto");
    } else {
        // Undoes pictureToText, which IMAGE_GETFILE uses to store the bytes in the field as text.
        const QByteArray bytes = pictureFromText(field->_xValue_.toText());
        field->_cPicture_ = fileName;
        setCargoBytes(field, bytes);
        platform::TemporaryFile::overwrite(fileName, bytes);
    }
    // Comes last because the control is given a file name: the file must hold the bytes by then.
    platform::setProperty(t->_Form_Window, field->_cName_, kPicture, field->_cPicture_);
}

// Nothing on the field changes until the chosen file has been read and accepted, so a cancelled or
// refused choice leaves the old photo whole.
void IMAGE_GETFILE(const QString& tableName, const QString& pictureField) {
    VORA_Table* t = table(tableName);
    VORA_Field* field = t ? t->Field(pictureField) : nullptr;
    if (!field) {
        return;
    }
    const QString chosen =
        platform::openFileDialog(QStringLiteral("Select an image"),
                                 {platform::allPicturesFilter(),
                                  {QStringLiteral("JPG"), QStringLiteral("*.jpg")},
                                  {QStringLiteral("BMP"), QStringLiteral("*.bmp")},
                                  {QStringLiteral("PNG"), QStringLiteral("*.png")}},
                                 platform::recallText(kPictureFolder));
    if (chosen.isEmpty()) {
        return;
    }
    // Remembered before the picture is checked, so the dialog returns to this folder even after a
    // refusal.
    platform::rememberText(kPictureFolder, QFileInfo(chosen).absolutePath());
    QByteArray bytes;
    if (!readPicture(chosen, bytes)) {
        return;  // said why; the photo on the form stays
    }
    const QString fileName = temporaryPictureOf(t, field);
    field->_cPicture_ = fileName;
    setCargoBytes(field, bytes);
    // The field's value, the cargo bytes and the file all get the same picture; a change to one
    // has to reach the other two.
    field->_xValue_ = pictureToText(bytes);
    platform::TemporaryFile::overwrite(fileName, bytes);
    platform::setProperty(t->_Form_Window, field->_cName_, kPicture, field->_cPicture_);
}

bool GET_PATHFOLDER() {
    VORA_Table* path = table(QStringLiteral("Path"));
    if (!path) {
        return false;
    }
    const QString window = path->_Form_Window;
    const QString control = QStringLiteral("Path_Name");
    // Read from the control, not the field, so a path the user has typed is what the dialog starts
    // from.
    const QString current =
        platform::getProperty(window, control, QStringLiteral("Value")).toText();
    QString folder = current;
    EVAL_MYWINPROCESS([&] { GET_DIRPATH(folder); });
    // An empty folder means the dialog was cancelled. The same folder counts as no change, and in
    // both cases the control is left alone.
    if (folder.isEmpty() || folder == current) {
        return false;
    }
    platform::setProperty(window, control, QStringLiteral("Value"), folder);
    return true;
}

// The argument is both the starting folder and the result. "/music" is offered as "/music/", while
// an empty text stays empty and gets no separator.
void GET_DIRPATH(QString& folder) {
    QString start = folder;
    // The dialog preselects the folder itself, not its parent, only with a
    // separator at the end.
    if (!start.isEmpty() && !start.endsWith(QLatin1Char('/')) &&
        !start.endsWith(QLatin1Char('\\'))) {
        start += QLatin1Char('/');
    }
    folder = platform::folderDialog(QStringLiteral("Directory of Musics"), start);
}

void bindFormCallbacks(VORA* server) {
    // Null for a missing server, table or field, so each binding below is simply skipped when its
    // field is not declared.
    auto field = [server](const QString& tableName, const QString& fieldName) -> VORA_Field* {
        VORA_Table* t = server ? server->Get_oTable(tableName) : nullptr;
        return t ? t->Field(fieldName) : nullptr;
    };
    const QString music = QStringLiteral("Music");
    for (const QString& tableName : {QStringLiteral("Artist"), QStringLiteral("Album")}) {
        const QString photo = tableName + QStringLiteral("_Photo");
        if (VORA_Field* f = field(tableName, photo)) {
            // The hooks run after this loop has ended, so they capture the names by value.
            f->_bOninit_.setHook(
                [tableName, photo](VORA_Field*) { IMAGE_GETBLOB(tableName, photo); });
            f->_bMyControl_.setHook([tableName, photo](const QString&, int, VORA_Field*) {
                IMAGE_GETFILE(tableName, photo);
            });
        }
    }
    using Access = bool (*)(bool);
    // A plain function pointer carries no default argument, which is why each call below passes
    // openBrowse explicitly.
    const std::pair<const char*, Access> lookups[] = {{"Artist", ACCESS_ARTIST},
                                                      {"Genre", ACCESS_GENRE},
                                                      {"Album", ACCESS_ALBUM},
                                                      {"Path", ACCESS_PATH}};
    for (const auto& [name, access] : lookups) {
        // For "Artist" this gives the field Artist_Code, and below it the button Get_Artist_Code.
        const QString code = QLatin1String(name) + QStringLiteral("_Code");
        // A ready validation: a code of 0 (none chosen) passes.
        if (VORA_Field* f = field(music, code)) {
            // Validation, initialisation and change all run the lookup without a browse; only the
            // button's hook passes true and opens one.
            f->_bValid_ = [access](const Value&) { return access(false); };
            f->_bOninit_.setHook([access](VORA_Field*) { access(false); });
            f->_bOnChange_ = [access] { access(false); };
        }
        if (VORA_Field* f = field(music, QStringLiteral("Get_") + code)) {
            f->_bMyControl_.setHook([access](const QString&, int, VORA_Field*) { access(true); });
        }
    }
    // The result of GET_PATHFOLDER is not needed here, since it has already written the new folder
    // to the control.
    if (VORA_Field* f = field(QStringLiteral("Path"), QStringLiteral("Get_Path_Folder"))) {
        f->_bMyControl_.setHook([](const QString&, int, VORA_Field*) { GET_PATHFOLDER(); });
    }
}
