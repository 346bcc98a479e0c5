/*
 * Builds an SQLite catalogue of invented artists, albums, genres, folders and music rows, drawn
 * from one random stream with a fixed seed. generateCatalogue keeps a file whose mark and row
 * counts already fit; otherwise it deletes the file, has the program's own declaration create the
 * schema, and fills the tables in one transaction that also sets the mark. The name tables come
 * before Music, whose rows refer to their codes and whose filenames use the artist names kept in
 * memory. Each draw moves the shared stream on, so adding, dropping or reordering one changes what
 * follows it.
 */
#include "bench/CatalogueGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/Catalogue.h"
#include "framework/Vora.h"

namespace {

// Stored in the file's user_version once every row is in, so a half-written
// or foreign file is never taken for ours.  Bump it when the data changes.
constexpr int kGeneratorMark = 0x4C420003;

// Has to be the name the declaration behind MYDATABASE() gives its file. generateCatalogue opens
// it without leave to create, so a mismatch ends in an open error and not in an empty catalogue.
const QString kFileName = QStringLiteral("Lumbrel.SQLite");

// splitmix64: tiny, fast, and the same sequence on every machine.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    // The state moves by a fixed odd step, and the shifts and multiplications scramble a copy of
    // it. The result depends on nothing but the seed and the number of calls so far.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    // Uniform in [low, high].
    std::int64_t between(std::int64_t low, std::int64_t high) {
        // high must not be below low: with high one less than low the divisor would be zero. Both
        // ends can be drawn.
        return low + std::int64_t(next() % std::uint64_t(high - low + 1));
    }
    // 1..n, most draws near 1: the power sets how steep the head is.
    std::int64_t skewed(std::int64_t n, double power) {
        // With n = 100 and power 2, a draw of 0.5 gives 1 + 25 = 26, so half the draws land in
        // 1..25. A power of 1 is even. The min keeps a product that rounds up to n from giving n +
        // 1.
        return std::min(n, 1 + std::int64_t(double(n) * std::pow(unit(), power)));
    }
    bool chance(double p) { return unit() < p; }
    template <std::size_t N>
    std::string_view pick(const std::array<std::string_view, N>& words, double power = 1.0) {
        // The default power picks evenly; a larger one favours the front of the list, which makes
        // the order of the words part of the data.
        return words[std::size_t(skewed(std::int64_t(N), power) - 1)];
    }

private:
    std::uint64_t state_;
};

// Song titles draw with power 2.2 and so lean heavily on the first words, while album titles draw
// evenly.
constexpr std::array<std::string_view, 120> kTitleWords = {
    "Love",      "Night",    "Heart",   "Blue",     "Dream",    "Fire",    "Rain",    "Home",
    "Light",     "Summer",   "Road",    "River",    "Moon",     "Sun",     "Time",    "Dance",
    "Baby",      "Girl",     "Boy",     "Song",     "Lonely",   "Golden",  "Wild",    "Sweet",
    "Little",    "Old",      "New",     "Broken",   "Forever",  "Tonight", "Morning", "Midnight",
    "City",      "Street",   "Train",   "Wind",     "Ocean",    "Sky",     "Star",    "Stars",
    "Angel",     "Devil",    "Shadow",  "Silver",   "Gold",     "Red",     "Black",   "White",
    "Green",     "Winter",   "Autumn",  "Spring",   "Fever",    "Rose",    "Garden",  "Highway",
    "Memory",    "Stranger", "Window",  "Mountain", "Valley",   "Echo",    "Thunder", "Storm",
    "Paradise",  "Heaven",   "Angels",  "Kiss",     "Tears",    "Smile",   "Goodbye", "Hello",
    "Yesterday", "Tomorrow", "Again",   "Alone",    "Together", "Running", "Falling", "Crying",
    "Waiting",   "Dancing",  "Burning", "Shine",    "Walk",     "Ride",    "Run",     "Fly",
    "Free",      "Young",    "Crazy",   "Lost",     "Found",    "Magic",   "Honey",   "Sugar",
    "Cherry",    "Velvet",   "Neon",    "Electric", "Paper",    "Glass",   "Stone",   "Water",
    "Desert",    "Island",   "Harbor",  "Bridge",   "Lady",     "Man",     "Woman",   "King",
    "Queen",     "Rock",     "Blues",   "Soul",     "Jazz",     "Groove",  "Radio",   "Echoes",
};

