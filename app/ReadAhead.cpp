#include "app/ReadAhead.h"

#include <algorithm>
#include <iterator>

ReadAhead::ReadAhead(qsizetype count, FileAt fileAt) : count_(count), fileAt_(std::move(fileAt)) {
    thread_ = std::thread([this] { work(); });
}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    readerWaits_.notify_one();
    thread_.join();
}

namespace {

QString copied(const QString& text) {
    return QString(text.constData(), text.size());
}

// The texts copied, so that they are allocated on this thread; the cover's
// bytes, larger and not kept, are shared.
FileRead copiedHere(const FileRead& read) {
    FileRead copy{.file = copied(read.file), .tags = {}, .reason = copied(read.reason)};
    if (read.tags) {
        const MusicFileTags& tags = *read.tags;
        copy.tags = tags;
        for (QString MusicFileTags::*text :
             {&MusicFileTags::title, &MusicFileTags::artist, &MusicFileTags::album,
              &MusicFileTags::genre, &MusicFileTags::composer, &MusicFileTags::comment}) {
            (*copy.tags).*text = copied(tags.*text);
        }
    }
    return copy;
}

}  // namespace

FileRead ReadAhead::next() {
    if (taken_.empty()) {
        std::unique_lock<std::mutex> lock(mutex_);
        writerWaits_.wait(lock, [this] { return ready_.size() >= kHandOver || done_; });
        taken_.swap(ready_);
        std::move(used_.begin(), used_.end(), std::back_inserter(spent_));
        lock.unlock();
        used_.clear();  // moved from: nothing left to free
        readerWaits_.notify_one();
    }
    if (taken_.empty()) {
        return FileRead{};  // asked past the last file (never expected): the caller reads it
    }
    FileRead read = copiedHere(taken_.front());
    used_.push_back(std::move(taken_.front()));
    taken_.pop_front();
    return read;
}

void ReadAhead::work() {
    std::deque<FileRead> spent;
    for (qsizetype i = 0; i < count_; ++i) {
        spent.clear();  // the files the caller is done with, freed on their thread
        const QString file = fileAt_(i);
        FileRead read{.file = file};
        read.tags = readMusicFile(file, &read.reason);
        std::unique_lock<std::mutex> lock(mutex_);
        // Those waiting and those handed over together stay within kAhead.
        readerWaits_.wait(lock, [this] { return stop_ || ready_.size() < kAhead / 2; });
        if (stop_) {
            return;
        }
        ready_.push_back(std::move(read));
        spent.swap(spent_);
        if (ready_.size() == kHandOver) {
            lock.unlock();
            writerWaits_.notify_one();
        }
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    writerWaits_.notify_one();
}
