// The Skyvault metadata query's first gather of 10,000 files of a container beside a plain
// walk of the same folder that reads each file's status and attributes. The ratio is
// printed when the run ends.
#include "bench/VynRatioReport.h"
#include "platform/core/OBFileManager.h"
#include "platform/system/skyvault/PSMetadataQuery.h"
#include "platform/system/skyvault/PSSkyvaultFiles.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Fills one container folder with small book files on first use, then times two ways of reading
// it. Both benchmarks reach the folder through engine(), and each calls it before its timed
// lambda, so the cost of creating the files stays out of the measured work. The labels handed to
// compare() are the same strings the two vynTimed calls use, which ties the pair together in the
// report.
constexpr int kFiles = 10000;

// The static's initialiser runs once, so both benchmarks share one engine and one set of files.
PSSkyvaultSyncEngine* engine() {
    static PSSkyvaultSyncEngine* e = [] {
        auto dir = std::filesystem::temp_directory_path() / "vyn-skyvault-bench";
        // The folder has a fixed name, so files left by an earlier run would otherwise be mixed
        // into this one.
        std::filesystem::remove_all(dir);
        auto made = PSSkyvaultSyncEngine::make(PSSkyvaultDevice::make((dir / "device").string(), (dir / "cloud").string()));
        made->device()->setApplicationIdentifier("com.orivane.folians");
        made->device()->setAccount(std::string("bench"));
        const std::string docs = made->device()->documentsPath(PSSkyvaultBooksContainerIdentifier);
        PSSkyvaultFiles::makeFolders(docs);
        OBFileManager* fm = OBFileManager::defaultManager();
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = docs + "/Book " + std::to_string(i) + ".epub";
            fm->createFileAtPath(path, OBData::fromString("content of a book"));
            // Gives the plain walk at least one attribute to list and read on each file.
            fm->setExtendedAttribute(path, "com.orivane.Folians.assetID", OBData::fromString(std::to_string(i)));
        }
        // The extra reference keeps the engine alive after the local made goes away; it is held
        // until the process ends.
        made->obRetain();
        return made.get();
    }();
    return e;
}

void BM_QueryFirstGather(benchmark::State& state) {
    VynRatioReport::shared().compare("query gather", "plain walk");
    PSSkyvaultSyncEngine* e = engine();
    // A new query is made in each timed run, so no run can reuse the results of the one before.
    vynTimed(state, "query gather", [&] {
        auto query = PSMetadataQuery::make(e);
        query->setSearchScopes({std::string(PSSkyvaultBooksContainerIdentifier)});
        query->startQuery();
        benchmark::DoNotOptimize(query->resultCount());
        query->stopQuery();
    });
}

void BM_PlainWalkWithAttributes(benchmark::State& state) {
    const std::string docs = engine()->device()->documentsPath(PSSkyvaultBooksContainerIdentifier);
    vynTimed(state, "plain walk", [&] {
        DIR* dir = ::opendir(docs.c_str());
        size_t found = 0;
        char names[1024], value[256];
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            const std::string path = docs + "/" + entry->d_name;
            struct stat st {};
            ::lstat(path.c_str(), &st);
            // listxattr fills names with null-terminated strings laid end to end and returns their
            // total length, so the step is the name's length plus one: after "user.a" at 0 the
            // next name starts at 7. On failure it returns -1 and the loop body never runs.
            const ssize_t n = ::listxattr(path.c_str(), names, sizeof names);
            for (ssize_t at = 0; at < n; at += ssize_t(std::strlen(names + at)) + 1)
                ::getxattr(path.c_str(), names + at, value, sizeof value);
            ++found;
        }
        ::closedir(dir);
        benchmark::DoNotOptimize(found);
    });
}

BENCHMARK(BM_QueryFirstGather)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainWalkWithAttributes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