// personName leans towards the front of this list; the "Name & band" form of artistName draws from
// it evenly.
constexpr std::array<std::string_view, 64> kFirstNames = {
    "Anna",  "Ben",   "Carla",  "David", "Elena",  "Frank",  "Grace", "Hugo",   "Ines",   "Jack",
    "Karin", "Leo",   "Maria",  "Nina",  "Oscar",  "Paula",  "Quinn", "Rosa",   "Sam",    "Tina",
    "Ugo",   "Vera",  "Walter", "Xenia", "Yann",   "Zoe",    "Bob",   "Billie", "Johnny", "Etta",
    "Miles", "Nora",  "Louis",  "Ella",  "Marvin", "Aretha", "Otis",  "Joni",   "Neil",   "Patti",
    "Lou",   "Iggy",  "Tom",    "Kate",  "Tori",   "Bjorn",  "Agnes", "Sven",   "Marta",  "Pedro",
    "Lucia", "Diego", "Chiara", "Marco", "Helga",  "Klaus",  "Amara", "Kofi",   "Yuki",   "Kenji",
    "Mei",   "Ravi",  "Priya",  "Omar",
};

constexpr std::array<std::string_view, 80> kLastNames = {
    "Smith",  "Johnson", "Brown",  "Taylor",  "Wilson", "Davies", "Evans",   "Thomas",
    "Walker", "Wright",  "Green",  "Hall",    "Wood",   "Harris", "Martin",  "Jackson",
    "Clarke", "Lewis",   "Young",  "King",    "Silva",  "Santos", "Costa",   "Pereira",
    "Moreau", "Laurent", "Dubois", "Bernard", "Rossi",  "Russo",  "Ferrari", "Bianchi",
    "Muller", "Schmidt", "Weber",  "Fischer", "Meyer",  "Wagner", "Becker",  "Hoffmann",
    "Larsen", "Nielsen", "Hansen", "Berg",    "Lind",   "Dahl",   "Novak",   "Kowal",
    "Horvat", "Popescu", "Ivanov", "Petrov",  "Garcia", "Lopez",  "Romero",  "Navarro",
    "Tanaka", "Sato",    "Suzuki", "Kim",     "Park",   "Chen",   "Wang",    "Singh",
    "Okafor", "Mensah",  "Diallo", "Haddad",  "Cohen",  "Levy",   "Murphy",  "Kelly",
    "Byrne",  "Doyle",   "Quinn",  "Nash",    "Reed",   "Stone",  "Fox",     "Lake",
};

constexpr std::array<std::string_view, 48> kBandNouns = {
    "Foxes",     "Wolves",   "Ravens",     "Tigers",     "Pilots",   "Drifters", "Strangers",
    "Harbors",   "Machines", "Lights",     "Shadows",    "Sisters",  "Brothers", "Kings",
    "Queens",    "Saints",   "Sinners",    "Riders",     "Dreamers", "Echoes",   "Rebels",
    "Orchids",   "Comets",   "Satellites", "Hearts",     "Bones",    "Wheels",   "Mirrors",
    "Rivers",    "Engines",  "Sparrows",   "Lovers",     "Ghosts",   "Giants",   "Poets",
    "Monks",     "Tides",    "Stones",     "Crows",      "Bandits",  "Outlaws",  "Sailors",
    "Orchestra", "Quartet",  "Trio",       "Collective", "Band",     "Ensemble",
};

