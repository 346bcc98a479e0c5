#include "app/MusicFiles.h"

#include "app/TagStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <asffile.h>
#include <asfpicture.h>
#include <asftag.h>
#include <attachedpictureframe.h>
#include <fileref.h>
#include <flacfile.h>
#include <flacpicture.h>
#include <id3v2tag.h>
#include <mp4coverart.h>
#include <mp4file.h>
#include <mp4tag.h>
#include <mpegfile.h>
#include <opusfile.h>
#include <tag.h>
#include <tpropertymap.h>
#include <vorbisfile.h>
#include <wavfile.h>
#include <xiphcomment.h>

namespace {

QString textOf(const TagLib::String& s) {
    return QString::fromUtf8(s.toCString(true));
}

QByteArray bytesOf(const TagLib::ByteVector& v) {
    return QByteArray(v.data(), int(v.size()));
}

// The front cover when there is one, else the first picture.
template <typename Picture, typename GetType, typename GetBytes>
QByteArray chooseCover(const TagLib::List<Picture>& pictures, GetType type, GetBytes bytes,
                       int frontCover) {
    QByteArray first;
    for (const Picture& picture : pictures) {
        if (int(type(picture)) == frontCover) {
            return bytes(picture);
        }
        if (first.isEmpty()) {
            first = bytes(picture);
        }
    }
    return first;
}

QByteArray id3Cover(TagLib::ID3v2::Tag* tag) {
    if (!tag) {
        return {};
    }
    return chooseCover(
        tag->frameList("APIC"),
        [](TagLib::ID3v2::Frame* f) {
            auto* p = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(f);
            return p ? int(p->type()) : -1;
        },
        [](TagLib::ID3v2::Frame* f) {
            auto* p = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(f);
            return p ? bytesOf(p->picture()) : QByteArray();
        },
        TagLib::ID3v2::AttachedPictureFrame::FrontCover);
}

QByteArray flacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    return chooseCover(
        pictures, [](TagLib::FLAC::Picture* p) { return int(p->type()); },
        [](TagLib::FLAC::Picture* p) { return bytesOf(p->data()); },
        TagLib::FLAC::Picture::FrontCover);
}

// Each container keeps its pictures in its own way.
QByteArray coverOf(TagLib::File* file) {
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        return mpeg->hasID3v2Tag() ? id3Cover(mpeg->ID3v2Tag()) : QByteArray();
    }
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        return wav->hasID3v2Tag() ? id3Cover(wav->ID3v2Tag()) : QByteArray();
    }
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        return flacPictures(flac->pictureList());
    }
    if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file)) {
        return vorbis->tag() ? flacPictures(vorbis->tag()->pictureList()) : QByteArray();
    }
    if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file)) {
        return opus->tag() ? flacPictures(opus->tag()->pictureList()) : QByteArray();
    }
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        TagLib::MP4::Tag* tag = mp4->tag();
        if (!tag || !tag->contains("covr")) {
            return {};
        }
        const TagLib::MP4::CoverArtList covers = tag->item("covr").toCoverArtList();
        return covers.isEmpty() ? QByteArray() : bytesOf(covers.front().data());
    }
    if (auto* asf = dynamic_cast<TagLib::ASF::File*>(file)) {
        TagLib::ASF::Tag* tag = asf->tag();
        if (!tag || !tag->contains("WM/Picture")) {
            return {};
        }
        return chooseCover(
            tag->attribute("WM/Picture"),
            [](const TagLib::ASF::Attribute& a) { return int(a.toPicture().type()); },
            [](const TagLib::ASF::Attribute& a) { return bytesOf(a.toPicture().picture()); },
            TagLib::ASF::Picture::FrontCover);
    }
    return {};
}

