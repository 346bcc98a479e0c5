#pragma once

// Keeps a second copy of the same program file from running for the same
// user.  The lock lives in the user's private folder (PrivateFolder.h), so
// one user's copy never refuses another user, and it is let go when the
// process ends, even by a crash: a lock whose process is gone is stale and
// never refuses the next start.

#include <QString>

#include <memory>

class QLockFile;

namespace platform {

class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& programPath);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when no other copy of the program file runs for this user: this
    // object now holds the lock, or there is no private folder to keep one
    // in (the copy cannot be checked, and a folder made unusable by someone
    // else must not lock the user out of the program).
    bool tryLock();
    // Whether this object holds the lock.
    bool isLocked() const { return held_; }
    // The lock file, named after the program's path; "" without a private
    // folder.
    QString path() const;

private:
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

}  // namespace platform