constexpr std::array<std::string_view, 40> kBandAdjectives = {
    "Velvet", "Electric", "Silver", "Golden",   "Midnight", "Crimson", "Blue",     "Black",
    "Wild",   "Lonely",   "Broken", "Northern", "Southern", "Urban",   "Cosmic",   "Neon",
    "Paper",  "Glass",    "Iron",   "Rolling",  "Howling",  "Burning", "Sleeping", "Dancing",
    "Little", "Big",      "Young",  "Ancient",  "Secret",   "Holy",    "Royal",    "Rusty",
    "Sonic",  "Atomic",   "Hollow", "Gentle",   "Savage",   "Lucky",   "Stray",    "Restless",
};

// Genre codes 1 to 50 get these names in this order. Music rows favour low codes, so the genres at
// the front are the common ones.
constexpr std::array<std::string_view, 50> kGenres = {
    "Rock",      "Pop",        "Jazz",          "Blues",  "Classical", "Folk",     "Country",
    "Soul",      "Funk",       "Disco",         "House",  "Techno",    "Trance",   "Ambient",
    "Reggae",    "Ska",        "Punk",          "Metal",  "Hip Hop",   "Rap",      "R&B",
    "Gospel",    "Bossa Nova", "Samba",         "Tango",  "Salsa",     "Fado",     "Flamenco",
    "Chanson",   "Opera",      "Soundtrack",    "Swing",  "Bebop",     "Grunge",   "Indie",
    "Shoegaze",  "Dub",        "Drum and Bass", "Garage", "Electro",   "Synthpop", "New Wave",
    "Bluegrass", "Afrobeat",   "Highlife",      "K-Pop",  "J-Pop",     "Cumbia",   "Zouk",
    "Lounge",
};

// Each prefix is joined to each plain genre, which gives 16 * 50 = 800 further names.
constexpr std::array<std::string_view, 16> kGenrePrefixes = {
    "Alternative", "Progressive", "Experimental", "Acoustic", "Dark", "Post",
    "Neo",         "Psychedelic", "Latin",        "Nordic",   "Acid", "Deep",
    "Hard",        "Soft",        "Modern",       "Classic",
};

// Drawn with power 2, so about half the folders belong to the first three users.
constexpr std::array<std::string_view, 12> kUsers = {
    "ana", "bruno", "carol", "dave", "eva", "felix", "gina", "hans", "ivo", "jules", "kim", "lena",
};

constexpr std::array<std::string_view, 16> kComments = {
    "Ripped from the original CD",
    "Bought at the concert",
    "Needs new tags",
    "Remastered edition",
    "Recorded from the radio",
    "A gift from a friend",
    "Bonus track",
    "Live at the club, great sound",
    "Vinyl rip, some crackle",
    "Favourite of the album",
    "Check the ending, it cuts early",
    "Single version",
    "Extended mix",
    "Demo recording",
    "Duplicate? Compare with the other copy",
    "Imported from the old library",
};

// Guarantees the unique name indexes hold: a repeated name gets a number.
class UniqueNames {
public:
    // Cuts the name to maxLength bytes, then adds a number if it is taken: "Love" claimed three
    // times gives "Love", "Love 2" and "Love 3". The numbered form is cut again to make room, so a
    // 30-byte name under a limit of 30 keeps 28 bytes before " 2". Cutting by bytes suits the word
    // lists, which are plain ASCII.
    std::string claim(std::string name, std::size_t maxLength) {
        name.resize(std::min(name.size(), maxLength));
        std::string candidate = name;
        int& last = lastNumber_[name];  // where to go on, so a common name costs no search
        // The insert is both the test and the claim. A numbered candidate may itself be taken by a
        // name that came in that way, so the loop goes on until one is new.
        while (!taken_.insert(candidate).second) {
            const std::string suffix = " " + std::to_string(std::max(++last, 2));
            candidate = name.substr(0, maxLength - suffix.size()) + suffix;
        }
        return candidate;
    }

private:
    std::unordered_set<std::string> taken_;
    std::unordered_map<std::string, int> lastNumber_;
};

