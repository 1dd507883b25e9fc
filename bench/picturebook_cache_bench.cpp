// The picture-book page-image cache against the web engine alone: 50 pages of
// a fixed-layout book made of libtasn1-doc's manual pages (drawn by pdftoppm,
// one picture a page) rendered as master images at the declared page size
// through DXPictureBookRenderingCache, then thumbnails at half that size
// (in pixels) scaled down from the masters, then the same thumbnails again
// from the cache's file by a new cache of the book (memory empty). The peer
// is a plain loop of engine web views painting the same page documents at
// the same sizes. Each side runs once; the ratios are printed at the end. Run it with
// VYN_BUNDLES_DIR naming the build's bin folder (the book web views' style sheets and scripts).
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/picturebook/DXPictureBookRenderingCache.h"
#include "bench/VynRatioReport.h"
#include "bench/VynWebLayoutPeer.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/draw/GFImage.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"
#include "platform/web/view/UXWebView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* kManual = "/usr/share/doc/libtasn1-doc/libtasn1.pdf";
// Pages are numbered from 1 to this, and the waits below end when that many answers have come.
constexpr int kPages = 50;
constexpr int kDrawnPages = 20;  // the book's pages cycle through the manual's first ones

// Holds the generated book for the whole process. Members are destroyed in reverse order, so the
// record goes before the context it was fetched into, and the context before its source.
struct Book {
    std::string folder;
    GFSize page{};
    std::vector<std::string> documents;  // each page's XHTML
    Ref<DXEpubInfoSource> source;
    Ref<OBManagedObjectContext> context;
    Ref<DXBookInfo> record;
};

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read straight afterwards.
void write(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The first call draws the pictures, writes an unpacked EPUB around them, opens it through the
// info source and registers it as the open book; later calls answer the same object. Any step that
// fails on the way to the record aborts, as no benchmark here can run without it.
Book& book() {
    static Book b = [] {
        Book made;
        const std::string root = (std::filesystem::temp_directory_path() / "vyn-picturebook-cache-bench").string();
        // Pictures, book, database and device root all lie below this folder, so removing it keeps
        // results of an earlier run from being found.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/pictures");
        // Set before the database and the caches are made, so what they look up under the device
        // root falls inside the temporary folder.
        OBDeviceRoot::setPath(root + "/device");
        // At 60 dots per inch, a page of 612 by 792 points becomes a picture of 510 by 660 pixels.
        const std::string draw = "pdftoppm -png -r 60 -f 1 -l " + std::to_string(kDrawnPages) + " '" + kManual + "' '" + root + "/pictures/p'";
        if (std::system(draw.c_str()) != 0) std::abort();
        std::vector<std::string> pictures;
        for (const auto& e : std::filesystem::directory_iterator(root + "/pictures")) pictures.push_back(e.path().string());
        // A directory is listed in no particular order. pdftoppm pads its page numbers to equal
        // width, so sorting by name gives page order.
        std::sort(pictures.begin(), pictures.end());
        Ref<GFImage> first = GFImage::makeWithContentsOfFile(pictures.at(0));
        // The first picture's pixel size becomes the size of every page, one CSS pixel to a
        // picture pixel.
        made.page = GFSize{GFFloat(first->width()), GFFloat(first->height())};
        const std::string w = std::to_string(int(made.page.width)), h = std::to_string(int(made.page.height));
        made.folder = root + "/book";
        write(made.folder + "/mimetype", "application/epub+zip");
        write(made.folder + "/META-INF/container.xml",
              "<?xml version=\"1.0\"?>\n<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
              "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n");
        std::string manifest, spine;
        // Copies the pictures under plain names, p1.png and on, so the page documents can form a
        // name from a number without knowing the padding.
        for (size_t i = 0; i < pictures.size(); ++i) {
            std::ifstream in(pictures[i], std::ios::binary);
            write(made.folder + "/OEBPS/p" + std::to_string(i + 1) + ".png", std::string(std::istreambuf_iterator<char>(in), {}));
            manifest += "<item id=\"i" + std::to_string(i + 1) + "\" href=\"p" + std::to_string(i + 1) + ".png\" media-type=\"image/png\"/>";
        }
        for (int n = 1; n <= kPages; ++n) {
            // With 20 pictures, page 20 shows p20.png, page 21 starts again at p1.png, and page 50
            // shows p10.png, from 49 % 20 + 1.
            const std::string picture = "p" + std::to_string((n - 1) % int(pictures.size()) + 1) + ".png";
            const std::string document =
                "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Page " + std::to_string(n) +
                "</title><meta name=\"viewport\" content=\"width=" + w + ", height=" + h + "\"/><style>body { margin: 0 }</style></head>"
                "<body><img src=\"" + picture + "\" alt=\"\" style=\"width: " + w + "px; height: " + h + "px\"/></body></html>\n";
            // The text is kept in memory as well as on disk, so the engine's side loads exactly
            // the document the book holds.
            made.documents.push_back(document);
            write(made.folder + "/OEBPS/page" + std::to_string(n) + ".xhtml", document);
            manifest += "<item id=\"d" + std::to_string(n) + "\" href=\"page" + std::to_string(n) + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
            spine += "<itemref idref=\"d" + std::to_string(n) + "\"/>";
        }
        // Written last, because the manifest and spine strings are complete only after both loops.
        // The pre-paginated layout is what declares the book fixed-layout.
        write(made.folder + "/OEBPS/content.opf",
              "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\" "
              "prefix=\"rendition: http://www.idpf.org/vocab/rendition/#\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
              "<dc:identifier id=\"uid\">libtasn1-bench</dc:identifier><dc:title>GNU ASN.1 library</dc:title><dc:language>en</dc:language>"
              "<meta property=\"rendition:layout\">pre-paginated</meta></metadata><manifest>" + manifest + "</manifest><spine>" + spine +
              "</spine></package>\n");
        Ref<OBError> error;
        made.source = DXEpubInfoSource::makeWithStorePath(root + "/db/FLBookDatabase.sqlite", &error);
        made.context = made.source->newManagedObjectContext();
        made.record = made.source->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(made.folder).get(),
                                                                                  made.context.get(), &error);
        if (!made.record) std::abort();
        FLBookProtocolCache::sharedInstance()->setInfoSource(made.source);
        FLBookProtocolCache::sharedInstance()->noteOpenBook(made.record.get());
        return made;
    }();
    return b;
}