// The catalogue's file types, in the order of the "FileType" items: a
// stored number keeps its meaning as formats are added at the end.
const QStringList& fileTypes() {
    static const QStringList types = {QStringLiteral("MP3"),  QStringLiteral("WMA"),
                                      QStringLiteral("FLAC"), QStringLiteral("OGG"),
                                      QStringLiteral("OPUS"), QStringLiteral("M4A"),
                                      QStringLiteral("WAV")};
    return types;
}

// Whether the file begins as one of the containers the catalogue lists.
bool looksLikeMedia(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(16);
    const auto at = [&head](int offset, const char* magic) {
        return head.mid(offset).startsWith(QByteArray(magic));
    };
    const bool mpegSync =
        head.size() >= 2 && uchar(head[0]) == 0xff && (uchar(head[1]) & 0xe0) == 0xe0;
    static const QByteArray asf = QByteArray::fromHex("3026b2758e66cf11");
    return at(0, "ID3") || mpegSync || at(0, "fLaC") || at(0, "OggS") || at(0, "RIFF") ||
           at(0, "RF64") || at(0, "BW64") || at(4, "ftyp") || head.startsWith(asf);
}

// The name's "FileType" item from its bytes: an extension in ASCII (nearly
// every one) is compared without making a string of the name; any other
// goes through musicFileType, whose comparison folds case the Unicode way.
int musicFileTypeOf(QByteArrayView name) {
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0) {
        return 0;  // no extension, or a hidden file's name alone
    }
    const QByteArrayView extension = name.sliced(dot + 1);
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    for (const char c : extension) {
        if (uchar(c) >= 0x80) {
            return musicFileType(QString::fromUtf8(name));
        }
    }
    const QStringList& types = fileTypes();
    for (qsizetype i = 0; i < types.size(); ++i) {
        const QString& type = types.at(i);
        if (type.size() != extension.size()) {
            continue;
        }
        qsizetype k = 0;
        while (k < extension.size() && upper(extension[k]) == type.at(k).toLatin1()) {
            ++k;
        }
        if (k == extension.size()) {
            return int(i) + 1;
        }
    }
    return 0;
}

// Whether one valid UTF-8 text sorts before another as their QStrings do
// (by UTF-16 units), from the bytes: byte order is the order of the code
// points, and UTF-16 differs from it only in putting U+E000..U+FFFF after
// the code points from U+10000 (after their surrogates).  Those two ranges
// begin with the lead bytes 0xEE-0xEF and 0xF0-0xF4, so at the first byte
// that differs the former two are ranked above the others.
bool utf16Less(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const auto rank = [](char c) {
        const uchar u = uchar(c);
        return u == 0xee || u == 0xef ? unsigned(u) + 0x100 : unsigned(u);
    };
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return rank(a[i]) < rank(b[i]);
        }
    }
    return a.size() < b.size();
}

// The stat of each audio file, which is most of a rescan's time, shared
// between the walking thread and one more: the walk lists a folder, puts its
// files in their place in the order and leaves their stamps to be filled.
// A folder stays open until the last of its stats is done.  Either thread
// may run a folder's stats; the walking one does when too many folders wait
// (so that no more than that many stay open) and at the end.
class StatSharing {
public:
    // A stamp not taken yet, and that of a file gone since it was listed.
    static constexpr qint64 kToStat = -2;
    static constexpr qint64 kGone = -3;

    struct OpenFolder {
        int fd;
        explicit OpenFolder(int descriptor) : fd(descriptor) {}
        ~OpenFolder() { close(fd); }
        OpenFolder(const OpenFolder&) = delete;
        OpenFolder& operator=(const OpenFolder&) = delete;
    };
    // The files of one run: their buffers never move once the run is made,
    // whatever happens to the run's own place in the walk's list.
    struct Task {
        std::shared_ptr<OpenFolder> folder;
        const char* names;
        WalkRun::File* files;
        size_t count;
    };

    StatSharing() : helper_([this] { help(); }) {}
    ~StatSharing() { finish(); }
    StatSharing(const StatSharing&) = delete;
    StatSharing& operator=(const StatSharing&) = delete;

