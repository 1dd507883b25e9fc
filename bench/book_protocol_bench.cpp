// Every manifest resource of the live manual (en), unpacked into a folder,
// served through the book URL protocol and the scheme loading system as a
// book page's loads get them ("ours"), beside a plain loop reading the same
// files from the book's folder ("peer"). Images come out as their size-true
// placeholders, so ours reads only their headers. "ratio" is ours over peer.
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/web/FLBookURLProtocol.h"
#include "bench/VynPeerTimer.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLSchemeHandlerRegistry.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// Unpacks an installed EPUB into a temporary folder, opens it with an in-memory info source and
// builds two parallel lists: a request and a file path for each document of the book. Once the
// shared cache has the source and the protocol is registered, one timed part sends the requests
// through the scheme registry and the other reads the paths directly. Both go over their whole
// list the same number of times. Teardown then releases the shared state before the folder is
// deleted.
constexpr const char* kBook = "/usr/share/doc/live-manual/epub/live-manual.en.epub";
// Passes over the whole book in the one run.
constexpr int kPasses = 20;

// The peer: open, size, read, close.
std::string readWhole(const std::string& path) {
    std::string bytes;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // A file that cannot be opened gives an empty string.
    if (fd < 0) return bytes;
    if (::fstat(fd, &st) == 0) {
        bytes.resize(size_t(st.st_size));
        size_t done = 0;
        // One read may return fewer bytes than asked for, so the loop goes on from where the last
        // one ended and stops at the full size, at end of file or on an error. The resize after it
        // cuts off what was not filled: 100 bytes expected and 60 read give a string of 60.
        for (ssize_t n; done < bytes.size() && (n = ::read(fd, bytes.data() + done, bytes.size() - done)) > 0;) done += size_t(n);
        bytes.resize(done);
    }
    ::close(fd);
    return bytes;
}

void BM_ServeEveryResourceOfTheLiveManual(benchmark::State& state) {
    if (!OBFileManager::defaultManager()->fileExistsAtPath(kBook)) {
        state.SkipWithError("the live manual is not installed (live-manual-epub)");
        return;
    }
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/vyn-bench-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    // Set before the info source is made, so that what is stored under the device root goes away
    // with the folder.
    OBDeviceRoot::setPath(folder + "/device");
    const std::string unpacked = folder + "/live-manual";
    const std::string unzip = "unzip -q -d '" + unpacked + "' '" + kBook + "'";
    Ref<OBError> error;
    // Each step runs only if the one before it gave an object, so a failed unzip, source, context
    // or parse all arrive at the single null check below.
    Ref<DXEpubInfoSource> source = std::system(unzip.c_str()) == 0 ? DXEpubInfoSource::makeInMemory(&error) : nullptr;
    Ref<OBManagedObjectContext> context = source ? source->newManagedObjectContext() : nullptr;
    Ref<DXBookInfo> book = context ? source->bookInfoForURL_fromManagedObjectContext_error(
                                         OBURL::fileURLWithPath(unpacked).get(), context.get(), &error)
                                   : nullptr;
    if (!book) {
        state.SkipWithError("the live manual does not open");
        OBFileManager::defaultManager()->removeItemAtPath(folder);
        return;
    }
    FLBookProtocolCache::sharedInstance()->setInfoSource(source);
    FLBookURLProtocol::registerProtocol();
    std::vector<Ref<OBURLRequest>> requests;
    std::vector<std::string> paths;
    for (const Ref<FLDocument>& document : book->documents()) {
        // The URL needs the escaped href and the disk path the raw one: "a b.xhtml" is requested
        // as "a%20b.xhtml" but read under its own name.
        const std::string escaped = obStringByAddingPercentEncodingWithAllowedCharacters(
            document->href(), *OBCharacterSet::URLPathAllowedCharacterSet());
        requests.push_back(OBURLRequest::requestWithURL(OBURL::URLWithString("folians://" + book->databaseKey() + "/" + escaped)));
        paths.push_back(unpacked + "/" + document->href());
    }
    OBURLSchemeHandlerRegistry* registry = OBURLSchemeHandlerRegistry::sharedRegistry();
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    size_t served = 0, failed = 0, read = 0;
    for (auto _ : state) {
        timer.ours([&] {
            for (int pass = 0; pass < kPasses; ++pass)
                for (const Ref<OBURLRequest>& request : requests) {
                    // A new error for each request; one kept across the loop would make later
                    // successes count as failures.
                    Ref<OBError> failure;
                    OBData data = registry->sendSynchronousRequest_returningResponse_error(request, nullptr, &failure);
                    failure ? ++failed : ++served;
                    benchmark::DoNotOptimize(data.length());
                }
        });
        timer.peer([&] {
            for (int pass = 0; pass < kPasses; ++pass)
                for (const std::string& path : paths) read += readWhole(path).size();
        });
    }
    // The count is loads per side, so a book of 50 resources makes 1,000 over the 20 passes.
    timer.report(state, double(requests.size() * kPasses), 1e6);
    state.counters["resources"] = double(requests.size());
    state.counters["failed"] = double(failed);
    // The protocol goes first, so that no request can arrive once the cache has lost its source.
    // The book, its context and the source are then let go before their files are removed.
    FLBookURLProtocol::unregisterProtocol();
    FLBookProtocolCache::sharedInstance()->setInfoSource(nullptr);
    book = nullptr;
    context = nullptr;
    source = nullptr;
    OBFileManager::defaultManager()->removeItemAtPath(folder);
}
BENCHMARK(BM_ServeEveryResourceOfTheLiveManual)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
