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

    // The next file's result, the files in the order given.  Its texts are
    // copies made on the caller's thread; the reading thread frees what it
    // allocated itself.  The caller keeps some texts for a while (a batch's
    // rows): freed there, each would take the lock of the reading thread's
    // heap while that thread allocates for the next files, and the two
    // threads waited on each other about once a file.
    FileRead next();

private:
    // Covers can be large: only this many files are held read.
    static constexpr size_t kAhead = 32;
    // The files pass between the threads this many at a time: each hand-over
    // wakes a thread, and one wake a file cost as much as a tenth of the
    // writer's work when both shared one core.
    static constexpr size_t kHandOver = 8;

    void work();

    const qsizetype count_;
    const FileAt fileAt_;
    std::mutex mutex_;
    std::condition_variable readerWaits_;
    std::condition_variable writerWaits_;
    std::deque<FileRead> ready_;  // read, not yet handed over
    std::deque<FileRead> spent_;  // given back, for the reader to free
    bool done_ = false;           // every file read
    bool stop_ = false;
    std::deque<FileRead> taken_;  // handed over: the caller's alone
    std::deque<FileRead> used_;   // copied for the caller, to give back
    std::thread thread_;
};
