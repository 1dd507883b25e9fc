// A generated EPUB 3 of 300 chapters (each with sections, a navigation entry
// per section and two printed-page markers), zipped, then unpacked safely and
// parsed into a fresh book database, as a first open does. Reports the time
// per parse and the process's peak resident memory.
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/SFUZipArchive.h"
#include "platform/frameworks/rvutility/SFUZipOutputStream.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>


namespace {

constexpr int kChapters = 300;
constexpr int kSectionsPerChapter = 4;

void add(SFUZipOutputStream& zip, const std::string& name, const std::string& text, bool compressed = true) {
    zip.beginEntryWithName_isCompressed_uncompressedSize(name, compressed, text.size());
    zip.writeBuffer_size(text.data(), text.size());
}

std::string chapter(int n) {
    std::string body;
    for (int s = 0; s < kSectionsPerChapter; ++s) {
        body += "<h2 id=\"s" + std::to_string(s) + "\">Section " + std::to_string(s) + "</h2>\n";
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

// The zipped book, made once per run.
std::string makeBook(const std::string& folder) {
    std::string path = folder + "/generated.epub";
    auto zip = SFUZipOutputStream::makeWithPath(path);
    add(*zip, "mimetype", "application/epub+zip", false);
    add(*zip, "META-INF/container.xml",
        "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
        "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
        "</rootfiles></container>");
    std::string manifest, spine, toc, pages;
    for (int n = 0; n < kChapters; ++n) {
        std::string id = "ch" + std::to_string(n), href = "text/" + id + ".xhtml";
        manifest += "<item id=\"" + id + "\" href=\"" + href + "\" media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"" + id + "\"/>\n";
        toc += "<li><a href=\"" + href + "\">Chapter " + std::to_string(n) + "</a><ol>";
        for (int s = 0; s < kSectionsPerChapter; ++s)
            toc += "<li><a href=\"" + href + "#s" + std::to_string(s) + "\">Section " + std::to_string(s) + "</a></li>";
        toc += "</ol></li>\n";
        for (int p = 0; p < 2; ++p)
            pages += "<li><a href=\"" + href + "#page" + std::to_string(p) + "\">" + std::to_string(2 * n + p + 1) +
                     "</a></li>\n";
        add(*zip, "OEBPS/" + href, chapter(n));
    }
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
    zip->close();
    return path;
}

long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

void BM_ParseZippedBookIntoFreshStore(benchmark::State& state) {
    char pattern[] = "/tmp/vyn-bench-XXXXXX";
    std::string folder = ::mkdtemp(pattern);
    // The books' cached data lands in the run's folder too.
    OBDeviceRoot::setPath(folder + "/device");
    std::string zipped = makeBook(folder);
    auto* fm = OBFileManager::defaultManager();
    int run = 0;
    int64_t documents = 0, entries = 0;
    for (auto _ : state) {
        std::string unpacked = folder + "/book" + std::to_string(run);
        std::string store = folder + "/store" + std::to_string(run++) + "/books.sqlite";
        Ref<OBError> error;
        auto archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(zipped, true, &error);
        if (!archive || !archive->extractToPath_error(unpacked, &error)) {
            state.SkipWithError("cannot unpack the book");
            break;
        }
        auto source = DXEpubInfoSource::makeWithStorePath(store, &error);
        auto context = source ? source->newManagedObjectContext() : nullptr;
        auto book = context ? source->bookInfoForURL_fromManagedObjectContext_error(
                                  OBURL::fileURLWithPath(unpacked).get(), context.get(), &error)
                            : nullptr;
        if (!book) {
            state.SkipWithError(error ? error->localizedDescription().c_str() : "cannot parse the book");
            break;
        }
        documents = book->readingDocumentCount();
        entries = int64_t(book->navigationInfos().size());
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
    state.counters["peakRSS_MiB"] = double(peakResidentKiB()) / 1024.0;
    fm->removeItemAtPath(folder);
}
BENCHMARK(BM_ParseZippedBookIntoFreshStore)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

