/*
 * Puts a thin layer between SQLite and its "unix" VFS, which does the real file work, and answers
 * chosen calls with an error code instead. The constructor registers a VFS whose pAppData points
 * at the object's faults. Open hands that pointer to each file it wraps, and Read, Write, Truncate
 * and ShmMap look at it on each call, so a changed fault also reaches files that are already open.
 * createFiles and readOnlyDb are looked at in Open alone, so they affect later opens. g_real and
 * g_methods are shared by the whole process, and g_real must be set before a wrapper runs.
 */
#include "engine/store/FaultyVfs.h"

#include <sys/stat.h>

namespace storetest {
namespace {

struct File {
  sqlite3_file base;  // must come first: SQLite sees a File as a sqlite3_file
  // Allocated by Open with the real layer's own szOsFile, because its size is known only at run
  // time; Close frees it.
  sqlite3_file* real;
  // Borrowed from the FaultyVfs object, which must therefore outlive each open file.
  Faults* faults;
};

sqlite3_vfs* g_real = nullptr;
sqlite3_io_methods g_methods{};

File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

int Close(sqlite3_file* file) {
  // The real file has to be closed before its memory is freed, and its result is kept so that
  // SQLite still hears of a failed close.
  const int code =
      Of(file)->real->pMethods != nullptr ? Of(file)->real->pMethods->xClose(Of(file)->real) : SQLITE_OK;
  sqlite3_free(Of(file)->real);
  return code;
}
int Read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
  // The real file is not touched when a fault is set, so out stays unfilled and SQLite sees only
  // the error code.
  if (Of(file)->faults->read != SQLITE_OK) return Of(file)->faults->read;
  return Of(file)->real->pMethods->xRead(Of(file)->real, out, amount, offset);
}
int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  if (Of(file)->faults->write != SQLITE_OK) return Of(file)->faults->write;
  return Of(file)->real->pMethods->xWrite(Of(file)->real, data, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  // Shares the write fault: a disk that refuses writes also refuses to change the file's length.
  if (Of(file)->faults->write != SQLITE_OK) return Of(file)->faults->write;
  return Of(file)->real->pMethods->xTruncate(Of(file)->real, size);
}
int Sync(sqlite3_file* file, int flags) { return Of(file)->real->pMethods->xSync(Of(file)->real, flags); }
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  return Of(file)->real->pMethods->xFileSize(Of(file)->real, size);
}
int Lock(sqlite3_file* file, int level) { return Of(file)->real->pMethods->xLock(Of(file)->real, level); }
int Unlock(sqlite3_file* file, int level) { return Of(file)->real->pMethods->xUnlock(Of(file)->real, level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Of(file)->real->pMethods->xCheckReservedLock(Of(file)->real, out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Of(file)->real->pMethods->xFileControl(Of(file)->real, op, arg);
}
int SectorSize(sqlite3_file* file) { return Of(file)->real->pMethods->xSectorSize(Of(file)->real); }
int DeviceCharacteristics(sqlite3_file* file) {
  return Of(file)->real->pMethods->xDeviceCharacteristics(Of(file)->real);
}
int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
  if (Of(file)->faults->shmMap != SQLITE_OK) return Of(file)->faults->shmMap;
  return Of(file)->real->pMethods->xShmMap(Of(file)->real, page, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Of(file)->real->pMethods->xShmLock(Of(file)->real, offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Of(file)->real->pMethods->xShmBarrier(Of(file)->real); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
  return Of(file)->real->pMethods->xShmUnmap(Of(file)->real, deleteFlag);
}

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* out, int flags, int* outFlags) {
  auto* faults = static_cast<Faults*>(vfs->pAppData);
  File* file = Of(out);
  // SQLite calls xClose after a failed open only if pMethods is set. Keeping it null until the end
  // means the early returns below must free what they allocated themselves.
  file->base.pMethods = nullptr;
  struct stat info {};
  // The name is null for SQLite's temporary files, which have no path to check. An existing file
  // still opens when createFiles is false; a missing -wal or journal gives SQLITE_CANTOPEN.
  if (!faults->createFiles && name != nullptr && stat(name, &info) != 0) return SQLITE_CANTOPEN;
  file->real = static_cast<sqlite3_file*>(sqlite3_malloc(g_real->szOsFile));
  if (file->real == nullptr) return SQLITE_NOMEM;
  // Lets the failure path below tell whether the real open got far enough to need a close.
  file->real->pMethods = nullptr;
  // Only the main database is affected; its log and journal keep their flags. For example 0x106
  // (main database, create, read-write) becomes 0x101 (main database, read-only).
  if (faults->readOnlyDb && (flags & SQLITE_OPEN_MAIN_DB) != 0)
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  const int code = g_real->xOpen(g_real, name, file->real, flags, outFlags);
  if (code != SQLITE_OK) {
    // A VFS may fail and still have set pMethods, in which case its file must be closed before the
    // memory goes.
    if (file->real->pMethods != nullptr) file->real->pMethods->xClose(file->real);
    sqlite3_free(file->real);
    return code;
  }
  file->faults = faults;
  g_methods = *file->real->pMethods;  // same version and methods as the real layer ...
  g_methods.xClose = Close;           // ... with these passed through or failing on demand
  g_methods.xRead = Read;
  g_methods.xWrite = Write;
  g_methods.xTruncate = Truncate;
  g_methods.xSync = Sync;
  g_methods.xFileSize = FileSize;
  g_methods.xLock = Lock;
  g_methods.xUnlock = Unlock;
  g_methods.xCheckReservedLock = CheckReservedLock;
  g_methods.xFileControl = FileControl;
  g_methods.xSectorSize = SectorSize;
  g_methods.xDeviceCharacteristics = DeviceCharacteristics;
  // The shared-memory methods exist only from version 2 on; an older table ends before these
  // fields.
  if (g_methods.iVersion >= 2) {
    g_methods.xShmMap = ShmMap;
    g_methods.xShmLock = ShmLock;
    g_methods.xShmBarrier = ShmBarrier;
    g_methods.xShmUnmap = ShmUnmap;
  }
  if (g_methods.iVersion >= 3) {
    g_methods.xFetch = nullptr;  // no memory-mapped reads: every read goes through xRead
    g_methods.xUnfetch = nullptr;
    // Version 2 tells SQLite that the fetch methods are not there, so it does not call the null
    // pointers.
    g_methods.iVersion = 2;
  }
  file->base.pMethods = &g_methods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return g_real->xAccess(g_real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return g_real->xFullPathname(g_real, name, size, out);
}
int Randomness(sqlite3_vfs*, int size, char* out) { return g_real->xRandomness(g_real, size, out); }
int Sleep(sqlite3_vfs*, int micros) { return g_real->xSleep(g_real, micros); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return g_real->xGetLastError(g_real, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }

}  // namespace

FaultyVfs::FaultyVfs() {
  g_real = sqlite3_vfs_find("unix");
  if (g_real == nullptr) return;
  // Version 2 is the first with xCurrentTimeInt64, which is filled in below.
  m_vfs.iVersion = 2;
  // SQLite allocates this many bytes for each file it opens, room for the wrapper only; Open
  // allocates the real file separately.
  m_vfs.szOsFile = static_cast<int>(sizeof(File));
  m_vfs.mxPathname = g_real->mxPathname;
  m_vfs.zName = "faulty";
  m_vfs.pAppData = &faults;
  m_vfs.xOpen = Open;
  m_vfs.xDelete = Delete;
  m_vfs.xAccess = Access;
  m_vfs.xFullPathname = FullPathname;
  m_vfs.xRandomness = Randomness;
  m_vfs.xSleep = Sleep;
  m_vfs.xCurrentTime = CurrentTime;
  m_vfs.xGetLastError = GetLastError;
  m_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  // The 1 makes this the default VFS. SQLite keeps the address of m_vfs, so the object must stay
  // in place until it is unregistered.
  m_installed = sqlite3_vfs_register(&m_vfs, 1) == SQLITE_OK;
}

FaultyVfs::~FaultyVfs() {
  // Stores and connections opened through the layer must be closed by now, as they still use m_vfs
  // and faults. Tests get this order by declaring the FaultyVfs before the store.
  if (m_installed) sqlite3_vfs_unregister(&m_vfs);
}

}  // namespace storetest
