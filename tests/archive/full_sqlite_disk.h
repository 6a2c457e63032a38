// A disk that SQLite finds full: while one of these stands, the connections opened meanwhile
// (SQLite's default way to the files) read as ever, but each write fails as a write to a full
// disk does (SQLITE_FULL, what SQLite makes of ENOSPC). Files written without SQLite, such as the
// copy kept of a damaged file, still fit. The connections opened through it must be closed
// before it goes.
#pragma once

#include <sqlite3.h>

#include <atomic>

// Makes SQLite's default file layer refuse every write while `full` holds, passing all other file
// calls through unchanged to the layer it replaced.
class FullSqliteDisk {
 public:
  FullSqliteDisk() {
    base_ = sqlite3_vfs_find(nullptr);
    // The copy keeps every operation of the base layer; only the name, the per-file size, the back
    // pointer and the open call are changed below.
    vfs_ = *base_;
    vfs_.zName = "tarkolin-full-disk";
    // SQLite allocates szOsFile bytes per open file, so this room holds the wrapper header
    // followed directly by the base layer's own file object.
    vfs_.szOsFile = int(sizeof(File)) + base_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &open;
    // Registering with 1 makes this the default, so only connections opened from now on without
    // naming a layer go through it.
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullSqliteDisk() {
    sqlite3_vfs_unregister(&vfs_);
    // Unregistering alone would leave some other layer as the default; re-registering the saved
    // base restores the one found at construction.
    sqlite3_vfs_register(base_, 1);  // the default again
  }
  // SQLite keeps the address of `vfs_`, so the object must stay at one place while registered.
  FullSqliteDisk(const FullSqliteDisk &) = delete;
  FullSqliteDisk &operator=(const FullSqliteDisk &) = delete;

  // Starts true, so writes fail from the first one; clear it to let writes through again.
  std::atomic<bool> full{true};
  std::atomic<int> refusedWrites{0};

 private:
  // `base` comes first so the sqlite3_file pointer SQLite passes in can be cast to File.
  struct File {
    sqlite3_file base;
    sqlite3_file *real;
    FullSqliteDisk *disk;
  };
  static sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<File *>(f)->real; }

  static int open(sqlite3_vfs *vfs, const char *name, sqlite3_file *f, int flags, int *outFlags) {
    auto *disk = static_cast<FullSqliteDisk *>(vfs->pAppData);
    auto *file = reinterpret_cast<File *>(f);
    // The base layer's file object sits right after this header, in the extra bytes reserved
    // through szOsFile.
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    file->disk = disk;
    const int rc = disk->base_->xOpen(disk->base_, name, file->real, flags, outFlags);
    // With pMethods left null, SQLite does not call this wrapper's close on a file the base layer
    // failed to open.
    file->base.pMethods = rc == SQLITE_OK && file->real->pMethods ? &kMethods : nullptr;
    return rc;
  }

  static int close(sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); }
  static int read(sqlite3_file *f, void *out, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), out, amount, offset);
  }
  static int write(sqlite3_file *f, const void *data, int amount, sqlite3_int64 offset) {
    FullSqliteDisk *disk = reinterpret_cast<File *>(f)->disk;
    // Checked on each write, so a change to `full` also applies to connections that are already
    // open.
    if (disk->full) {
      ++disk->refusedWrites;
      return SQLITE_FULL;
    }
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
  }
  static int truncate(sqlite3_file *f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
  }
  static int sync(sqlite3_file *f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
  static int fileSize(sqlite3_file *f, sqlite3_int64 *size) {
    return real(f)->pMethods->xFileSize(real(f), size);
  }
  static int lock(sqlite3_file *f, int level) { return real(f)->pMethods->xLock(real(f), level); }
  static int unlock(sqlite3_file *f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
  static int checkReservedLock(sqlite3_file *f, int *out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
  }
  static int fileControl(sqlite3_file *f, int op, void *arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
  }
  static int sectorSize(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
  static int deviceCharacteristics(sqlite3_file *f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
  }
  // No shared memory (no WAL) and no memory mapping: the program uses neither.
  static int shmMap(sqlite3_file *, int, int, int, void volatile **) { return SQLITE_IOERR; }
  static int shmLock(sqlite3_file *, int, int, int) { return SQLITE_IOERR; }
  static void shmBarrier(sqlite3_file *) {}
  static int shmUnmap(sqlite3_file *, int) { return SQLITE_OK; }

  // Version 2 gives SQLite the shared-memory members but not the two trailing memory-map members,
  // which are left null.
  static constexpr sqlite3_io_methods kMethods = {2,
                                                  &close,
                                                  &read,
                                                  &write,
                                                  &truncate,
                                                  &sync,
                                                  &fileSize,
                                                  &lock,
                                                  &unlock,
                                                  &checkReservedLock,
                                                  &fileControl,
                                                  &sectorSize,
                                                  &deviceCharacteristics,
                                                  &shmMap,
                                                  &shmLock,
                                                  &shmBarrier,
                                                  &shmUnmap,
                                                  nullptr,
                                                  nullptr};

  // The layer found at construction; every wrapped call ends up there, and the destructor makes it
  // the default again.
  sqlite3_vfs *base_ = nullptr;
  sqlite3_vfs vfs_{};
};
