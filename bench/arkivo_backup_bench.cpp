// The backup's other heavy roads, each beside a reference run in the same
// process on the same data: the scanner over 100,000 files beside
// `find -printf`, 100 MB read through a backup file handle (SHA-1 and the
// record) beside `sha1sum`, and a 100 MB live database copy beside the
// `sqlite3` tool's `.backup`. The last benchmark prints the three ratios.
#include "arkivo/files/RKBackupFileHandle.h"
#include "arkivo/files/RKBasicFileHandle.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileScanner.h"
#include "arkivo/files/RKManifestDB.h"
#include "arkivo/files/RKProtectionClass.h"
#include "arkivo/files/RKSQLiteFileHandle.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// 100 folders of 1,000 files make the 100,000 files that both the scanner and find go through.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;
// 104,857,600 bytes, counted in units of 1024.
constexpr size_t kContents = 100 * 1024 * 1024;
constexpr const char* kContentsPath = "/var/mobile/bench/contents";
constexpr const char* kDatabasePath = "/var/mobile/bench/live.db";

class BenchEngine : public RKEngine {
public:
    bool isDriveEngine() const override { return true; }
};

// Calls every file added or modified, so none is passed over as unchanged, and counts what is
// reported. The null error it returns stands for success.
class CountingDelegate : public RKFileScannerDelegate {
public:
    bool fileScanner_isFileAddedOrModified(RKFileScanner*, RKFile*) override { return true; }
    Ref<OBError> fileScanner_didFindFile(RKFileScanner*, RKFile*) override {
        ++found;
        return nullptr;
    }
    uint64_t found = 0;
};

// The least an upload handle needs from its engine: the file is never reported as modified, and
// the manifest is handed out as a plain pointer. The engine owns that manifest, so it must outlive
// the handles that use it.
class UploadEngine : public OBObject, public RKBackupFileHandleEngine {
public:
    bool isFinalRetry() const override { return false; }
    bool isModifiedWithStat_reason(const struct stat&, std::string*) override { return false; }
    void fileModifiedWhileUploadingFile_reason(RKFile*, const std::string&) override {}
    RKManifestDB* snapshotManifestDB() override { return manifest.get(); }
    Ref<RKManifestDB> manifest;
};

// Members are built in the order they are declared: the temporary root first, then the two
// domains, then the manager that takes both. Moving the manager up would hand it domains that are
// not yet made.
struct Fixture {
    OBTemporaryDeviceRoot root;
    Ref<RKDomain> tree = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile/tree");
    Ref<RKDomain> bench = RKDomain::domainWithName_rootPath("BenchDomain", "/var/mobile/bench");
    Ref<RKDomainManager> manager = RKDomainManager::make({tree, bench});

    Fixture() {
        // The classes are registered here, so a benchmark has to call fixture() before it creates
        // either engine.
        OBRegistry::shared().def<BenchEngine, RKEngine>("BenchScannerEngine");
        OBRegistry::shared().def<UploadEngine, OBObject>("BenchUploadEngine");
        tree->setRelativePathsToBackup({""});
        root.makeFolder("/var/mobile/bench");
        for (int d = 0; d < kFolders; ++d) {
            std::string folder = root.makeFolder("/var/mobile/tree/d" + std::to_string(d));
            for (int f = 0; f < kFilesPerFolder; ++f) {
                // The files are closed as soon as they are created and stay empty, so the scan and
                // find are measured on names and metadata, not on contents.
                int fd = ::open((folder + "/f" + std::to_string(f)).c_str(), O_WRONLY | O_CREAT, 0644);
                if (fd >= 0) ::close(fd);
            }
        }
        std::vector<uint8_t> bytes(kContents);
        // A repeatable pattern with no random source: the product is shifted right by 13 bits and
        // the low byte kept, so the file begins 0, 187, 119.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t((i * 2654435761u) >> 13);
        OBData(std::move(bytes)).writeToFile_atomically(RKFileSystemRepresentation(kContentsPath), false);
        RKProtectionClass::setWithPath_value_error(kContentsPath, 3, nullptr);
        // page_size has to come before CREATE TABLE, as SQLite fixes the page size when the
        // database is first written. 25,000 rows of 4,000 random bytes are 100,000,000 bytes; a
        // 4,096-byte page has room for only one such row, so the file comes to a little over 102
        // MB.
        std::string make = "sqlite3 " + RKFileSystemRepresentation(kDatabasePath) +
                           " \"PRAGMA page_size=4096; CREATE TABLE t(b BLOB); WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                           "SELECT x+1 FROM c WHERE x<25000) INSERT INTO t SELECT randomblob(4000) FROM c;\"";
        if (std::system(make.c_str()) != 0) std::fprintf(stderr, "could not make the database\n");
        RKProtectionClass::setWithPath_value_error(kDatabasePath, 3, nullptr);
    }
};

Fixture& fixture() {
    // Built on the first call and shared from then on. Each measured benchmark calls this before
    // its timed loop, so making the files and the database stays out of the results.
    static Fixture* f = new Fixture();
    return *f;
}

// Seconds per iteration of each benchmark, for the closing ratios.
std::map<std::string, double>& seconds() {
    static std::map<std::string, double> s;
    return s;
}

// Reads the clock once around the whole loop and divides by the iterations: 1.5 s over 3
// iterations is stored as 0.5. A later run under the same name replaces the value.
template <class Body>
void timed(benchmark::State& state, const char* name, Body body) {
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    seconds()[name] = elapsed.count() / double(state.iterations());
}

