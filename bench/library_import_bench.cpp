// The importing source taking 200 small EPUBs (each a zip of a few pages) into
// the untethered books plist, beside Debian's unzip unpacking the same files,
// one process a book, in the same run. Each round starts from a fresh device
// root under the temporary folder, removed at the end. Prints both and the
// ratio; on a busy machine only the ratio means something.
#include "VynPeerTimer.h"
#include "VynQuietCommand.h"

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "app/library/datasources/FLLibraryDataSourcePlistImporting.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/frameworks/shelvery/VXLockFile.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
// Both sides have to reach this count at the end, or the run is marked as an error.
constexpr int kBooks = 200;

// Only builds the path and creates nothing. The process id in the name keeps two runs at the same
// time out of each other's folder.
fs::path benchFolder() { return fs::temp_directory_path() / ("vyn-library-import-bench-" + std::to_string(getpid())); }

// The size is declared before the data, so an entry's bytes must be complete in memory before it
// is begun.
void writeEntry(SFUZipOutputStream* out, const std::string& name, const std::string& bytes, bool compressed) {
    out->beginEntryWithName_isCompressed_uncompressedSize(name, compressed, bytes.size());
    out->writeBuffer_size(bytes.data(), bytes.size());
}

// A small book: the mimetype, its container, its package and five pages of about 4 KB.
void writeBook(const fs::path& path, int n) {
    Ref<SFUZipOutputStream> out = SFUZipOutputStream::makeWithPath(path.string());
    // EPUB wants the mimetype as the first entry and stored without compression, so this call
    // stays ahead of the others and is the one that passes false.
    writeEntry(out.get(), "mimetype", "application/epub+zip", false);
    writeEntry(out.get(), "META-INF/container.xml",
               "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
               "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
               "</rootfiles></container>",
               true);
    // The manifest and spine grow as the pages are written, which is why the package goes in last.
    // Their hrefs leave out "OEBPS/" because they are relative to the package's own folder.
    std::string manifest, spine;
    for (int p = 0; p < 5; ++p) {
        const std::string id = "p" + std::to_string(p);
        manifest += "<item id=\"" + id + "\" href=\"" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
        // Whole paragraphs are added until the body reaches 4,000 bytes. Page 0 of book 7 has
        // paragraphs of 24 bytes, so it stops after 167 of them, at 4,008 bytes.
        std::string body;
        while (body.size() < 4000) body += "<p>Page " + std::to_string(p) + " of book " + std::to_string(n) + ".</p>";
        writeEntry(out.get(), "OEBPS/" + id + ".xhtml",
                   "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>" + body + "</body></html>", true);
    }
    writeEntry(out.get(), "OEBPS/content.opf",
               "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
               "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">urn:uuid:bench-" +
                   std::to_string(n) + "</dc:identifier><dc:title>Book " + std::to_string(n) +
                   "</dc:title></metadata><manifest>" + manifest + "</manifest><spine>" + spine + "</spine></package>",
               true);
    // A zip's directory of entries sits at its end, so the archive is closed after the last entry
    // and before anything copies or reads it.
    out->close();
}

// Expects a flat folder of files and a target without files of the same names, since copy_file
// throws when the destination exists.
void copyBooks(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) fs::copy_file(entry.path(), to / entry.path().filename());
}

// Returns how many completions brought a record. The device root is process-wide and is set first,
// so that the lock file's path below resolves inside this round's root.
size_t importThroughTheSource(const fs::path& root, const fs::path& inbox) {
    OBDeviceRoot::setPath(root.string());
    fs::create_directories(fs::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
    Ref<FLLibraryDataSourcePlist> untethered =
        FLLibraryDataSourcePlist::untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            nullptr, nullptr, nullptr);
    Ref<FLLibraryDataSourcePlistImporting> importing =
        FLLibraryDataSourcePlistImporting::initWithMetadataCache_importingDelegate(nullptr, untethered.get());
    // The same untethered source is both the importing delegate and the plist writer, so its
    // pending writes are the ones to wait for below.
    importing->setPlistWriter(untethered.get());
    // Atomic, so the counts hold whichever thread the completions run on.
    std::atomic<size_t> imported{0}, ended{0};
    size_t asked = 0;
    for (const auto& entry : fs::directory_iterator(inbox)) {
        // The wait compares the ended completions with the sum of what these calls return, not
        // with the number of files in the folder.
        asked += importing->importURL_options_completion(OBURL::fileURLWithPath(entry.path().string()).get(), {},
                                                        [&](Ref<OBObject> record, Ref<OBError>) {
                                                            // A completion without a record still counts as
                                                            // ended, so a failed import does not hold up the
                                                            // wait and shows as a shortfall in the result.
                                                            imported += record ? 1 : 0;
                                                            ++ended;
                                                        });
    }
    // Waiting for the pending writes as well puts the cost of writing the plist inside the
    // measured time.
    OBTestPump::runUntil([&] { return ended.load() == asked && untethered->pendingWrites() == 0; }, 300);
    return imported.load();
}

// Each book is unpacked into a folder named after its file, because all the books hold entries of
// the same names. The -o flag overwrites without asking, so unzip never stops for an answer.
size_t unzipEach(const fs::path& inbox, const fs::path& out) {
    size_t unpacked = 0;
    fs::create_directories(out);
    for (const auto& entry : fs::directory_iterator(inbox))
        unpacked += vynRunQuietly({"unzip", "-q", "-o", entry.path().string(), "-d", (out / entry.path().filename()).string()});
    return unpacked;
}

void BM_Import200EpubsBesideUnzip(benchmark::State& state) {
    const fs::path dir = benchFolder();
    fs::remove_all(dir);
    fs::create_directories(dir / "books");
    for (int i = 0; i < kBooks; ++i) writeBook(dir / "books" / ("Book " + std::to_string(i) + ".epub"), i);
    // Registered once, ahead of the loop, so its cost stays out of the timings.
    DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(DXEpubPlugin::make().get());

    // Wall time, because unzip does its work in child processes that this process's own CPU time
    // would not include.
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    size_t ours = 0, peer = 0;
    int round = 0;
    for (auto _ : state) {
        const fs::path turn = dir / ("round-" + std::to_string(round++));
        // Each side gets its own copy of the books, so nothing the import does to its inbox can
        // change what unzip reads. Copying and removing stay outside the two timed calls.
        copyBooks(dir / "books", turn / "inbox");
        copyBooks(dir / "books", turn / "peer-in");
        timer.ours([&] { ours = importThroughTheSource(turn / "root", turn / "inbox"); });
        timer.peer([&] { peer = unzipEach(turn / "peer-in", turn / "peer-out"); });
        fs::remove_all(turn);
    }
    timer.report(state, kBooks, 1e3);
    // Each round overwrites both counts, so these are the last round's.
    if (ours != size_t(kBooks) || peer != size_t(kBooks)) {
        std::fprintf(stderr, "imported %zu, unpacked %zu of %d\n", ours, peer, kBooks);
        state.SkipWithError("not every book was imported or unpacked");
    }
    fs::remove_all(dir);
}

}  // namespace

// The framework's own time column covers the whole loop body, copying and removal included. The
// timer's figures cover only the two calls.
BENCHMARK(BM_Import200EpubsBesideUnzip)->Unit(benchmark::kMillisecond)->Iterations(3);