// Falls back to 1 when there is no screen or its scale is not positive, which keeps the division
// in thumbnailPoints from meeting zero.
GFFloat screenScale() {
    UXScreen* screen = UXScreen::mainScreen();
    return screen && screen->scale() > 0 ? screen->scale() : 1;
}

// Thumbnails at half the master's pixels: derived from the masters, never rendered.
GFSize thumbnailPoints() {
    // The size is in points, so half the pixels also means dividing by the scale: a 510 by 660
    // page at scale 2 gives 127 by 165 points, the width rounded down from 127.5.
    const GFFloat s = screenScale();
    return GFSize{std::floor(book().page.width / (2 * s)), std::floor(book().page.height / (2 * s))};
}

// Each call makes a new cache under the same book key, so a later one can answer from the file an
// earlier one wrote.
Ref<DXPictureBookRenderingCache> makeCache() {
    Ref<DXPictureBookRenderingCache> cache =
        DXPictureBookRenderingCache::makeWithIdentifier_configuration_memorySize(book().record->databaseKey(), nullptr, 524288);
    cache->setMasterImageSize(book().page);
    return cache;
}

// Receives the thumbnails that were not ready when asked for, and counts them. An answer without
// an image counts in both fields, so a failure still lets the wait finish.
class Target : public OBObject {
public:
    size_t heard = 0, empty = 0;
    void renderingCacheCallbackImage_context_pageNumber(UXImage* image, OBObject*, uint64_t) {
        ++heard;
        if (!image) ++empty;
    }
    static Ref<Target> make() {
        // The static local makes the registration run once per process, however many targets are
        // made.
        static bool once = [] {
            OBRegistry::shared().def<Target, OBObject>("VynPictureBookBenchTarget")
                .exposed("renderingCacheCallbackImage:context:pageNumber:", &Target::renderingCacheCallbackImage_context_pageNumber);
            return true;
        }();
        (void)once;
        return adopt(new Target());
    }
};

// Pumps until rendering, scaling and writing have all run dry. The next benchmark makes a new
// cache that depends on what this one wrote, so returning with writes pending could leave it
// without its images.
void settle(DXPictureBookRenderingCache* cache) {
    vynPumpUntil([&] {
        return cache->masterRenderQueue()->operationCount() == 0 && cache->smallerRenderQueue()->operationCount() == 0 &&
               cache->writeQueue()->operationCount() == 0;
    });
}

