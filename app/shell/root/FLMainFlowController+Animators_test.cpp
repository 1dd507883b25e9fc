// The main flow's animator of each push and pop on the library tab (the real root tab controller, library
// screen, EPUB reader and mini bar flow), the cover it gives a book's animator, and the pinch's close.
#include "app/shell/root/FLMainFlowController.h"

#include "app/shell/root/FLRootTesting.h"

#include "app/library/booksviews/BCCoverCache+FLLibraryAsset.h"
#include "app/reader/registry/DXAsset.h"
#include "app/shell/flow/FLCrossFadeTransition.h"
#include "app/shell/flow/FLSlideTransition.h"
#include "app/shell/presenting/FLBookOpenAnimator.h"
#include "app/shell/presenting/FLMinibarRevealAnimator.h"
#include "app/shell/presenting/FLMinifiedAssetPresenter.h"
#include "app/shell/presenting/FLMinifiedFlowController.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/storeui/scriptkit/VKUIImageView.h"
#include "platform/frameworks/storeui/scriptkit/VKUIOverlayContainerViewController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIProductLockupCollectionViewCell.h"
#include "platform/frameworks/storeui/scriptkit/VKUIViewController.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/FLGenericBookCover.h"
#include "platform/frameworks/vxcommoncore/VXTilehomeWallpaperManager.h"
#include "platform/ui/UXPercentDrivenInteractiveTransition.h"
#include "platform/ui/UXTransitionCoordinator.h"

namespace {

// A reader of another kind of book, as its plug-in would hand it out: only its asset's type matters here.
class TKindReader : public UXViewController, public DXAssetViewController {
public:
    Ref<OBObject> bookAsset, animator;
    static Ref<TKindReader> make(const std::string& type) {
        static const bool once = [] {
            OBRegistry::shared().def<TKindReader, UXViewController>("TKindReader").adopts("DXAssetViewController");
            return true;
        }();
        (void)once;
        Ref<TKindReader> r = UXViewController::makeController<TKindReader>();
        r->bookAsset = DXAsset::makeWithAssetType_assetID_url(type, "A", nullptr);
        return r;
    }
    void open(bool) override {}
    void openToLocation_animated(OBObject*, bool) override {}
    void close(bool) override {}
    void saveState() override {}
    void assetViewControllerUpdateToolbars() override {}
    int64_t assetViewControllerWhitePointAdaptivityStyle() override { return 0; }
    std::string assetBookType() override { return {}; }
    Ref<OBObject> asset() override { return bookAsset; }
    Ref<OBObject> assetViewControllerDelegate() override { return {}; }
    void setAssetViewControllerDelegate(OBObject*) override {}
    Ref<OBObject> contentOpenAnimator() override { return animator; }
    void setContentOpenAnimator(Ref<OBObject> a) override { animator = std::move(a); }
};

// The audiobook's mini player (not in this system): it asks for the reveal from its bar.
class TRevealingMiniPlayer : public OBObject {
public:
    static Ref<TRevealingMiniPlayer> make() {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TRevealingMiniPlayer, OBObject>("TRevealingMiniPlayer")
                .adopts("DXAssetMinifiedController")
                .method<bool(OBObject*)>("minifiedControllerAnimateFromMinibarIfPossible", [](OBObject*) { return true; });
            return true;
        }();
        (void)once;
        return adopt(new TRevealingMiniPlayer());
    }
};

// A cover animation source that asks for the large cover (as the library's large cover does).
class TLargeCoverSource : public OBObject {
public:
    static Ref<TLargeCoverSource> make() {
        static const bool once = [] {
            OBRegistry::shared().def<TLargeCoverSource, OBObject>("TLargeCoverSource").method<bool(OBObject*)>("coverAnimationSourceUseLargeCover", [](OBObject*) {
                return true;
            });
            return true;
        }();
        (void)once;
        return adopt(new TLargeCoverSource());
    }
};

