#include "HXBookViewController.h"

#include "app/textbook/navigation/HXTOCViewController.h"
#include "HXToolbar.h"
#include "HXToolbarButton.h"
#include "HXToolbarController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/registry/DXAssetViewControllerDelegate.h"
#include "app/textbook/documentview/HXDocumentViewTestBook.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/widgets/reps/RVWPassThroughView.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXScreen.h"
#include "platform/frameworks/rvreading/app/RVWPLoadableFonts.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace hxdocumentviewtest;

// The chapter browser's folder is added after the book view's.
void obRegisterLibrary_app_textbook_bookview_chapterbrowser(OBRegistry&);

namespace {

// The library's record of the book: what the description asks of it by name.
class TToolbarAsset : public OBObject {
public:
    // open sets both flags before it makes the description over this asset, so whatever the
    // description reads while being made already fits the case.
    bool sample = false;
    bool epub = false;
    bool isSample() { return sample; }
    bool isEpub() { return epub; }
    // The same text is expected in the container's askedStoreID, which shows that the id of this
    // record reached the request for the buy item.
    std::string storeID() { return "store-7"; }
    std::string title() { return "A Textbook Title"; }
};

// The presenting container's part for the toolbar: the buy and minified items, and the close.
class TToolbarContainer : public OBObject, public DXAssetViewControllerDelegate {
public:
    Ref<UXBarButtonItem> buy = UXBarButtonItem::makeWithCustomView(UXView::make({{0, 0}, {60, 30}}));
    // Null unless a case asks for it, which is why names also checks that an entry is not null
    // before matching it here.
    Ref<UXBarButtonItem> minified;
    int closes = 0;
    std::string askedStoreID;
    void assetViewController_willOpen(OBObject*, bool) override {}
    void assetViewController_willClose(OBObject*, bool) override {}
    bool assetViewController_requestOpenURL(OBObject*, OBURL*) override { return false; }
    bool assetViewController_requestClose(OBObject*, bool) override { return false; }
    // Counts the request and answers true, but takes nothing off the screen, so one case can close
    // the same book more than once.
    bool assetViewController_requestClose_withErrorBlock(OBObject*, bool, std::function<void(Ref<OBError>)>) override {
        ++closes;
        return true;
    }
    bool assetViewController_requestJumpToStore(OBObject*, bool) override { return false; }
    bool assetViewControllerRequestToBuy(OBObject*) override { return false; }
    void assetViewController_handleFamilyChangeError(OBObject*, OBError*) override {}
    void assetViewControllerSignificantReadingLocationChange(OBObject*) override {}
    Ref<OBObject> assetViewControllerMinifiedBarButtonItem(OBObject*) override { return minified; }
    // Ignores the sample and pre-order flags and hands out the buy item whenever it is asked.
    // Whether "buy" appears is therefore decided by the book view alone.
    Ref<OBObject> assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(OBObject*, bool, bool, const std::string& id) override {
        askedStoreID = id;
        return buy;
    }
    Ref<OBObject> assetViewController_buyButtonFromBarButtonItem(OBObject*, OBObject*) override { return nullptr; }
    Ref<OBObject> assetViewControllerProductProfile(OBObject*) override { return nullptr; }
};

// The static's initializer runs on the first call only, so open can call this for every book while
// the classes are registered a single time in the process.
void registerOnce() {
    static bool once = [] {
        using A = TToolbarAsset;
        OBRegistry::shared()
            .def<A, OBObject>("TToolbarAsset")
            .exposed("isSample", &A::isSample)
            .exposed("isEpub", &A::isEpub)
            .exposed("storeID", &A::storeID)
            .exposed("title", &A::title);
        // Inheriting from the delegate class gives the C++ methods; this entry also records the
        // protocol under its name in the registry.
        OBRegistry::shared().def<TToolbarContainer, OBObject>("TToolbarContainer").adopts("DXAssetViewControllerDelegate");
        // The book view makes its chapter browser by class name.
        obRegisterLibrary_app_textbook_bookview_chapterbrowser(OBRegistry::shared());
        return true;
    }();
    (void)once;
}

// With no field set this is a complete book with a flow form that is not on pre-order. The epub
// flag goes both to the asset and to the document's shape, which must agree; flow goes to the
// shape alone.
struct BookCase {
    bool sample = false;
    bool preorder = false;
    bool epub = false;
    bool flow = true;
};

}  // namespace

