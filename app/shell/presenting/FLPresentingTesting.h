#pragma once
// For the book-presenting tests: a real library over a temporary store whose source answers each book's
// reader asset with its file, the EPUB plug-in registered with the shared plug-in registry over a book
// database of the test's root, and unpacked books written into the device's books folder.

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/shell/presenting/FLPresentingBookSource.h"
#include "app/reader/registry/DXAssetViewController.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/presenting/FLBookSlideOpenAnimator.h"
#include "app/shell/presenting/navigation/FLNavigationPresenter.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationControllerDelegate.h"
#include "platform/ui/UXWindow.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransitionContext.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace presentingtest {

// The main view controller's part: it hosts the flow controllers it runs ("flowControllers").
class TFlowHost : public UXViewController {
public:
    OBArray flows;
    static Ref<TFlowHost> make() {
        static const bool once = [] {
            OBRegistry::shared().def<TFlowHost, UXViewController>("TFlowHost").adopts("VXFlowControllerHosting").exposed("flowControllers", &TFlowHost::flowControllers);
            return true;
        }();
        (void)once;
        return UXViewController::makeController<TFlowHost>();
    }
    OBArray flowControllers() { return flows; }
};

// Gives an animator a plain cover of the size from its place on the shelf, (100, 200, 100, 150).
inline void givePlainCover(FLBookOpenAnimator* animator, GFSize coverSize = {300, 450}) {
    UXGraphicsBeginImageContextWithOptions(coverSize, true, 1);
    animator->setCoverImage(UXGraphicsGetImageFromCurrentImageContext());
    UXGraphicsEndImageContext();
    animator->setClosedCoverFrameBlock([] { return GFRect{{100, 200}, {100, 150}}; });
}

// A slide animator carrying such a cover.
inline Ref<FLBookSlideOpenAnimator> slideAnimator(bool opening, GFSize coverSize = {300, 450}) {
    Ref<FLBookSlideOpenAnimator> animator = FLBookSlideOpenAnimator::initOpening(opening);
    givePlainCover(animator.get(), coverSize);
    return animator;
}

// Starts the animator's transition between two controllers in a container view; `completed` hears its end.
inline Ref<UXTransitionContext> runTransition(UXViewController* from, UXViewController* to, UXView* container, OBObject* animator,
                                              bool& completed) {
    Ref<UXTransitionContext> context = UXTransitionContext::make(from, to, container, true);
    context->setAnimator(animator);
    context->setCompletion([&completed](bool done) { completed = done; });
    context->run();
    return context;
}

inline DXEpubPlugin* sharedEpubPlugin() {
    static DXEpubPlugin* plugin = [] {
        Ref<DXEpubPlugin> p = DXEpubPlugin::make();
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(p.get());
        return p.leak();
    }();
    return plugin;
}

class PresentingTest : public UXToolkitTest {
protected:
    bookdbtest::BookDatabase db;
    Ref<FLLibrary> library;
    Ref<TBookSource> source;
    Ref<UXWindow> window;
    Ref<FLNavigationPresenter> presenter;
    Ref<UXViewController> shelf = UXViewController::make();

    // The presenter in a window, with a plain shelf as the root of its stack.
    void showPresenter() {
        presenter = FLNavigationPresenter::makeWithRoot(shelf.get());
        window = makeVisibleWindow({768, 1024});
        window->setRootViewController(presenter.get());
        window->layoutIfNeeded();
        OBTestPump::runFor(0.05);
    }
    // Moves the manual clock on in steps until the condition holds (animations run on it).
    static bool stepUntil(const std::function<bool()>& condition) {
        for (int step = 0; step < 40 && !condition(); ++step) OBTestPump::runFor(0.25);
        return condition();
    }
    // A book's new mark as the library's store keeps it, read afresh.
    bool isNew(const std::string& id) {
        bool marked = false;
        library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
            if (Ref<FLLibraryAsset> asset = library->libraryAssetWithAssetID_inManagedObjectContext(id, context))
                marked = asset->valueForKey(kFLLibraryAssetIsNewKey).boolValue();
        });
        return marked;
    }
    // The book flow over the library, with the presenter in its window as the flow's stack.
    Ref<FLBookFlowController> flow;
    void showPresenterWithFlow() {
        flow = FLBookFlowController::initWithLibraryAssetProvider(library.get());
        showPresenter();
        flow->setDelegate(presenter.get());
    }
    // A container made by a lookup of the book, as the book flow makes one.
    Ref<FLAssetPresentingViewController> lookedUpContainer(const std::string& id, const OBDictionary& options = {}) {
        Ref<BCMutableFutureValue> future = FLAssetPresentingViewController::futureViewControllerWithAssetID_libraryAssetProvider_options(id, library.get(), options);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return future->isResolved(); }, 30));
        return future->value().objectAs<FLAssetPresentingViewController>();
    }

    void SetUp() override {
        sharedEpubPlugin()->setBookDatabase(db.source);
        library = FLLibrary::makeWithPersistentStorePath(db.root.path() + "/library.sqlite");
        ASSERT_TRUE(library);
        FLLibrary::setDefaultLibrary(library.get());
        source = TBookSource::make("com.orivane.folians.plist.test", 250);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
    }
    void TearDown() override {
        flow = nullptr;
        if (window) window->setRootViewController(nullptr);
        presenter = nullptr;
        window = nullptr;
        FLLibrary::setDefaultLibrary(nullptr);
        UXToolkitTest::TearDown();
    }
    // An unpacked book in the device's books folder (the path of a book folder `name`, which may say ".EPUB").
    // Each test's books have names of their own: the reader's caches know books by their folder's name.
    std::string writeBook(const std::string& given, const std::string& title = "The Keeper") {
        static int serial = 0;
        const size_t dot = given.rfind('.');
        const std::string name = given.substr(0, dot) + "-" + std::to_string(++serial) + given.substr(dot);
        const std::string opf =
            "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
            "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">urn:uuid:" + name +
            "</dc:identifier><dc:title>" + title + "</dc:title><dc:creator>A. Keeper</dc:creator><dc:language>en</dc:language>"
            "</metadata><manifest><item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
            "<spine><itemref idref=\"c1\"/></spine></package>\n";
        return bookdbtest::writeBook(OBDeviceRoot::hostPath("/var/mobile/Media/Books/" + name), {{"OEBPS/content.opf", opf}});
    }
    // Adds a book to the library: its record (with `extra`) and the file its reader asset names.
    void addBook(const std::string& id, const std::string& path, OBDictionary extra = {}) {
        {
            std::lock_guard<std::mutex> hold(source->mutex);
            source->paths[id] = path;
        }
        source->add({source->record(id, "Book " + id, std::move(extra))});
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return library->libraryAssetOnMainQueueWithAssetID(id) != nullptr; }, 30));
    }
};

}  // namespace presentingtest