Ref<UXImage> plainImage(GFSize size) {
    UXGraphicsBeginImageContextWithOptions(size, true, 1);
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

class FLMainFlowControllerAnimatorsTest : public roottest::RootTest {
protected:
    FLMainFlowController* flow = nullptr;
    void SetUp() override {
        RootTest::SetUp();
        addBook("A", writeBook("a.epub", "Book A"));
        makeRoot();
        flow = main->mainFlowController();
        setTabs({"library", "featured"});
        showRoot();
    }
    UXNavigationController* nav() { return tab("library"); }
    // A container of the book as the book flow makes one: with its cover image (600 by 900).
    static OBDictionary withCover() { return {{std::string(FLBookPresentingCoverImage), OBValue(Ref<OBObject>(plainImage({600, 900})))}}; }
    Ref<FLAssetPresentingViewController> container(const std::string& id = "A") { return lookedUpContainer(id, withCover()); }
    Ref<FLAssetPresentingViewController> containerOfKind(const std::string& type) {
        Ref<FLAssetPresentingViewController> c = FLAssetPresentingViewController::initWithAssetID_assetViewController_helper_libraryAssetProvider(
            "A", TKindReader::make(type).get(), nullptr, library.get());
        c->setOpenOptions(withCover());
        return c;
    }
    // What the library tab's stack would be given for a change from one controller to another.
    Ref<OBObject> choose(UXViewController* from, UXViewController* to) {
        return flow->navigationController_animationControllerForOperation_fromViewController_toViewController(nav(), UXNavigationControllerOperationNone,
                                                                                                             from, to);
    }
    // "FLBookSlideOpenAnimator opening", "FLCrossFadeTransition 0.25", "none".
    static std::string describe(const Ref<OBObject>& animator) {
        if (!animator) return "none";
        std::string text = obClassNameOf(animator.get());
        if (auto* book = dynamic_cast<FLBookOpenAnimator*>(animator.get())) text += book->isOpening() ? " opening" : " closing";
        if (auto* slide = dynamic_cast<FLBookSlideOpenAnimator*>(animator.get()); slide && slide->dontReveal()) text += " unrevealed";
        if (auto* reveal = dynamic_cast<FLMinibarRevealAnimator*>(animator.get())) text += reveal->opening() ? " opening" : " closing";
        if (auto* fade = dynamic_cast<FLCrossFadeTransition*>(animator.get())) text += " " + std::to_string(fade->duration()).substr(0, 4);
        return text;
    }
};

}  // namespace