class HXBookViewControllerToolbarTest : public UXToolkitTest {
protected:
    // The pages are torn down while the book view, the window and the document still exist, and
    // before the base class cleans up. The book view is null if the test let go of it itself, and
    // its pages are null if it was opened without them.
    void TearDown() override {
        if (HXDocumentViewController* pages = bvc ? bvc->documentViewController() : nullptr) pages->teardown();
        bvc = nullptr;
        UXToolkitTest::TearDown();
    }

    // The book view in a window of the size, with a document view controller unless asked not to.
    void open(const BookCase& c, GFSize size = {1024, 768}, bool withPages = true) {
        registerOnce();
        // A case after another tears the last book's pages down, as TearDown does.
        if (HXDocumentViewController* pages = bvc ? bvc->documentViewController() : nullptr) pages->teardown();
        Ref<TToolbarAsset> asset = adopt(new TToolbarAsset());
        asset->sample = c.sample;
        asset->epub = c.epub;
        Ref<HXBookDescription> description = HXBookDescription::makeWithAsset_summary(asset, OBDictionary());
        // Set on the description because the asset has no pre-order property to read it from.
        description->setIsPreorderBook(c.preorder);
        bvc = HXBookViewController::makeWithBookDescription(description);
        // Given before the controller goes into the window, so the container is in place when the
        // view first loads and fills its toolbar.
        bvc->setAssetViewControllerDelegate(container.get());
        BookSpec shape;
        shape.epub = c.epub;
        shape.flow = c.flow;
        // Assigning here destroys the previous Book, so the old pages must already have been torn
        // down at the top of this method.
        book = std::make_unique<Book>(shape);
        // Without this call the book view has no document view controller, the state in which the
        // left side offers only "resume" and the right side is empty.
        if (withPages) bvc->setDocumentViewController(HXDocumentViewController::makeWithDocument(book->document.get()));
        window = makeVisibleWindow(size);
        window->setRootViewController(bvc.get());
        window->layoutIfNeeded();
        commit();
    }

    HXToolbarController* toolbar() const { return dynamic_cast<HXToolbarController*>(bvc->toolbarController()); }

    // Each entry by what it is, so that a case reads as the toolbar does.
    std::vector<std::string> names(const HXToolbarController::Entries& entries) const {
        std::vector<std::string> out;
        for (const Ref<OBObject>& e : entries) {
            const OBObject* o = e.get();
            // An entry can be a bare button or a bar item, so this cast may give null and is used
            // just for the fixed space, known by its width of 14. An entry that matches nothing
            // becomes "?", so an unexpected object shows up in the compared list instead of being
            // dropped.
            auto* item = dynamic_cast<const UXBarButtonItem*>(o);
            if (o == bvc->closeDocumentButton()) out.push_back("close");
            else if (o == bvc->closeTOCButton()) out.push_back("resume");
            else if (o == bvc->tocGlossaryButton()) out.push_back("toc");
            else if (o == bvc->notesToolbarButton()) out.push_back("notes");
            else if (o == bvc->displaySettingsToolbarButton()) out.push_back("settings");
            else if (o == bvc->searchToolbarButton()) out.push_back("search");
            else if (o == bvc->bookmarkToolbarButton()) out.push_back("bookmark");
            else if (o == container->buy.get()) out.push_back("buy");
            else if (o && o == container->minified.get()) out.push_back("minified");
            else if (item && item->isFixedSpace() && item->width() == 14) out.push_back("space");
            else out.push_back("?");
        }
        return out;
    }

    // The flow-mode table of contents in front, as the contents switch leaves it.
    void showFlowTOC() {
        toc = HXTOCViewController::makeWithBookPropertiesDelegate_delegate<HXTOCViewController>(bvc.get(), bvc.get());
        // The same object is set as the flow contents and as the visible controller. This changes
        // state only; the toolbar on screen needs p_updateToolbarButtonStates or
        // p_updateCenterTitle afterwards to show it.
        bvc->setFlowTocViewController(toc);
        bvc->setVisibleViewController(toc);
    }

