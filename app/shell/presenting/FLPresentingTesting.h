#pragma once
// For the book-presenting tests: a real library over a temporary store whose source answers each book's
// reader asset with its file, the EPUB plug-in registered with the shared plug-in registry over a book
// database of the test's root, and unpacked books written into the device's books folder.

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/registry/DXAsset.h"
#include "app/reader/registry/DXAssetViewController.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLBookOpenAnimator.h"
#include "app/shell/presenting/FLPresenting.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationControllerDelegate.h"
#include "platform/ui/UXWindow.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace presentingtest {

// A source whose reader assets carry the file URL of each book ("path" of its record).
class TBookSource : public fltest::TSource {
public:
    static Ref<TBookSource> make(std::string name, int64_t rank) {
        static const bool once = [] {
            fltest::TSource::make("base", 0);
            OBRegistry::shared().def<TBookSource, fltest::TSource>("TPresentingBookSource");
            return true;
        }();
        (void)once;
        Ref<TBookSource> s = adopt(new TBookSource());
        s->name = std::move(name);
        s->sourceRank = rank;
        return s;
    }
    std::map<std::string, std::string> paths;
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion c) override {
        const std::string id = asset ? asset->assetID() : std::string();
        std::string path;
        {
            std::lock_guard<std::mutex> hold(mutex);
            if (auto it = paths.find(id); it != paths.end()) path = it->second;
        }
        Ref<DXAsset> reader = DXAsset::makeWithAssetType_assetID_url("application/ePub", id, path.empty() ? nullptr : OBURL::fileURLWithPath(path));
        obDispatchAsync(queue.get(), [c, reader] {
            if (c) c(reader, nullptr);
        });
    }
};

// The main flow controller stands in as a small presenter over a real navigation controller: pushes and
// pops of open-book containers run with the containers' animators, and completions run when the stack
// shows its new top.
class TPresenter : public UXViewController, public FLPresenting, public UXNavigationControllerDelegate {
public:
    // A cover for the animators when the book brings none: a plain board of a book's shape.
    static Ref<UXImage> plainCover() {
        UXGraphicsBeginImageContextWithOptions({300, 450}, true, 1);
        UXGraphicsGetCurrentContext()->setFillColorRGBA(0.2, 0.4, 0.8, 1);
        UXGraphicsGetCurrentContext()->fillRect({{0, 0}, {300, 450}});
        Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
        UXGraphicsEndImageContext();
        return image;
    }
    Ref<UXNavigationController> nav;
    std::vector<std::string> heard;
    bool showingLibrary = true, canOpenInContext = true;
    std::vector<Done> pending;

