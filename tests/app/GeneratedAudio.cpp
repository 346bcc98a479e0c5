/*
 * Makes audio and picture samples on disk for other code to read. A tone is encoded by ffmpeg once
 * per format into a temporary folder that lasts as long as the process, and callers get a copy, so
 * tagging a copy leaves the template as it was. writeTone replaces the whole target, so it has to
 * run before writeTags, which needs an existing file that TagLib can open. Pictures are built in
 * memory as PNG bytes, fit for a cover or for writeBytes.
 */
#include "tests/app/GeneratedAudio.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <attachedpictureframe.h>
#include <fileref.h>
#include <flacfile.h>
#include <flacpicture.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <tag.h>
#include <tpropertymap.h>

namespace {

// The encoding is named because TagLib reads a plain char pointer as Latin-1, which would turn the
// two UTF-8 bytes of an accented letter into two characters.
TagLib::String tagText(const QString& text) {
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

TagLib::ByteVector vectorOf(const QByteArray& bytes) {
    return TagLib::ByteVector(bytes.constData(), unsigned(bytes.size()));
}

// One encoded tone per format, made on first use.
QString templateFor(const QString& format, QString* error) {
    static QTemporaryDir dir;
    static QHash<QString, QString> made;
    if (const auto it = made.constFind(format); it != made.constEnd()) {
        return *it;
    }
    // A format is an extension, or a variant then its extension ("mono.wav").
    const QString extension = format.section(QLatin1Char('.'), -1);
    const bool mono = format == QLatin1String("mono.wav");
    static const QHash<QString, QStringList> codecs = {
        {QStringLiteral("mp3"), {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {QStringLiteral("320.mp3"), {"-c:a", "libmp3lame", "-b:a", "320k"}},
        {QStringLiteral("wma"), {"-c:a", "wmav2", "-b:a", "64k"}},
        {QStringLiteral("flac"), {"-c:a", "flac"}},
        {QStringLiteral("ogg"), {"-c:a", "libvorbis"}},
        {QStringLiteral("opus"), {"-c:a", "libopus", "-b:a", "64k"}},
        {QStringLiteral("m4a"), {"-c:a", "aac", "-b:a", "96k"}},
        {QStringLiteral("wav"), {"-c:a", "pcm_s16le"}},
        {QStringLiteral("mono.wav"), {"-c:a", "pcm_s16le"}},
        // Audio that TagLib's own readers give no properties for.
        {QStringLiteral("ac3.m4a"), {"-c:a", "ac3", "-f", "mp4"}},
        {QStringLiteral("flac.m4a"), {"-c:a", "flac", "-strict", "-2", "-f", "mp4"}},
        {QStringLiteral("opus.m4a"), {"-c:a", "libopus", "-strict", "-2", "-f", "mp4"}},
        {QStringLiteral("rf64.wav"), {"-c:a", "pcm_s16le", "-rf64", "always"}},
    };
    // The dot becomes an underscore so that variants get files of their own, while the real
    // extension stays last for ffmpeg to pick the container by where no -f names it: "320.mp3"
    // gives 320_mp3.mp3 and "mp3" gives mp3.mp3.
    const QString out = dir.filePath(QString(format).replace(QLatin1Char('.'), QLatin1Char('_')) +
                                     QLatin1Char('.') + extension);
    QStringList arguments = {"-nostdin",
                             "-v",
                             "error",
                             "-y",
                             "-f",
                             "lavfi",
                             "-i",
                             "sine=frequency=440:duration=0.5:sample_rate=44100",
                             "-ac",
                             mono ? "1" : "2",
                             "-map_metadata",
                             "-1",
                             "-fflags",
                             "+bitexact"};
    arguments += codecs.value(format);
    arguments.append(out);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    // waitForFinished is also false when ffmpeg could not be started, so a machine without it ends
    // up here too. The size check catches a run that reports success but leaves no output.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0 || !QFileInfo(out).size()) {
        if (error) {
            *error = QStringLiteral("ffmpeg for %1: %2 %3")
                         .arg(format, ffmpeg.errorString(),
                              QString::fromLocal8Bit(ffmpeg.readAllStandardError()));
        }
        return QString();
    }
    made.insert(format, out);
    return out;
}

}  // namespace

bool writeTone(const QString& format, const QString& fileName, QString* error) {
    const QString source = templateFor(format, error);
    if (source.isEmpty()) {
        return false;
    }
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // QFile::copy refuses to overwrite, so an earlier file has to go first.
    QFile::remove(fileName);
    return QFile::copy(source, fileName);
}

bool writeTags(const QString& fileName, const TestTags& t) {
    const QByteArray name = QFile::encodeName(fileName);
    TagLib::FileRef ref(name.constData());
    if (ref.isNull() || !ref.tag()) {
        return false;
    }
    TagLib::Tag* tag = ref.tag();
    tag->setTitle(tagText(t.title));
    tag->setArtist(tagText(t.artist));
    tag->setAlbum(tagText(t.album));
    tag->setGenre(tagText(t.genre));
    tag->setComment(tagText(t.comment));
    tag->setYear(unsigned(t.year));
    tag->setTrack(unsigned(t.track));
    if (!t.composer.isEmpty()) {
        // Tag has no composer field, so it goes through the property map. setProperties replaces
        // the whole set; passing COMPOSER alone would drop the title and the others set above.
        TagLib::PropertyMap properties = ref.file()->properties();
        properties.replace("COMPOSER", TagLib::StringList(tagText(t.composer)));
        ref.file()->setProperties(properties);
    }
    if (!t.cover.isEmpty()) {
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(ref.file())) {
            // The tag takes ownership of the frame, as the FLAC file does of its picture below, so
            // neither is deleted here. ID3v2Tag(true) creates the tag if the file has none.
            auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
            frame->setMimeType("image/png");
            frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
            frame->setPicture(vectorOf(t.cover));
            mpeg->ID3v2Tag(true)->addFrame(frame);
        } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(ref.file())) {
            auto* picture = new TagLib::FLAC::Picture;
            picture->setMimeType("image/png");
            picture->setType(TagLib::FLAC::Picture::FrontCover);
            picture->setData(vectorOf(t.cover));
            flac->addPicture(picture);
        } else {
            // Leaves before save(), so a cover for another format means that none of the tags
            // reach the file.
            return false;
        }
    }
    return ref.save();
}

QByteArray pngPicture(unsigned colour) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QRgb(colour));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray noisePngPicture(quint32 seed) {
    QImage image(300, 300, QImage::Format_RGB32);
    quint32 state = seed;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The state wraps at 32 bits and its top 24 bits become the pixel, so a seed gives the
            // same pixels on every run. With seed 0 the first state is 1013904223 (0x3C6EF35F),
            // and the shift by 8 makes the first pixel 0x3C6EF3.
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, state >> 8);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An existing file is truncated first, and a short write counts as failure. Empty input leaves an
// empty file and returns true.
bool writeBytes(const QString& fileName, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
