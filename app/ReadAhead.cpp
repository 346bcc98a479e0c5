#include "app/ReadAhead.h"

ReadAhead::ReadAhead(qsizetype count, FileAt fileAt) : count_(count), fileAt_(std::move(fileAt)) {
    thread_ = std::thread([this] { work(); });
}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

FileRead ReadAhead::next() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty(); });
    FileRead read = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return read;
}

void ReadAhead::work() {
    for (qsizetype i = 0; i < count_; ++i) {
        const QString file = fileAt_(i);
        FileRead read{.file = file};
        read.tags = readMusicFile(file, &read.reason);
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || ready_.size() < kAhead; });
        if (stop_) {
            return;
        }
        ready_.push_back(std::move(read));
        lock.unlock();
        changed_.notify_all();
    }
}
