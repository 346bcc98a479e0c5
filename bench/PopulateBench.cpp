// Populate against TagLib alone, in one run on the same files: a folder tree
// of MP3 files (100,000 by default; 10 tracks an album, 5 albums an artist,
// 20 genres, a cover on each album's first track) made by copying three
// small encoded tones and tagging each copy with TagLib.  Populate runs in a
// child process of its own on a new SQLite catalogue, so each run's peak
// memory is its own; TagLib reads the same files here.  The sides alternate;
// the medians give files per second and the ratio Populate / TagLib, with
// the other core idle and then kept busy by a spinning thread.  Then the
// rescans (nothing changed, 1 % retagged), medians of as many runs as there
// are pairs, as fractions of the first runs' median at that load, the
// peak memory of a first run and of a rescan over a tenth of the files and
// over all of them, the
// statements each run sent, and the same first run through the real
// Populate window (under Xvfb when DISPLAY is set, offscreen otherwise).
//
//   lumbrel_populate_bench [folder] [--files N] [--pairs N] [--memory]
//
// --memory gives the peak memory figures alone.

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <attachedpictureframe.h>
#include <fileref.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <tag.h>
#include <tpropertymap.h>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/Catalogue.h"
#include "app/MainWindow.h"
#include "app/Populate.h"
#include "app/PopulateWindow.h"
#include "bench/BenchSupport.h"
#include "framework/Vora.h"
#include "platform/QtMessages.h"
#include "support/ScopedInstall.h"
#include "tests/doubles/DialogRecorder.h"
#include "tests/doubles/MessageRecorder.h"

namespace {

using bench::Clock;
using bench::msSince;

constexpr double kTargetRatio = 1.5;
constexpr double kTargetUnchanged = 0.05;
constexpr double kTargetRetagged = 0.10;

TagLib::String tagText(const QString& text) {
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

// A short tone encoded once by ffmpeg: copies of a few of them make the tree.
bool encodeTone(const QString& out, const char* seconds, const char* rate, const char* channels) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("sine=frequency=440:duration=%1:sample_rate=44100")
                      .arg(QLatin1String(seconds)),
                  "-ac", channels, "-c:a", "libmp3lame", "-b:a", rate, "-map_metadata", "-1",
                  out});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 && QFileInfo(out).size() > 0;
}