    void add(Task task) {
        std::unique_lock<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
        if (tasks_.size() == kWakeAt) {  // a wake costs as much as a few stats
            lock.unlock();
            changed_.notify_one();
            return;
        }
        while (tasks_.size() > kMostWaiting) {
            runOne(lock);
        }
    }

    // Every stat done (or dropped after a Cancel): the stamps can be read.
    void finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!tasks_.empty()) {
            runOne(lock);
        }
        ending_ = true;
        lock.unlock();
        changed_.notify_all();
        if (helper_.joinable()) {
            helper_.join();
        }
    }

    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }

private:
    static constexpr size_t kWakeAt = 8;
    static constexpr size_t kMostWaiting = 64;

    // Runs the first waiting task, the lock let go meanwhile.
    void runOne(std::unique_lock<std::mutex>& lock) {
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        run(task);
        task = {};  // the folder closed here when this was its last task
        lock.lock();
    }

    void run(const Task& task) {
        const bool cancelled = cancelled_.load(std::memory_order_relaxed);
        for (size_t k = 0; k < task.count; ++k) {
            WalkRun::File& file = task.files[k];
            if (file.stamp.size != kToStat) {
                continue;  // a link, stat'ed as it was listed
            }
            struct stat info {};
            std::array<char, NAME_MAX + 1> name{};  // the names lie back to back, unended
            std::memcpy(name.data(), task.names + file.at, std::min<size_t>(file.size, NAME_MAX));
            // The entry is the file itself: no link to follow.
            file.stamp =
                !cancelled && fstatat(task.folder->fd, name.data(), &info, AT_SYMLINK_NOFOLLOW) == 0
                    ? fileStampOf(info)
                    : FileStamp{.size = kGone};
        }
    }

    void help() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
            if (tasks_.empty()) {
                return;  // ending
            }
            runOne(lock);
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Task> tasks_;
    bool ending_ = false;
    std::atomic<bool> cancelled_{false};
    std::thread helper_;
};

// The walk reads the names as the file system holds them: Qt's own walk
// leaves out, without a word, a name that is not valid UTF-8.  Each folder
// is opened relative to its parent's descriptor and listed with large
// reads (getdents64), each audio file stat'ed relative to it: no path is
// looked up again from the root, and no string is made of a name until a
// file is known to be audio, so a big folder is listed at the speed of the
// system calls themselves.
//
// The files come out sorted by path without sorting the whole list: each
// folder's entries are sorted by name, a subfolder's name followed by '/',
// and a subfolder's files take its place.  Every path under a subfolder
// begins with its name and '/', so this is the order of the whole paths.
class Walker {
public:
    explicit Walker(const MusicWalkProgress& progress)
        : progress_(progress), buffer_(kBufferBytes) {}

    MusicWalk result;

    // The folder `name` under the open folder `at` (or AT_FDCWD and a path).
    void walk(int at, const char* name, const QString& decoded);
    // After the walk: waits for the last stamps and leaves out the files
    // gone before their stat.
    void finish();

private:
    // Entries between two reports inside one folder.
    static constexpr int kReportEvery = 256;
    // A folder of a few hundred files in one read.
    static constexpr size_t kBufferBytes = 64 * 1024;

    struct Entry {
        quint32 at = 0;    // its name's bytes in the folder's keys, a folder's
        quint32 size = 0;  // with '/' after it
        bool folder = false;
        FileStamp stamp{};  // a file's
    };

    // A folder's entries while its subfolders are walked: one for each
    // depth, kept from folder to folder, so the walk allocates next to
    // nothing once it has been as deep as the tree goes.
    struct Level {
        std::string keys;
        std::vector<Entry> entries;
    };

    bool report(const QString& folder) {
        if (progress_ && !progress_(result.folders, result.files, folder)) {
            result.cancelled = true;
            stats_.cancel();
        }
        return !result.cancelled;
    }

