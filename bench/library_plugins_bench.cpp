// The untethered books-plist source fetching a 10,000-entry "Purchases.plist"
// (identifiers, then every record; each book's folder on disk) beside the
// platform's plist reader alone and Python's plistlib (Debian's
// /usr/bin/python3, timed inside Python) loading the same file, in one run.
// Prints ours, both peers and both ratios; on a busy machine only the ratios mean something.
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "bench/VynPythonSeconds.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
// The same number is checked on both ends: Python asserts it after loading and the loop compares
// it with the records fetched.
constexpr int kEntries = 10000;
// Sets the number of files, the runs of each peer and the iterations together. With more
// iterations than copies, the index would wrap round to a file already fetched.
constexpr int kCopies = 3;

// Creates the folder on every call, so callers can use it in any order. A call after the final
// removal would bring the folder back.
fs::path benchFolder() {
    auto dir = fs::temp_directory_path() / ("vyn-library-plugins-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

// A plist of vendord's entries in a folder of its own, with every book's folder made.
std::string purchasesCopy(int copy) {
    // "Path" holds only the folder's name, so the books' folders are made beside the plist, inside
    // this copy's own folder.
    const fs::path dir = benchFolder() / ("copy-" + std::to_string(copy));
    OBArray books;
    for (int i = 0; i < kEntries; ++i) {
        const std::string folder = "Book " + std::to_string(i) + ".epub";
        fs::create_directories(dir / folder);
        // Entry 302 gets "Book 302.epub", "Author 1" (302 % 301), version 2 (302 % 5) and the
        // persistent id 7000000302, which is too large for 32 bits.
        books.push_back(OBDictionary{{"Path", folder},
                                     {"s", OBValue(uint64_t(900000000 + i))},
                                     {"Name", "Title " + std::to_string(i)},
                                     {"Artist", "Author " + std::to_string(i % 301)},
                                     {"Genre", "Fiction"},
                                     {"Persistent ID", OBValue(uint64_t(7000000000ull + i))},
                                     {"Publication Version", i % 5}});
    }
    const std::string path = (dir / "Purchases.plist").string();
    VXLibraryPlist::writeContents_toPath_error(OBDictionary{{"Books", OBValue(std::move(books))}}, path, nullptr);
    return path;
}

// Returns the best of the runs as the script prints it. The clock runs inside the script around
// opening, loading and the count check, so starting the interpreter and importing plistlib are not
// counted.
double plistlibSeconds(const std::string& path, int runs) {
    const std::string script = (benchFolder() / "load.py").string();
    // The stream is a temporary that closes at the end of this statement, so the script is fully
    // on disk before Python is started.
    std::ofstream(script) << "import sys, time, plistlib\n"
                             "best = None\n"
                             "for _ in range(" << runs << "):\n"
                             "    t = time.perf_counter()\n"
                             "    with open(sys.argv[1], 'rb') as f: d = plistlib.load(f)\n"
                             "    assert len(d['Books']) == " << kEntries << "\n"
                             "    e = time.perf_counter() - t\n"
                             "    best = e if best is None else min(best, e)\n"
                             "print(best)\n";
    double seconds = vynPythonSeconds(script, path);
    return seconds;
}

// Keeps the fastest run, as the Python side does. The parsed value is destroyed at the end of each
// pass, after the clock has been read, so freeing it is not timed.
double platformReaderSeconds(const std::string& path, int runs) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        OBValue root = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(root);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The records are asked for inside the completion of the identifiers, with exactly the ids that
// came back. Only the inner completion sets done.
size_t fetchAll(FLLibraryDataSourcePlist* source) {
    bool done = false;
    size_t count = 0;
    source->fetchAssetIDsWithCompletion([&](const std::vector<std::string>& ids, Ref<OBError>) {
        source->fetchAssetsWithIDs_completion(ids, [&](const FLAssetArray& records, Ref<OBError>) {
            count = records.size();
            done = true;
        });
    });
    // If the wait gives up before the records arrive, the count is still 0 and the caller reports
    // a short fetch.
    OBTestPump::runUntil([&] { return done; }, 120);
    return count;
}

void BM_UntetheredFetch10kBesidePlistReaders(benchmark::State& state) {
    OBDeviceRoot::setPath(benchFolder().string());
    // The lock file's folder is made by hand in the new root, after setPath, because hostPath
    // resolves against the current root.
    fs::create_directories(fs::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
    std::vector<std::string> copies;
    for (int i = 0; i < kCopies; ++i) copies.push_back(purchasesCopy(i));
    // Both peers are measured before the loop and on the first copy, each as the best of three
    // runs.
    const double python = plistlibSeconds(copies[0], kCopies);
    const double platform = platformReaderSeconds(copies[0], kCopies);
    // Zero or less means that the script gave no time. Stopping here also keeps the ratio below
    // from dividing by it.
    if (python <= 0) {
        state.SkipWithError("the peer (Python's plistlib under /usr/bin/python3) did not run");
        return;
    }
    double best = 1e9;
    size_t next = 0;
    for (auto _ : state) {
        // A new source over a copy not read yet: every fetch is a first read.
        auto source = FLLibraryDataSourcePlist::initWithTestPlist(
            VXLibraryPlist::makeWithPath(copies[next++ % copies.size()]).get(),
            std::string(kFLLibraryDataSourcePlistUntetheredBooksIdentifier), nullptr, nullptr, nullptr);
        // The clock starts after the source is built, so only the two chained fetches are
        // measured.
        auto start = std::chrono::steady_clock::now();
        const size_t count = fetchAll(source.get());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (count != size_t(kEntries)) state.SkipWithError("short fetch");
    }
    state.counters["ours_ms"] = best * 1e3;
    state.counters["platform_ms"] = platform * 1e3;
    state.counters["plistlib_ms"] = python * 1e3;
    // Best time over best time: 30 ms against a peer's 60 ms gives 0.5, so a value below 1 means
    // the source was faster.
    state.counters["ratio_platform"] = best / platform;
    state.counters["ratio_plistlib"] = best / python;
    // With an error code, a failed removal does not throw and the results above still stand.
    std::error_code ec;
    fs::remove_all(benchFolder(), ec);
}

}  // namespace

BENCHMARK(BM_UntetheredFetch10kBesidePlistReaders)->Unit(benchmark::kMillisecond)->Iterations(kCopies);