// The tree: <Small|Rest>/Artist NNNN/Album NNNNN/NN Song N.mp3, tagged; the
// first tenth of the files under Small, for the memory run over fewer files.
bool generate(const QString& root, int files) {
    const QString scratch = QFileInfo(root).absolutePath();
    const QStringList tones = {scratch + "/tone-a.mp3", scratch + "/tone-b.mp3",
                               scratch + "/tone-c.mp3"};
    if (!encodeTone(tones[0], "0.3", "128k", "2") || !encodeTone(tones[1], "0.5", "192k", "2") ||
        !encodeTone(tones[2], "0.4", "96k", "1")) {
        std::fprintf(stderr, "ffmpeg could not make the tones\n");
        return false;
    }
    QByteArray cover(2048, '\0');
    QRandomGenerator random(42);
    for (char& c : cover) {
        c = char(random.bounded(256));
    }
    const int small = files / 10;
    for (int i = 0; i < files; ++i) {
        const int album = i / 10;
        const int artist = album / 5;
        const int track = i % 10 + 1;
        const QString folder = QStringLiteral("%1/%2/Artist %3/Album %4")
                                   .arg(root, i < small ? "Small" : "Rest")
                                   .arg(artist, 4, 10, QLatin1Char('0'))
                                   .arg(album, 5, 10, QLatin1Char('0'));
        const QString file = QStringLiteral("%1/%2 Song %3.mp3")
                                 .arg(folder)
                                 .arg(track, 2, 10, QLatin1Char('0'))
                                 .arg(i);
        if (track == 1) {
            QDir().mkpath(folder);
        }
        if (!QFile::copy(tones[i % 3], file)) {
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
    for (const QString& tone : tones) {
        QFile::remove(tone);
    }
    return true;
}

QStringList musicFiles(const QString& root) {
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(it.next());
    }
    files.sort();
    return files;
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

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// ---- The child: one run of Populate in the catalogue of its working folder.

void printResult(double ms, const PopulateSummary& s, int statements) {
    std::printf("RESULT %.3f %ld %d %d %d %d %d %d\n", ms, peakRssKb(), s.added, s.present,
                s.updated, s.skipped, s.failed ? 1 : 0, statements);
}

int childRun(const QString& root, const QString& work) {
    QDir::setCurrent(work);
    if (!MYDATABASE()) {
        return 1;
    }
    int statements = 0;
    ScopedInstall counting(vora::setStatementObserver, [&](const QString&) { ++statements; });
    const Clock::time_point start = Clock::now();
    const PopulateSummary summary = POPULATE_FOLDER(root);
    const double ms = msSince(start);
    printResult(ms, summary, statements);
    return 0;
}

// Through the program's own window: the button's action with the folder
// dialog answered, timed from the click to the summary box.
int childWindow(const QString& root, const QString& work) {
    QDir::setCurrent(work);
    platform::installQtPlatform();
    platform::MessageRecorder boxes;
    platform::ProgramEndRecorder ends;
    platform::DialogRecorder dialogs;
    if (!startProgram()) {
        return 1;
    }
    dialogs.answerNext(root);
    double ms = 0;
    QTimer::singleShot(0, [&] {
        const Clock::time_point start = Clock::now();
        POPULATE_DATABASE();
        ms = msSince(start);
        stopProgram();
        QCoreApplication::quit();
    });
    QApplication::exec();
    const QString box = boxes.count() > 0 ? boxes.entries().first().text : QString();
    const int added = box.section(QStringLiteral("Added: "), 1).section(QLatin1Char('\n'), 0, 0).toInt();
    PopulateSummary summary;
    summary.added = added;
    printResult(ms, summary, 0);
    return 0;
}

// ---- The parent.

struct ChildResult {
    bool ok = false;
    double ms = 0;
    double rssMb = 0;
    int added = 0, present = 0, updated = 0, skipped = 0, statements = 0;
    bool failed = false;
};

ChildResult runChild(const QString& mode, const QString& root, const QString& work) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("DISPLAY"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {mode, root, work});
    ChildResult r;
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        return r;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("RESULT ")) {
            continue;
        }
        const QList<QByteArray> f = line.mid(7).split(' ');
        if (f.size() < 8) {
            return r;
        }
        r.ms = f[0].toDouble();
        r.rssMb = f[1].toDouble() / 1024.0;
        r.added = f[2].toInt();
        r.present = f[3].toInt();
        r.updated = f[4].toInt();
        r.skipped = f[5].toInt();
        r.failed = f[6].toInt() != 0;
        r.statements = f[7].toInt();
        r.ok = !r.failed;
    }
    return r;
}

// A first run into a new catalogue.
ChildResult populateOnce(const QString& mode, const QString& root) {
    QTemporaryDir work;
    return runChild(mode, root, work.path());
}

// Keeps the other core busy while it lives.
class BusyCore {
public:
    BusyCore()
        : thread_([this] {
              std::uint64_t n = 0;
              while (!stop_.load(std::memory_order_relaxed)) {
                  n = n * 6364136223846793005ULL + 1;
              }
              sink_.store(n);
          }) {}
    ~BusyCore() {
        stop_.store(true);
        thread_.join();
    }
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> sink_{0};
    std::thread thread_;
};

struct Figures {
    double taglib = 0, populate = 0;  // the pairs' medians
    double firstRuns = 0;             // of every first run at this load, the rescans' own too
    ChildResult first, unchanged, retagged;
};

const char* verdict(bool held) {
    return held ? "held" : "MISSED";
}

