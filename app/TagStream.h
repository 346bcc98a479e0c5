#pragma once

// A music file opened for TagLib to read its tags, through fewer system
// calls than TagLib's own stream: that one goes through the C library's
// buffered stream, which asks the kernel for the position at every seek and
// reads a few KiB at a time, some twenty calls a file.  This one reads with
// pread into two windows of the file (its head and its tail, where the
// tags lie), so most files cost an open, a stat and two or three reads.
// Read only: it never writes.

#include <QByteArray>

#include <tiostream.h>

#include <array>

class TagStream : public TagLib::IOStream {
public:
    // The file by its name in the file system's bytes; isOpen() tells
    // whether it could be opened.
    explicit TagStream(QByteArray name);
    ~TagStream() override;
    TagStream(const TagStream&) = delete;
    TagStream& operator=(const TagStream&) = delete;

    TagLib::FileName name() const override;
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector& data) override;
    void insert(const TagLib::ByteVector& data, unsigned long start = 0,
                unsigned long replace = 0) override;
    void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
    bool readOnly() const override;
    bool isOpen() const override;
    void seek(long offset, Position p = Beginning) override;
    long tell() const override;
    long length() override;
    void truncate(long length) override;

private:
    // A stretch of the file as it was read.
    struct Window {
        long start = 0;
        QByteArray bytes;
        unsigned long used = 0;  // when it last served a read: the older is replaced
        bool holds(long from, long size) const {
            return from >= start && from + size <= start + long(bytes.size());
        }
    };
    // The least a read takes from the file: a tag's header and frames
    // usually, without their pictures.
    static constexpr long kWindow = 16 * 1024;

    const Window* windowFor(long from, long size);

    QByteArray name_;
    int fd_ = -1;
    long size_ = 0;
    long position_ = 0;
    unsigned long reads_ = 0;
    std::array<Window, 2> windows_{};
};
