#pragma once
// For the reader benchmarks over the live manual (en): the book opened from a fresh book database with the
// reader's style in a paged layout, real fonts, and a chapter loaded into an off-screen paginating view.

#include "bench/VynWebLayoutPeer.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFFont.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <cstdlib>

inline constexpr const char* kVynLiveManualEn = "/usr/share/doc/live-manual/epub/live-manual.en.epub";

// Notes the end of an off-screen load, finished or failed.
class VynBenchLoaded : public OBObject, public PaginatingWebViewDelegate {
public:
    bool done = false;
    void webViewDidFinishLoad(FLWebView*) override { done = true; }
    void webView_didFailLoadWithError(FLWebView*, OBError*) override { done = true; }
    static Ref<VynBenchLoaded> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<VynBenchLoaded, OBObject>("VynBenchLoaded")
                .adopts("PaginatingWebViewDelegate")
                .exposed("webViewDidFinishLoad:", &VynBenchLoaded::webViewDidFinishLoad)
                .exposed("webView:didFailLoadWithError:", &VynBenchLoaded::webView_didFailLoadWithError);
            return true;
        }();
        (void)once;
        return adopt(new VynBenchLoaded());
    }
};

struct VynBenchLiveManual {
    OBTemporaryDeviceRoot root;
    Ref<DXEpubInfoSource> database;
    Ref<OBManagedObjectContext> context;
    Ref<DXBookInfo> book;  // none when the manual is not installed
    Ref<ContentStyle> style;
    Ref<FLFlowingBookPlistConfiguration> configuration = FLFlowingBookPlistConfiguration::make();
    VynBenchLiveManual() {
        // The reader's sheets and scripts are resources of the libraries, beside the programs.
        setenv("VYN_BUNDLES_DIR", VYN_BIN_DIR_FOR_BENCH, 0);
        GFFont::setUsesTestMetrics(false);
        Ref<OBError> error;
        database = DXEpubInfoSource::makeWithStorePath(root.path() + "/db/FLBookDatabase.sqlite", &error);
        if (!database || !OBFileManager::defaultManager()->fileExistsAtPath(kVynLiveManualEn)) return;
        context = database->newManagedObjectContext();
        book = database->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(kVynLiveManualEn).get(), context.get(), &error);
        if (!book) return;
        FLBookProtocolCache::sharedInstance()->noteOpenBook(book.get());
        configuration->setLayout(1);
        style = Ref<ContentStyle>(FLStyleManager::sharedInstance()->style());
        if (!style) style = ContentStyle::make();
        configuration->setStyle(style.get());
    }
    // The chapter loaded into an off-screen view one page in size.
    Ref<PaginatingWebView> loadOffscreen(FLDocument* document) {
        const GFSize page = configuration->layoutSize();
        Ref<PaginatingWebView> view = PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRectMake(0, 0, page.width, page.height), true);
        Ref<VynBenchLoaded> loaded = VynBenchLoaded::make();
        view->setFlWebViewDelegate(loaded.get());
        view->setConfiguration(configuration.get());
        view->loadUrl(book->urlForDocument(document).get());
        vynPumpUntil([&] { return loaded->done; });
        view->setFlWebViewDelegate(nullptr);
        return view;
    }
};
