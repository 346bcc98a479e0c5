/*
 * Opens the music catalogue's database and declares its schema: four lookup tables and the Music
 * table that refers to them by code. MYDATABASE() drives it all: it returns the server if one
 * exists, otherwise it registers the validation rules, opens the database, declares the tables and
 * then sets exact columns and search keys. Each table is declared in one fixed order: add the
 * table, fetch it, add its fields and indexes, create it. Small builders supply the fields the
 * tables share, and they derive column names from the table name, so the "_Code" and "_Name"
 * endings must stay consistent throughout.
 */
#include "app/Catalogue.h"

#include "app/CatalogueCallbacks.h"
#include "app/MusicFiles.h"
#include "framework/ExactColumns.h"
#include "framework/Registry.h"
#include "framework/SearchKeys.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"

namespace {

const QString kDatabaseFile = QStringLiteral("Lumbrel.SQLite");

// Codes and track numbers have no bound of their own: ten digits hold every
// INT of MariaDB, every code SQLite numbers before ten thousand million, and
// every track number TagLib reads (an unsigned 32-bit number).  A wider value
// still shows whole in its box.
const QString kWholeNumberMask = QStringLiteral("9999999999");

// A lookup row stays while music records refer to it by its code.
TableHook dependenceCheck(const QString& keyField, const QString& dependentTable) {
    // Both strings are captured by value because the hook runs long after this function has
    // returned. The key field is passed twice, as the lookup's own field and as the column in the
    // dependent table, so both tables must give the code the same name, such as Artist_Code. The
    // hook returns false, and so refuses the deletion, when at least one dependent row is found.
    return [keyField, dependentTable](VORA_Table* table) {
        return CHECK_FOR_DELETE(table, keyField, dependentTable, keyField);
    };
}

// A code is 0 (not given) or a value between the bounds.
bool zeroOrBetween(const Value& value, qint64 low, qint64 high) {
    // The value is first converted to a number, and both bounds are included. With 1877 as the low
    // bound, 0 and 1877 pass while 1876 and -1 fail.
    const qint64 n = SQL2VALUE(value, QStringLiteral("N")).toInt();
    return n == 0 || (n >= low && n <= high);
}

// The code every lookup table starts with: its key, numbered by the engine.
FieldDecl codeField(const QString& name) {
    // The name must be the table's name followed by "_Code", because the music count, the delete
    // check and the joins from Music all build on it. The engine assigns the number, so the field
    // is read-only.
    return {.name = name,
            .type = QStringLiteral("INTEGER"),
            .notNull = true,
            .autoIncrement = true,
            .primaryKey = true,
            .noShow = true,
            .header = QStringLiteral("Code"),
            .inputMask = kWholeNumberMask,
            .readOnly = true,
            .grid = true};
}

// How many music records use a row, shown in the table's browse.
FieldDecl musicCountField(const QString& table) {
    // The table name gives the key on both sides of the join. For "Artist" the key is Artist_Code,
    // and the count covers Music.Artist_Code where Artist.Artist_Code equals it, grouped by
    // artist.
    const QString key = table + QStringLiteral("_Code");
    // Virtual, so the count is not a column of the table but is worked out by the grid's query.
    // Count() of a column skips nulls, so only rows that hold a music code add to it.
    return {.name = QStringLiteral("Music_Count"),
            .type = QStringLiteral("INTEGER"),
            .isVirtual = true,
            .noShow = true,
            .header = QStringLiteral("Music Count"),
            .inputMask = QStringLiteral("999999"),
            .readOnly = true,
            .grid = true,
            .selectOnGridField = QStringLiteral("Count( Music.%1 )").arg(key),
            .selectOnGridTable = QStringLiteral("Music"),
            .selectOnGridWhere = QStringLiteral("%1.%2 == Music.%2").arg(table, key),
            .selectOnGridGroupBy = table + QLatin1Char('.') + key};
}

// An artist's or album's photo, stored with the record.
FieldDecl photoField(const QString& name, const QString& toolTip) {
    // Not virtual, unlike the photo fields in Music: the picture belongs to the Artist or Album
    // row. It is not marked notNull, so a record may go without one.
    return {.name = name,
            .type = QStringLiteral("IMAGE"),
            .pictureWidth = 120,
            .pictureHeight = 120,
            .toolTip = toolTip};
}

// A "Starts By" search ignores case; on SQLite only an index in that
// collation serves it.  Elsewhere the column's own collation already ignores
// case, so its plain index does.
void addSearchIndex(VORA* server, const QString& indexName, const QString& field) {
    // On other engines nothing is added, so callers can call this for any engine without testing
    // it themselves.
    if (server->_cMotor_ == QLatin1String("SQLITE")) {
        // Artist_Name becomes "Artist_Name COLLATE NOCASE". The index is not unique, so it only
        // speeds up searching and never rejects a name. SQLite's NOCASE folds just the 26 ASCII
        // letters, so accented capitals still differ from their small forms here.
        server->Add_Index_Table(indexName, field + QStringLiteral(" COLLATE NOCASE"), false);
    }
}

// Artist and Album: a code, a unique name, the music count and a photo.
void declarePictureTable(VORA* server, const QString& table, const QString& description,
                         const QString& photoTip, const QString& dependentTable) {
    // Every name is built from the table's: "Artist" yields Artist_Code, Artist_Name,
    // Artist_Photo, the index I_Artist_Name and the search index I_Artist_Name_Search. Renaming a
    // table therefore also means changing the Music fields that spell these names out.
    server->Add_Table(
        {.tableName = table,
         .description = description,
         .pageHeader = {table + QStringLiteral(" Registration")},
         .beforeDelete = dependenceCheck(table + QStringLiteral("_Code"), dependentTable)});
    // Returns the table added by the call just above, so it has to be fetched before another table
    // is added.
    VORA_Table* t = server->GetLast_oTable();
    t->Add_Field(codeField(table + QStringLiteral("_Code")));
    // The length of 60 is repeated by the virtual Artist_Name and Album_Name fields in Music;
    // change them together.
    t->Add_Field({.name = table + QStringLiteral("_Name"),
                  .type = QStringLiteral("CHAR"),
                  .len = 60,
                  .notNull = true,
                  .header = QStringLiteral("Name"),
                  .grid = true,
                  .lookupName = true});
    t->Add_Field(musicCountField(table));
    t->Add_Field(photoField(table + QStringLiteral("_Photo"), photoTip));
    // This index enforces that names are unique; the one added after it serves searching only.
    server->Add_Index_Table(QStringLiteral("I_") + table + QStringLiteral("_Name"),
                            table + QStringLiteral("_Name"), true);
    addSearchIndex(server, QStringLiteral("I_") + table + QStringLiteral("_Name_Search"),
                   table + QStringLiteral("_Name"));
    // Comes after all fields and indexes. Neither this call nor Add_Index_Table() names a table,
    // so the steps of two tables must not be interleaved.
    server->Create_Table();
}

// Follows the same pattern as the Artist and Album tables, but has no photo and a shorter name of
// 30 characters, which the virtual Genre_Name in Music repeats.
void declareGenre(VORA* server) {
    server->Add_Table(
        {.tableName = QStringLiteral("Genre"),
         .description = QStringLiteral("Table of Genres"),
         .pageHeader = {QStringLiteral("Genres Registration")},
         .beforeDelete = dependenceCheck(QStringLiteral("Genre_Code"), QStringLiteral("music"))});
    // The dependent table was given above as "music" in small letters; that works because the
    // delete check finds tables by name ignoring case.
    VORA_Table* t = server->GetLast_oTable();
    t->Add_Field(codeField(QStringLiteral("Genre_Code")));
    t->Add_Field({.name = QStringLiteral("Genre_Name"),
                  .type = QStringLiteral("CHAR"),
                  .len = 30,
                  .notNull = true,
                  .header = QStringLiteral("Description of Genre"),
                  .grid = true,
                  .lookupName = true});
    t->Add_Field(musicCountField(QStringLiteral("Genre")));
    server->Add_Index_Table(QStringLiteral("I_Genre_Name"), QStringLiteral("Genre_Name"), true);
    addSearchIndex(server, QStringLiteral("I_Genre_Name_Search"), QStringLiteral("Genre_Name"));
    server->Create_Table();
}

// Differs from the other lookups in that its name is a folder: the field is read-only, has a
// button beside it and is not marked lookupName. Its 150 characters are repeated by the virtual
// Path_Name in Music.
void declarePath(VORA* server) {
    server->Add_Table(
        {.tableName = QStringLiteral("Path"),
         .description = QStringLiteral("Table of Paths"),
         .pageHeader = {QStringLiteral("Path Registration")},
         .beforeDelete = dependenceCheck(QStringLiteral("Path_Code"), QStringLiteral("Music"))});
    VORA_Table* t = server->GetLast_oTable();
    t->Add_Field(codeField(QStringLiteral("Path_Code")));
    // Filled only through the folder dialog of the button beside it.
    t->Add_Field({.name = QStringLiteral("Path_Name"),
                  .type = QStringLiteral("CHAR"),
                  .len = 150,
                  .notNull = true,
                  .header = QStringLiteral("Description of Path"),
                  .readOnly = true,
                  .grid = true,
                  .sizeOnGrid = 60});
    // Virtual because a button holds no data, so the table gets no column for it.
    t->Add_Field({.name = QStringLiteral("Get_Path_Folder"),
                  .type = QStringLiteral("VIRTUALBUTTON"),
                  .isVirtual = true,
                  .picture = QStringLiteral("Btn_PathFolder"),
                  .pictureWidth = 40,
                  .pictureHeight = 40,
                  .toolTip = QStringLiteral("Search The Path Folder")});
    t->Add_Field(musicCountField(QStringLiteral("Path")));
    // Uniqueness works together with the exact comparison MYDATABASE() sets for Path_Name: the
    // same folder cannot be entered twice, while folders differing only in letter case can both be
    // kept.
    server->Add_Index_Table(QStringLiteral("I_Path_Name"), QStringLiteral("Path_Name"), true);
    addSearchIndex(server, QStringLiteral("I_Path_Name_Search"), QStringLiteral("Path_Name"));
    server->Create_Table();
}

// A picture button that opens a lookup browse.
FieldDecl lookupButton(const QString& name, const QString& toolTip) {
    // Each button is added right after the code and name fields it serves, and its name is "Get_"
    // followed by the code column, as in Get_Artist_Code.
    return {.name = name,
            .type = QStringLiteral("VIRTUALBUTTON"),
            .isVirtual = true,
            .picture = QStringLiteral("Btn_Lupa"),
            .pictureWidth = 40,
            .pictureHeight = 40,
            .toolTip = toolTip};
}

// An empty picture that keeps the photo column free on a form line.
FieldDecl photoSpacer(const QString& name) {
    // Starts a new form line and takes the same 120 width as the photos, so the fields after it
    // line up to the right of the picture. Each use needs its own field name, hence the numbered
    // Space_Photo names.
    return {.name = name,
            .type = QStringLiteral("IMAGE"),
            .isVirtual = true,
            .newLine = true,
            .pictureWidth = 120};
}

// Each lookup appears here as a stored code, a virtual name joined in for display, and a button to
// choose the row. Only the code is saved, so renaming an artist needs no change to the music rows.
// The order of the fields matters to the form, as separators, spacers and new lines apply where
// they stand.
void declareMusic(VORA* server) {
    // The 1877 must agree with the lower bound of the "Year" rule in
    // registerCataloguePredicates(), which does the actual checking.
    const QString yearTip = QStringLiteral("Enter a value between 1877 and ") +
                            QString::number(VORA_DATE().toDate().year());
    // Two page headers go with two form pages; the Comment field near the end opens the second.
    // There is no delete check because no other table refers to music rows. The hook before the
    // browse only warns about empty lookup tables and always lets it open.
    server->Add_Table(
        {.tableName = QStringLiteral("Music"),
         .description = QStringLiteral("Table of Musics"),
         .pageHeader = {QStringLiteral("Music on my computer"), QStringLiteral("Comments")},
         .beforeGrid = MUSIC_BEFOREGRID});
    VORA_Table* t = server->GetLast_oTable();
    t->Add_Field({.name = QStringLiteral("Separator_1"),
                  .type = QStringLiteral("SEPARATOR"),
                  .header = QStringLiteral("Information about the Music")});
    // Has the same settings as codeField() and differs only in its header, so a change to how
    // codes behave belongs in both places.
    t->Add_Field({.name = QStringLiteral("Music_Code"),
                  .type = QStringLiteral("INTEGER"),
                  .notNull = true,
                  .autoIncrement = true,
                  .primaryKey = true,
                  .noShow = true,
                  .header = QStringLiteral("Music Code"),
                  .inputMask = kWholeNumberMask,
                  .readOnly = true,
                  .grid = true});
    // Virtual: the picture is stored in the Artist table under this same name, and Music keeps no
    // copy of it.
    t->Add_Field({.name = QStringLiteral("Artist_Photo"),
                  .type = QStringLiteral("IMAGE"),
                  .isVirtual = true,
                  .pictureWidth = 120,
                  .pictureHeight = 120,
                  .toolTip = QStringLiteral("Artist Photo")});
    t->Add_Field({.name = QStringLiteral("Music_Title"),
                  .type = QStringLiteral("CHAR"),
                  .len = 60,
                  .notNull = true,
                  .header = QStringLiteral("Music Title"),
                  .grid = true});
    t->Add_Field(photoSpacer(QStringLiteral("Space_Photo_1")));
    // Stored and required, so a song cannot be saved without an artist. It is read-only because
    // the code comes from choosing a row in the lookup, not from typing.
    t->Add_Field({.name = QStringLiteral("Artist_Code"),
                  .type = QStringLiteral("INTEGER"),
                  .notNull = true,
                  .header = QStringLiteral("Artist Code"),
                  .inputMask = kWholeNumberMask,
                  .readOnly = true});
    // Shown in place of the bare code. The three select settings tell the grid which table to join
    // and on what condition; the name itself is not a column of Music.
    t->Add_Field({.name = QStringLiteral("Artist_Name"),
                  .type = QStringLiteral("CHAR"),
                  .len = 60,
                  .isVirtual = true,
                  .notNull = true,
                  .header = QStringLiteral("Artist"),
                  .readOnly = true,
                  .grid = true,
                  .sizeOnGrid = 40,
                  .selectOnGridField = QStringLiteral("Artist_Name"),
                  .selectOnGridTable = QStringLiteral("Artist"),
                  .selectOnGridWhere = QStringLiteral("Music.Artist_Code == Artist.Artist_Code")});
    t->Add_Field(lookupButton(QStringLiteral("Get_Artist_Code"),
                              QStringLiteral("Search in the Table of Artists")));
    t->Add_Field(photoSpacer(QStringLiteral("Space_Photo_2")));
    // The column holds a number, not the text, so inserting or reordering items would change the
    // meaning of ratings already saved. New entries are best added at the end.
    t->Add_Field({.name = QStringLiteral("My_Rating"),
                  .type = QStringLiteral("INTEGER"),
                  .notNull = true,
                  .defaultValue = 1,
                  .header = QStringLiteral("My Rating"),
                  .entryCtrl = QStringLiteral("COMBOBOX"),
                  .items = {QStringLiteral("Not Evaluated"), QStringLiteral("Excellent"),
                            QStringLiteral("Very good"), QStringLiteral("Cool"),
                            QStringLiteral("Audible"), QStringLiteral("Trash")},
                  .grid = true});
    t->Add_Field({.name = QStringLiteral("Genre_Code"),
                  .type = QStringLiteral("INTEGER"),
                  .notNull = true,
                  .header = QStringLiteral("Genre Code"),
                  .inputMask = kWholeNumberMask,
                  .readOnly = true});
    t->Add_Field({.name = QStringLiteral("Genre_Name"),
                  .type = QStringLiteral("CHAR"),
                  .len = 30,
                  .isVirtual = true,
                  .notNull = true,
                  .header = QStringLiteral("Genre"),
                  .readOnly = true,
                  .grid = true,
                  .sizeOnGrid = 20,
                  .selectOnGridField = QStringLiteral("Genre_Name"),
                  .selectOnGridTable = QStringLiteral("Genre"),
                  .selectOnGridWhere = QStringLiteral("Music.Genre_Code = Genre.Genre_Code")});
    t->Add_Field(
        lookupButton(QStringLiteral("Get_Genre_Code"), QStringLiteral("Search The Genres Table")));
    t->Add_Field({.name = QStringLiteral("Separator_2"),
                  .type = QStringLiteral("SEPARATOR"),
                  .header = QStringLiteral("Information about the Album")});
    // Begins a new line under the album separator, and the spacers that follow keep its column
    // free. As with the artist, the picture itself is stored in the Album table.
    t->Add_Field({.name = QStringLiteral("Album_Photo"),
                  .type = QStringLiteral("IMAGE"),
                  .isVirtual = true,
                  .newLine = true,
                  .pictureWidth = 120,
                  .pictureHeight = 120,
                  .toolTip = QStringLiteral("Album Photo")});
    t->Add_Field({.name = QStringLiteral("Album_Code"),
                  .type = QStringLiteral("INTEGER"),
                  .notNull = true,
                  .header = QStringLiteral("Album Code"),
                  .inputMask = kWholeNumberMask,
                  .readOnly = true});
    t->Add_Field({.name = QStringLiteral("Album_Name"),
                  .type = QStringLiteral("CHAR"),
                  .len = 60,
                  .isVirtual = true,
                  .notNull = true,
                  .header = QStringLiteral("Album"),
                  .readOnly = true,
                  .grid = true,
                  .sizeOnGrid = 30,
                  .selectOnGridField = QStringLiteral("Album_Name"),
                  .selectOnGridTable = QStringLiteral("Album"),
                  .selectOnGridWhere = QStringLiteral("Music.Album_Code == Album.Album_Code")});
    t->Add_Field(lookupButton(QStringLiteral("Get_Album_Code"),
                              QStringLiteral("Search in the Table of Albums")));
    // Optional, unlike the codes around it: a song need not belong to a numbered track. The
    // ten-digit mask covers 4294967295, the largest unsigned 32-bit number.
    t->Add_Field({.name = QStringLiteral("Album_Track"),
                  .type = QStringLiteral("INTEGER"),
                  .header = QStringLiteral("Track"),
                  .inputMask = kWholeNumberMask,
                  .grid = true});
    t->Add_Field(photoSpacer(QStringLiteral("Space_Photo_3")));
    // "Year" in valid is the name of a registered rule, not of this column, and must match the
    // registration exactly. The rule also accepts 0, so a song of unknown year can be saved.
    t->Add_Field({.name = QStringLiteral("Year"),
                  .type = QStringLiteral("INTEGER"),
                  .header = QStringLiteral("(Year)"),
                  .inputMask = QStringLiteral("9999"),
                  .valid = "Year",
                  .grid = true,
                  .toolTip = yearTip});
    // The five-digit mask and the rule share the same upper limit, 99999; raising one without the
    // other would leave the lower limit in force.
    t->Add_Field({.name = QStringLiteral("Bitrate"),
                  .type = QStringLiteral("INTEGER"),
                  .header = QStringLiteral("Bitrate (kbps)"),
                  .inputMask = QStringLiteral("99999"),
                  .valid = "Bitrate",
                  .grid = true,
                  .toolTip = QStringLiteral("Enter a value between 1 and 99999")});
    // The list comes from musicFileTypes() rather than being written out here, so that function's
    // order decides which number stands for which type in saved rows.
    t->Add_Field({.name = QStringLiteral("FileType"),
                  .type = QStringLiteral("INTEGER"),
                  .notNull = true,
                  .defaultValue = 1,
                  .header = QStringLiteral("File Type"),
                  .entryCtrl = QStringLiteral("COMBOBOX"),
                  .items = musicFileTypes(),
                  .grid = true});
    t->Add_Field({.name = QStringLiteral("Stereo"),
                  .type = QStringLiteral("BOOL"),
                  .defaultValue = true,
                  .header = QStringLiteral("Stereo"),
                  .items = {QStringLiteral("Yes"), QStringLiteral("No")},
                  .grid = true});
    t->Add_Field(
        {.name = QStringLiteral("Quality"),
         .type = QStringLiteral("INTEGER"),
         .notNull = true,
         .defaultValue = 1,
         .header = QStringLiteral("Quality"),
         .entryCtrl = QStringLiteral("COMBOBOX"),
         .items = {QStringLiteral(""), QStringLiteral("Studio"), QStringLiteral("Acoustic"),
                   QStringLiteral("Live"), QStringLiteral("From Radio"), QStringLiteral("Amateur")},
         .grid = true});
    t->Add_Field(photoSpacer(QStringLiteral("Space_Photo_4")));
    t->Add_Field({.name = QStringLiteral("Composer"),
                  .type = QStringLiteral("CHAR"),
                  .len = 60,
                  .header = QStringLiteral("Composer Name"),
                  .grid = true});
    t->Add_Field({.name = QStringLiteral("Separator_3"),
                  .type = QStringLiteral("SEPARATOR"),
                  .header = QStringLiteral("Information about the File")});
    // Together with Filename this locates the song's file: the folder is kept once in Path, and
    // each song refers to it by code.
    t->Add_Field({.name = QStringLiteral("Path_Code"),
                  .type = QStringLiteral("INTEGER"),
                  .notNull = true,
                  .header = QStringLiteral("Path Code"),
                  .inputMask = kWholeNumberMask,
                  .readOnly = true});
    t->Add_Field({.name = QStringLiteral("Path_Name"),
                  .type = QStringLiteral("CHAR"),
                  .len = 150,
                  .isVirtual = true,
                  .notNull = true,
                  .header = QStringLiteral("Path"),
                  .readOnly = true,
                  .grid = true,
                  .sizeOnGrid = 60,
                  .selectOnGridField = QStringLiteral("Path_Name"),
                  .selectOnGridTable = QStringLiteral("Path"),
                  .selectOnGridWhere = QStringLiteral("Music.Path_Code == Path.Path_Code")});
    t->Add_Field(
        lookupButton(QStringLiteral("Get_Path_Code"), QStringLiteral("Search The Paths Table")));
    // The grid width given here is not used: the field is not on the grid.
    t->Add_Field({.name = QStringLiteral("Filename"),
                  .type = QStringLiteral("CHAR"),
                  .len = 100,
                  .notNull = true,
                  .header = QStringLiteral("Filename"),
                  .newLine = true,
                  .sizeOnGrid = 60});
    // The default is a function, not a value, so the date is taken when the default is needed
    // rather than when the table is declared.
    t->Add_Field({.name = QStringLiteral("Date_Registration"),
                  .type = QStringLiteral("DATE"),
                  .notNull = true,
                  .defaultValue = [] { return VORA_DATE(); },
                  .header = QStringLiteral("Date of Registration"),
                  .newLine = true,
                  .showNone = true});
    // Opens the second page, titled "Comments" in the table's page headers, so it has to stay
    // after all the fields of the first page.
    t->Add_Field({.name = QStringLiteral("Comment"),
                  .type = QStringLiteral("TEXT"),
                  .header = QStringLiteral("Comment"),
                  .newPage = true});
    // Despite its name, this index covers the folder code and the file name, not the title. It
    // lets the same file name occur in two folders but only once in each, and it allows songs with
    // equal titles. The index on the title is I_Music_Order_Title, in the list that follows.
    server->Add_Index_Table(QStringLiteral("I_Music_Title"),
                            QStringList{QStringLiteral("Path_Code"), QStringLiteral("Filename")},
                            true);
    // What the browse walks: the lookups' codes (joins, music counts and the
    // check before a lookup row is deleted), every column it can be ordered
    // by, and the texts searched from their start.
    static const QList<std::pair<const char*, const char*>> browseIndexes = {
        {"I_Music_Artist", "Artist_Code"},      {"I_Music_Album", "Album_Code"},
        {"I_Music_Genre", "Genre_Code"},        {"I_Music_Path", "Path_Code"},
        {"I_Music_Order_Title", "Music_Title"}, {"I_Music_Rating", "My_Rating"},
        {"I_Music_Track", "Album_Track"},       {"I_Music_Year", "Year"},
        {"I_Music_Bitrate", "Bitrate"},         {"I_Music_FileType", "FileType"},
        {"I_Music_Stereo", "Stereo"},           {"I_Music_Quality", "Quality"},
        {"I_Music_Composer", "Composer"}};
    // None of these is unique, since many songs share an artist, a year or a rating. A column
    // newly made sortable in the browse should get an entry in this list.
    for (const auto& [index, field] : browseIndexes) {
        server->Add_Index_Table(QLatin1String(index), QLatin1String(field), false);
    }
    // Title and composer are the two texts of Music itself that are searched from their start, so
    // they get a case-insensitive index besides the plain one above.
    addSearchIndex(server, QStringLiteral("I_Music_Title_Search"), QStringLiteral("Music_Title"));
    addSearchIndex(server, QStringLiteral("I_Music_Composer_Search"), QStringLiteral("Composer"));
    server->Create_Table();
}

}  // namespace

