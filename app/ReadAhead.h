#pragma once

// Populate's reader: the files' tags read in order on a thread of its own,
// a few files ahead of the writer, so that the catalogue's work overlaps
// the reading instead of adding to it.  Only TagLib runs on that thread;
// every statement stays on the caller's.

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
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
    explicit ReadAhead(QStringList files);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next file's result; the files come in the order given.
    FileRead next();

private:
    // Covers can be large: only this many files are held read.
    static constexpr size_t kAhead = 32;

    void work();

    const QStringList files_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<FileRead> ready_;
    bool stop_ = false;
    std::thread thread_;
};