    const MusicWalkProgress& progress_;
    StatSharing stats_;
    // Each folder's listing is read whole before its subfolders are walked,
    // so one buffer serves them all.
    std::vector<char> buffer_;
    std::vector<std::unique_ptr<Level>> levels_;
    size_t depth_ = 0;
};

void Walker::walk(int at, const char* name, const QString& decoded) {
    const int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // Closed when its subfolders are walked and its files' stats done.
    const auto open = std::make_shared<StatSharing::OpenFolder>(fd);
    ++result.folders;
    if (!report(decoded)) {
        return;
    }
    if (levels_.size() <= depth_) {
        levels_.push_back(std::make_unique<Level>());
    }
    Level& level = *levels_[depth_];
    ++depth_;
    const auto rising = qScopeGuard([this] { --depth_; });
    std::string& keys = level.keys;
    std::vector<Entry>& entries = level.entries;
    keys.clear();
    entries.clear();
    const auto keep = [&](std::string_view bytes, bool folder, const FileStamp& stamp) {
        entries.push_back({.at = quint32(keys.size()),
                           .size = quint32(bytes.size() + (folder ? 1 : 0)),
                           .folder = folder,
                           .stamp = stamp});
        keys.append(bytes);
        if (folder) {
            keys.push_back('/');
        }
    };
    int read = 0;
    ssize_t got = 0;
    while ((got = getdents64(fd, buffer_.data(), buffer_.size())) > 0) {
        for (ssize_t offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer_.data() + offset);
            offset += entry->d_reclen;
            if (++read % kReportEvery == 0 && !report(decoded)) {
                return;
            }
            const char* entryName = entry->d_name;
            if (std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0) {
                continue;
            }
            struct stat info {};
            bool stated = false;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN || type == DT_LNK) {
                // A link counts as the file it leads to; links to folders are
                // not followed.
                if (fstatat(fd, entryName, &info, 0) != 0) {
                    continue;
                }
                stated = true;
                const bool link = type == DT_LNK;
                type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) && !link ? DT_DIR : 0;
            }
            if (type != DT_REG && type != DT_DIR) {
                continue;
            }
            const QByteArrayView bytes(entryName);
            if (type == DT_REG && musicFileTypeOf(bytes) == 0) {
                continue;
            }
            if (!QUtf8StringView(bytes).isValidUtf8()) {
                // Not a name the catalogue can hold nor the program open again.
                result.unnamable.append(pathIn(decoded, QString::fromUtf8(bytes)));
            } else if (type == DT_DIR) {
                keep(std::string_view(bytes.data(), size_t(bytes.size())), true, {});
            } else {
                keep(std::string_view(bytes.data(), size_t(bytes.size())), false,
                     stated ? fileStampOf(info) : FileStamp{.size = StatSharing::kToStat});
            }
        }
    }
    const auto keyOf = [&keys](const Entry& e) {
        return QByteArrayView(keys.data() + e.at, e.size);
    };
    std::sort(entries.begin(), entries.end(),
              [&](const Entry& a, const Entry& b) { return utf16Less(keyOf(a), keyOf(b)); });
    const QString decodedPrefix =
        decoded.endsWith(QLatin1Char('/')) ? decoded : decoded + QLatin1Char('/');
    for (size_t i = 0; i < entries.size();) {
        if (!entries[i].folder) {
            // A run of files up to the next subfolder, its room taken once.
            size_t end = i;
            qsizetype bytes = 0;
            for (; end < entries.size() && !entries[end].folder; ++end) {
                bytes += entries[end].size;
            }
            WalkRun run{.folder = decoded, .names = {}, .files = {}};
            run.names.reserve(bytes);
            run.files.reserve(end - i);
            for (; i < end; ++i) {
                const Entry& e = entries[i];
                run.files.push_back(
                    {.at = quint32(run.names.size()), .size = e.size, .stamp = e.stamp});
                run.names.append(keyOf(e));
            }
            result.files += int(run.files.size());
            stats_.add({.folder = open,
                        .names = run.names.constData(),
                        .files = run.files.data(),
                        .count = run.files.size()});
            result.runs.append(std::move(run));
            continue;
        }
        // The subfolder's walk uses the next level: this one's entries stay.
        const QByteArray folderName = keyOf(entries[i]).chopped(1).toByteArray();
        ++i;
        walk(fd, folderName.constData(), decodedPrefix + QString::fromUtf8(folderName));
        if (result.cancelled) {
            return;
        }
    }
}

}  // namespace