// Asks for every page's thumbnail; answers how many came at once, and waits for the rest.
size_t thumbnails(DXPictureBookRenderingCache* cache, GFSize size) {
    // Held here until every page has been answered, so the target outlives the callbacks that
    // reach it.
    Ref<Target> target = Target::make();
    size_t atOnce = 0;
    for (int n = 1; n <= kPages; ++n)
        if (cache->thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
                uint64_t(n), book().record.get(), size, target.get(), nullptr, 1, 0))
            ++atOnce;
    // A page is answered either by the return value or through the target, so the two counts add
    // up to 50: 0 + 50 when the thumbnails are derived, 50 + 0 when the file has them.
    vynPumpUntil([&] { return atOnce + target->heard >= size_t(kPages); });
    if (target->empty) std::abort();
    settle(cache);
    return atOnce;
}

// The peer: one engine web view per page document, painted at the size.
void enginePaints(GFSize size) {
    // Only the folder part matters: relative names such as p1.png resolve beside this address, and
    // page.xhtml itself is not written.
    const Ref<OBURL> base = OBURL::fileURLWithPath(book().folder + "/OEBPS/page.xhtml");
    for (const std::string& document : book().documents) {
        // The view is made and released within each pass, so its set-up cost belongs to the
        // engine's time.
        Ref<UXWebView> view = UXWebView::makeWithFrame(GFRect{{0, 0}, size});
        view->loadHTMLString_baseURL(document, base);
        // The load must have ended and a document must exist before the snapshot, or an unfinished
        // page would be painted.
        vynPumpUntil([&] { return !view->isLoading() && view->browserView()->mainFrame()->DOMDocument(); });
        if (!view->snapshotImage(0)) std::abort();
    }
}

void BM_EnginePaintsMasters(benchmark::State& state) {
    vynTimed(state, "engine_masters", [] { enginePaints(book().page); });
}

void BM_EnginePaintsThumbnails(benchmark::State& state) {
    vynTimed(state, "engine_thumbnails", [] { enginePaints(thumbnailPoints()); });
}

void BM_CacheMasters(benchmark::State& state) {
    // The labels pair up two timings and must match the strings given to vynTimed.
    VynRatioReport::shared().compare("cache_masters", "engine_masters");
    vynTimed(state, "cache_masters", [] {
        Ref<DXPictureBookRenderingCache> cache = makeCache();
        // Starts from nothing, so each master has to be rendered; the thumbnail benchmarks below
        // then build on what this run stores.
        cache->clear();
        // The callbacks hold these by reference, so the wait below must not end before all 50 have
        // run, or a late one would write to locals that are gone.
        size_t done = 0, empty = 0;
        for (int n = 1; n <= kPages; ++n)
            cache->generateMasterImageForPageNumber_asset_priority_callbackBlock(uint64_t(n), book().record.get(), 0, [&](UXImage* image) {
                ++done;
                if (!image) ++empty;
            });
        vynPumpUntil([&] { return done >= size_t(kPages); });
        if (empty) std::abort();
        settle(cache.get());
    });
}

void BM_CacheThumbnailsFromMasters(benchmark::State& state) {
    VynRatioReport::shared().compare("cache_thumbnails_derived", "engine_thumbnails");
    vynTimed(state, "cache_thumbnails_derived", [] {
        Ref<DXPictureBookRenderingCache> cache = makeCache();
        // Zero means that all 50 thumbnails arrived through the callback.
        if (thumbnails(cache.get(), thumbnailPoints()) != 0) std::abort();  // none stored before this run
    });
}

void BM_CacheThumbnailsFromDisk(benchmark::State& state) {
    VynRatioReport::shared().compare("cache_thumbnails_disk", "engine_thumbnails");
    vynTimed(state, "cache_thumbnails_disk", [] {
        Ref<DXPictureBookRenderingCache> cache = makeCache();  // memory empty: the book's file answers
        // Every page must be answered at once, so a single thumbnail missing from the file aborts.
        // The size has to be the one the previous benchmark asked for.
        if (thumbnails(cache.get(), thumbnailPoints()) != size_t(kPages)) std::abort();
    });
}

}  // namespace

BENCHMARK(BM_EnginePaintsMasters)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_EnginePaintsThumbnails)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// The last three depend on this order: masters first, then thumbnails scaled from them, then the
// same thumbnails from the file. One iteration is part of the rule, since a second pass of the
// derived thumbnails would find them stored and abort. Real time includes the waits in the pump.
BENCHMARK(BM_CacheMasters)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CacheThumbnailsFromMasters)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CacheThumbnailsFromDisk)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