void runOrSkip(benchmark::State& state, const std::string& command) {
    // system() gives 0 only when the shell ran and the command exited with 0; any other result
    // puts the command's text in the report as the error.
    if (std::system(command.c_str()) != 0) state.SkipWithError(command.c_str());
}

void Scanner100kFiles(benchmark::State& state) {
    Fixture& fx = fixture();
    auto engine = adopt(new BenchEngine);
    auto context = RKDebugContext::make();
    timed(state, "scanner", [&] {
        // A new delegate in each iteration starts the count at 0, so the check below judges one
        // scan and not the sum of several.
        CountingDelegate delegate;
        auto scanner = RKFileScanner::fileScannerWithDelegate_engine_debugContext(&delegate, engine.get(), context.get());
        scanner->scanDomains({fx.tree});
        // The test asks for at least 100,000 reports, so entries reported beyond the plain files
        // do not fail it.
        if (delegate.found < uint64_t(kFolders * kFilesPerFolder)) state.SkipWithError("files missing");
    });
}

void Find100kFiles(benchmark::State& state) {
    fixture();
    // Size, time and mode are printed so that find must read each file's metadata, as a backup
    // scan does; the text itself is thrown away.
    std::string command = "find " + RKFileSystemRepresentation("/var/mobile/tree") + " -printf '%p %s %T@ %m\\n' >/dev/null";
    timed(state, "find", [&] { runOrSkip(state, command); });
}

void BackupHandle100MB(benchmark::State& state) {
    Fixture& fx = fixture();
    auto engine = adopt(new UploadEngine);
    // The manifest is opened once before the timing and closed after it, so only the reading and
    // closing of handles is measured. It must be set before a handle asks the engine for it.
    engine->manifest = RKManifestDB::make("/var/mobile/bench/Manifest.db", fx.manager.get());
    engine->manifest->openWithError(nullptr);
    // With a 1 MiB buffer the 100 MiB file takes at least 100 reads that return data, and one more
    // that ends the loop.
    std::vector<uint8_t> buffer(1 << 20);
    timed(state, "handle", [&] {
        auto record = RKFile::fileWithDomain_relativePath(fx.bench.get(), "contents");
        auto plain = RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(kContentsPath, O_RDONLY, 0, nullptr);
        auto handle = RKBackupFileHandle::make(engine.get(), plain, record.get());
        // The body is empty because the reading is the work measured; the loop stops at the first
        // result that is not positive.
        while (handle->readWithBytes_length_error(buffer.data(), buffer.size(), nullptr) > 0) {
        }
        handle->closeWithError(nullptr);
    });
    engine->manifest->closeWithError(nullptr);
    // The byte count is the total over all iterations, 3 x 104,857,600 here, from which the
    // library works out the throughput.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kContents));
}

void Sha1sum100MB(benchmark::State& state) {
    fixture();
    std::string command = "sha1sum " + RKFileSystemRepresentation(kContentsPath) + " >/dev/null";
    timed(state, "sha1sum", [&] { runOrSkip(state, command); });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kContents));
}

void LiveCopy100MB(benchmark::State& state) {
    fixture();
    timed(state, "copy", [&] {
        // The copy is deleted again inside the timed body, so each iteration writes to a path with
        // no file. The sqlite3 peer deletes its copy there too, so both sides carry that cost.
        if (!RKSQLiteFileHandle::copySQLiteFileAtPath_toPath_timeout_error(kDatabasePath, "/var/mobile/bench/copy.db", 10,
                                                                          nullptr))
            state.SkipWithError("copy failed");
        ::unlink(RKFileSystemRepresentation("/var/mobile/bench/copy.db").c_str());
    });
}

void SQLiteBackup100MB(benchmark::State& state) {
    fixture();
    std::string copy = RKFileSystemRepresentation("/var/mobile/bench/tool-copy.db");
    // The inner quotes keep .backup and its target together as one shell word, which sqlite3 takes
    // as a single command.
    std::string command = "sqlite3 " + RKFileSystemRepresentation(kDatabasePath) + " \".backup " + copy + "\"";
    timed(state, "sqlite3", [&] {
        runOrSkip(state, command);
        ::unlink(copy.c_str());
    });
}

void Ratios(benchmark::State& state) {
    // The empty loop is still needed: the library expects every benchmark to run through its
    // state.
    for (auto _ : state) {
    }
    auto& s = seconds();
    // A missing name reads as 0 from the map, so a reference that did not run gives 0.00 and not a
    // division by zero. Example: 0.6 s for the scanner and 0.4 s for find print 1.50.
    auto ratio = [&](const char* ours, const char* theirs) { return s[theirs] > 0 ? s[ours] / s[theirs] : 0.0; };
    std::printf("ratios (ours / reference): scanner/find %.2f, handle/sha1sum %.2f, copy/sqlite3 %.2f\n",
                ratio("scanner", "find"), ratio("handle", "sha1sum"), ratio("copy", "sqlite3"));
}

}  // namespace

// Real time matters here because the peers work in child processes, whose CPU time is not counted
// in this one. The iterations are fixed at 3, as each handles about 100 MB or 100,000 files.
BENCHMARK(Scanner100kFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Find100kFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BackupHandle100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Sha1sum100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(LiveCopy100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(SQLiteBackup100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// Must stay last: benchmarks run in the order they are registered, and this one prints at once
// from the times stored so far.
BENCHMARK(Ratios)->Iterations(1);