// The pairs, then the rescans in one catalogue: a first run, one with
// nothing changed, one after every hundredth file was retagged.
bool measure(const QString& root, int files, int pairs, const QString& retagMark,
             Figures* out) {
    std::uint64_t sink = 0;
    std::vector<double> populateMs, taglibMs;
    bool ok = true;
    for (int pair = 0; pair < pairs; ++pair) {
        const auto taglibSide = [&] {
            const Clock::time_point start = Clock::now();
            ok = readWithTagLib(root, &sink) == files && ok;
            taglibMs.push_back(msSince(start));
        };
        const auto populateSide = [&] {
            const ChildResult run = populateOnce(QStringLiteral("--child-run"), root);
            populateMs.push_back(run.ms);
            if (!run.ok || run.added != files || run.skipped != 0) {
                std::fprintf(stderr, "Populate added %d of %d files (%d skipped)\n", run.added,
                             files, run.skipped);
                ok = false;
            }
        };
        if (pair % 2 == 0) {
            taglibSide();
            populateSide();
        } else {
            populateSide();
            taglibSide();
        }
    }
    out->taglib = bench::median(taglibMs);
    out->populate = bench::median(populateMs);

    // The rescans, each as many times as there are pairs: a rescan is a few
    // hundred ms, and one run of it, like one first run, moves with the
    // machine by a third.  Each retag gives every hundredth file a new title.
    QTemporaryDir work;
    out->first = runChild(QStringLiteral("--child-run"), root, work.path());
    populateMs.push_back(out->first.ms);
    out->firstRuns = bench::median(populateMs);
    const QStringList all = musicFiles(root);
    const int expectRetagged = int((all.size() + 99) / 100);
    std::vector<double> unchangedMs, retaggedMs;
    ok = ok && out->first.added == files;
    for (int rep = 0; rep < pairs; ++rep) {
        out->unchanged = runChild(QStringLiteral("--child-run"), root, work.path());
        unchangedMs.push_back(out->unchanged.ms);
        ok = ok && out->unchanged.present == files;
        for (qsizetype i = 0; i < all.size(); i += 100) {
            TagLib::FileRef ref(QFile::encodeName(all.at(i)).constData());
            ref.tag()->setTitle(
                tagText(QStringLiteral("Retagged %1 %2 %3").arg(retagMark).arg(rep).arg(i)));
            ref.save();
        }
        out->retagged = runChild(QStringLiteral("--child-run"), root, work.path());
        retaggedMs.push_back(out->retagged.ms);
        ok = ok && out->retagged.updated == expectRetagged;
    }
    out->unchanged.ms = bench::median(unchangedMs);
    out->retagged.ms = bench::median(retaggedMs);
    return ok;
}

void report(const char* load, int files, const Figures& f) {
    const double ratio = f.taglib > 0 ? f.populate / f.taglib : 0;
    // Of the first runs' median: the pairs' and the one the rescans follow.
    const double unchanged = f.firstRuns > 0 ? f.unchanged.ms / f.firstRuns : 0;
    const double retagged = f.firstRuns > 0 ? f.retagged.ms / f.firstRuns : 0;
    std::printf("\n-- the other core %s --\n", load);
    std::printf("%-34s %10s %14s\n", "", "median ms", "files/second");
    std::printf("%-34s %10.1f %14.0f\n", "TagLib alone", f.taglib, files / (f.taglib / 1000.0));
    std::printf("%-34s %10.1f %14.0f\n", "Populate first run (SQLite)", f.populate,
                files / (f.populate / 1000.0));
    std::printf("ratio Populate / TagLib: %.2f (target at most %.1f): %s\n", ratio, kTargetRatio,
                verdict(ratio <= kTargetRatio));
    std::printf("first runs' median (the pairs' and the one the rescans follow) %.1f ms; that "
                "one %.1f ms, %d statements\n",
                f.firstRuns, f.first.ms, f.first.statements);
    std::printf("rescan, nothing changed (median): %.1f ms, %.2f %% of it (target at most %.0f "
                "%%): %s; "
                "%d statements\n",
                f.unchanged.ms, unchanged * 100, kTargetUnchanged * 100,
                verdict(unchanged <= kTargetUnchanged), f.unchanged.statements);
    std::printf("rescan, %d files retagged (median): %.1f ms, %.2f %% of it (target at most %.0f "
                "%%): %s; "
                "%d statements\n",
                f.retagged.updated, f.retagged.ms, retagged * 100, kTargetRetagged * 100,
                verdict(retagged <= kTargetRetagged), f.retagged.statements);
}

// Peak memory of a first run and of a rescan with nothing changed, over a
// tenth of the files and over all of them: what a file adds to each.
bool reportMemory(const QString& root) {
    const auto perFile = [](const ChildResult& few, const ChildResult& many, int fewFiles,
                            int manyFiles) {
        return manyFiles > fewFiles ? (many.rssMb - few.rssMb) * 1024.0 / (manyFiles - fewFiles)
                                    : 0.0;
    };
    QTemporaryDir smallWork, allWork;
    const ChildResult fewFirst = runChild(QStringLiteral("--child-run"), root + "/Small",
                                          smallWork.path());
    const ChildResult fewRescan = runChild(QStringLiteral("--child-run"), root + "/Small",
                                           smallWork.path());
    const ChildResult manyFirst = runChild(QStringLiteral("--child-run"), root, allWork.path());
    const ChildResult manyRescan = runChild(QStringLiteral("--child-run"), root, allWork.path());
    const int few = fewFirst.added;
    const int many = manyFirst.added;
    std::printf("\npeak memory (ru_maxrss) of a first run: %d files %.1f MB, %d files %.1f MB "
                "(%.2f kB a file more)\n",
                few, fewFirst.rssMb, many, manyFirst.rssMb,
                perFile(fewFirst, manyFirst, few, many));
    std::printf("peak memory of a rescan, nothing changed: %d files %.1f MB, %d files %.1f MB "
                "(%.2f kB a file more)\n",
                fewRescan.present, fewRescan.rssMb, manyRescan.present, manyRescan.rssMb,
                perFile(fewRescan, manyRescan, fewRescan.present, manyRescan.present));
    return fewRescan.present == few && manyRescan.present == many && few > 0;
}

