#pragma once

// Real audio files for the tests: encoded by ffmpeg from a generated tone,
// once per test process, then copied where a test wants them and tagged
// with TagLib.

#include <QByteArray>
#include <QString>

// A tag set as a test writes it; empty texts and zero numbers are not written.
struct TestTags {
    QString title{};
    QString artist{};
    QString album{};
    QString genre{};
    QString composer{};
    QString comment{};
    int year = 0;
    int track = 0;
    QByteArray cover{};  // a picture embedded as the front cover (MP3 and FLAC)
};

// Writes a half-second tone encoded for the extension ("mp3", "wma",
// "flac", "ogg", "opus", "m4a", "wav"; "mono.wav" for one channel,
// "320.mp3" at 320 kb/s, and audio TagLib reads no properties of:
// "ac3.m4a", "flac.m4a", "opus.m4a", "rf64.wav") to the
// file, creating its folders.  False (with ffmpeg's words in `error`) on
// failure.
bool writeTone(const QString& format, const QString& fileName, QString* error = nullptr);

// Writes the tags into the file with TagLib.
bool writeTags(const QString& fileName, const TestTags& tags);

// A small PNG picture of one colour.
QByteArray pngPicture(unsigned colour);
// A 300 x 300 PNG picture of noise, which PNG cannot make small: a few
// hundred KB, different for each seed.
QByteArray noisePngPicture(quint32 seed);

// Writes the bytes to the file, creating its folders.
bool writeBytes(const QString& fileName, const QByteArray& bytes);