// Each change on the library tab: the book's animator by its kind when a book opens over the shelf or closes back
// to it, a cross-fade for a book closing onto no cover host or one the library no longer has, none for what is no
// book, and the mini bar's reveal for the audiobook playing in it.
TEST_F(FLMainFlowControllerAnimatorsTest, TheAnimatorOfEachChange) {
    UXViewController* shelf = screen();
    Ref<UXViewController> page = UXViewController::make(), other = UXViewController::make();
    flow->presenterPushViewController_animated_completion(page.get(), false, nullptr);
    ASSERT_EQ(nav()->topViewController(), page.get());

    struct Row {
        const char* what;
        std::function<Ref<UXViewController>()> book;  // none: the other plain controller
        bool push;
        bool overShelf;  // the other side is the library screen, else the plain page in the stack
        std::string animator;
    };
    const auto epub = [&] { return Ref<UXViewController>(container()); };
    const auto missing = [&] { return Ref<UXViewController>(FLAssetPresentingViewController::makeWithAssetID_placeholder("gone", UXViewController::make().get())); };
    const Row rows[] = {
        {"a book opening over the shelf", epub, true, true, "FLBookSlideOpenAnimator opening"},
        {"a book closing onto the shelf", epub, false, true, "FLBookSlideOpenAnimator closing"},
        {"a PDF opening", [&] { return Ref<UXViewController>(containerOfKind("application/pdf")); }, true, true, "FLBookFadeOpenAnimator opening"},
        {"a PDF closing", [&] { return Ref<UXViewController>(containerOfKind("application/pdf")); }, false, true, "FLBookFadeOpenAnimator closing"},
        {"an audiobook opening", [&] { return Ref<UXViewController>(containerOfKind("audiobook")); }, true, true, "FLAudiobookOpenAnimator opening"},
        {"a book the library lacks, opening", missing, true, true, "FLBookSlideOpenAnimator opening unrevealed"},
        {"a book the library lacks, closing", missing, false, true, "FLCrossFadeTransition 0.25"},
        {"a book closing onto no cover host", epub, false, false, "FLCrossFadeTransition 0.25"},
        {"a book opening over no cover host", epub, true, false, "none"},
        {"no book pushed over the shelf", nullptr, true, true, "none"},
        {"no book popped back to the shelf", nullptr, false, true, "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Ref<UXViewController> moving = row.book ? row.book() : other;
        ASSERT_TRUE(moving);
        UXViewController* still = row.overShelf ? shelf : page.get();
        const bool wasPaused = VXTilehomeWallpaperManager::sharedManager()->isAnimationPaused();
        Ref<OBObject> animator = row.push ? choose(still, moving.get()) : choose(moving.get(), still);
        EXPECT_EQ(describe(animator), row.animator);
        if (auto* book = dynamic_cast<FLBookOpenAnimator*>(animator.get())) {
            auto* presenter = dynamic_cast<FLAssetPresentingViewController*>(moving.get());
            EXPECT_EQ(presenter->assetPresenterAnimator().get(), animator.get());
            EXPECT_TRUE(book->coverImage());
            EXPECT_TRUE(VXTilehomeWallpaperManager::sharedManager()->isAnimationPaused()) << "the animator holds the wallpaper still";
            EXPECT_EQ(flow->statusBarStyling().get(), animator.get());
            EXPECT_EQ(flow->viewControllerForStatusBarStyle(), row.push ? moving.get() : still) << "the side the book goes to";
            EXPECT_EQ(main->childViewControllerForStatusBarStyle(), flow->viewControllerForStatusBarStyle());
            if (DXAssetViewController* reader = DXAssetViewController::of(presenter->assetPresenterAssetViewController())) {
                EXPECT_EQ(reader->contentOpenAnimator().get(), row.push ? animator.get() : nullptr) << "only an open hands the reader its animator";
                reader->setContentOpenAnimator(nullptr);  // as the transition's end does: the animator and its pause go
            }
        } else {
            EXPECT_FALSE(flow->statusBarStyling());
            EXPECT_EQ(VXTilehomeWallpaperManager::sharedManager()->isAnimationPaused(), wasPaused);
        }
    }
    EXPECT_EQ(flow->whitePointAdaptivityStyle(), -1) << "no change under way";
}

// The epub's cover fills the book's aspect; an end-of-book source wins over the book's (and serves one decision);
// an audiobook whose source asks for the large cover is uncovered from it.
TEST_F(FLMainFlowControllerAnimatorsTest, TheCoverAndItsSource) {
    Ref<FLAssetPresentingViewController> book = container();
    Ref<OBObject> animator = choose(screen(), book.get());
    ASSERT_TRUE(dynamic_cast<FLBookOpenAnimator*>(animator.get()));
    EXPECT_DOUBLE_EQ(book->assetPresenterCoverAspect(), 1.5) << "900 / 600";

    Ref<FLAssetPresentingViewController> audiobook = containerOfKind("audiobook");
    flow->setEndOfBookCoverAnimationSource(TLargeCoverSource::make().get());
    EXPECT_EQ(describe(choose(screen(), audiobook.get())), "FLAudiobookSlideOpenAnimator opening");
    EXPECT_FALSE(flow->endOfBookCoverAnimationSource());
    EXPECT_EQ(describe(choose(screen(), containerOfKind("audiobook").get())), "FLAudiobookOpenAnimator opening") << "the source served once";
    flow->setEndOfBookCoverAnimationSource(TLargeCoverSource::make().get());
    EXPECT_EQ(describe(choose(screen(), UXViewController::make().get())), "none");
    EXPECT_FALSE(flow->endOfBookCoverAnimationSource()) << "cleared on a path that chose nothing too";
}

// The change's explicit animator wins over everything; the mini bar reveals the audiobook it plays, opening and
// closing, but not while a pinch closes a book.
TEST_F(FLMainFlowControllerAnimatorsTest, ExplicitAnimatorsAndTheMiniBarsReveal) {
    FLMinifiedFlowController* mini = main->minifiedFlowController();
    ASSERT_TRUE(mini);
    Ref<FLMinifiedAssetPresenter> playing = FLMinifiedAssetPresenter::initWithAssetID_helper_minifiedController_options_presenter(
        "A", nullptr, TRevealingMiniPlayer::make(), {}, mini);
    mini->minifiedPresenterOpen(playing.get());
    Ref<FLAssetPresentingViewController> book = container();
    EXPECT_EQ(describe(choose(screen(), book.get())), "FLMinibarRevealAnimator opening");
    EXPECT_EQ(describe(choose(book.get(), screen())), "FLMinibarRevealAnimator closing");
    EXPECT_FALSE(flow->statusBarStyling()) << "the reveal does not style the status bar";

    Ref<FLCrossFadeTransition> explicitFade = FLCrossFadeTransition::transitionWithDuration(0.4);
    Ref<OBObject> chosen;
    flow->_transition_animator_completion([&](UXNavigationController* n) { chosen = choose(screen(), book.get()); (void)n; }, explicitFade.get(), nullptr);
    EXPECT_EQ(chosen.get(), explicitFade.get());
    EXPECT_FALSE(flow->bookOpenAnimator()) << "the change is over, and a cross-fade is no book's animator";

    Ref<UXPercentDrivenInteractiveTransition> pinch = UXPercentDrivenInteractiveTransition::make();
    flow->presenterPopViewController_withInteractiveTranstioning(book.get(), pinch.get());
    EXPECT_EQ(flow->interactiveTransitioning(), nullptr) << "nothing to pop: the close is over at once";
    mini->minifiedPresenterOpen(nullptr);
}

// The cover for the animation: the given image untouched; the cover source's; the cover cache's (reported: the
// main thread waits); the animation source's; a generic cover, in style 7 only without a library book.
TEST_F(FLMainFlowControllerAnimatorsTest, TheCoverImageFallsThroughToAGenericCover) {
    const GFSize size{60, 90};
    Ref<UXImage> given = plainImage({600, 900});
    Ref<FLLibraryAsset> bookA = library->libraryAssetOnMainQueueWithAssetID("A");
    Ref<BCBookCoverSource> coverSource = coverSourceForBook_size_options_identifier(BCCoverCache::sharedInstance(), bookA.get(), size, 64, {});
    ASSERT_TRUE(coverSource);
    // A store page's lockup artwork as the animation source.
    OBDictionary document{{"url", OBValue("https://127.0.0.1:1/store/product-page?id=1001")},
                          {"lockup", OBValue(OBDictionary{{"title", OBValue("The Keeper")}})}};
    Ref<VKUIViewController> storePage = VKUIViewController::initWithDocument(document);
    storePage->view()->setFrame({{0, 0}, {768, 960}});
    storePage->view()->layoutIfNeeded();
    Ref<UXImage> artwork = plainImage({100, 150});
    ASSERT_TRUE(storePage->productLockupCell());
    storePage->productLockupCell()->artworkView()->setImage(artwork);

    const GFFloat scale = UXScreen::mainScreen()->scale();
    const GFSize pixels{size.width * scale, size.height * scale};
    FLGenericBookCoverOptions options;
    options.scale = scale;
    const OBData style7 = FLGenericBookCoverCreateImageWithStyle({}, {}, options, 0, 0, 7, pixels)->pngData();

    struct Row {
        const char* what;
        std::string assetID;
        OBObject *source, *image, *coverSource;
        bool reported;
    };
    const Row rows[] = {
        {"the given image", "A", storePage.get(), given.get(), coverSource.get(), false},
        {"the cover source's", "A", storePage.get(), nullptr, coverSource.get(), false},
        {"the cover cache's", "A", storePage.get(), nullptr, nullptr, true},
        {"the animation source's", "gone", storePage.get(), nullptr, nullptr, false},
        {"a generic cover", "gone", nullptr, nullptr, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OBAssertionCapture capture;
        Ref<UXImage> image = flow->_coverImageForAssetID_withSize_forAssetViewController_source_coverImage_coverSource(row.assetID, size, nullptr, row.source,
                                                                                                                      row.image, row.coverSource);
        ASSERT_TRUE(image);
        EXPECT_EQ(capture.contains("waiting for cover on main thread"), row.reported);
        if (row.image) {
            EXPECT_EQ(image.get(), given.get());
        }
        if (row.source && !row.image && row.assetID == "gone") {
            EXPECT_EQ(image.get(), artwork.get());
        }
        if (!row.source) {
            EXPECT_EQ(image->gfImage()->width(), size_t(pixels.width));
            EXPECT_EQ(image->gfImage()->pngData(), style7);
        }
    }
}

// A pinch closes the open book through the main flow: the pop follows the fingers, and the driver is let go when
// the close ends, finished or sprung back.
TEST_F(FLMainFlowControllerAnimatorsTest, ThePinchClosesTheBookThroughTheMainFlow) {
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish ? "finished" : "cancelled");
        Ref<FLAssetPresentingViewController> book = container();
        bool pushed = false;
        flow->presenterPushViewController_animated_completion(book.get(), true, [&] { pushed = true; });
        ASSERT_TRUE(pumpUntil([&] { return pushed && book->assetState() == FLAssetPresentingViewController::Open; }));
        OBTestPump::runFor(0.5);
        Ref<UXPercentDrivenInteractiveTransition> pinch = UXPercentDrivenInteractiveTransition::make();
        obSendBoxed(main->bookFlowController(), obSel("bookPresenterDismissBookViewController:withInteractiveTransition:"),
                    {OBValue(Ref<OBObject>(book)), OBValue(Ref<OBObject>(pinch))});
        EXPECT_EQ(flow->interactiveTransitioning(), pinch.get());
        ASSERT_TRUE(book->transitionCoordinator()) << "the pop is under way";
        EXPECT_TRUE(book->transitionCoordinator()->isInteractive());
        EXPECT_TRUE(dynamic_cast<FLBookOpenAnimator*>(book->assetPresenterAnimator().get())) << "the book's own close runs under the fingers";
        pinch->updateInteractiveTransition(0.5);
        OBTestPump::runFor(0.2);
        if (finish) pinch->finishInteractiveTransition();
        else pinch->cancelInteractiveTransition();
        ASSERT_TRUE(pumpUntil([&] { return !flow->interactiveTransitioning(); }));
        OBTestPump::runFor(1);
        EXPECT_EQ(nav()->topViewController(), finish ? static_cast<UXViewController*>(screen()) : book.get());
        if (!finish) {
            flow->presenterPopToRootAnimated_completion(false, nullptr);
            OBTestPump::runFor(0.5);
        }
    }
}

