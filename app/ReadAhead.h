#pragma once

// Populate's reader: the files' tags read in order on a thread of its own,
// a few files ahead of the writer, so that the catalogue's work overlaps
// the reading instead of adding to it.  Only TagLib runs on that thread;
// every statement stays on the caller's.

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "app/MusicFiles.h"

// What reading one file gave.
struct FileRead {
    QString file{};
    std::optional<MusicFileTags> tags{};
    QString reason{};
};

// Destroying it stops the reading and waits for it.
class ReadAhead {
public:
    // The files by their place in the order, told on the reading thread:
    // `fileAt` only reads what stays unchanged while the reader lives, so
    // the paths need not be held all at once.
    using FileAt = std::function<QString(qsizetype)>;
    ReadAhead(qsizetype count, FileAt fileAt);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next file's result; the files come in the order given.
    FileRead next();

private:
    // Covers can be large: only this many files are held read.
    static constexpr size_t kAhead = 32;

    void work();

    const qsizetype count_;
    const FileAt fileAt_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<FileRead> ready_;
    bool stop_ = false;
    std::thread thread_;
};