// The names registered here are the ones the Year and Bitrate fields give in valid. Both rules let
// 0 through, so a value that is not known does not block saving.
void registerCataloguePredicates() {
    // The current year is taken anew at every check.
    NamedPredicates::add(QStringLiteral("Year"), [](const Value& value) {
        return zeroOrBetween(value, 1877, VORA_DATE().toDate().year());
    });
    // Every format the catalogue lists: Opus at a few kb/s up to
    // multichannel PCM at tens of thousands; 0 is "unknown".
    NamedPredicates::add(QStringLiteral("Bitrate"),
                         [](const Value& value) { return zeroOrBetween(value, 1, 99999); });
}

// The first call does all the work. Later ones stop at the check for an existing server, so
// tables, rules and search keys are not declared twice.
VORA* MYDATABASE() {
    if (VORA* server = VORA_SERVER()) {
        return server;
    }
    // Runs before any table is declared, so the rule names already exist when fields refer to
    // them.
    registerCataloguePredicates();
    // The descriptive texts are what the About window shows. The home page must include its
    // scheme, because that window cuts the prefix off for the caption and uses the full address as
    // the link.
    VORA* server = Database({.engine = QStringLiteral("SQLite"),
                             .fileName = kDatabaseFile,
                             .path = QStringLiteral("."),
                             .nameSystem = QStringLiteral("Lumbrel 1.0"),
                             .enterprise = QStringLiteral("Lumbrel Project"),
                             .subsidiary = QStringLiteral("Desktop Music Catalogue"),
                             .homepage = QStringLiteral("https://lumbrel.example.org"),
                             .author = QStringLiteral("The Lumbrel developers, 2026"),
                             .developer = QStringLiteral("VORA Framework")});
    // Nothing below may run without a server, since every declaration goes through this pointer.
    // Callers have to check for null as well.
    if (!server) {
        return nullptr;
    }
    // The delete hooks name Music before it is declared, which works because the table is looked
    // up when a row is being deleted, not now.
    declarePictureTable(server, QStringLiteral("Artist"), QStringLiteral("Table of Artists"),
                        QStringLiteral("Artist Photo - Click on the image to change it"),
                        QStringLiteral("music"));
    declarePictureTable(server, QStringLiteral("Album"), QStringLiteral("Table of Albums"),
                        QStringLiteral("Album Photo - Click on the image to change it"),
                        QStringLiteral("Music"));
    declareGenre(server);
    declarePath(server);
    declareMusic(server);
    // Folder and file names are the file system's: two that differ only in
    // letter case, accents or a trailing blank are two rows.
    VORA_EXACT_COLUMNS(server, QStringLiteral("Path"), {QStringLiteral("Path_Name")});
    // With this, the unique index on folder and file name keeps "Song.mp3" and "song.mp3" in one
    // folder as two entries.
    VORA_EXACT_COLUMNS(server, QStringLiteral("Music"), {QStringLiteral("Filename")});
    // Names are found and ordered as they read: case and accents aside.
    // The one box finds a song by its title, composer, artist and album.
    for (const char* table : {"Artist", "Album", "Genre", "Path"}) {
        // Relies on every lookup naming its text column after the table, as in Genre_Name; a table
        // that broke this pattern could not join the loop.
        const QString name = QLatin1String(table);
        // The last argument is true for just Artist and Album, the two lookups whose names also go
        // into the search words of Music below.
        VORA_SEARCH_KEYS(server, name, {name + QStringLiteral("_Name")},
                         name == QLatin1String("Artist") || name == QLatin1String("Album"));
    }
    // A song's words hold its artist's and album's names too: every word
    // typed is looked up in one index.
    VORA_SEARCH_KEYS(server, QStringLiteral("Music"),
                     {QStringLiteral("Music_Title"), QStringLiteral("Composer")}, true,
                     {{QStringLiteral("Artist_Code"), QStringLiteral("Artist")},
                      {QStringLiteral("Album_Code"), QStringLiteral("Album")}});
    return server;
}
