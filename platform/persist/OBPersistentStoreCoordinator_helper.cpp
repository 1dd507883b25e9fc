// Dies in the middle of a save, the way a crash would: after the first save of a
// hundred items, a second save of a thousand is cut short by _exit once SQLite has
// written a few blocks of its transaction. Used by the coordinator's tests.
//
//   persist_crash_helper <store path>
#include "platform/core/OBRuntime.h"
#include "platform/persist/PersistTestSupport.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

// Registers a default SQLite VFS whose files wrap the real ones, so that database and journal
// writes pass through a countdown. main installs it before opening the store, saves a first batch
// with the countdown off, and arms it just before the second save. The exit status tells the
// caller how far the run got: 3 is the planned death, 0 means the second save returned, and 4 or 5
// that it never got that far.
void obRegisterAllLibraries(OBRegistry& r);

namespace {

// Set to 3, it lets three writes through (3, 2, 1) and the fourth ends the process.
std::atomic<int> gWritesLeft{-1};  // negative: not armed
sqlite3_vfs* gReal = nullptr;

// base must stay the first member: SQLite hands back a sqlite3_file pointer, which is cast to
// File.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

int crashingWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    // _exit runs no destructors or exit handlers, so SQLite cannot roll back or tidy its files.
    if (gWritesLeft.load() == 0) _exit(3);
    if (gWritesLeft.load() > 0) --gWritesLeft;
    sqlite3_file* real = reinterpret_cast<File*>(f)->real;
    return real->pMethods->xWrite(real, data, amount, offset);
}

// Every other method passes straight to the real file.
#define FORWARD(name, ...) \
    [](sqlite3_file* f, auto... a) { sqlite3_file* r = reinterpret_cast<File*>(f)->real; return r->pMethods->name(r, a...); }

sqlite3_io_methods gMethods;

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // SQLite allocates only szOsFile bytes, here the wrapper, so the real file needs its own
    // block.
    file->real = static_cast<sqlite3_file*>(sqlite3_malloc(gReal->szOsFile));
    int rc = gReal->xOpen(gReal, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        sqlite3_free(file->real);
        // With null methods SQLite does not call xClose, which is why the real file is freed here.
        file->base.pMethods = nullptr;
        return rc;
    }
    if (!gMethods.iVersion) {
        const sqlite3_io_methods* r = file->real->pMethods;
        // The copy keeps the real iVersion, which tells SQLite which methods it may call; a zero
        // there marks the table as not yet filled.
        gMethods = *r;
        gMethods.xWrite = crashingWrite;
        gMethods.xClose = [](sqlite3_file* f) {
            sqlite3_file* real = reinterpret_cast<File*>(f)->real;
            int rc = real->pMethods->xClose(real);
            sqlite3_free(real);
            return rc;
        };
        gMethods.xRead = FORWARD(xRead);
        gMethods.xTruncate = FORWARD(xTruncate);
        gMethods.xSync = FORWARD(xSync);
        gMethods.xFileSize = FORWARD(xFileSize);
        gMethods.xLock = FORWARD(xLock);
        gMethods.xUnlock = FORWARD(xUnlock);
        gMethods.xCheckReservedLock = FORWARD(xCheckReservedLock);
        gMethods.xFileControl = FORWARD(xFileControl);
        gMethods.xSectorSize = FORWARD(xSectorSize);
        gMethods.xDeviceCharacteristics = FORWARD(xDeviceCharacteristics);
        gMethods.xShmMap = FORWARD(xShmMap);
        gMethods.xShmLock = FORWARD(xShmLock);
        gMethods.xShmBarrier = [](sqlite3_file* f) {
            sqlite3_file* r = reinterpret_cast<File*>(f)->real;
            r->pMethods->xShmBarrier(r);
        };
        gMethods.xShmUnmap = FORWARD(xShmUnmap);
        gMethods.xFetch = FORWARD(xFetch);
        gMethods.xUnfetch = FORWARD(xUnfetch);
    }
    file->base.pMethods = &gMethods;
    return SQLITE_OK;
}

void installCrashingVFS() {
    gReal = sqlite3_vfs_find(nullptr);
    // Static because SQLite keeps the pointer after registration.
    static sqlite3_vfs vfs = *gReal;
    vfs.zName = "crashing";
    vfs.szOsFile = int(sizeof(File));
    vfs.xOpen = openFile;
    // The 1 makes this the default VFS, so the store need not name it.
    sqlite3_vfs_register(&vfs, 1);
}

void insertItems(OBManagedObjectContext* ctx, const char* prefix, int n) {
    for (int i = 0; i < n; ++i)
        persisttest::insert(ctx, "Item", {{"storeID", OBValue(std::string(prefix) + std::to_string(i))},
                                          {"title", OBValue(std::string(200, 'x'))}});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    obRegisterAllLibraries(OBRegistry::shared());
    installCrashingVFS();
    auto coordinator = persisttest::openStore(persisttest::makeModel(), argv[1]);
    if (!coordinator) return 4;
    auto ctx = persisttest::makeContext(coordinator.get());
    insertItems(ctx.get(), "first-", 100);
    if (!ctx->save(nullptr)) return 5;
    insertItems(ctx.get(), "second-", 1000);
    gWritesLeft = 3;
    ctx->save(nullptr);
    std::fprintf(stderr, "the save finished without the crash\n");
    return 0;
}
