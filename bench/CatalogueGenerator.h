#pragma once

// A large, made-up catalogue for the benchmarks: the program's own schema
// filled with plausible music.  The same size always gives the same file, so
// two runs measure the same bytes.

#include <QString>

#include <cstdint>

struct GeneratorSize {
    std::int64_t music = 1'000'000;
    std::int64_t artists = 50'000;
    std::int64_t albums = 100'000;
    std::int64_t genres = 500;
    std::int64_t folders = 20'000;

    // The default proportions, scaled to a number of music rows.
    static GeneratorSize forMusicRows(std::int64_t rows);
};

// folder/Lumbrel.SQLite
QString catalogueFile(const QString& folder);

// True when the folder holds a catalogue this generator wrote at this size.
bool catalogueIsCurrent(const QString& folder, const GeneratorSize& size);

// Writes folder/Lumbrel.SQLite (creating the folder), unless the one there is
// already current.  The schema comes from the catalogue's own declaration, so
// no server object may be open when this is called; none is left open after.
bool generateCatalogue(const QString& folder, const GeneratorSize& size, QString* error);
