// Populate against TagLib alone, in one run on the same files: a folder tree
// of generated MP3 files (5,000 by default: 100 artists, 500 albums, 20
// genres, a cover on each album's first track) is catalogued into a new
// SQLite catalogue, and the same files are walked and read with TagLib
// without any catalogue.  The sides alternate; the medians give files per
// second and the ratio Populate / TagLib, checked against its target.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>

#include <attachedpictureframe.h>
#include <fileref.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <tag.h>
#include <tpropertymap.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/Catalogue.h"
#include "app/Populate.h"
#include "bench/BenchSupport.h"
#include "framework/Vora.h"

namespace {

using bench::Clock;
using bench::msSince;

constexpr double kTargetRatio = 1.5;

TagLib::String tagText(const QString& text) {
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

// One short MP3 tone, encoded once by ffmpeg.
bool encodeTone(const QString& out) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                  "sine=frequency=440:duration=1:sample_rate=44100", "-ac", "2", "-c:a",
                  "libmp3lame", "-b:a", "128k", "-map_metadata", "-1", out});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 && QFileInfo(out).size() > 0;
}

// The tree: Artist NNN/Album NNNN/NN Title.mp3, tagged.
bool generate(const QString& root, int files) {
    const QString tone = QFileInfo(root).absolutePath() + QStringLiteral("/tone.mp3");
    if (!encodeTone(tone)) {
        std::fprintf(stderr, "ffmpeg could not make the tone\n");
        return false;
    }
    QByteArray cover(2048, '\0');
    QRandomGenerator random(42);
    for (char& c : cover) {
        c = char(random.bounded(256));
    }
    for (int i = 0; i < files; ++i) {
        const int album = i % 500;
        const int artist = album % 100;
        const int track = i / 500 + 1;
        const QString folder = QStringLiteral("%1/Artist %2/Album %3")
                                   .arg(root)
                                   .arg(artist, 3, 10, QLatin1Char('0'))
                                   .arg(album, 4, 10, QLatin1Char('0'));
        const QString file = QStringLiteral("%1/%2 Song %3.mp3")
                                 .arg(folder)
                                 .arg(track, 2, 10, QLatin1Char('0'))
                                 .arg(i);
        QDir().mkpath(folder);
        if (!QFile::copy(tone, file)) {
            return false;
        }
        TagLib::MPEG::File mp3(QFile::encodeName(file).constData());
        TagLib::ID3v2::Tag* tag = mp3.ID3v2Tag(true);
        tag->setTitle(tagText(QStringLiteral("Song %1").arg(i)));
        tag->setArtist(tagText(QStringLiteral("Artist %1").arg(artist)));
        tag->setAlbum(tagText(QStringLiteral("Album %1").arg(album)));
        tag->setGenre(tagText(QStringLiteral("Genre %1").arg(i % 20)));
        tag->setYear(unsigned(1960 + i % 60));
        tag->setTrack(unsigned(track));
        if (track == 1) {
            auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
            frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
            frame->setPicture(TagLib::ByteVector(cover.constData(), unsigned(cover.size())));
            tag->addFrame(frame);
        }
        if (!mp3.save(TagLib::MPEG::File::ID3v2)) {
            return false;
        }
    }
    QFile::remove(tone);
    return true;
}

// TagLib alone: the same walk, and the same tags and audio properties read.
int readWithTagLib(const QString& root, std::uint64_t* sink) {
    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        TagLib::FileRef ref(QFile::encodeName(file).constData(), true,
                            TagLib::AudioProperties::Average);
        if (ref.isNull() || !ref.audioProperties()) {
            continue;
        }
        const TagLib::Tag* tag = ref.tag();
        const QString texts[] = {
            QString::fromUtf8(tag->title().toCString(true)),
            QString::fromUtf8(tag->artist().toCString(true)),
            QString::fromUtf8(tag->album().toCString(true)),
            QString::fromUtf8(tag->genre().toCString(true)),
            QString::fromUtf8(tag->comment().toCString(true)),
            QString::fromUtf8(ref.file()->properties()["COMPOSER"].toString().toCString(true))};
        for (const QString& text : texts) {
            *sink += std::uint64_t(text.size());
        }
        *sink += tag->year() + tag->track() + std::uint64_t(ref.audioProperties()->bitrate()) +
                 std::uint64_t(ref.audioProperties()->channels());
        ++files;
    }
    return files;
}

struct PopulateRun {
    double ms = 0;
    PopulateSummary summary;
};

// Populate into a new catalogue in a folder of its own; the catalogue's
// creation is not timed.
PopulateRun populateOnce(const QString& root) {
    QTemporaryDir work;
    const QString saved = QDir::currentPath();
    QDir::setCurrent(work.path());
    vora::resetServer();
    PopulateRun run;
    if (MYDATABASE()) {
        const Clock::time_point start = Clock::now();
        run.summary = POPULATE_FOLDER(root);
        run.ms = msSince(start);
    }
    vora::resetServer();
    QDir::setCurrent(saved);
    return run;
}

