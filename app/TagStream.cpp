/*
 * Serves TagLib's reads of one file from two cached stretches of it. The constructor opens the
 * file and takes its size once; seek() then moves a position held in memory, with no system call.
 * readBlock() asks windowFor() for a stretch covering that position, which calls pread only when
 * neither window holds the whole range, and copies the bytes out before a later call can refill
 * the window.
 */
#include "app/TagStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

TagStream::TagStream(QByteArray name) : name_(std::move(name)) {
    fd_ = ::open(name_.constData(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd_ >= 0 && ::fstat(fd_, &status) == 0) {
        // If fstat fails, the size stays 0 and readBlock() returns nothing, though isOpen() is
        // true.
        size_ = long(status.st_size);
    }
}

TagStream::~TagStream() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

TagLib::FileName TagStream::name() const {
    return name_.constData();
}

const TagStream::Window* TagStream::windowFor(long from, long size) {
    ++reads_;
    for (Window& window : windows_) {
        if (window.holds(from, size)) {
            window.used = reads_;
            return &window;
        }
    }
    Window& window = windows_[0].used <= windows_[1].used ? windows_[0] : windows_[1];
    // Near the end, the window reaches back from it: the tags kept at the
    // end of a file are read backwards, each before the one it follows.
    const long span = std::max(size, kWindow);
    // In a 100000-byte file, a read of 128 bytes at 99872 starts the window at 83616, so earlier
    // reads down to there need no pread.
    window.start = std::max(0L, std::min(from, size_ - span));
    window.bytes.resize(std::min(span, size_ - window.start));
    window.used = reads_;
    qsizetype got = 0;
    while (got < window.bytes.size()) {
        const ssize_t n = ::pread(fd_, window.bytes.data() + got, size_t(window.bytes.size() - got),
                                  window.start + got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;  // a file cut short since its size was taken: what there is
        }
        got += n;
    }
    // Keeps holds() from claiming bytes that were never read.
    window.bytes.truncate(got);
    return &window;
}

TagLib::ByteVector TagStream::readBlock(unsigned long length) {
    if (fd_ < 0 || length == 0 || position_ >= size_) {
        return {};
    }
    const long size = std::min(long(length), size_ - position_);
    const Window* window = windowFor(position_, size);
    const long offset = position_ - window->start;
    // A short window can end before the offset, hence the floor of 0; the position advances only
    // by what is returned.
    const long available = std::clamp(long(window->bytes.size()) - offset, 0L, size);
    position_ += available;
    return TagLib::ByteVector(window->bytes.constData() + offset, static_cast<unsigned>(available));
}

void TagStream::writeBlock(const TagLib::ByteVector&) {}

void TagStream::insert(const TagLib::ByteVector&, unsigned long, unsigned long) {}

void TagStream::removeBlock(unsigned long, unsigned long) {}

bool TagStream::readOnly() const {
    return true;
}

bool TagStream::isOpen() const {
    return fd_ >= 0;
}

void TagStream::seek(long offset, Position p) {
    // The offset is added for End too: -128 in a 1000-byte file gives 872.
    const long from = p == Beginning ? 0 : p == Current ? position_ : size_;
    if (from + offset >= 0) {  // before the start: refused, as the C library's seek does
        position_ = from + offset;
    }
}

long TagStream::tell() const {
    return position_;
}

long TagStream::length() {
    return size_;
}

void TagStream::truncate(long) {}
