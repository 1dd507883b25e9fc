// Paginating books of many small documents through the pagination controller: 2,000 and then
// 8,000 documents of one paragraph each, every one laid out off screen and its records written.
// Each document costs the same, so the larger book should cost four times the smaller: the
// smaller run is the peer, and the ratio printed (goal: at most 4.5) shows whether the work per
// document grows with the book (each saved record re-reading all the others did).

#include "bench/VynRatioReport.h"
#include "bench/VynBenchPagination.h"
#include "bench/VynWebLayoutPeer.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"
#include "app/reader/pagination/FLPaginationController.h"

#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFFont.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A book folder of `count` spine documents, each one short paragraph.
std::string writeBook(const std::string& folder, int count) {
    std::filesystem::create_directories(folder + "/META-INF");
    std::filesystem::create_directories(folder + "/OEBPS");
    std::ofstream(folder + "/mimetype") << "application/epub+zip";
    std::ofstream(folder + "/META-INF/container.xml")
        << "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
           "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
           "</container>";
    std::string manifest, spine;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        manifest += "<item id=\"d" + n + "\" href=\"d" + n + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"d" + n + "\"/>";
        std::ofstream(folder + "/OEBPS/d" + n + ".xhtml")
            << "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>" + n +
                   "</title></head><body><p>Paragraph " + n + " of the book.</p></body></html>";
    }
    std::ofstream(folder + "/OEBPS/content.opf")
        << "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
           "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">documents-" +
               std::to_string(count) +
               "</dc:identifier><dc:title>Documents</dc:title><dc:language>en</dc:language></metadata>"
               "<manifest>" + manifest + "</manifest><spine>" + spine + "</spine></package>";
    return folder;
}

// A device of its own per book (its own book database), so each run starts as a fresh reader would.
struct Library {
    OBTemporaryDeviceRoot root;
    Ref<DXEpubInfoSource> database;
    Ref<OBManagedObjectContext> context;
    Ref<DXBookInfo> book;
    Ref<ContentStyle> style = ContentStyle::make();
    Ref<FLFlowingBookPlistConfiguration> configuration = FLFlowingBookPlistConfiguration::make();
    explicit Library(int count) {
        // The reader's sheets and scripts are resources of the libraries, beside the programs.
        setenv("VYN_BUNDLES_DIR", VYN_BIN_DIR_FOR_BENCH, 0);
        GFFont::setUsesTestMetrics(false);
        configuration->setLayout(1);
        configuration->setStyle(style.get());
        Ref<OBError> error;
        database = DXEpubInfoSource::makeWithStorePath(root.path() + "/db/FLBookDatabase.sqlite", &error);
        if (!database) return;
        context = database->newManagedObjectContext();
        FLBookProtocolCache::sharedInstance()->setInfoSource(database);
        const std::string folder = writeBook(root.path() + "/books/" + std::to_string(count), count);
        book = database->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(folder).get(), context.get(), &error);
        if (book) FLBookProtocolCache::sharedInstance()->noteOpenBook(book.get());
    }
    ~Library() { FLBookProtocolCache::sharedInstance()->setInfoSource(nullptr); }
    // One batch through a fresh controller, to its end; answers the page total.
    int64_t paginate() { return vynPaginateBook(book.get(), style.get(), configuration.get()); }
};

template <int Count>
void PaginatingDocuments(benchmark::State& state) {
    Library library(Count);
    if (!library.book) return state.SkipWithError("the book could not be opened");
    const std::string name = "Paginating" + std::to_string(Count) + "Documents";
    int64_t pages = 0;
    vynTimed(state, name.c_str(), [&] { pages = library.paginate(); });
    state.counters["documents"] = double(Count);
    state.counters["pages"] = double(pages);
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("Paginating8000Documents", "Paginating2000Documents");
}

}  // namespace

BENCHMARK(PaginatingDocuments<2000>)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PaginatingDocuments<8000>)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Ratios)->Iterations(1);