// Draws one to four words, starting from the given minimum. A draw of 0.7 passes 0.25 and 0.65 but
// not 0.90, which makes three words. With a minimum of 2 the share of single words goes to
// two-word titles, so 65 in 100 have two.
std::string title(Rng& rng, double wordSkew, int words = 1) {
    static constexpr std::array<double, 4> kWordsCumulative = {0.25, 0.65, 0.90, 1.0};
    const double u = rng.unit();
    while (words < 4 && u >= kWordsCumulative[std::size_t(words - 1)]) {
        ++words;
    }
    std::string text;
    for (int i = 0; i < words; ++i) {
        if (i) {
            text += ' ';
        }
        text += rng.pick(kTitleWords, wordSkew);
    }
    return text;
}

std::string personName(Rng& rng) {
    std::string name(rng.pick(kFirstNames, 1.4));
    name += ' ';
    name += rng.pick(kLastNames, 1.4);
    return name;
}

// One draw settles the form: 45 in 100 are persons, 35 "The" bands, 12 bands without an article,
// and 8 a first name joined to a band.
std::string artistName(Rng& rng) {
    const double form = rng.unit();
    if (form < 0.45) {
        return personName(rng);
    }
    std::string name;
    if (form < 0.80) {
        name = "The ";
    }
    name += rng.pick(kBandAdjectives);
    name += ' ';
    name += rng.pick(kBandNouns);
    if (form >= 0.92) {
        name = std::string(rng.pick(kFirstNames)) + " & " + name;
    }
    return name;
}

// The plain genres first, then prefixed ones in a shuffled order, so names
// repeat (and get a number) only past every combination.
std::vector<std::string> genreNames(Rng& rng) {
    std::vector<std::string> combined;
    for (std::string_view prefix : kGenrePrefixes) {
        for (std::string_view genre : kGenres) {
            combined.push_back(std::string(prefix) + ' ' + std::string(genre));
        }
    }
    // A Fisher-Yates shuffle from the end; index 0 is left out because it could only swap with
    // itself.
    for (std::size_t i = combined.size() - 1; i > 0; --i) {
        std::swap(combined[i], combined[std::size_t(rng.between(0, std::int64_t(i)))]);
    }
    std::vector<std::string> names(kGenres.begin(), kGenres.end());
    names.insert(names.end(), combined.begin(), combined.end());
    return names;
}

// Paths may repeat here; fillNames makes them unique through UniqueNames.
std::string folderName(Rng& rng) {
    std::string path = "/home/";
    path += rng.pick(kUsers, 2.0);
    path += "/Music/";
    path += artistName(rng);
    path += '/';
    path += title(rng, 1.3);
    if (rng.chance(0.3)) {
        path += " (" + std::to_string(rng.between(1960, 2026)) + ')';
    }
    return path;
}

// 'YYYY-MM-DD' of a day counted from 1970-01-01 (Howard Hinnant's civil date).
std::string isoDate(std::int64_t days) {
    days += 719468;
    const std::int64_t era = days / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(year), int(month), int(day));
    return text;
}

struct DbCloser {
    // close_v2 accepts a connection that still has unfinalized statements and finishes closing
    // when the last of them goes.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// One prepared INSERT, bound and stepped row after row.
class Inserter {
public:
    // A failed prepare leaves the statement empty. Callers have to test ok() before binding, and
    // the reason can still be read from the connection.
    Inserter(sqlite3* db, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) == SQLITE_OK) {
            stmt_.reset(raw);
        }
    }
    bool ok() const { return bool(stmt_); }
    // Text must stay alive until insert(): it is bound without a copy.
    void text(int column, const std::string& value) {
        sqlite3_bind_text(stmt_.get(), column, value.data(), int(value.size()), SQLITE_STATIC);
    }
    void number(int column, std::int64_t value) { sqlite3_bind_int64(stmt_.get(), column, value); }
    // On failure the statement is left as it is, so the engine's message stays.
    bool insert() {
        if (sqlite3_step(stmt_.get()) != SQLITE_DONE) {
            return false;
        }
        // A stepped statement has to be reset before it accepts new values. Clearing the bindings
        // also drops the pointers to the caller's strings, which change before the next row.
        sqlite3_reset(stmt_.get());
        sqlite3_clear_bindings(stmt_.get());
        return true;
    }