// A first run, then a rescan with nothing changed and one with every
// hundredth file retagged, in one catalogue: the rescans' times as
// fractions of the first run's.
struct RescanFigures {
    double first = 0, unchanged = 0, retagged = 0;
    int updated = 0;
};

RescanFigures rescans(const QString& root) {
    QTemporaryDir work;
    const QString saved = QDir::currentPath();
    QDir::setCurrent(work.path());
    vora::resetServer();
    RescanFigures figures;
    if (MYDATABASE()) {
        Clock::time_point start = Clock::now();
        POPULATE_FOLDER(root);
        figures.first = msSince(start);
        start = Clock::now();
        POPULATE_FOLDER(root);
        figures.unchanged = msSince(start);
        QStringList files;
        QDirIterator it(root, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(it.next());
        }
        files.sort();
        for (qsizetype i = 0; i < files.size(); i += 100) {
            const QByteArray name = QFile::encodeName(files.at(i));
            TagLib::FileRef ref(name.constData());
            ref.tag()->setTitle(tagText(QStringLiteral("Retagged %1").arg(i)));
            ref.save();
        }
        start = Clock::now();
        figures.updated = POPULATE_FOLDER(root).updated;
        figures.retagged = msSince(start);
    }
    vora::resetServer();
    QDir::setCurrent(saved);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int files = 5000;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--files") && i + 1 < argc) {
            files = std::atoi(argv[++i]);
        } else {
            folder = arg;
        }
    }
    QTemporaryDir scratch;
    const QString root = (folder.isEmpty() ? scratch.path() : folder) + QStringLiteral("/music");
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    std::printf("Generating %d MP3 files in %s ...\n", files, qPrintable(root));
    std::fflush(stdout);
    const Clock::time_point made = Clock::now();
    if (!generate(root, files)) {
        std::fprintf(stderr, "could not generate the files\n");
        return 1;
    }
    std::printf("generated in %.1f s\n", msSince(made) / 1000.0);

    std::uint64_t sink = 0;
    readWithTagLib(root, &sink);  // warm the page cache for both sides

    std::vector<double> populateMs;
    std::vector<double> taglibMs;
    bool ok = true;
    const auto taglibSide = [&] {
        const Clock::time_point start = Clock::now();
        const int read = readWithTagLib(root, &sink);
        taglibMs.push_back(msSince(start));
        ok = ok && read == files;
    };
    const auto populateSide = [&] {
        const PopulateRun run = populateOnce(root);
        populateMs.push_back(run.ms);
        if (run.summary.added != files || run.summary.skipped != 0 || run.summary.failed) {
            std::fprintf(stderr, "Populate added %d of %d files (%d skipped)\n", run.summary.added,
                         files, run.summary.skipped);
            ok = false;
        }
    };
    constexpr int kPairs = 5;
    for (int pair = 0; pair < kPairs; ++pair) {
        if (pair % 2 == 0) {
            taglibSide();
            populateSide();
        } else {
            populateSide();
            taglibSide();
        }
    }
    const double populate = bench::median(populateMs);
    const double taglib = bench::median(taglibMs);
    const double ratio = taglib > 0 ? populate / taglib : 0;
    std::printf("\n%-28s %10s %14s\n", "", "median ms", "files/second");
    std::printf("%-28s %10.1f %14.0f\n", "TagLib alone", taglib, files / (taglib / 1000.0));
    std::printf("%-28s %10.1f %14.0f\n", "Populate (SQLite)", populate,
                files / (populate / 1000.0));
    std::printf("\nratio Populate / TagLib: %.2f (target at most %.1f): %s\n", ratio, kTargetRatio,
                ratio <= kTargetRatio ? "held" : "MISSED");
    std::printf("%d pairs, sides alternating; sink %llu\n", kPairs,
                static_cast<unsigned long long>(sink));

    // Last: it retags files of the tree.
    const RescanFigures again = rescans(root);
    const double unchanged = again.first > 0 ? again.unchanged / again.first : 0;
    const double retagged = again.first > 0 ? again.retagged / again.first : 0;
    std::printf(
        "\nfirst run %.1f ms; rescan, nothing changed: %.1f ms, %.1f %% of it (target "
        "at most 5 %%): %s\n",
        again.first, again.unchanged, unchanged * 100, unchanged <= 0.05 ? "held" : "MISSED");
    std::printf("rescan, %d files retagged: %.1f ms, %.1f %% of it (target at most 10 %%): %s\n",
                again.updated, again.retagged, retagged * 100,
                retagged <= 0.10 ? "held" : "MISSED");
    return ok ? 0 : 1;
}
