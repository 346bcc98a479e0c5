/*
 * Wraps the default SQLite VFS in a shim that passes file and system calls through and turns away
 * writes that would grow a main database file while the flag is set. The constructor looks up the
 * real VFS, fills the two method tables and registers the shim as the default. From then on
 * shimOpen puts the shim's table into each handle it opens, so later calls on that file come back
 * here and go on to the inner file. Tables, flag and real pointer are globals, so only one
 * instance may live at a time: a second would take the shim itself for the real VFS.
 */
#include "tests/framework/FullDiskVfs.h"

#include <atomic>
#include <cstring>

namespace {

sqlite3_vfs* real = nullptr;
sqlite3_vfs shim{};
sqlite3_io_methods methods{};
// Atomic, so that one thread can switch it while SQLite writes on another.
std::atomic<bool> full{false};

// Our file: the shim's header, then the real file system's file.
struct ShimFile {
    sqlite3_file base;
    bool mainDb;
    // SQLite allocates szOsFile bytes for a handle, and the constructor asks for both structures
    // in one block, so the real file begins right behind this header.
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* innerOf(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file)->inner();
}

int shimClose(sqlite3_file* f) {
    sqlite3_file* in = innerOf(f);
    // A null table means that the inner file was never opened, so there is nothing to close.
    return in->pMethods ? in->pMethods->xClose(in) : SQLITE_OK;
}
int shimRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* in = innerOf(f);
    return in->pMethods->xRead(in, buffer, amount, offset);
}
// The journal still fits; the database file, growing at the commit, does
// not: the moment a real disk fills up under a write.
int shimWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* in = innerOf(f);
    sqlite3_int64 size = 0;
    // In a file of 8192 bytes, 4096 bytes at offset 4096 end at 8192 and pass; the same write at
    // offset 8192 would end at 12288 and is refused. If the size can't be read, the write goes
    // through.
    if (full && reinterpret_cast<ShimFile*>(f)->mainDb &&
        in->pMethods->xFileSize(in, &size) == SQLITE_OK && offset + amount > size) {
        return SQLITE_FULL;
    }
    return in->pMethods->xWrite(in, buffer, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_file* in = innerOf(f);
    return in->pMethods->xTruncate(in, size);
}
int shimSync(sqlite3_file* f, int flags) {
    sqlite3_file* in = innerOf(f);
    return in->pMethods->xSync(in, flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    sqlite3_file* in = innerOf(f);
    return in->pMethods->xFileSize(in, size);
}
int shimLock(sqlite3_file* f, int level) {
    sqlite3_file* in = innerOf(f);
    return in->pMethods->xLock(in, level);
}
int shimUnlock(sqlite3_file* f, int level) {
    sqlite3_file* in = innerOf(f);
    return in->pMethods->xUnlock(in, level);
}
int shimCheckReservedLock(sqlite3_file* f, int* result) {
    sqlite3_file* in = innerOf(f);
    return in->pMethods->xCheckReservedLock(in, result);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    sqlite3_file* in = innerOf(f);
    return in->pMethods->xFileControl(in, op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    sqlite3_file* in = innerOf(f);
    return in->pMethods->xSectorSize(in);
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    sqlite3_file* in = innerOf(f);
    return in->pMethods->xDeviceCharacteristics(in);
}

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shimFile = reinterpret_cast<ShimFile*>(file);
    // SQLite need not hand over a cleared block. Zeroing makes pMethods read as null when the real
    // open fails before setting it, and the test after the open depends on that.
    std::memset(shimFile->inner(), 0, size_t(real->szOsFile));
    shimFile->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = real->xOpen(real, name, shimFile->inner(), flags, outFlags);
    // SQLite calls xClose only when pMethods is set.
    file->pMethods = shimFile->inner()->pMethods ? &methods : nullptr;
    return rc;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return real->xDelete(real, name, syncDir);
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    return real->xAccess(real, name, flags, result);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return real->xFullPathname(real, name, size, out);
}
int shimRandomness(sqlite3_vfs*, int size, char* out) {
    return real->xRandomness(real, size, out);
}
int shimSleep(sqlite3_vfs*, int microseconds) {
    return real->xSleep(real, microseconds);
}
int shimCurrentTime(sqlite3_vfs*, double* now) {
    return real->xCurrentTime(real, now);
}
int shimGetLastError(sqlite3_vfs*, int size, char* out) {
    return real->xGetLastError ? real->xGetLastError(real, size, out) : 0;
}

}  // namespace

FullDiskVfs::FullDiskVfs() {
    real = sqlite3_vfs_find(nullptr);
    methods = sqlite3_io_methods{};
    // Version 1 ends the table at xDeviceCharacteristics, so SQLite doesn't look for the
    // shared-memory and memory-mapping methods, which are null here.
    methods.iVersion = 1;
    methods.xClose = shimClose;
    methods.xRead = shimRead;
    methods.xWrite = shimWrite;
    methods.xTruncate = shimTruncate;
    methods.xSync = shimSync;
    methods.xFileSize = shimFileSize;
    methods.xLock = shimLock;
    methods.xUnlock = shimUnlock;
    methods.xCheckReservedLock = shimCheckReservedLock;
    methods.xFileControl = shimFileControl;
    methods.xSectorSize = shimSectorSize;
    methods.xDeviceCharacteristics = shimDeviceCharacteristics;

    shim = sqlite3_vfs{};
    shim.iVersion = 1;
    // Room for both structures in each handle; with the real size alone, the inner file would run
    // past the block.
    shim.szOsFile = int(sizeof(ShimFile)) + real->szOsFile;
    shim.mxPathname = real->mxPathname;
    shim.zName = "lumbrel-full-disk";
    shim.xOpen = shimOpen;
    shim.xDelete = shimDelete;
    shim.xAccess = shimAccess;
    shim.xFullPathname = shimFullPathname;
    shim.xRandomness = shimRandomness;
    shim.xSleep = shimSleep;
    shim.xCurrentTime = shimCurrentTime;
    shim.xGetLastError = shimGetLastError;
    full = false;
    sqlite3_vfs_register(&shim, 1);
}

FullDiskVfs::~FullDiskVfs() {
    sqlite3_vfs_unregister(&shim);
    // Registering a VFS again with 1 makes it the default once more.
    sqlite3_vfs_register(real, 1);
    full = false;
}

void FullDiskVfs::setFull(bool isFull) {
    full = isFull;
}