private:
    StatementPtr stmt_;
};

bool execute(sqlite3* db, const char* sql, QString* error) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) {
        return true;
    }
    if (error) {
        *error = QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" (") +
                 QString::fromUtf8(sql) + QLatin1Char(')');
    }
    return false;
}

// A name table (Artist, Album, Genre, Path): codes 1..count, unique names.
template <typename MakeName>
bool fillNames(sqlite3* db, const char* sql, std::int64_t count, std::size_t maxLength,
               MakeName makeName, std::vector<std::string>* kept = nullptr) {
    // One statement serves the whole table. The sql must take the code as its first parameter and
    // the name as its second.
    Inserter insert(db, sql);
    if (!insert.ok()) {
        return false;
    }
    UniqueNames names;
    for (std::int64_t code = 1; code <= count; ++code) {
        // The name lives until the end of the loop body, past the insert that reads it without a
        // copy.
        const std::string name = names.claim(makeName(code), maxLength);
        if (kept) {
            // Kept in code order, so the name of code n is at index n - 1.
            kept->push_back(name);
        }
        insert.number(1, code);
        insert.text(2, name);
        if (!insert.insert()) {
            return false;
        }
    }
    return true;
}

// Artist names are kept to name the files, as a tagger would.
bool fillMusic(sqlite3* db, const GeneratorSize& size, const std::vector<std::string>& artists,
               Rng& rng) {
    Inserter insert(db,
                    "INSERT INTO Music (Music_Code, Music_Title, Artist_Code, My_Rating, "
                    "Genre_Code, Album_Code, Album_Track, Year, Bitrate, FileType, Stereo, "
                    "Quality, Composer, Path_Code, Filename, Date_Registration, Comment) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                    "?16, ?17)");
    // A failed prepare returns before any draw is made; fillCatalogue then takes the message from
    // the connection.
    if (!insert.ok()) {
        return false;
    }
    static constexpr std::array<std::int64_t, 5> kBitrates = {0, 128, 192, 256, 320};
    // Running totals matched to kBitrates: a draw of 0.5 passes 0.05 and 0.45 and stops at 0.65,
    // which is 192. The shares are 5, 40, 20, 10 and 25 in 100.
    static constexpr std::array<double, 5> kBitrateCumulative = {0.05, 0.45, 0.65, 0.75, 1.0};
    // Filenames are numbered per folder, so (Path_Code, Filename) stays unique.
    std::vector<std::int64_t> filesInFolder(std::size_t(size.folders) + 1, 0);
    constexpr std::int64_t kFirstDay = 12784;  // 2005-01-01
    constexpr std::int64_t kLastDay = 20634;   // 2026-06-30
    const std::string none;
    // Declared outside the loop so that their buffers are reused and they outlive each insert,
    // which reads them in place.
    std::string songTitle, composer, filename, date, comment;
    for (std::int64_t code = 1; code <= size.music; ++code) {
        songTitle = title(rng, 2.2);
        // Skewed draws give a few artists and folders most of the files, as in a real collection.
        // Codes start at 1, hence the unused slot 0 in filesInFolder.
        const std::int64_t artist = rng.skewed(size.artists, 2.0);
        const std::int64_t folder = rng.skewed(size.folders, 1.5);
        const std::int64_t track = rng.between(1, 20);
        const std::int64_t fileType = rng.chance(0.85) ? 1 : 2;
        const double b = rng.unit();
        std::size_t bitrate = 0;
        while (bitrate + 1 < kBitrates.size() && b >= kBitrateCumulative[bitrate]) {
            ++bitrate;
        }
        composer = rng.chance(0.35) ? none : personName(rng);
        char number[32];
        std::snprintf(number, sizeof number, "%03lld - ",
                      static_cast<long long>(++filesInFolder[std::size_t(folder)]));
        // The folder's running number stands first, so cutting a long name cannot remove the part
        // that makes it unique. The artist is the one drawn, even for a row that is stored with
        // artist code 0 below.
        filename = number + artists[std::size_t(artist - 1)] + " - " + songTitle;
        filename.resize(std::min<std::size_t>(filename.size(), 96));  // the column holds 100
        filename += fileType == 1 ? ".mp3" : ".wma";
        date = isoDate(rng.between(kFirstDay, kLastDay));
        comment = rng.chance(0.92) ? none : std::string(rng.pick(kComments));

        insert.number(1, code);
        insert.text(2, songTitle);
        // Files without an artist, genre or album tag keep code 0, as the
        // folder import stores them.
        insert.number(3, rng.chance(0.01) ? 0 : artist);
        insert.number(4, rng.between(1, 6));
        insert.number(5, rng.chance(0.02) ? 0 : rng.skewed(size.genres, 3.0));
        insert.number(6, rng.chance(0.03) ? 0 : rng.skewed(size.albums, 2.0));
        insert.number(7, track);
        // Most years are recent; a few files carry none.
        insert.number(8, rng.chance(0.04) ? 0 : 2026 - rng.skewed(77, 1.4) + 1);
        insert.number(9, kBitrates[bitrate]);
        insert.number(10, fileType);
        insert.number(11, rng.chance(0.9) ? 1 : 0);
        insert.number(12, rng.between(1, 6));
        insert.text(13, composer);
        insert.number(14, folder);
        insert.text(15, filename);
        insert.text(16, date);
        insert.text(17, comment);
        if (!insert.insert()) {
            return false;
        }
    }
    return true;
}

