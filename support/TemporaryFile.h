#pragma once

// A private temporary file: a new, empty file with a unique name in the
// user's private folder (PrivateFolder.h), readable and writable by its
// owner only, and deleted when the object ends (or earlier, by remove).
//
// A form that shows pictures from the database keeps one per picture: the
// picture widgets read files, and nothing of the user's may stay behind.
// A run that ends by a crash cannot delete its files; the name carries the
// process id, so the next start knows them for leftovers (removeLeftovers).

#include <QByteArray>
#include <QString>

#include <memory>

class QTemporaryFile;

namespace platform {

class TemporaryFile {
public:
    // The name is "lumbrel-<process id>-<unique>" followed by the suffix
    // (".jpg").  When the file cannot be created the object is empty:
    // isValid() false, name() "".
    explicit TemporaryFile(const QString& suffix = QString());
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isValid() const { return static_cast<bool>(file_); }
    QString name() const;
    // Replaces the file's content; false when it is gone or cannot be written.
    bool write(const QByteArray& bytes) const { return overwrite(name(), bytes); }
    // Deletes the file now; the object becomes empty.
    void remove();

    // Replaces the content of a file that already exists, never creating
    // one, so a private file cannot come back as a public one.
    static bool overwrite(const QString& fileName, const QByteArray& bytes);

    // Deletes the files of this kind that runs which have ended left in the
    // private folder; those of this process and of any copy still running
    // stay.  Returns how many went.
    static int removeLeftovers();

private:
    std::unique_ptr<QTemporaryFile> file_;
};

}  // namespace platform
