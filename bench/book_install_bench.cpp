// Two hundred bought EPUBs, already transferred, run through the finish chain:
// each is unpacked into the books folder and added to "Purchases.plist" under
// the desktop-sync lock. The peer, in the same run, is Debian's Python doing
// the same files: zipfile's extraction (what "python3 -m zipfile -e" runs) and
// a plistlib rewrite of the manifest per book.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/install/FinishDownloadOperation.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"

#include "VynBenchZipBook.h"
#include "VynPeerTimer.h"
#include "VynQuietCommand.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// Declared at global scope on purpose: inside the unnamed namespace below it would name a
// different function, local to this file, and the link would fail.
void obRegisterLibrary_vendord_downloads_pipeline(OBRegistry&);

namespace {

namespace fs = std::filesystem;
constexpr int kBooks = 200;

// A small EPUB of a few pages, written by Debian's Python once.
std::string makeEPUB(const fs::path& dir) {
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the whole script is on
    // disk before Python is started on it.
    std::ofstream(dir / "epub.py") << R"(import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo('mimetype'), 'application/epub+zip')
    z.writestr('META-INF/container.xml', '<container><rootfiles><rootfile full-path="OEBPS/book.opf"/></rootfiles></container>')
    z.writestr('OEBPS/book.opf', '<package/>')
    for i in range(12):
        z.writestr('OEBPS/ch%d.xhtml' % i, '<html><body>' + ('words of the book ' * 600) + '</body></html>')
)";
    std::string path = (dir / "book.epub").string();
    vynRunQuietly({"/usr/bin/python3", (dir / "epub.py").string(), path});
    // If Python made no book, the stream fails to open and the result is an empty string. That is
    // how the caller learns of the failure.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names are sorted as text, so book10.epub comes before book2.epub and i is the place in that
// order, not the number in the name. The manifest is read and rewritten for each book, so the last
// of 200 loads 199 entries first. Writing a .tmp file and renaming it means the manifest is
// replaced whole, never seen half written.
constexpr const char* kPeer = R"(import sys, os, zipfile, plistlib
src, out, manifest = sys.argv[1], sys.argv[2], sys.argv[3]
for i, name in enumerate(sorted(os.listdir(src))):
    dest = os.path.join(out, name)
    zipfile.ZipFile(os.path.join(src, name)).extractall(dest)
    root = {'Books': []}
    if os.path.exists(manifest):
        with open(manifest, 'rb') as f: root = plistlib.load(f)
    root['Books'].append({'Path': name, 's': 100000 + i, 'Name': 'Book %d' % i, 'isSample': False})
    with open(manifest + '.tmp', 'wb') as f: plistlib.dump(root, f, fmt=plistlib.FMT_BINARY)
    os.replace(manifest + '.tmp', manifest)
)";

void BM_BookInstalls(benchmark::State& state) {
    // The static makes the registration happen once per process, even if the benchmark function is
    // entered more than once.
    static bool registered = [] {
        obRegisterLibrary_vendord_downloads_pipeline(OBRegistry::shared());
        return true;
    }();
    (void)registered;
    PSNotifyCenter::setUsesInProcessHub(true);
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vyn-book-install-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    const std::string epub = makeEPUB(root / "source");
    if (epub.empty()) {
        state.SkipWithError("no EPUB could be made");
        fs::remove_all(root);
        return;
    }
    fs::path peerDir = root / "peer";
    fs::create_directories(peerDir / "in");
    for (int i = 0; i < kBooks; ++i) std::ofstream(peerDir / "in" / ("book" + std::to_string(i) + ".epub"), std::ios::binary) << epub;
    std::ofstream(peerDir / "peer.py") << kPeer;
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    int round = 0;
    for (auto _ : state) {
        // Preparing the database and the transferred files is kept out of the framework's own
        // time; the two timer calls below measure just the installs.
        state.PauseTiming();
        // Each pass has its own device folder (device0, then device1), so database and manifest
        // start empty. With a shared one, the second pass would find the first pass's books in the
        // manifest, and the check for 200 entries would fail.
        fs::path device = root / ("device" + std::to_string(round++));
        OBDeviceRoot::setPath(device.string());
        // The path is asked for after the root has been moved, so that the database belongs to
        // this pass's device.
        Ref<DownloadsDatabase> database = DownloadsDatabase::makeWithPath(DownloadDatabaseSchema::databasePath());
        std::vector<Ref<Download>> downloads;
        for (int i = 0; i < kBooks; ++i) {
            Ref<Download> d = Download::make();
            d->setPropertyValues({{"kind", std::string(VSDownloadKindEBook)}, {"title", "Book " + std::to_string(i)}, {"is_from_store", 1},
                                  {"store_item_id", int64_t(100000 + i)}});
            Ref<DownloadAsset> a = DownloadAsset::make();
            a->setPropertyValues({{"asset_type", std::string(VSDownloadAssetTypeMedia)}, {"path_extension", "epub"}});
            d->setAssets({a});
            downloads.push_back(d);
        }
        std::vector<int64_t> ids;
        // The ids are copied out because they are needed after the transaction. If the add fails,
        // the block returns false and ids stays empty, so no operation is made and the count check
        // below reports it.
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            auto added = transaction->addDownloads(downloads);
            if (added) ids = added->ids();
            return added.has_value();
        });
        std::vector<Ref<FinishDownloadOperation>> operations;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            for (int64_t id : ids) {
                Ref<FinishDownloadOperation> op = FinishDownloadOperation::initWithDownloadIdentifier_databaseSession(id, session);
                // The operation's own asset tells where the transferred file is expected. Writing
                // the EPUB there puts the download in the state it has after a finished transfer.
                std::string local = FinishDownloadMemoryEntity::localPathForAsset(op->download()->mediaAsset());
                fs::create_directories(fs::path(local).parent_path());
                std::ofstream(local, std::ios::binary) << epub;
                operations.push_back(op);
            }
        });
        // The peer's manifest lies in this folder too, so clearing it makes the script begin with
        // an empty book list in each pass.
        fs::remove_all(peerDir / "out");
        fs::create_directories(peerDir / "out");
        state.ResumeTiming();
        int installed = 0;
        timer.ours([&] {
            for (auto& op : operations) {
                // The block adds to a local by reference, and the count is read once the timers
                // are done. This relies on start() having delivered its response by the time it
                // returns.
                op->setOutputBlock([&](FinishDownloadOperation*, FinishDownloadResponse* r) { installed += r->result() == FinishDownloadResultSuccess; });
                op->start();
            }
        });
        timer.peer([&] {
            vynRunQuietly({"/usr/bin/python3", (peerDir / "peer.py").string(), (peerDir / "in").string(), (peerDir / "out").string(),
                           (peerDir / "out" / "Purchases.plist").string()});
        });
        state.PauseTiming();
        if (installed != kBooks) state.SkipWithError("not every book was installed");
        // A second check, independent of the responses: the manifest is read back from disk and
        // must list all the books.
        size_t listed = VXLibraryPlist::makeWithPath(VXLibraryPlist::purchasesRepositoryPath() + "/Purchases.plist")->contents()["Books"].array().size();
        if (listed != size_t(kBooks)) state.SkipWithError("not every book is in the manifest");
        // Operations and database are let go before the device folder they work in is deleted.
        operations.clear();
        database = nullptr;
        fs::remove_all(device);
        state.ResumeTiming();
    }
    // The timer is given the number of books because one pass installs 200 of them.
    timer.report(state, kBooks, 1e3);
    fs::remove_all(root);
}

BENCHMARK(BM_BookInstalls)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