// Fills the tables in an order that later steps rely on, and stops at the first failure.
bool fillCatalogue(sqlite3* db, const GeneratorSize& size, QString* error) {
    // The fixed seed makes runs of the same size draw the same numbers. The genre shuffle takes
    // its draws first, ahead of the name tables.
    Rng rng(0x4C756D6272656CULL);
    const std::vector<std::string> genres = genreNames(rng);
    std::vector<std::string> artists;
    artists.reserve(std::size_t(size.artists));
    const bool filled =
        fillNames(
            db, "INSERT INTO Genre (Genre_Code, Genre_Name) VALUES (?1, ?2)", size.genres, 30,
            [&](std::int64_t code) { return genres[std::size_t(code - 1) % genres.size()]; }) &&
        fillNames(
            db, "INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (?1, ?2)", size.artists, 60,
            [&](std::int64_t) { return artistName(rng); }, &artists) &&
        fillNames(db, "INSERT INTO Album (Album_Code, Album_Name) VALUES (?1, ?2)", size.albums, 60,
                  [&](std::int64_t) { return title(rng, 1.0, 2); }) &&
        fillNames(db, "INSERT INTO Path (Path_Code, Path_Name) VALUES (?1, ?2)", size.folders, 150,
                  [&](std::int64_t) { return folderName(rng); }) &&
        fillMusic(db, size, artists, rng);
    // Read before the connection is used again, as the next call on it would replace the message.
    if (!filled && error) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    return filled;
}

// Returns the first column of the first row, or -1 if the statement cannot be prepared or gives no
// row. A missing table thus reads as -1, which matches no row count.
std::int64_t scalar(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        return -1;
    }
    StatementPtr stmt(raw);
    return sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int64(raw, 0) : -1;
}

// The schema exactly as the program writes it, through its own declaration.
bool createSchema(const QString& folder, QString* error) {
    if (VORA_SERVER()) {
        if (error) {
            *error = QStringLiteral("a server object is already open");
        }
        return false;
    }
    const QString previous = QDir::currentPath();
    if (!QDir::setCurrent(folder)) {
        if (error) {
            *error = QStringLiteral("cannot enter ") + folder;
        }
        return false;
    }
    const bool created = MYDATABASE() != nullptr;
    // The old directory is restored and the server reset before the result is looked at, so both
    // happen on failure too.
    QDir::setCurrent(previous);
    vora::resetServer();
    if (!created && error) {
        *error =
            QStringLiteral("the catalogue declaration could not create ") + catalogueFile(folder);
    }
    return created;
}

}  // namespace