std::optional<MusicFileTags> readMusicFile(const QString& fileName, QString* reason) {
    const auto refuse = [reason](const char* why) -> std::optional<MusicFileTags> {
        if (reason) {
            *reason = QString::fromLatin1(why);
        }
        return std::nullopt;
    };
    const QByteArray name = QFile::encodeName(fileName);
    TagStream stream(name);  // outlives the file TagLib reads through it
    TagLib::FileRef ref(&stream, true, TagLib::AudioProperties::Average);
    if (ref.isNull() || !ref.file()->isValid()) {
        return QFileInfo(fileName).size() == 0 ? refuse("the file is empty")
                                               : refuse("not an audio file that can be read");
    }
    // TagLib knows the containers but not every codec in them (AC-3 or FLAC
    // in MP4, RF64): such a file is still music, catalogued from its tags.
    const TagLib::AudioProperties* audio = ref.audioProperties();
    const bool heard = audio && audio->sampleRate() > 0 && audio->channels() > 0;
    if (!heard && !looksLikeMedia(fileName)) {
        return QFileInfo(fileName).size() == 0 ? refuse("the file is empty")
                                               : refuse("no audio found in it");
    }
    MusicFileTags tags;
    if (const TagLib::Tag* tag = ref.tag()) {
        tags.title = textOf(tag->title());
        tags.artist = textOf(tag->artist());
        tags.album = textOf(tag->album());
        tags.genre = textOf(tag->genre());
        tags.comment = textOf(tag->comment());
        tags.track = int(tag->track());
        tags.year = int(tag->year());
    }
    const TagLib::PropertyMap properties = ref.file()->properties();
    if (const auto it = properties.find("COMPOSER"); it != properties.end()) {
        tags.composer = textOf(it->second.toString(" / "));
    }
    if (heard) {
        tags.bitrate = audio->bitrate();
        tags.channels = audio->channels();
        tags.lengthMs = audio->lengthInMilliseconds();
    }
    tags.cover = coverOf(ref.file());
    return tags;
}

void Walker::finish() {
    stats_.finish();
    for (WalkRun& run : result.runs) {
        const auto gone = std::remove_if(run.files.begin(), run.files.end(), [](const auto& f) {
            return f.stamp.size == StatSharing::kGone;
        });
        result.files -= int(run.files.end() - gone);
        run.files.erase(gone, run.files.end());
    }
    result.runs.removeIf([](const WalkRun& run) { return run.files.empty(); });
}

MusicWalk walkMusicFiles(const QString& folder, const MusicWalkProgress& progress) {
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    Walker walker(progress);
    walker.walk(AT_FDCWD, QFile::encodeName(root).constData(), root);
    walker.finish();
    walker.result.unnamable.sort();
    return std::move(walker.result);
}

int musicFileType(const QString& fileName) {
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1) {
        return 0;  // no extension, or a hidden file's name alone
    }
    const QStringView extension = QStringView(fileName).mid(dot + 1);
    const QStringList& types = fileTypes();
    for (qsizetype i = 0; i < types.size(); ++i) {
        if (extension.compare(types.at(i), Qt::CaseInsensitive) == 0) {
            return int(i) + 1;
        }
    }
    return 0;
}

const QStringList& musicFileTypes() {
    return fileTypes();
}
