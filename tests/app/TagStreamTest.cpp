// The stream Populate reads tags through, against TagLib's own file stream:
// the same bytes for every read and seek, and the same tags, properties and
// pictures from files of every format the catalogue takes, with the tags at
// the head, the tail or both, and pictures larger than what one read takes.

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <apetag.h>
#include <fileref.h>
#include <id3v1tag.h>
#include <id3v2framefactory.h>
#include <mpegfile.h>
#include <tfilestream.h>
#include <tpropertymap.h>

#include "app/MusicFiles.h"
#include "app/TagStream.h"
#include "tests/app/GeneratedAudio.h"

namespace {

std::string hexOf(const TagLib::ByteVector& bytes) {
    return QByteArray(bytes.data(), int(bytes.size())).toHex().toStdString();
}

TEST(TagStreamTest, EveryReadAndSeekGivesWhatTagLibsOwnStreamGives) {
    QTemporaryDir dir;
    const QString file = dir.filePath("bytes.bin");
    QByteArray bytes(100000, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char& byte : bytes) {
        byte = char(random.bounded(256));
    }
    ASSERT_TRUE(writeBytes(file, bytes));
    const QByteArray name = QFile::encodeName(file);
    TagStream ours(name);
    TagLib::FileStream theirs(name.constData(), true);
    ASSERT_TRUE(ours.isOpen());
    EXPECT_TRUE(ours.readOnly());
    EXPECT_EQ(ours.length(), theirs.length());
    struct Step {
        long offset;
        TagLib::IOStream::Position from;
        unsigned long length;
    };
    using P = TagLib::IOStream;
    const Step steps[] = {
        {0, P::Beginning, 10},         // a tag's header
        {0, P::Current, 20000},        // on past the first window
        {-128, P::End, 128},           // the last bytes
        {-32, P::End, 64},             // more than is left
        {-1000, P::Current, 3000},     // back from the end, past it
        {16380, P::Beginning, 10},     // across a window's edge
        {0, P::Current, 0},            // nothing
        {10, P::Beginning, 60000},     // larger than a window
        {5, P::End, 10},               // past the end
        {-200000, P::Current, 4},      // before the start: refused
        {99999, P::Beginning, 1},      // the very last byte
        {50000, P::Beginning, 50000},  // exactly to the end
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.offset << " from " << int(step.from) << ", "
                                        << step.length << " bytes");
        ours.seek(step.offset, step.from);
        theirs.seek(step.offset, step.from);
        EXPECT_EQ(ours.tell(), theirs.tell());
        EXPECT_EQ(hexOf(ours.readBlock(step.length)), hexOf(theirs.readBlock(step.length)));
        EXPECT_EQ(ours.tell(), theirs.tell());
    }
    EXPECT_FALSE(TagStream(QFile::encodeName(dir.filePath("none.bin"))).isOpen());
}

struct FormatCase {
    QString format;
    bool cover;  // a picture of a few hundred KB, larger than a read's window
};

class TagStreamFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(TagStreamFormatTest, TagsPropertiesAndPicturesAreWhatTagLibReadsItself) {
    const FormatCase& c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath("Été 音楽." + c.format);
    QString error;
    ASSERT_TRUE(writeTone(c.format, file, &error)) << error.toStdString();
    const QByteArray cover = c.cover ? noisePngPicture(11) : QByteArray();
    ASSERT_TRUE(writeTags(file, {.title = QStringLiteral("Say \"Hello\" 100%"),
                                 .artist = QStringLiteral("Sigur Rós"),
                                 .album = QStringLiteral("Ágætis byrjun"),
                                 .genre = QStringLiteral("Post-rock"),
                                 .composer = QStringLiteral("坂本龍一"),
                                 .comment = QStringLiteral("ça va"),
                                 .year = 1999,
                                 .track = 7,
                                 .cover = cover}));
    const QByteArray name = QFile::encodeName(file);
    TagLib::FileRef theirs(name.constData(), true, TagLib::AudioProperties::Average);
    TagStream stream(name);
    TagLib::FileRef ours(&stream, true, TagLib::AudioProperties::Average);
    ASSERT_FALSE(theirs.isNull());
    ASSERT_FALSE(ours.isNull());
    EXPECT_EQ(ours.tag()->title(), theirs.tag()->title());
    EXPECT_EQ(ours.tag()->artist(), theirs.tag()->artist());
    EXPECT_EQ(ours.tag()->album(), theirs.tag()->album());
    EXPECT_EQ(ours.tag()->year(), theirs.tag()->year());
    EXPECT_EQ(ours.tag()->track(), theirs.tag()->track());
    EXPECT_EQ(ours.file()->properties().toString(), theirs.file()->properties().toString());
    ASSERT_EQ(ours.audioProperties() != nullptr, theirs.audioProperties() != nullptr);
    if (theirs.audioProperties()) {
        EXPECT_EQ(ours.audioProperties()->bitrate(), theirs.audioProperties()->bitrate());
        EXPECT_EQ(ours.audioProperties()->sampleRate(), theirs.audioProperties()->sampleRate());
        EXPECT_EQ(ours.audioProperties()->channels(), theirs.audioProperties()->channels());
        EXPECT_EQ(ours.audioProperties()->lengthInMilliseconds(),
                  theirs.audioProperties()->lengthInMilliseconds());
    }
    const std::optional<MusicFileTags> read = readMusicFile(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->composer, QStringLiteral("坂本龍一"));
    EXPECT_TRUE(read->cover == cover) << read->cover.size() << " bytes against " << cover.size();
}

INSTANTIATE_TEST_SUITE_P(Formats, TagStreamFormatTest,
                         testing::Values(FormatCase{"mp3", true}, FormatCase{"flac", true},
                                         FormatCase{"ogg", false}, FormatCase{"opus", false},
                                         FormatCase{"m4a", false}, FormatCase{"wav", false},
                                         FormatCase{"wma", false}),
                         [](const testing::TestParamInfo<FormatCase>& param) {
                             return param.param.format.toStdString();
                         });

// Tags at both ends of an MP3, a large picture between them: the reads jump
// from the head to the tail and back.
TEST(TagStreamTest, TagsAtTheTailOfAnMp3AreReadAsTagLibReadsThem) {
    QTemporaryDir dir;
    const QString file = dir.filePath("tail.mp3");
    ASSERT_TRUE(writeTone("mp3", file));
    ASSERT_TRUE(writeTags(file, {.title = QStringLiteral("Head"), .cover = noisePngPicture(5)}));
    {
        TagLib::MPEG::File mp3(QFile::encodeName(file).constData());
        mp3.APETag(true)->setArtist("Tail APE");
        mp3.ID3v1Tag(true)->setAlbum("Tail v1");
        ASSERT_TRUE(mp3.save(TagLib::MPEG::File::AllTags, TagLib::File::StripNone));
    }
    const QByteArray name = QFile::encodeName(file);
    TagStream stream(name);
    TagLib::MPEG::File ours(&stream, TagLib::ID3v2::FrameFactory::instance());
    TagLib::MPEG::File theirs(name.constData());
    ASSERT_TRUE(ours.hasAPETag() && ours.hasID3v1Tag() && ours.hasID3v2Tag());
    EXPECT_EQ(ours.APETag()->artist(), TagLib::String("Tail APE"));
    EXPECT_EQ(ours.ID3v1Tag()->album(), TagLib::String("Tail v1"));
    EXPECT_EQ(ours.properties().toString(), theirs.properties().toString());
    EXPECT_EQ(ours.audioProperties()->lengthInMilliseconds(),
              theirs.audioProperties()->lengthInMilliseconds());
}

}  // namespace
