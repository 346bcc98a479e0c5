#include "app/MusicFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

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
        return refuse("not an audio file that can be read");
    }
    const TagLib::AudioProperties* audio = ref.audioProperties();
    if (!audio || audio->sampleRate() <= 0 || audio->channels() <= 0) {
        return refuse("no audio found in it");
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
    tags.bitrate = audio->bitrate();
    tags.channels = audio->channels();
    tags.lengthMs = audio->lengthInMilliseconds();
    tags.cover = coverOf(ref.file());
    return tags;
}

QStringList findMusicFiles(const QString& folder) {
    // Names are cut from the path the walk gives, without a QFileInfo per
    // file: a big folder is listed at the speed of the walk itself.
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString file = it.next();
        if (musicFileType(file) > 0) {
            files.append(std::move(file));
        }
    }
    files.sort();
    return files;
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