// A book opened from the store's overlay takes the overlay along and hides it once open; the overlay comes back
// as the book closes, and a close that springs back hides it again. A book whose cover came from the shelf
// leaves the overlay alone.
TEST_F(FLMainFlowControllerAnimatorsTest, ABookOpenedFromTheOverlay) {
    // A product page (never fetched) is a cover host.
    Ref<VKUIViewController> product = VKUIViewController::initWithDocument({{"url", OBValue("https://127.0.0.1:1/store/product-page?id=1001")}});
    Ref<VKUIOverlayContainerViewController> overlay = VKUIOverlayContainerViewController::initWithContentViewController(product.get());
    main->showOverlayViewController(overlay.get());
    OBTestPump::runFor(0.5);
    ASSERT_FALSE(overlay->view()->isHidden());

    Ref<FLAssetPresentingViewController> book = container();
    bool done = false;
    flow->presenterPushViewController_animated_completion(book.get(), true, [&] { done = true; });
    auto* animator = dynamic_cast<FLBookOpenAnimator*>(book->assetPresenterAnimator().get());
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->overlayViewController(), overlay.get());
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    OBTestPump::runFor(0.5);
    EXPECT_TRUE(overlay->view()->isHidden()) << "the open finished over the overlay";

    Ref<UXPercentDrivenInteractiveTransition> pinch = UXPercentDrivenInteractiveTransition::make();
    flow->presenterPopViewController_withInteractiveTranstioning(book.get(), pinch.get());
    EXPECT_FALSE(overlay->view()->isHidden()) << "the overlay's state comes back as the book leaves";
    pinch->updateInteractiveTransition(0.3);
    OBTestPump::runFor(0.2);
    pinch->cancelInteractiveTransition();
    ASSERT_TRUE(pumpUntil([&] { return !flow->interactiveTransitioning(); }));
    OBTestPump::runFor(1);
    EXPECT_EQ(nav()->topViewController(), book.get());
    EXPECT_TRUE(overlay->view()->isHidden()) << "the book stayed over the overlay";
    EXPECT_TRUE(flow->overlayState()) << "and keeps the overlay's state for its close";

    done = false;
    flow->presenterPopViewController_animated_completion(book.get(), true, [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    OBTestPump::runFor(0.5);
    EXPECT_FALSE(overlay->view()->isHidden());
    EXPECT_FALSE(flow->overlayState());

    // An overlay with no cover host: the cover comes from the shelf and the overlay stays as it is.
    Ref<VKUIOverlayContainerViewController> plain = VKUIOverlayContainerViewController::initWithContentViewController(UXViewController::make().get());
    main->showOverlayViewController(plain.get());
    OBTestPump::runFor(0.5);
    Ref<FLAssetPresentingViewController> second = container();
    done = false;
    flow->presenterPushViewController_animated_completion(second.get(), true, [&] { done = true; });
    auto* fromShelf = dynamic_cast<FLBookOpenAnimator*>(second->assetPresenterAnimator().get());
    ASSERT_TRUE(fromShelf);
    EXPECT_EQ(fromShelf->overlayViewController(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    OBTestPump::runFor(0.5);
    EXPECT_FALSE(plain->view()->isHidden());
}

// While a change is under way without a styling animator, the white point is the previous top's: an open EPUB's.
TEST_F(FLMainFlowControllerAnimatorsTest, TheWhitePointDuringAChange) {
    Ref<FLAssetPresentingViewController> book = container();
    flow->presenterPushViewController_animated_completion(book.get(), false, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return book->assetState() == FLAssetPresentingViewController::Open; }));
    OBTestPump::runFor(0.5);
    EXPECT_EQ(flow->whitePointAdaptivityStyle(), -1);
    int64_t during = -2;
    bool done = false;
    flow->_transition_animator_completion(
        [&](UXNavigationController* n) {
            n->pushViewController_animated(UXViewController::make().get(), true);
            during = flow->whitePointAdaptivityStyle();
        },
        FLSlideTransition::transitionWithDirection(1).get(), [&] { done = true; });
    EXPECT_EQ(during, 1) << "the flowing reader's style";
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(flow->whitePointAdaptivityStyle(), -1);
    EXPECT_EQ(main->_preferredWhitePointAdaptivityStyle(), 0) << "a plain screen on top names none";
    flow->presenterPopToViewController_animated_completiond(book.get(), false, nullptr);
    OBTestPump::runFor(0.5);
    EXPECT_EQ(main->_preferredWhitePointAdaptivityStyle(), 1) << "the open book's, found among the visible controllers";
}

namespace {
// A screen that only stands upright.
class TPortraitOnly : public UXViewController {
public:
    static Ref<TPortraitOnly> make() {
        static const bool once = [] {
            OBRegistry::shared().def<TPortraitOnly, UXViewController>("TPortraitOnly").dispatched("supportedInterfaceOrientations", &TPortraitOnly::portrait);
            return true;
        }();
        (void)once;
        return UXViewController::makeController<TPortraitOnly>();
    }
    uint64_t portrait() { return UXInterfaceOrientationMaskPortrait; }
};
}  // namespace

// A pinch over a book turned sideways, above a screen that only stands upright: the window turns back to portrait
// and the book closes without following the fingers.
TEST_F(FLMainFlowControllerAnimatorsTest, APinchCloseOntoAnUprightScreenTurnsThePortraitFirst) {
    Ref<TPortraitOnly> upright = TPortraitOnly::make();
    flow->presenterPushViewController_animated_completion(upright.get(), false, nullptr);
    Ref<FLAssetPresentingViewController> book = container();
    flow->presenterPushViewController_animated_completion(book.get(), false, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return book->assetState() == FLAssetPresentingViewController::Open; }));
    OBTestPump::runFor(0.5);
    ASSERT_TRUE(window->rotateToInterfaceOrientation(UXInterfaceOrientationLandscapeLeft)) << "a book open turns with the device";
    OBTestPump::runFor(1);

    Ref<UXPercentDrivenInteractiveTransition> pinch = UXPercentDrivenInteractiveTransition::make();
    flow->presenterPopViewController_withInteractiveTranstioning(book.get(), pinch.get());
    EXPECT_EQ(UXScreen::mainScreen()->interfaceOrientation(), UXInterfaceOrientationPortrait);
    EXPECT_FALSE(flow->interactiveTransitioning()) << "the close does not follow the fingers";
    ASSERT_TRUE(pumpUntil([&] { return nav()->topViewController() == upright.get(); })) << "it closes by itself";
    OBTestPump::runFor(1);
}
