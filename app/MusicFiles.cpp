#include "app/MusicFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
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

// The walk reads the names as the file system holds them: Qt's own walk
// leaves out, without a word, a name that is not valid UTF-8.  Each audio
// file is stat'ed relative to its open folder, without a QFileInfo per
// file: a big folder is listed at the speed of the walk itself.
//
// The files come out sorted by path without sorting the whole list: each
// folder's entries are sorted by name, a subfolder's name followed by '/',
// and a subfolder's files take its place.  Every path under a subfolder
// begins with its name and '/', so this is the order of the whole paths.
class Walker {
public:
    explicit Walker(const MusicWalkProgress& progress) : progress_(progress) {}

    MusicWalk result;

    void walk(const QByteArray& folder, const QString& decoded);

private:
    // Entries between two reports inside one folder.
    static constexpr int kReportEvery = 256;

    struct Entry {
        QString key;         // the name, a folder's with '/' after it
        QByteArray name{};   // a folder's name as the file system holds it
        FileStamp stamp{};   // a file's
    };

    bool report(const QString& folder) {
        if (progress_ &&
            !progress_(result.folders, result.files, folder)) {
            result.cancelled = true;
        }
        return !result.cancelled;
    }

    const MusicWalkProgress& progress_;
};

void Walker::walk(const QByteArray& folder, const QString& decoded) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.constData()), &closedir);
    if (!dir) {
        return;
    }
    ++result.folders;
    if (!report(decoded)) {
        return;
    }
    const int fd = dirfd(dir.get());
    std::vector<Entry> entries;
    int read = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (++read % kReportEvery == 0 && !report(decoded)) {
            return;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        struct stat info {};
        bool stated = false;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            // A link counts as the file it leads to; links to folders are
            // not followed.
            if (fstatat(fd, name, &info, 0) != 0) {
                continue;
            }
            stated = true;
            const bool link = type == DT_LNK;
            type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) && !link ? DT_DIR : 0;
        }
        if (type != DT_REG && type != DT_DIR) {
            continue;
        }
        const QByteArrayView bytes(name);
        const QString key = QString::fromUtf8(bytes);
        if (!QUtf8StringView(bytes).isValidUtf8()) {
            // Not a name the catalogue can hold nor the program open again.
            if (type == DT_DIR || musicFileType(key) > 0) {
                result.unnamable.append(pathIn(decoded, key));
            }
        } else if (type == DT_DIR) {
            entries.push_back({key + QLatin1Char('/'), QByteArray(name)});
        } else if (musicFileType(key) > 0) {
            if (!stated && fstatat(fd, name, &info, 0) != 0) {
                continue;  // gone since it was listed
            }
            entries.push_back({key, {}, fileStampOf(info)});
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    const QString decodedPrefix =
        decoded.endsWith(QLatin1Char('/')) ? decoded : decoded + QLatin1Char('/');
    bool inRun = false;  // the last run is this folder's
    for (const Entry& e : entries) {
        if (e.name.isNull()) {
            if (!inRun) {
                result.runs.append(WalkRun{.folder = decoded, .names = {}, .stamps = {}});
                inRun = true;
            }
            result.runs.last().names.append(e.key);
            result.runs.last().stamps.append(e.stamp);
            ++result.files;
            continue;
        }
        inRun = false;
        walk(prefix + e.name, decodedPrefix + e.key.chopped(1));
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
    TagLib::FileRef ref(name.constData(), true, TagLib::AudioProperties::Average);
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

MusicWalk walkMusicFiles(const QString& folder, const MusicWalkProgress& progress) {
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    Walker walker(progress);
    walker.walk(QFile::encodeName(root), root);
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
