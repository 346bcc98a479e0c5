// Writes a generated catalogue into a folder, for trying the program or the
// engine's plans on a large file:  lumbrel_generate FOLDER [MUSIC-ROWS]

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include "bench/CatalogueGenerator.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: lumbrel_generate FOLDER [MUSIC-ROWS]\n");
        return 2;
    }
    const GeneratorSize size =
        GeneratorSize::forMusicRows(argc > 2 ? std::atoll(argv[2]) : GeneratorSize().music);
    QString error;
    if (!generateCatalogue(QString::fromLocal8Bit(argv[1]), size, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(catalogueFile(QString::fromLocal8Bit(argv[1]))));
    return 0;
}