    // Converts the view's bounds, not its frame, so its place in its superview is counted once. A
    // view whose rectangle in the window starts at (10, 20) and measures 40 by 30 gives (30, 35),
    // in the window coordinates that the driver's taps use.
    GFPoint centreInWindow(UXView* v) const {
        const GFRect r = v->convertRect_toView(v->bounds(), window.get());
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }

    // Declared first, so the tablet model is in force before the other members are made and until
    // they are gone. The container and the book also come before the book view, which refers to
    // them, and so are destroyed after it.
    PSDeviceModelScope tablet{PSDeviceModel::tablet()};
    Ref<TToolbarContainer> container = adopt(new TToolbarContainer());
    std::unique_ptr<Book> book;
    Ref<UXWindow> window;
    Ref<HXBookViewController> bvc;
    Ref<HXTOCViewController> toc;
};

TEST_F(HXBookViewControllerToolbarTest, ButtonSetsFollowTheModeTheSizeClassAndTheSale) {
    using V = std::vector<std::string>;
    // The short form drops the bookmark together with one space, going from seven entries to five.
    const V fullRight{"space", "settings", "space", "search", "space", "bookmark", "space"};
    const V shortRight{"space", "settings", "space", "search", "space"};
    const V pagesLeft{"close", "space", "toc", "space", "notes"};
    const V saleLeft{"close", "space", "toc", "space", "notes", "space", "buy"};
    struct Case {
        const char* name;
        BookCase book;
        // Passed straight to the item methods. The window is 1024 wide in all these cases, so this
        // argument and not the window decides the compact form.
        bool compact;
        bool flowTOC;
        bool minified;
        bool pages;
        V left, right;
    };
    // Only a sample that can be bought loses its bookmark in compact width: the pre-ordered sample
    // has no "buy" and keeps all seven entries on the right. With the flow contents in front,
    // "resume" takes the place of the contents and notes buttons, and the minified item stays out
    // even though the container offers one.
    const Case cases[] = {
        {"sample, regular", {.sample = true}, false, false, false, true, saleLeft, fullRight},
        {"sample, compact: the bookmark leaves", {.sample = true}, true, false, false, true, saleLeft, shortRight},
        {"pre-ordered sample, regular", {.sample = true, .preorder = true}, false, false, false, true, pagesLeft, fullRight},
        {"pre-ordered sample, compact", {.sample = true, .preorder = true}, true, false, false, true, pagesLeft, fullRight},
        {"complete book, compact", {}, true, false, false, true, pagesLeft, fullRight},
        {"complete book, minified item", {}, false, false, true, true, {"close", "minified", "space", "toc", "space", "notes"}, fullRight},
        {"flow contents in front", {}, false, true, true, true, {"close", "space", "resume"}, fullRight},
        {"flow contents in front, sample", {.sample = true}, true, true, false, true, {"close", "space", "resume", "space", "buy"}, shortRight},
        {"no pages yet", {}, false, false, false, false, {"resume"}, {}},
        {"no pages yet, sample", {.sample = true}, true, false, false, false, {"resume"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before open, so the toolbar's first filling and the later direct calls see the same
        // item.
        container->minified = c.minified ? UXBarButtonItem::makeWithCustomView(UXView::make({{0, 0}, {40, 30}})) : nullptr;
        open(c.book, {1024, 768}, c.pages);
        if (c.flowTOC) showFlowTOC();
        const HXToolbarController::Entries left = bvc->leftToolbarItems(c.compact);
        const HXToolbarController::Entries right = bvc->rightToolbarItems(c.compact);
        EXPECT_EQ(names(left), c.left);
        EXPECT_EQ(names(right), c.right);
        // The width never changes the left side.
        EXPECT_EQ(names(bvc->leftToolbarItems(!c.compact)), c.left);
        // Both kinds of space read as "space" in names, so only identity tells them apart. The
        // short form has five entries, with spaces at 0, 2 and 4; an empty right side has none to
        // compare and is skipped.
        if (right.size() >= 5) {
            // One leading space object at each of its places, another at the end.
            EXPECT_EQ(right[0], right[2]);
            EXPECT_NE(right[0], right.back());
        }
        // The id matters where a buy item is due: a sample, not on pre-order, with its pages in
        // place.
        if (c.book.sample && !c.book.preorder && c.pages) {
            EXPECT_EQ(container->askedStoreID, "store-7");
        }
        // open tears down old pages only while the book view is still held, so it has to be done
        // here before the reference is dropped.
        if (HXDocumentViewController* pages = bvc->documentViewController()) pages->teardown();
        bvc = nullptr;
    }
}

TEST_F(HXBookViewControllerToolbarTest, ButtonsAreKeptButTheDisplaySettingsButtonIsNewEachTime) {
    open({.flow = true});
    bvc->rightToolbarItems(false);
    bvc->leftToolbarItems(false);
    UXButton* search = bvc->searchToolbarButton();
    UXButton* bookmark = bvc->bookmarkToolbarButton();
    UXButton* list = bvc->tocGlossaryButton();
    UXButton* notes = bvc->notesToolbarButton();
    // Held by a reference while the others are plain pointers. The controller replaces this
    // button, and if the old one were freed the new one could land at the same address and make
    // the inequality check fail.
    Ref<UXButton> settings(bvc->displaySettingsToolbarButton());
    // Asking again, now for compact width, is what makes the new display settings button; the
    // buttons the controller keeps must come back unchanged.
    bvc->rightToolbarItems(true);
    bvc->leftToolbarItems(true);
    EXPECT_EQ(bvc->searchToolbarButton(), search);
    EXPECT_EQ(bvc->bookmarkToolbarButton(), bookmark);
    EXPECT_EQ(bvc->tocGlossaryButton(), list);
    EXPECT_EQ(bvc->notesToolbarButton(), notes);
    EXPECT_NE(bvc->displaySettingsToolbarButton(), settings.get());
    // Every button has its picture from the folder's images.
    for (UXButton* b : {search, bookmark, list, notes, settings.get(), static_cast<UXButton*>(bvc->closeDocumentButton())})
        EXPECT_NE(b->imageForState(UXControlStateNormal), nullptr);
    EXPECT_EQ(bvc->closeTOCButton()->titleForState(UXControlStateNormal), "Resume");
    // The padding reaches further out at the bar's ends.
    EXPECT_EQ(bvc->closeDocumentButton()->touchPadding().left, 24);
    EXPECT_EQ(bvc->closeDocumentButton()->touchPadding().right, 12);
    EXPECT_EQ(dynamic_cast<HXToolbarButton*>(bookmark)->touchPadding().right, 24);
    EXPECT_EQ(dynamic_cast<HXToolbarButton*>(search)->touchPadding().left, 12);

    // The appearance picture only for a book with a flow form, and never over the contents.
    EXPECT_TRUE(bvc->p_shouldShowAppearanceImage());
    showFlowTOC();
    EXPECT_FALSE(bvc->p_shouldShowAppearanceImage());
    open({.flow = false});
    EXPECT_FALSE(bvc->p_shouldShowAppearanceImage());

    // A button without a picture name is reported and still made.
    OBAssertionCapture capture;
    // The capture has to exist before this call, since it is what collects the report searched for
    // below.
    Ref<HXToolbarButton> bare = bvc->p_toolbarButtonWithImageName_target_action_isLeftmost_isRightmost_isFlippedInRTL(
        "", nullptr, OBSel(), false, false, false);
    EXPECT_NE(bare, nullptr);
    EXPECT_TRUE(capture.contains("imageName"));
}

// Runs the same touches at two widths. The book is a sample on sale, so at 320 points the bookmark
// leaves the bar and the chapter title is not shown, while at 1024 both are there.
TEST_F(HXBookViewControllerToolbarTest, TheToolbarIsFilledForTheWindowsWidthAndItsButtonsAnswerTouches) {
    struct Case { GFSize size; bool bookmark; bool title; };
    const Case cases[] = {{{1024, 768}, true, true}, {{320, 568}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width);
        // The made-up book's contents have no tiles, which its model reports when the browser counts them.
        OBAssertionCapture emptyContents;
        // The container outlives each pass, so its count starts again from zero here.
        container->closes = 0;
        open({.sample = true}, c.size);
        HXToolbar* bar = toolbar()->toolbar();
        EXPECT_EQ(bar->superview(), bvc->view());
        EXPECT_EQ(bar->frame().size.width, c.size.width);
        // Below the status bar from the start, where a show puts it.
        UXApplication* app = UXApplication::sharedApplication();
        // The expected top of the bar is the status bar's height, from the application or else
        // from the screen, but at most 20: a height of 44 would still give 20.
        const GFFloat statusBar =
            std::min<GFFloat>(app ? app->statusBarFrame().size.height : UXScreen::mainScreen()->statusBarHeight(), 20);
        // With a height of zero the next check would also pass for a bar at the very top of the
        // window.
        EXPECT_GT(statusBar, 0);
        EXPECT_EQ(bar->convertRect_toView(bar->bounds(), window.get()).origin.y, statusBar);
        // Filled when the container asks, for the size class the window gives.
        bvc->assetViewControllerUpdateToolbars();
        // On the bar each button is wrapped in an item, so the search goes through the items'
        // custom views; rightToolbarItems returns the buttons themselves.
        const auto shown = [&](UXView* v) {
            for (const auto& item : bar->rightItems())
                if (item->customView() == v) return true;
            return false;
        };
        EXPECT_EQ(shown(bvc->bookmarkToolbarButton()), c.bookmark);
        EXPECT_EQ(bvc->shouldShowChapterTitle(), c.title);
        window->layoutIfNeeded();
        commit();

        Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
        driver->tap(centreInWindow(bvc->closeDocumentButton()));
        EXPECT_EQ(container->closes, 0);  // the toolbar fades out first
        // The close request is sent at the end of the fade, so the count is still 0 right after
        // the tap and 1 after this second.
        driver->wait(1);
        EXPECT_EQ(container->closes, 1);
        EXPECT_TRUE(bvc->isToolbarHidden());
        EXPECT_TRUE(bar->isHidden());
        // This container leaves the book open: the toolbar comes back for the next touches.
        bvc->showToolbarAnimated(false);
        commit();
        // Within the close button's padding, 8 points below it.
        const GFRect close = bvc->closeDocumentButton()->convertRect_toView(bvc->closeDocumentButton()->bounds(), window.get());
        // The point lies outside the button's bounds, so the tap reaches it only through its touch
        // padding.
        driver->tap({close.origin.x + close.size.width / 2, close.origin.y + close.size.height + 8});
        driver->wait(1);
        EXPECT_EQ(container->closes, 2);
        bvc->showToolbarAnimated(false);
        commit();
        // Search in a compact width puts the toolbar away first; this program has no search screen to open.
        driver->tap(centreInWindow(bvc->searchToolbarButton()));
        driver->wait(1);
        EXPECT_EQ(container->closes, 2);
        EXPECT_EQ(bvc->visibleViewController(), nullptr);
        // At 1024 points the toolbar stays, at 320 it is hidden, so the two answers agree in both
        // passes.
        EXPECT_EQ(bvc->isToolbarHidden(), bvc->isCompactWidth());
        bvc->showToolbarAnimated(false);
        commit();

        // Over the flow contents the left side offers "Resume", which brings the pages back.
        showFlowTOC();
        // Puts "Resume" into the bar for the contents now in front; the layout after it gives the
        // button a place that can be tapped.
        bvc->p_updateToolbarButtonStates();
        window->layoutIfNeeded();
        commit();
        // Stops the test if the button is not on screen, since a centre worked out for it would
        // then mean nothing.
        ASSERT_NE(bvc->closeTOCButton()->window(), nullptr);
        driver->tap(centreInWindow(bvc->closeTOCButton()));
        driver->wait(1);
        EXPECT_EQ(bvc->visibleViewController(), bvc->documentViewController());
        EXPECT_EQ(bvc->documentViewController()->view()->superview(), bvc->view());
        // The capture takes in every report made during the pass, so any message other than the
        // expected one fails here.
        for (const OBAssertionReport& report : emptyContents.reports()) EXPECT_EQ(report.message, "No tiles in the TOC Model");
    }
}

// The toolbar hides six seconds after it was shown or last used, and the bookmark ribbons are
// visible exactly when it is hidden.
TEST_F(HXBookViewControllerToolbarTest, TheToolbarHidesAfterSixSecondsAndTheBookmarkRibbonsFollowIt) {
    open({});
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    bvc->showToolbarAnimated(false);
    EXPECT_FALSE(bvc->isToolbarHidden());
    EXPECT_FALSE(bvc->bookmarksShouldBeVisible());
    driver->wait(5);
    bvc->userWillInteractInToolbar();  // a touch in a child starts the time again
    // This is 10.5 seconds after the toolbar was shown but only 5.5 after the touch, so it must
    // still be there. One more second makes 6.5, past the limit of six.
    driver->wait(5.5);
    EXPECT_FALSE(bvc->isToolbarHidden());
    driver->wait(1);
    EXPECT_TRUE(bvc->isToolbarHidden());
    EXPECT_TRUE(bvc->bookmarksShouldBeVisible());
    bvc->showToolbarAnimated(true);
    // Leaves time for the animated show to finish before the state is read.
    driver->wait(1);
    EXPECT_FALSE(bvc->isToolbarHidden());
    EXPECT_FALSE(bvc->bookmarksShouldBeVisible());
    EXPECT_EQ(bvc->toolbarHeight(), toolbar()->view()->frame().size.height);
    // A mode change in a child hides the toolbar whatever the modes.
    bvc->setApplicationToolbarHiddenFromMode_toMode_animated(1, 0, false);
    driver->wait(1);
    EXPECT_TRUE(bvc->isToolbarHidden());
}

TEST_F(HXBookViewControllerToolbarTest, TheToolbarImagesAreLoadedOnceAhead) {
    open({});
    bvc->runPreloadOptimizations();
    const OBArray images = bvc->preloadedImages();
    EXPECT_EQ(images.size(), 9u);
    // The first result is kept in images, so the second call can be checked for the same count and
    // the very same first image, not an equal one loaded again.
    bvc->runPreloadOptimizations();
    ASSERT_EQ(bvc->preloadedImages().size(), images.size());
    EXPECT_EQ(bvc->preloadedImages().front().object(), images.front().object());
    // Each direct call paused the engine's font loading; give both back for the tests after this one.
    RVWPLoadableFonts::sharedInstance()->resumeBackgroundLoading();
    RVWPLoadableFonts::sharedInstance()->resumeBackgroundLoading();
}

TEST_F(HXBookViewControllerToolbarTest, TheCentreTitleFollowsTheScreenInFrontAndTheWidth) {
    struct Case { const char* name; BookCase book; GFSize size; bool contents; std::string title; };
    // The reflowable book must stay last: the checks after the loop look at the title label and
    // title bar of the book that is still open. An empty title stands for no label in the centre.
    const Case cases[] = {
        {"contents, regular", {}, {1024, 768}, true, "Table of Contents"},
        {"contents, compact", {}, {320, 568}, true, ""},
        {"reflowable book", {.epub = true}, {1024, 768}, false, "A Textbook Title"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.book, c.size);
        if (c.contents) showFlowTOC();
        bvc->p_updateCenterTitle();
        UXBarButtonItem* centre = toolbar()->centerItem();
        auto* label = centre ? dynamic_cast<UXLabel*>(centre->customView()) : nullptr;
        if (c.title.empty()) {
            EXPECT_EQ(label, nullptr);
            continue;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.title);
        if (c.book.epub) {
            EXPECT_EQ(label->lineBreakMode(), UXLineBreakByTruncatingMiddle);
        }
    }
    // A reflowable book gets its own title bar below the toolbar, once.
    ASSERT_NE(bvc->titleLabel(), nullptr);
    EXPECT_EQ(bvc->titleLabel()->text(), "A Textbook Title");
    auto* titleBar = dynamic_cast<UXView*>(bvc->titleLabelToolbar());
    ASSERT_NE(titleBar, nullptr);
    const auto& subviews = bvc->view()->subviews();
    // Gives a view's index among the subviews. Earlier subviews are drawn beneath later ones, so
    // the smaller index puts the title bar behind the toolbar.
    const auto at = [&](UXView* v) { return std::find(subviews.begin(), subviews.end(), v) - subviews.begin(); };
    EXPECT_LT(at(titleBar), at(toolbar()->toolbar()));
}

// setupLoadSpinner answers true only to the call that made the spinner, and that answer tells a
// caller whether hiding it is its job. A second call answers false and leaves the same view in
// place.
TEST_F(HXBookViewControllerToolbarTest, TheLoadSpinnerIsMadeOnceAndOnlyItsMakerHidesIt) {
    open({});
    EXPECT_TRUE(bvc->setupLoadSpinner());
    UXView* spinner = bvc->spinnerView();
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(bvc->setupLoadSpinner());
    EXPECT_EQ(bvc->spinnerView(), spinner);
    EXPECT_EQ(spinner->superview(), bvc->view());
    const GFRect f = spinner->frame();
    EXPECT_EQ(f.size.width, 112);
    EXPECT_EQ(f.size.height, 112);
    // Centred in the book view: (1024 - 112) / 2 is 456 across and (768 - 112) / 2 is 328 down.
    EXPECT_EQ(f.origin.x, (1024 - 112) / 2);
    EXPECT_EQ(f.origin.y, (768 - 112) / 2);
    EXPECT_EQ(spinner->layer()->cornerRadius(), 8);
    EXPECT_EQ(spinner->layer()->zPosition(), 10);
    UXTouchDriver::driverForWindow(window.get())->wait(2.5);
    EXPECT_EQ(spinner->alpha(), 1);
    // The controller lets go of the spinner when hiding it; this reference keeps the view alive so
    // that its superview can still be read.
    Ref<UXView> held(spinner);
    bvc->hideLoadSpinner();
    EXPECT_EQ(bvc->spinnerView(), nullptr);
    EXPECT_EQ(held->superview(), nullptr);

    OBAssertionCapture capture;
    // With no spinner left, hiding is reported as an assertion that names the missing member.
    bvc->hideLoadSpinner();
    EXPECT_TRUE(capture.contains("mSpinnerView"));
}

TEST_F(HXBookViewControllerToolbarTest, ThemeAnswersAreForTheBooksOwnToolbarOnly) {
    open({});
    Ref<VXTheme> theme = make<VXTheme>();
    // Three different colours, so each answer shows which theme property it came from: the toolbar
    // title colour for a paginated book, the header text colour for a reflowable one.
    theme->setTintColor(UXColor::redColor());
    theme->setToolbarTitleColor(UXColor::blueColor());
    theme->setHeaderTextColor(UXColor::greenColor());
    bvc->setTheme(theme);
    Ref<HXToolbar> other = HXToolbar::make();
    // A toolbar that does not belong to this book view gets no tint at all.
    EXPECT_EQ(bvc->foregroundTintColorForToolbar(other.get()), nullptr);
    EXPECT_NE(bvc->foregroundTintColorForToolbar(toolbar()->toolbar()), nullptr);
    EXPECT_EQ(bvc->titleColorForToolbar(toolbar()->toolbar()), theme->toolbarTitleColor());
    open({.epub = true});
    // open made a new book view, which has not been given the theme yet.
    bvc->setTheme(theme);
    EXPECT_EQ(bvc->titleColorForToolbar(toolbar()->toolbar()), theme->headerTextColor());
    EXPECT_FALSE(bvc->useWhiteTheme());  // the pages are not in front yet
}

TEST_F(HXBookViewControllerToolbarTest, ThePaginatedOverlayFrameSitsAtTheFootOfTheBookView) {
    open({});
    const GFRect frame = bvc->p_navigationOverlayFrame();
    EXPECT_EQ(frame.origin.x, 0);
    EXPECT_EQ(frame.size.width, 1024);
    EXPECT_EQ(frame.size.height, 64);
    // The overlay is 64 high and ends at the view's bottom edge, so it starts at 768 - 64 = 704.
    EXPECT_EQ(frame.origin.y + frame.size.height, 768);
}

TEST_F(HXBookViewControllerToolbarTest, TheToolbarMembersAreFoundByName) {
    // The names are looked up in the class, so no book is needed until the delegate check below.
    // Each colon in a selector is part of its name, and a wrong count of them would make the
    // lookup fail.
    OBClass* cls = obClassNamed("HXBookViewController");
    ASSERT_NE(cls, nullptr);
    for (const char* s :
         {"leftToolbarItems:", "rightToolbarItems:", "closeDocumentButton", "buyButtonItem", "p_showBuyButton",
          "p_shouldShowAppearanceImage", "closeTOC", "runPreloadOptimizations", "setupLoadSpinner", "hideLoadSpinner",
          "p_updateCenterTitle", "setCenterTitleForCurrentNavigationUnit", "p_setCenterTitleForNavigationUnit:",
          "p_loadToolbar", "p_loadTitleLabel", "p_loadNavigationOverlay", "p_navigationOverlayFrame",
          "p_setNavigationOverlayHidden:animated:autoHides:", "hideNavigationHistory", "pAutoHideNavOverlay",
          "showDisplaySettingsPopover", "showSearchPopover", "p_showBookmarkMenu", "showFullscreenNotesView:",
          "showTOCGlossaryPopover", "shouldAutohideToolbar", "willSetToolbarHidden:animated:",
          "foregroundTintColorForToolbar:", "contentHeightForToolbar:", "showToolbarAnimated:", "toolbarHeight",
          "statusBarVisiblityWillChangeTo:", "textForPagesLeftInChapterDidChangeTo:", "bookmarksShouldBeVisible",
          "setApplicationToolbarHiddenFromMode:toMode:animated:"})
        EXPECT_TRUE(cls->instancesRespondToSelector(obSel(s))) << s;
    for (const char* p : {"HXToolbarControllerDelegate", "HXToolbarThemeDelegate", "HXToolbarDelegate", "HXSpinnerProvider"})
        EXPECT_TRUE(cls->conformsTo(obProtocolNamed(p))) << p;
    // Made with the view: the book view is the toolbar controller's delegate.
    open({});
    EXPECT_EQ(toolbar()->delegate(), bvc.get());
    // The automatic hiding test takes its waits from this value, so the two have to change
    // together.
    EXPECT_EQ(toolbar()->autohideTimeout(), 6);
}

TEST_F(HXBookViewControllerToolbarTest, EachImageButtonPassesThroughTheLabellingHookWithItsImageName) {
    // Static because the replacement below is turned into a plain function pointer and cannot
    // capture a local. It keeps its contents between runs in one process, hence the clear.
    static std::vector<std::string> labelled;
    labelled.clear();
    const OBSel hook = obSel("p_applyAccessibilityLabelForButton:withImageNamed:");
    // Replaces the method for the whole class, and must do so before open: the buttons are kept
    // once made, so a later replacement would miss those already labelled.
    const OBImp* before = obClassOf<HXBookViewController>()->replaceMethod(
        hook, obImpFromFunction(+[](OBObject*, OBSel, UXButton* button, const std::string& name) {
            if (button) labelled.push_back(name);
        }));
    open({});
    (void)bvc->leftToolbarItems(false);
    (void)bvc->rightToolbarItems(false);
    // Put back before the checks, so a failure leaves no changed method behind for other tests.
    obClassOf<HXBookViewController>()->replaceMethod(hook, before);
    for (const char* name : {"fl_tb_icon_back_chevron", "fl_tb_icon_study", "fl_tb_icon_list", "fl_tb_icon_search", "fl_tb_icon_bookmark-N"})
        EXPECT_NE(std::find(labelled.begin(), labelled.end(), name), labelled.end()) << name;
}

TEST_F(HXBookViewControllerToolbarTest, ASamplesBuyButtonIsTheContainersBuyItemsButton) {
    Ref<UXButton> buy = UXButton::buttonWithType(UXButtonTypeSystem);
    // Replaces the default item before any book opens, with a custom view that is a button, since
    // that button is what the book view must hand back.
    container->buy = UXBarButtonItem::makeWithCustomView(buy.get());
    // The container has a buy item here too, so the null answer comes from the book being complete
    // and not from a lack of an item.
    open({.sample = false});
    EXPECT_EQ(obSend<Ref<OBObject>>(bvc.get(), obSel("buyButton")), nullptr) << "a complete book has none";
    open({.sample = true});
    EXPECT_EQ(obSend<Ref<OBObject>>(bvc.get(), obSel("buyButton")).get(), static_cast<OBObject*>(buy.get()));
}