    static Ref<TPresenter> makeWithRoot(UXViewController* root) {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TPresenter, UXViewController>("TBookPresenter")
                .adopts("FLPresenting")
                .adopts("UXNavigationControllerDelegate")
                .exposed("navigationController:didShowViewController:animated:", &TPresenter::navigationController_didShowViewController_animated)
                .exposed("navigationController:animationControllerForOperation:fromViewController:toViewController:",
                         &TPresenter::navigationController_animationControllerForOperation_fromViewController_toViewController);
            return true;
        }();
        (void)once;
        Ref<TPresenter> p = makeController<TPresenter>();
        p->nav = UXNavigationController::makeWithRootViewController(root);
        p->nav->setDelegate(p.get());
        p->addChildViewController(p->nav.get());
        p->nav->didMoveToParentViewController(p.get());
        p->view()->setFrame({{0, 0}, {768, 1024}});
        p->nav->view()->setFrame(p->view()->bounds());
        p->nav->view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        p->view()->addSubview(p->nav->view());
        return p;
    }
    void after(Done done) {
        if (!done) return;
        if (nav->isTransitioning()) pending.push_back(std::move(done));
        else done();
    }
    void navigationController_didShowViewController_animated(UXNavigationController*, UXViewController*, bool) override {
        for (Done& d : std::exchange(pending, {})) d();
    }
    Ref<OBObject> navigationController_animationControllerForOperation_fromViewController_toViewController(
        UXNavigationController*, UXNavigationControllerOperation op, UXViewController* from, UXViewController* to) override {
        auto* container = dynamic_cast<FLAssetPresentingViewController*>(op == UXNavigationControllerOperationPush ? to : from);
        if (!container) return nullptr;
        DXAssetViewController* reader = DXAssetViewController::of(container->assetPresenterAssetViewController());
        Ref<OBObject> animator = FLAssetPresentingViewController::animatorForAsset_opening_largeCover(
            reader ? reader->asset().get() : nullptr, op == UXNavigationControllerOperationPush, false);
        if (auto* book = dynamic_cast<FLBookOpenAnimator*>(animator.get())) {
            Ref<UXImage> cover(dynamic_cast<UXImage*>(container->assetPresenterCoverImage().get()));
            book->setCoverImage(cover ? cover : plainCover());
            book->setClosedCoverFrameBlock([] { return GFRect{{100, 200}, {100, 150}}; });
        }
        if (animator && reader && op == UXNavigationControllerOperationPush) reader->setContentOpenAnimator(animator);
        container->setAssetPresenterAnimator(animator.get());
        return animator;
    }
    std::vector<Ref<UXViewController>> presenterChildrenConformingToProtocol(std::string_view protocol) override {
        std::vector<Ref<UXViewController>> found;
        for (const Ref<UXViewController>& c : nav->viewControllers())
            if (obConformsToProtocol(c.get(), protocol)) found.push_back(c);
        return found;
    }
    Ref<UXViewController> presenterFirstVisibleChildConformingToProtocol(std::string_view protocol) override {
        UXViewController* top = nav->topViewController();
        return top && obConformsToProtocol(top, protocol) ? Ref<UXViewController>(top) : nullptr;
    }
    void presenterDismissModalControllerAnimated_completion(bool, Done done) override { if (done) done(); }
    void presenterDismissOverlay_completion(bool, Done done) override { if (done) done(); }
    void presenterEnsureLibraryTabSelected() override { heard.push_back("library tab"); }
    void presenterPopToRootAnimated_completion(bool animated, Done done) override {
        nav->popToRootViewControllerAnimated(animated);
        after(std::move(done));
    }
    void presenterPushViewController_animated_completion(UXViewController* c, bool animated, Done done) override {
        heard.push_back("push");
        nav->pushViewController_animated(c, animated);
        after(std::move(done));
    }
    void presenterPopToViewController_animated_completiond(UXViewController* c, bool animated, Done done) override {
        if (nav->topViewController() != c) nav->popToViewController_animated(c, animated);
        after(std::move(done));
    }
    void presenterReplaceViewController_withViewController_animated_completion(UXViewController* old, UXViewController* with, bool,
                                                                               Done done) override {
        std::vector<Ref<UXViewController>> stack = nav->viewControllers();
        for (Ref<UXViewController>& c : stack)
            if (c.get() == old) c = with;
        nav->setViewControllers(stack);
        if (done) done();
    }
    void presenterPopViewController_animated_completion(UXViewController* c, bool animated, Done done) override {
        heard.push_back("pop");
        std::vector<Ref<UXViewController>> stack = nav->viewControllers();
        for (size_t i = 1; i < stack.size(); ++i)
            if (stack[i].get() == c) {
                nav->popToViewController_animated(stack[i - 1].get(), animated);
                break;
            }
        after(std::move(done));
    }
    bool presenterIsShowingLibrary() override { return showingLibrary; }
    bool presenterCanOpenBookInCurrentContext(bool) override { return canOpenInContext; }
};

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
    Ref<TPresenter> presenter;
    Ref<UXViewController> shelf = UXViewController::make();

    // The presenter in a window, with a plain shelf as the root of its stack.
    void showPresenter() {
        presenter = TPresenter::makeWithRoot(shelf.get());
        window = makeVisibleWindow({768, 1024});
        window->setRootViewController(presenter.get());
        window->layoutIfNeeded();
        OBTestPump::runFor(0.05);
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