// Scales the name tables in proportion to the music rows, with at least 10 of each. A tenth of the
// full music rows gives a tenth of the artists. Genres are scaled twenty times as fast and capped,
// so they reach their full number at a twentieth of the full music rows.
GeneratorSize GeneratorSize::forMusicRows(std::int64_t rows) {
    const GeneratorSize full;
    const auto scaled = [&](std::int64_t n, std::int64_t least) {
        return std::max(least, std::int64_t(double(n) * double(rows) / double(full.music)));
    };
    return {.music = rows,
            .artists = scaled(full.artists, 10),
            .albums = scaled(full.albums, 10),
            .genres = std::min(full.genres, scaled(full.genres * 20, 10)),
            .folders = scaled(full.folders, 10)};
}

QString catalogueFile(const QString& folder) {
    return QDir(folder).filePath(kFileName);
}

// Tests the mark before the counts, which spares a foreign or unfinished file the table scans. The
// counts then tell apart catalogues made for different sizes.
bool catalogueIsCurrent(const QString& folder, const GeneratorSize& size) {
    const QString file = catalogueFile(folder);
    if (!QFileInfo::exists(file)) {
        return false;
    }
    sqlite3* raw = nullptr;
    const QByteArray name = QFile::encodeName(file);
    // Opened read-only, so the check cannot create or change a file.
    const int rc = sqlite3_open_v2(name.constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Takes ownership before rc is tested, because SQLite usually hands out a connection even when
    // opening fails, and it still has to be closed.
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        return false;
    }
    return scalar(raw, "PRAGMA user_version") == kGeneratorMark &&
           scalar(raw, "SELECT COUNT(*) FROM Music") == size.music &&
           scalar(raw, "SELECT COUNT(*) FROM Artist") == size.artists &&
           scalar(raw, "SELECT COUNT(*) FROM Album") == size.albums &&
           scalar(raw, "SELECT COUNT(*) FROM Genre") == size.genres &&
           scalar(raw, "SELECT COUNT(*) FROM Path") == size.folders;
}

// Makes sure the folder holds a catalogue of this size, and returns true without touching a file
// that already fits. Any failure after the old file is deleted leaves one without the mark, so the
// next call builds it again.
bool generateCatalogue(const QString& folder, const GeneratorSize& size, QString* error) {
    if (!QDir().mkpath(folder)) {
        if (error) {
            *error = QStringLiteral("cannot create ") + folder;
        }
        return false;
    }
    if (catalogueIsCurrent(folder, size)) {
        return true;
    }
    const QString file = catalogueFile(folder);
    // The side files go too, since SQLite could apply a leftover journal or log to the new
    // database of the same name. A file that does not exist is no error here.
    for (const QString& suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile::remove(file + suffix);
    }
    if (!createSchema(folder, error)) {
        return false;
    }

    sqlite3* raw = nullptr;
    const QByteArray name = QFile::encodeName(file);
    const int rc = sqlite3_open_v2(name.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        // Without a connection, which happens when memory runs out, the message has to come from
        // the result code.
        if (error) {
            *error = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        }
        return false;
    }
    // A throw-away file: no fsync, and a cache big enough that the unique
    // indexes are built in memory instead of page by page on disk.
    return execute(raw, "PRAGMA synchronous = OFF", error) &&
           execute(raw, "PRAGMA journal_mode = MEMORY", error) &&
           execute(raw, "PRAGMA cache_size = -262144", error) && execute(raw, "BEGIN", error) &&
           fillCatalogue(raw, size, error) &&
           execute(raw, ("PRAGMA user_version = " + std::to_string(kGeneratorMark)).c_str(),
                   error) &&
           execute(raw, "COMMIT", error);
}
