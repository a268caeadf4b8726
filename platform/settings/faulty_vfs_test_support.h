// FaultyVfs: the device under the store misbehaving, for the stored settings' tests. While one is alive it is
// SQLite's default file system: it forwards to the real one, except for its current fault — every open refused, a
// full disk (writes fail, and files that do not exist yet cannot be created), reads that fail, or writes that stall
// until the fault is changed. SetFault changes the fault for the files already open through it too, so a store can
// be opened on a sound device that fails later.
//
//   FaultyVfs full(FaultyVfs::Fault::DiskFull);
//   auto settings = Platform::StoredSettings::Open(file);   // opened on a full disk
//
//   FaultyVfs device(FaultyVfs::Fault::None);
//   auto settings = Platform::StoredSettings::Open(file);
//   device.SetFault(FaultyVfs::Fault::StalledWrites);
//   settings->SaveInBackground();
//   device.WaitForStalledWrite();                              // the write is under way, and held there
//   device.SetFault(FaultyVfs::Fault::None);                   // ... and now it goes on
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace Testing {

class FaultyVfs {
public:
    enum class Fault { None, CannotOpen, DiskFull, ReadError, StalledWrites };

    explicit FaultyVfs(Fault fault) : fault(fault)
    {
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "rovanta-faulty";
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.pAppData = this;
        vfs.xOpen = &Open;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~FaultyVfs()
    {
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(real, 1);
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // From any thread; a write held by StalledWrites goes on under the new fault.
    void SetFault(Fault next)
    {
        {
            std::lock_guard lock(stallMutex);
            fault = next;
        }
        stallChanged.notify_all();
    }

    // Waits until a write is held by StalledWrites; false when none came within `timeout`.
    bool WaitForStalledWrite(std::chrono::seconds timeout = std::chrono::seconds(20))
    {
        std::unique_lock lock(stallMutex);
        return stallChanged.wait_for(lock, timeout, [this] { return stalledWrites > 0; });
    }

private:
    // Our file handle, with the real file's handle right behind it in the same block.
    struct File {
        sqlite3_file base;
        FaultyVfs* owner;
        sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
    static sqlite3_file* RealOf(sqlite3_file* file) { return Of(file)->Real(); }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* self = static_cast<FaultyVfs*>(vfs->pAppData);
        if (self->fault == Fault::CannotOpen) return SQLITE_CANTOPEN;
        if (self->fault == Fault::DiskFull && name != nullptr && access(name, F_OK) != 0) return SQLITE_FULL;
        File* ours = Of(file);
        std::memset(ours, 0, sizeof(File));
        ours->owner = self;
        const int result = self->real->xOpen(self->real, name, ours->Real(), flags, outFlags);
        if (result != SQLITE_OK) return result;
        // Filled by the first open only: files open on other threads read the table while later ones open.
        if (!self->methodsFilled) {
            self->methods = *ours->Real()->pMethods;
            self->methods.xClose = &Close;
            self->methods.xRead = &Read;
            self->methods.xWrite = &Write;
            self->methods.xTruncate = &Truncate;
            self->methods.xSync = [](sqlite3_file* f, int flags) {
                return RealOf(f)->pMethods->xSync(RealOf(f), flags);
            };
            self->methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return RealOf(f)->pMethods->xFileSize(RealOf(f), size);
            };
            self->methods.xLock = [](sqlite3_file* f, int level) {
                return RealOf(f)->pMethods->xLock(RealOf(f), level);
            };
            self->methods.xUnlock = [](sqlite3_file* f, int level) {
                return RealOf(f)->pMethods->xUnlock(RealOf(f), level);
            };
            self->methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out);
            };
            self->methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg);
            };
            self->methods.xSectorSize = [](sqlite3_file* f) { return RealOf(f)->pMethods->xSectorSize(RealOf(f)); };
            self->methods.xDeviceCharacteristics = [](sqlite3_file* f) {
                return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f));
            };
            self->methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return RealOf(f)->pMethods->xShmMap(RealOf(f), page, size, extend, out);
            };
            self->methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return RealOf(f)->pMethods->xShmLock(RealOf(f), offset, n, flags);
            };
            self->methods.xShmBarrier = [](sqlite3_file* f) { RealOf(f)->pMethods->xShmBarrier(RealOf(f)); };
            self->methods.xShmUnmap = [](sqlite3_file* f, int remove) {
                return RealOf(f)->pMethods->xShmUnmap(RealOf(f), remove);
            };
            // No memory-mapped reads: every read goes through Read, where the fault is.
            self->methods.iVersion = 2;
            self->methods.xFetch = nullptr;
            self->methods.xUnfetch = nullptr;
            self->methodsFilled = true;
        }
        ours->base.pMethods = &self->methods;
        return SQLITE_OK;
    }

    static int Close(sqlite3_file* file) { return RealOf(file)->pMethods->xClose(RealOf(file)); }
    static int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
    {
        if (Of(file)->owner->fault == Fault::ReadError) return SQLITE_IOERR_READ;
        return RealOf(file)->pMethods->xRead(RealOf(file), buffer, amount, offset);
    }
    static int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
    {
        Of(file)->owner->HoldWhileStalled();
        if (Of(file)->owner->fault == Fault::DiskFull) return SQLITE_FULL;
        return RealOf(file)->pMethods->xWrite(RealOf(file), buffer, amount, offset);
    }
    static int Truncate(sqlite3_file* file, sqlite3_int64 size)
    {
        if (Of(file)->owner->fault == Fault::DiskFull) return SQLITE_FULL;
        return RealOf(file)->pMethods->xTruncate(RealOf(file), size);
    }

    void HoldWhileStalled()
    {
        if (fault != Fault::StalledWrites) return;
        std::unique_lock lock(stallMutex);
        ++stalledWrites;
        stallChanged.notify_all();
        stallChanged.wait(lock, [this] { return fault != Fault::StalledWrites; });
        --stalledWrites;
    }

    std::atomic<Fault> fault;
    std::mutex stallMutex;
    std::condition_variable stallChanged;
    int stalledWrites = 0; // under stallMutex
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_io_methods methods{};
    bool methodsFilled = false;
};

} // namespace Testing
