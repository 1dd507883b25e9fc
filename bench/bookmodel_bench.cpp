// A generated EPUB 3 of 300 chapters (each with sections, a navigation entry
// per section and two printed-page markers), zipped, then unpacked safely and
// parsed into a fresh book database, as a first open does. Reports the time
// per parse and the process's peak resident memory. A second benchmark opens
// books of 5,000 and 10,000 documents in turns: the time of the larger over
// the smaller ("ratio") is 2 where opening is linear in the documents.
#include "app/reader/bookmodel/DXBookInfo.h"
#include "bench/VynPeerTimer.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>


namespace {

// Writes synthetic EPUB files with a chosen number of chapters and times how long they take to
// unpack and to parse into a new database. One benchmark repeats this for a single book and pauses
// the clock while it cleans up. The other opens a large and a small book in turn through a helper
// that also deletes the results, so deletion is part of both of its times. Every open gets its own
// numbered folders, which keeps one run from finding the files of another.
constexpr int kChapters = 300;
constexpr int kSectionsPerChapter = 4;

// The uncompressed size is given when the entry begins, so the whole text must be in memory
// beforehand. An entry has no closing call of its own: the next entry or the closing of the
// archive follows.
void add(SFUZipOutputStream& zip, const std::string& name, const std::string& text, bool compressed = true) {
    zip.beginEntryWithName_isCompressed_uncompressedSize(name, compressed, text.size());
    zip.writeBuffer_size(text.data(), text.size());
}

// The ids made here, s0 to s3 and page0 to page1, are the targets of the links that makeBook
// writes into the navigation file. Change them in both places, or the entries point at nothing.
std::string chapter(int n) {
    std::string body;
    for (int s = 0; s < kSectionsPerChapter; ++s) {
        body += "<h2 id=\"s" + std::to_string(s) + "\">Section " + std::to_string(s) + "</h2>\n";
        // Only even sections carry a page marker: section 0 gets page0 and section 2 gets page1.
        // That makes two per chapter, the number the page list counts on.
        if (s % 2 == 0) body += "<span id=\"page" + std::to_string(s / 2) + "\" epub:type=\"pagebreak\"/>\n";
        for (int p = 0; p < 6; ++p)
            body += "<p>Paragraph " + std::to_string(p) + " of chapter " + std::to_string(n) +
                    ": the tide came in over the flats and the lamps along the quay were lit one by one.</p>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Chapter " +
           std::to_string(n) + "</title></head><body>\n<h1 id=\"top\">Chapter " + std::to_string(n) + "</h1>\n" +
           body + "</body></html>\n";
}

// The zipped book of that many chapters.
std::string makeBook(const std::string& folder, int chapters = kChapters) {
    // The chapter count is part of the name, so books of different sizes can lie in one folder.
    std::string path = folder + "/generated-" + std::to_string(chapters) + ".epub";
    auto zip = SFUZipOutputStream::makeWithPath(path);
    // The EPUB container format wants this entry first and uncompressed, so that the type can be
    // read at a fixed place near the start of the file.
    add(*zip, "mimetype", "application/epub+zip", false);
    add(*zip, "META-INF/container.xml",
        "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
        "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
        "</rootfiles></container>");
    // These four lists grow in the same pass that writes the chapters, and the package and
    // navigation files are put together from them afterwards.
    std::string manifest, spine, toc, pages;
    for (int n = 0; n < chapters; ++n) {
        std::string id = "ch" + std::to_string(n), href = "text/" + id + ".xhtml";
        manifest += "<item id=\"" + id + "\" href=\"" + href + "\" media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"" + id + "\"/>\n";
        toc += "<li><a href=\"" + href + "\">Chapter " + std::to_string(n) + "</a><ol>";
        for (int s = 0; s < kSectionsPerChapter; ++s)
            toc += "<li><a href=\"" + href + "#s" + std::to_string(s) + "\">Section " + std::to_string(s) + "</a></li>";
        toc += "</ol></li>\n";
        // Page labels run on through the book, two to a chapter: chapter 0 has 1 and 2, chapter 3
        // has 7 and 8.
        for (int p = 0; p < 2; ++p)
            pages += "<li><a href=\"" + href + "#page" + std::to_string(p) + "\">" + std::to_string(2 * n + p + 1) +
                     "</a></li>\n";
        add(*zip, "OEBPS/" + href, chapter(n));
    }
    // The hrefs in the manifest are relative to this file's folder, which is why they leave out
    // the OEBPS/ that the zip entries have.
    add(*zip, "OEBPS/content.opf",
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
        "unique-identifier=\"uid\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:identifier id=\"uid\">generated-300</dc:identifier><dc:title>Three Hundred Tides</dc:title>"
        "<dc:creator>Bench Writer</dc:creator><dc:language>en</dc:language></metadata><manifest>\n"
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n" +
            manifest + "</manifest><spine>\n" + spine + "</spine></package>\n");
    add(*zip, "OEBPS/nav.xhtml",
        "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
        "<head><title>Contents</title></head><body><nav epub:type=\"toc\"><ol>\n" +
            toc + "</ol></nav><nav epub:type=\"landmarks\"><ol><li><a epub:type=\"bodymatter\" href=\"text/ch0.xhtml\">"
            "Start</a></li></ol></nav><nav epub:type=\"page-list\"><ol>\n" + pages + "</ol></nav></body></html>\n");
    // A zip's directory stands at its end, so the file cannot be opened as an archive until this
    // is done.
    zip->close();
    return path;
}

// Finds the kernel's high-water mark for resident memory, in a line such as "VmHWM:   204800 kB".
// The 6 skips the label, and atol passes over the blanks and stops at the unit. The mark covers
// the process's whole life, so it includes the making of the book and whatever ran earlier.
// Without such a line the answer is 0.
long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Unpacks and parses the zipped book as a first open does; the book, or none with the reason.
Ref<DXBookInfo> openBook(const std::string& zipped, const std::string& unpacked, const std::string& store,
                         Ref<DXEpubInfoSource>& source, Ref<OBManagedObjectContext>& context, std::string& failure) {
    Ref<OBError> error;
    auto archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(zipped, true, &error);
    // On this path the caller's source and context have not been touched yet.
    if (!archive || !archive->extractToPath_error(unpacked, &error)) {
        failure = "cannot unpack the book";
        return nullptr;
    }
    // The source and the context go back to the caller through references, so that the caller
    // decides when the store is let go and can do so before deleting its files.
    source = DXEpubInfoSource::makeWithStorePath(store, &error);
    context = source ? source->newManagedObjectContext() : nullptr;
    auto book = context ? source->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(unpacked).get(),
                                                                               context.get(), &error)
                        : nullptr;
    // The error's own text is preferred; the fixed words serve when a step failed without giving
    // an error.
    if (!book) failure = error ? error->localizedDescription() : "cannot parse the book";
    return book;
}

// A folder of the run, with the books' cached data in it too.
std::string benchFolder() {
    char pattern[] = "/tmp/vyn-bench-XXXXXX";
    std::string folder = ::mkdtemp(pattern);
    OBDeviceRoot::setPath(folder + "/device");
    return folder;
}

// Opens the book and lets go of it and its files; false with the reason.
bool openAndForget(const std::string& zipped, const std::string& folder, int run, std::string& failure) {
    // Run 3 uses book3 and store3, so each open starts without a store from the run before.
    const std::string unpacked = folder + "/book" + std::to_string(run), stored = folder + "/store" + std::to_string(run);
    Ref<DXEpubInfoSource> source;
    Ref<OBManagedObjectContext> context;
    // Only the comparison is kept. The returned book is a temporary that is gone at the end of
    // this statement, before its context and source are released below.
    bool opened = openBook(zipped, unpacked, stored + "/books.sqlite", source, context, failure) != nullptr;
    // Everything that may hold the store open is released before the files are deleted. This
    // happens after a failed open too, so nothing of it is left for the next run.
    context = nullptr;
    source = nullptr;
    OBFileManager::defaultManager()->removeItemAtPath(unpacked);
    OBFileManager::defaultManager()->removeItemAtPath(stored);
    return opened;
}

void BM_ParseZippedBookIntoFreshStore(benchmark::State& state) {
    const std::string folder = benchFolder();
    std::string zipped = makeBook(folder);
    auto* fm = OBFileManager::defaultManager();
    int run = 0;
    int64_t documents = 0, entries = 0;
    for (auto _ : state) {
        std::string unpacked = folder + "/book" + std::to_string(run);
        // The counter moves on here, so the cleanup below has to use run - 1: the first pass makes
        // store0, leaves run at 1 and removes store0.
        std::string store = folder + "/store" + std::to_string(run++) + "/books.sqlite";
        Ref<DXEpubInfoSource> source;
        Ref<OBManagedObjectContext> context;
        std::string failure;
        auto book = openBook(zipped, unpacked, store, source, context, failure);
        if (!book) {
            state.SkipWithError(failure.c_str());
            break;
        }
        // Taken while the book is still alive. Each pass opens the same zip, so the values of the
        // last one stand for them all.
        documents = book->readingDocumentCount();
        entries = int64_t(book->navigationInfos().size());
        // Releasing the objects and deleting the files stay out of the parse time. The references
        // are dropped first, so that the store is no longer in use when its folder goes.
        state.PauseTiming();
        book = nullptr;
        context = nullptr;
        source = nullptr;
        fm->removeItemAtPath(unpacked);
        fm->removeItemAtPath(folder + "/store" + std::to_string(run - 1));
        state.ResumeTiming();
    }
    state.counters["documents"] = double(documents);
    state.counters["tocEntries"] = double(entries);
    // The figure is in KiB, so 204800 is reported as 200 MiB.
    state.counters["peakRSS_MiB"] = double(peakResidentKiB()) / 1024.0;
    fm->removeItemAtPath(folder);
}
BENCHMARK(BM_ParseZippedBookIntoFreshStore)->Unit(benchmark::kMillisecond)->Iterations(10);

// "ours": seconds to open the book of 10,000 documents; "peer": the book of 5,000.
void BM_OpenManyDocumentsLinearly(benchmark::State& state) {
    const std::string folder = benchFolder();
    // Both books are written before the timing starts, so generating and zipping them is not
    // measured.
    const std::string large = makeBook(folder, 10000), small = makeBook(folder, 5000);
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    int run = 0;
    std::string failure;
    bool opened = true;
    for (auto _ : state) {
        // The call stands before the && so that it always runs; the other way round, a failure
        // would skip later opens. Once false, opened stays false, so a failure of the large book
        // is still seen after the small one succeeds. Each iteration uses two run numbers, 0 and
        // 1, then 2 and 3.
        timer.ours([&] { opened = openAndForget(large, folder, run++, failure) && opened; });
        timer.peer([&] { opened = openAndForget(small, folder, run++, failure) && opened; });
        if (!opened) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    timer.report(state, 1, 1);
    OBFileManager::defaultManager()->removeItemAtPath(folder);
}
// The three iterations alternate between the sizes, so a slow spell of the machine is less likely
// to fall on only one of them.
BENCHMARK(BM_OpenManyDocumentsLinearly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