double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && (qstrcmp(argv[1], "--child-run") == 0 || qstrcmp(argv[1], "--child-window") == 0)) {
        const bool window = qstrcmp(argv[1], "--child-window") == 0;
        const QString root = QString::fromLocal8Bit(argv[2]);
        const QString work = QString::fromLocal8Bit(argv[3]);
        if (window) {
            QApplication app(argc, argv);
            return childWindow(root, work);
        }
        QCoreApplication app(argc, argv);
        return childRun(root, work);
    }
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is known
    int files = 100000;
    int pairs = 0;
    bool memoryOnly = false;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--files") && i + 1 < argc) {
            files = std::atoi(argv[++i]);
        } else if (arg == QLatin1String("--pairs") && i + 1 < argc) {
            pairs = std::atoi(argv[++i]);
        } else if (arg == QLatin1String("--memory")) {
            memoryOnly = true;
        } else {
            folder = arg;
        }
    }
    if (pairs <= 0) {
        pairs = files > 20000 ? 3 : 5;
    }
    QTemporaryDir scratch;
    const QString base = folder.isEmpty() ? scratch.path() : QDir(folder).absolutePath();
    const QString root = base + QStringLiteral("/music-%1").arg(files);
    const QString made = root + QStringLiteral(".done");
    if (!QFile::exists(made)) {
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        std::printf("Generating %d MP3 files in %s ...\n", files, qPrintable(root));
        std::fflush(stdout);
        const Clock::time_point start = Clock::now();
        if (!generate(root, files)) {
            std::fprintf(stderr, "could not generate the files\n");
            return 1;
        }
        QFile(made).open(QIODevice::WriteOnly);
        std::printf("generated in %.1f s\n", msSince(start) / 1000.0);
    } else {
        std::printf("Using the %d files in %s\n", files, qPrintable(root));
    }
    std::printf("load average at start: %.2f (%u cores)\n", loadAverage(),
                std::thread::hardware_concurrency());
    if (memoryOnly) {
        return reportMemory(root) ? 0 : 1;
    }
    std::uint64_t sink = 0;
    readWithTagLib(root, &sink);  // the page cache warmed for both sides

    bool ok = true;
    Figures idle, busy;
    ok = measure(root, files, pairs, QStringLiteral("idle"), &idle) && ok;
    report("idle", files, idle);
    std::printf("load average: %.2f\n", loadAverage());
    {
        const BusyCore spinning;
        ok = measure(root, files, pairs, QStringLiteral("busy"), &busy) && ok;
    }
    report("busy (a spinning thread)", files, busy);
    std::printf("load average: %.2f\n", loadAverage());

    std::printf("peak memory of the rescans: nothing changed %.1f MB, 1 %% retagged %.1f MB\n",
                idle.unchanged.rssMb, idle.retagged.rssMb);
    ok = reportMemory(root) && ok;

    // The same first run through the program's window.
    const ChildResult window = populateOnce(QStringLiteral("--child-window"), root);
    const ChildResult plain = populateOnce(QStringLiteral("--child-run"), root);
    std::printf("\nthrough the window (%s): %.1f ms for %d files; without it %.1f ms: %.2f\n",
                qEnvironmentVariableIsSet("DISPLAY") ? "X server" : "offscreen", window.ms,
                window.added, plain.ms, plain.ms > 0 ? window.ms / plain.ms : 0.0);
    std::printf("window / TagLib alone: %.2f (target at most %.1f): %s\n",
                idle.taglib > 0 ? window.ms / idle.taglib : 0.0, kTargetRatio,
                verdict(idle.taglib > 0 && window.ms / idle.taglib <= kTargetRatio));
    std::printf("%d pairs a load, sides alternating; load average at the end %.2f; sink %llu\n",
                pairs, loadAverage(), static_cast<unsigned long long>(sink));
    ok = ok && window.added == files;
    return ok ? 0 : 1;
}
