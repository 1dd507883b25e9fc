#include "FLFlowingBookViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "FLEpubReaderTesting.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/ContentViewStyleManager.h"
#include "app/reader/bookweb/FLStyleManager.h"

#include "DXEpubProofingNotifications.h"
#include "FLEPubContentViewController.h"
#include "app/reader/pageturning/FLSwitcherContent.h"
#include "app/reader/pageturning/FLTOCContentViewController.h"
#include "app/reader/pageturning/FLTOCWebViewController.h"
#include "app/mediacore/configuration/UXTraitCollection+FLReadingModeAdditions.h"
#include "app/mediacore/configuration/VXConfigurationPredicate+FLReadingModeAdditions.h"

#include "app/mediacore/views/VXToolbar.h"
#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLNavigationHistory.h"
#include "app/reader/bookmodel/FLPageLocation.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "app/reader/shell/appearance/FLAppearanceViewController.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXSwitch.h"
#include "platform/ui/UXTableView.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransitionCoordinator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class FlowingReaderTest : public UXToolkitTest {
protected:
    bookdbtest::BookDatabase db;
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    void TearDown() override {
        for (std::string_view key : {FLEpubLayoutKey, FLDefaultAppearanceStyleKey, FLStyleBeforeAutoNightKey})
            defaults->removeObjectForKey(key);
        UXToolkitTest::TearDown();
    }
};

}  // namespace

TEST_F(FlowingReaderTest, TheStoredLayoutAndNightMemoryStartTheReader) {
    Ref<DXBookInfo> f1 = db.openFixture("F1-reflowable");
    Ref<DXBookInfo> japanese = db.openFixture("F5-japanese-rtl");
    ASSERT_NE(f1.get(), nullptr);
    ASSERT_NE(japanese.get(), nullptr);
    struct Case {
        OBValue storedLayout;
        DXBookInfo* book;
        uint64_t layout;
    };
    const Case cases[] = {
        {{}, f1.get(), 1},
        {OBValue(int64_t(0)), f1.get(), 1},
        {OBValue(int64_t(1)), f1.get(), 1},
        {OBValue(int64_t(7)), f1.get(), 1},
        {OBValue(int64_t(3)), f1.get(), 2},        // a stored scroll layout follows the book's own direction
        {OBValue(int64_t(2)), japanese.get(), 3},  // a right-to-left Japanese book scrolls sideways
    };
    for (const Case& c : cases) {
        defaults->setObject(c.storedLayout, FLEpubLayoutKey);
        Ref<FLFlowingBookViewController> reader = FLFlowingBookViewController::makeWithBook(c.book);
        EXPECT_EQ(reader->layout(), c.layout) << c.storedLayout.description();
        EXPECT_TRUE(reader->bypassRepagination());
        EXPECT_EQ(reader->pendingAppearanceStyle(), FLFlowingBookViewController::StyleNone);
        EXPECT_EQ(reader->sizeAfterLastLayout().width, -1);
    }
    // Night stored: the memory of the style before it comes from its own default.
    defaults->setInteger(3, FLDefaultAppearanceStyleKey);
    defaults->setInteger(1, FLStyleBeforeAutoNightKey);
    Ref<FLFlowingBookViewController> night = FLFlowingBookViewController::makeWithBook(f1.get());
    EXPECT_EQ(night->styleBeforeAutoNight(), 1);
    ASSERT_NE(night->theme(), nullptr);
    EXPECT_EQ(night->theme()->identifier(), "VXThemePageNight");
    defaults->setInteger(2, FLDefaultAppearanceStyleKey);
    EXPECT_EQ(FLFlowingBookViewController::makeWithBook(f1.get())->styleBeforeAutoNight(), 2);
    EXPECT_EQ(FLFlowingBookViewController::themeMap().size(), 4u);
    EXPECT_GE(ContentViewStyleManager::registeredThemes().size(), 4u);
}

TEST_F(FlowingReaderTest, SettingTheBookTakesTheStyleManagersDefaultStyle) {
    Ref<DXBookInfo> japanese = db.openFixture("F5-japanese-rtl");
    Ref<FLFlowingBookViewController> reader = FLFlowingBookViewController::makeWithBook(japanese.get());
    FLStyleManager* styles = FLStyleManager::sharedInstance();
    EXPECT_EQ(styles->languageSuffix(), "-ja");
    ASSERT_NE(reader->style(), nullptr);
    EXPECT_TRUE(reader->style()->isEqual(styles->style()));
    EXPECT_EQ(reader->layoutDirection(), 1);
    EXPECT_EQ(reader->assetBookType(), "EPUB-Reflowable");
    EXPECT_TRUE(reader->canBecomeFirstResponder());
}

namespace {

// A book of one long chapter and two short ones, in the reader at the root of a visible window.
class ShownReaderTest : public epubreadertest::ReaderFixture {
protected:
    std::vector<std::string> commands() {
        std::vector<std::string> out;
        for (const Ref<UXKeyCommand>& c : reader->keyCommands())
            out.push_back((c->modifierFlags() & UXKeyModifierCommand ? "cmd+" : "") + c->input() + ">" +
                          std::string(c->action().name()));
        return out;
    }
};

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

TEST_F(ShownReaderTest, TheFirstAppearanceShowsTheChapterInPagesWithTheChrome) {
    show(writeBook("long", "").get());
    ASSERT_NE(content(), nullptr);
    EXPECT_EQ(content()->ordinal(), 0);
    EXPECT_GT(content()->totalPages(), 1);
    EXPECT_FALSE(reader->bypassRepagination());
    EXPECT_EQ(reader->toolbars().size(), 4u);
    FLFlowingBookPlistConfiguration* configuration = reader->configuration();
    EXPECT_EQ(configuration->layout(), 1u);
    EXPECT_EQ(configuration->fontSize(), reader->style()->fontSize());
    EXPECT_EQ(reader->header()->frame(), configuration->headerFrame());
    EXPECT_EQ(reader->footer()->frame(), configuration->footerFrame());
    EXPECT_TRUE(reader->areNotificationsSetup());
    // The chapter's web view has the reader's sheet and the configuration's page.
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content());
    ASSERT_NE(chapter, nullptr);
    EXPECT_NE(chapter->webView()->userStyleSheet().find("font-size: " ), std::string::npos);
    EXPECT_EQ(chapter->webView()->browserView()->viewSize().width, configuration->contentLayoutSize().width);
    // The page has the app's script objects: "Folians" counts the engine's columns.
    const GFSize page = configuration->contentLayoutSize();
    const std::string paginate = "String(Folians.paginate(" + std::to_string(page.width) + ", " +
                                 std::to_string(configuration->gutterWidth()) + "))";
    EXPECT_EQ(chapter->webView()->stringByEvaluatingJavaScriptFromString(paginate), std::to_string(content()->totalPages()));
    EXPECT_EQ(chapter->webView()->stringByEvaluatingJavaScriptFromString(
                  "navigator.epubReadingSystem.name + ' ' + navigator.epubReadingSystem.hasFeature('dom-manipulation')"),
              "Folians true");
    // Pages turn within the chapter; chapters turn by the command arrows.
    reader->nextPageKeyCommand(nullptr);
    EXPECT_EQ(content()->pageOffset(), 1);
    reader->previousPageKeyCommand(nullptr);
    reader->previousPageKeyCommand(nullptr);
    EXPECT_EQ(content()->pageOffset(), 0);
    reader->nextChapterKeyCommand(nullptr);
    waitForOrdinal(1);
    reader->previousChapterKeyCommand(nullptr);
    reader->previousChapterKeyCommand(nullptr);
    waitForOrdinal(0);
    // A page location opens its chapter at that page, and moves within the chapter shown.
    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, 2).get(), false);
    EXPECT_EQ(content()->pageOffset(), 2);
    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(2, 0).get(), false);
    waitForContent();
    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, 3).get(), false);
    waitForContent();
    EXPECT_EQ(content()->ordinal(), 0);
    EXPECT_EQ(content()->pageOffset(), 3);
    EXPECT_EQ(reader->currentLocation()->ordinal(), 0);
    reader->previousChapterKeyCommand(nullptr);
    // Disappearing keeps the place and stops hearing the style manager.
    reader->viewWillDisappear(false);
    EXPECT_EQ(reader->location()->ordinal(), 0);
    EXPECT_FALSE(reader->areNotificationsSetup());
}

TEST_F(ShownReaderTest, KeyCommandsFollowTheBooksDirectionAndTheSizeSteps) {
    show(writeBook("rtl", "rtl").get());
    std::vector<std::string> list = commands();
    EXPECT_TRUE(contains(list, "UXKeyInputRightArrow>nextPageKeyCommand:"));
    EXPECT_TRUE(contains(list, " >nextPageKeyCommand:"));
    EXPECT_TRUE(contains(list, "cmd+UXKeyInputLeftArrow>nextChapterKeyCommand:"));
    EXPECT_TRUE(contains(list, "cmd+UXKeyInputRightArrow>previousChapterKeyCommand:"));
    EXPECT_TRUE(contains(list, "cmd+b>bookmarkKeyCommand:"));
    EXPECT_TRUE(contains(list, "cmd+f>searchKeyCommand:"));
    FLStyleManager* styles = FLStyleManager::sharedInstance();
    while (styles->canIncreaseFontSize()) styles->increaseFontSize();
    list = commands();
    EXPECT_FALSE(contains(list, "=>adjustFontKeyCommand:")) << "gone at the largest size";
    EXPECT_TRUE(contains(list, "->adjustFontKeyCommand:"));
    // The style manager's change reaches the reader, whose chapter is laid out again at the new size.
    waitForContent();
    EXPECT_EQ(reader->style()->fontSize(), styles->fontSize());
    EXPECT_EQ(reader->configuration()->fontSize(), styles->fontSize());
    const int64_t largest = content()->totalPages();
    Ref<UXKeyCommand> smaller = UXKeyCommand::keyCommandWithInput_modifierFlags_action("-", 0, OB_SEL("adjustFontKeyCommand:"));
    for (int i = 0; i < 6; ++i) reader->adjustFontKeyCommand(smaller.get());
    waitForContent();
    EXPECT_LT(content()->totalPages(), largest);
    // A right-to-left book: the right-hand arrow turns back, so at the first page it stays.
    reader->nextPageKeyCommand(nullptr);
    EXPECT_EQ(content()->pageOffset(), 0);
    reader->previousPageKeyCommand(nullptr);
    EXPECT_EQ(content()->pageOffset(), content()->totalPages() > 1 ? 1 : 0);
}

TEST_F(ShownReaderTest, SizePassesAndTransitionsJumpWhereTheLayoutWantsThem) {
    show(writeBook("sizes", "").get());
    // A second pass at the same size does nothing; one at a new size while rotating only records it.
    Ref<FLLocation> marker = FLLocation::makeWithOrdinal(2);
    reader->setRotateLocation(marker.get());
    reader->viewDidLayoutSubviews();
    EXPECT_EQ(reader->rotateLocation(), marker.get());
    reader->setIsRotating(true);
    reader->view()->setFrame(GFRectMake(0, 0, 1024, 768));
    reader->viewDidLayoutSubviews();
    EXPECT_EQ(reader->sizeAfterLastLayout().width, 1024);
    EXPECT_EQ(reader->rotateLocation(), marker.get());
    reader->setIsRotating(false);
    reader->setRotateLocation(nullptr);

    struct Case {
        uint64_t layout;
        int64_t section;
        int64_t afterAlongside, afterCompletion;  // the ordinal shown
    };
    const Case cases[] = {
        {1, 0, 0, 2},  // paged: the jump waits for the completion
        {2, 0, 2, 2},  // scrolling: it goes alongside the animation
        {2, 1, 0, 0},  // the contents shown: no jump
    };
    for (const Case& c : cases) {
        reader->jumpToLocation_animated(FLLocation::makeWithOrdinal(0).get(), false);
        waitForContent();
        reader->configuration()->setLayout(c.layout);
        reader->setSection(c.section);
        // The place to come back to is not on screen: the resume location is kept across the change.
        reader->setResumeLocation(FLPageLocation::makeWithOrdinal_andOffset(2, 0).get());
        Ref<UXTransitionCoordinator> coordinator = UXTransitionCoordinator::makeForSizeChange(window.get(), 0);
        reader->prepareViewSizeTransition_withTransitionCoordinator(GFSize{768, 1024}, coordinator.get());
        EXPECT_TRUE(reader->isRotating());
        EXPECT_TRUE(reader->bypassRepagination());
        coordinator->runAlongsideAnimations();
        EXPECT_EQ(content()->ordinal(), c.afterAlongside) << c.layout << " " << c.section;
        coordinator->runCompletions();
        EXPECT_EQ(content()->ordinal(), c.afterCompletion) << c.layout << " " << c.section;
        EXPECT_FALSE(reader->isRotating());
        EXPECT_FALSE(reader->bypassRepagination());
        EXPECT_EQ(reader->rotateLocation(), nullptr);
    }
    reader->setSection(0);
}

TEST_F(ShownReaderTest, UnderAThemeChangeSnapshotTheReaderKeepsItsOrientation) {
    show(writeBook("turns", "").get());
    EXPECT_TRUE(reader->shouldAutorotate());
    EXPECT_TRUE(reader->window_shouldAutorotateToInterfaceOrientation(window.get(), 1));
    reader->setThemeChangeTransitionView(UXView::makeWithFrame<UXView>(GFRectMake(0, 0, 10, 10)).get());
    EXPECT_FALSE(reader->shouldAutorotate());
    EXPECT_FALSE(reader->window_shouldAutorotateToInterfaceOrientation(window.get(), 4));
    EXPECT_EQ(reader->pendingOrientation(), 4);
    // A theme reaches every content controller and is announced.
    bool announced = false;
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        DXAssetAppearanceDidChangeNotification, reader.get(), nullptr, [&](OBNotification*) { announced = true; });
    reader->setTheme(FLFlowingBookViewController::themeForStyle(1).get());
    EXPECT_TRUE(announced);
    EXPECT_EQ(content()->theme()->identifier(), "VXThemePageSepia");
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

namespace {

// A host that closes the book when asked, hears the status bar fade, and has a buy item (counting how
// often it is asked for it) and a minified item.
class TReaderHost : public OBObject {
public:
    int closes = 0, buyAsks = 0;
    std::vector<bool> fades;
    Ref<UXBarButtonItem> buy = UXBarButtonItem::makeWithTitle_style_target_action("Buy", UXBarButtonItemStylePlain, nullptr, {});
    Ref<UXBarButtonItem> minified = UXBarButtonItem::fixedSpace(30);
    bool requestClose(OBObject*, bool) { return ++closes, true; }
    void fade(OBObject*, bool on) { fades.push_back(on); }
    Ref<OBObject> buyItem(OBObject*, bool, bool, const std::string&) { return ++buyAsks, buy; }
    Ref<OBObject> minifiedItem(OBObject*) { return minified; }
    static Ref<TReaderHost> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TReaderHost, OBObject>("TFlowingReaderHost")
                .exposed("assetViewController:requestClose:", &TReaderHost::requestClose)
                .exposed("assetViewController:fadeStatusBar:", &TReaderHost::fade)
                .exposed("assetViewControllerBuyButtonItem:isSample:isPreorder:storeID:", &TReaderHost::buyItem)
                .exposed("assetViewControllerMinifiedBarButtonItem:", &TReaderHost::minifiedItem);
            return true;
        }();
        (void)once;
        return adopt(new TReaderHost());
    }
};

void postProofing(std::string_view name, OBURL* url, int64_t syncType) {
    OBDictionary info;
    if (url) info.set(std::string(DXEpubProofingAssetURLKey), OBValue(url));
    info.set(std::string(DXEpubProofingSyncTypeKey), OBValue(syncType));
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(name, nullptr, info);
}

}  // namespace

TEST_F(ShownReaderTest, AnAuthorPreviewSyncVeilsClosesAndReloadsOnlyItsOwnBook) {
    Ref<DXBookInfo> book = writeBook("proofed", "");
    show(book.get());
    Ref<TReaderHost> host = TReaderHost::make();
    Ref<OBURL> own = book->url();
    Ref<OBURL> other = OBURL::fileURLWithPath(db.root.path() + "/books/other.epub");
    ASSERT_NE(own.get(), nullptr);
    // Another book's sync changes nothing here.
    postProofing(DXEpubProofingHelperSyncWillStartNotification, other.get(), DXProofingSyncTypeIncremental);
    postProofing(DXEpubProofingHelperSyncWillDeleteBookPersistentCacheNotification, other.get(), 2);
    EXPECT_EQ(reader->proofingVeil(), nullptr);
    // This book's: the veil lies over the pages, its card rounded and shadowed.
    postProofing(DXEpubProofingHelperSyncWillStartNotification, own.get(), DXProofingSyncTypeIncremental);
    UXView* veil = reader->proofingVeil();
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->superview(), reader->view());
    EXPECT_EQ(reader->view()->subviews().back().get(), veil);
    EXPECT_EQ(veil->frame(), reader->view()->bounds());
    ASSERT_NE(veil->viewWithTag(1), nullptr);
    EXPECT_EQ(veil->viewWithTag(1)->layer()->cornerRadius(), 10);
    // A second start keeps the one veil.
    postProofing(DXEpubProofingHelperSyncWillStartNotification, own.get(), DXProofingSyncTypeInitial);
    EXPECT_EQ(reader->proofingVeil(), veil);
    // The end of any sync lifts the veil (still held, so it shows once) and reloads the chapter.
    postProofing(DXEpubProofingHelperSyncDidStopNotification, nullptr, 0);
    EXPECT_EQ(veil->superview(), nullptr);
    EXPECT_EQ(reader->proofingVeil(), veil);
    postProofing(DXEpubProofingHelperSyncWillStartNotification, own.get(), DXProofingSyncTypeIncremental);
    EXPECT_EQ(veil->superview(), nullptr);
    waitForContent();
    EXPECT_NE(content(), nullptr);
    // Without a host a restore veils as any sync; with one, a restore and a reset of the stored book close,
    // asked once in a sync: a restore resets the stored book as well.
    EXPECT_EQ(host->closes, 0);
    reader->setAssetViewControllerDelegate(host.get());
    postProofing(DXEpubProofingHelperSyncWillStartNotification, own.get(), DXProofingSyncTypeRestore);
    EXPECT_EQ(host->closes, 1);
    postProofing(DXEpubProofingHelperSyncWillDeleteBookPersistentCacheNotification, own.get(), DXProofingSyncTypeRestore);
    EXPECT_EQ(host->closes, 1);
    postProofing(DXEpubProofingHelperSyncDidStopNotification, nullptr, 0);
    postProofing(DXEpubProofingHelperSyncWillDeleteBookPersistentCacheNotification, own.get(), 2);
    EXPECT_EQ(host->closes, 2);
    postProofing(DXEpubProofingHelperSyncWillStartNotification, other.get(), DXProofingSyncTypeRestore);
    EXPECT_EQ(host->closes, 2);
    reader->setAssetViewControllerDelegate(nullptr);
}

TEST_F(ShownReaderTest, TheStatusBarFadesOverTheNightThemeOnceTheReaderHasAppeared) {
    show(writeBook("night", "").get());
    Ref<TReaderHost> host = TReaderHost::make();
    reader->setAssetViewControllerDelegate(host.get());
    // The top right toolbar is labelled for automation; views keep no label.
    EXPECT_TRUE(obRespondsToSelector(reader->toolbars()[1].get(), obSel("vx_identifier")));
    struct Case {
        int64_t style;
        bool visible, adjust, fade;
    };
    const Case cases[] = {
        {3, true, true, true}, {3, true, false, false}, {3, false, true, false}, {0, true, true, false},
    };
    for (const Case& c : cases) {
        reader->setTheme(FLFlowingBookViewController::themeForStyle(c.style).get());
        host->fades.clear();
        reader->setOverlayWindowVisible_animated_adjustStatusBar(c.visible, false, c.adjust);
        ASSERT_EQ(host->fades.size(), 1u);
        EXPECT_EQ(host->fades[0], c.fade) << c.style << c.visible << c.adjust;
    }
    // Appearing in the night theme: not while about to appear, then faded once it has.
    reader->setTheme(FLFlowingBookViewController::themeForStyle(3).get());
    host->fades.clear();
    reader->viewWillAppear(false);
    reader->viewDidAppear(false);
    EXPECT_EQ(host->fades, (std::vector<bool>{false, true}));
    // With automatic night mode on the reader hears the light while it shows.
    const bool autoNight = VXTheme::isAutoNightModeEnabled();
    VXTheme::setAutoNightModeEnabled(true);
    reader->viewWillAppear(false);
    EXPECT_TRUE(reader->isObservingLightLevel());
    reader->viewWillDisappear(false);
    reader->viewDidDisappear(false);
    EXPECT_FALSE(reader->isObservingLightLevel());
    VXTheme::setAutoNightModeEnabled(autoNight);
    reader->setAssetViewControllerDelegate(nullptr);
}

TEST_F(ShownReaderTest, TheReadersTraitsCarryItsReadingModeForThePredicates) {
    show(writeBook("modes", "").get());
    Ref<VXConfigurationPredicate> paged = VXReadingModePagedPredicate();
    Ref<VXConfigurationPredicate> vertical = VXReadingModeVerticalScrollPredicate();
    Ref<VXConfigurationPredicate> horizontal = VXReadingModeHorizontalScrollPredicate();
    EXPECT_EQ(paged->debugIdentifier(), "Reading Mode Paged");
    EXPECT_EQ(vertical->debugIdentifier(), "Reading Mode Vertical Scroll");
    EXPECT_EQ(horizontal->debugIdentifier(), "Reading Mode Horizontal Scroll");
    Ref<UXTraitCollection> trait = fl_traitCollectionWithReadingMode(2);
    EXPECT_EQ(trait->valueForClientTrait(FLClientTraitReadingModeKey), OBValue(uint64_t(2)));
    // The reader, its content and the views below them answer by the reader's layout.
    struct Case {
        uint64_t layout;
        bool paged, vertical, horizontal;
    };
    const Case cases[] = {{1, true, false, false}, {2, false, true, false}, {3, false, false, true}};
    for (const Case& c : cases) {
        // A scroll layout runs the book's own way.
        reader->book()->setValue_forKey(OBValue(std::string(c.layout == 3 ? "horizontal" : "vertical")), "scrollAxis");
        reader->setLayout(c.layout);
        for (OBObject* context : {static_cast<OBObject*>(reader.get()), static_cast<OBObject*>(content()),
                                  static_cast<OBObject*>(reader->header())}) {
            EXPECT_EQ(paged->evaluateWithContext(context), c.paged) << c.layout;
            EXPECT_EQ(vertical->evaluateWithContext(context), c.vertical) << c.layout;
            EXPECT_EQ(horizontal->evaluateWithContext(context), c.horizontal) << c.layout;
        }
        // The other traits are the window's.
        EXPECT_EQ(reader->traitCollection()->horizontalSizeClass(), window->traitCollection()->horizontalSizeClass());
    }
    // The runtime finds the class operations by name.
    EXPECT_TRUE(obClassNamed("VXConfigurationPredicate")->metaclass()->instancesRespondToSelector(
        obSel("readingModeHorizontalScrollPredicate")));
    EXPECT_TRUE(obClassNamed("UXTraitCollection")->metaclass()->instancesRespondToSelector(
        obSel("fl_traitCollectionWithReadingMode:")));
    reader->setLayout(1);
}

TEST_F(ShownReaderTest, TheInitialPageSkipsDocumentsOutsideTheReadingOrder) {
    struct Case {
        std::vector<int> outside;  // documents (1-based) outside the reading order
        int64_t rotate, opener;    // -2: none
        int64_t initial;
    };
    const Case cases[] = {
        {{}, -2, 1, 1},         // the opener's place
        {{}, 2, 1, 2},          // a place kept across a size change wins
        {{}, -2, 7, 0},         // past the spine: the first document
        {{}, -2, -1, 0},        // not resolved yet: the first document
        {{2}, -2, 1, 2},        // outside the order: the next linear one
        {{3}, -2, 2, 1},        // none after it: the one before
        {{1, 2, 3}, -2, 1, 1},  // nothing linear: its own
    };
    int n = 0;
    for (const Case& c : cases) {
        Ref<DXBookInfo> book = writeBook("initial" + std::to_string(n++), "", c.outside);
        Ref<FLFlowingBookViewController> made = FLFlowingBookViewController::makeWithBook(book.get());
        if (c.rotate != -2) made->setRotateLocation(FLLocation::makeWithOrdinal(c.rotate).get());
        made->setLocation(FLLocation::makeWithOrdinal(c.opener).get());
        ASSERT_NE(made->initialLocation(), nullptr);
        EXPECT_EQ(made->initialLocation()->ordinal(), c.initial) << n;
    }
    // Shown: the reader opens there; while the contents show it does not turn.
    Ref<DXBookInfo> book = writeBook("initialShown", "", {1});
    show(book.get());
    EXPECT_EQ(content()->ordinal(), 1);
    reader->setSection(1);
    reader->setLocation(FLLocation::makeWithOrdinal(2).get());
    reader->turnToInitialPage(false);
    EXPECT_EQ(content()->ordinal(), -101) << "the directory shows instead";
    reader->setSection(0);
    // Back from the contents the reader's location is the place it returned to.
    reader->setLocation(FLLocation::makeWithOrdinal(2).get());
    reader->turnToInitialPage(false);
    waitForContent();
    EXPECT_EQ(content()->ordinal(), 2);
}

namespace {

// The custom views of a toolbar's items, left to right (spaces and the title left out).
std::vector<UXView*> itemViews(VXToolbar* bar) {
    std::vector<UXView*> views;
    for (const Ref<UXBarButtonItem>& item : bar->items())
        if (item->customView() && item->customView() != bar->titleView()) views.push_back(item->customView());
    return views;
}

}  // namespace

TEST_F(ShownReaderTest, TheToolbarsCarryTheItemsOfTheBookAndOfTheContents) {
    show(writeBook("bars", "").get());
    VXToolbar* topRight = reader->toolbars()[1].get();
    VXToolbar* bottomRight = reader->toolbars()[3].get();
    // The book with its chrome: back, contents; font, search, bookmark; the jump buttons below.
    reader->setControlsVisible(true);
    reader->updateToolbars(false);
    const std::vector<UXView*> shown = {
        reader->libraryBarButtonItem()->customView(), reader->tocBarButtonItem()->customView(),
        reader->fontBarButtonItem()->customView(),    reader->searchBarButtonItem()->customView(),
        reader->bookmarkBarButtonItem()->customView()};
    EXPECT_EQ(itemViews(topRight), shown);
    EXPECT_EQ(itemViews(bottomRight), (std::vector<UXView*>{reader->jumpBackBarButtonItem()->customView(),
                                                            reader->jumpAheadBarButtonItem()->customView()}));
    EXPECT_TRUE(itemViews(reader->toolbars()[0].get()).empty());
    // The book's title stands between them, shown with the chrome at regular width only.
    EXPECT_EQ(topRight->titleView(), reader->titleLabel());
    EXPECT_EQ(reader->titleLabel()->text(), "bars");
    EXPECT_EQ(reader->titleLabel()->alpha(), reader->shouldShowTitle() ? 1 : 0);
    // Items are made once; the outer ends of a row get no inner inset, the inner ones 5 points at compact width, 7 at regular.
    EXPECT_EQ(reader->searchBarButtonItem(), reader->searchBarButtonItem());
    auto* library = dynamic_cast<FLToolbarButton*>(reader->libraryBarButtonItem()->customView());
    auto* bookmark = dynamic_cast<FLToolbarButton*>(reader->bookmarkBarButtonItem()->customView());
    ASSERT_TRUE(library && bookmark);
    EXPECT_EQ(library->contentEdgeInsets().left, 0);
    EXPECT_EQ(library->contentEdgeInsets().right,
              reader->traitCollection()->horizontalSizeClass() == UXUserInterfaceSizeClassCompact ? 5 : 7);
    EXPECT_EQ(bookmark->contentEdgeInsets().right, 0);
    EXPECT_EQ(library->touchInsets().left, -15);
    EXPECT_TRUE(library->isExclusiveTouch());
    EXPECT_NE(library->imageForState(UXControlStateNormal), nullptr);
    EXPECT_EQ(reader->barButtonItemForButton(reader->searchButton()), reader->searchBarButtonItem());
    EXPECT_EQ(reader->barButtonItemForButton(reader->fontBarButtonItem()), reader->fontBarButtonItem());
    EXPECT_EQ(reader->barButtonItemForButton(library), nullptr);
    EXPECT_EQ(reader->positionForBar(topRight), 3);
    EXPECT_EQ(reader->positionForBar(bottomRight), 1);
    EXPECT_EQ(reader->positionForBar(reader.get()), 0);
    // The contents item follows whether the record knows how its contents are written.
    auto* contents = dynamic_cast<UXControl*>(reader->tocBarButtonItem()->customView());
    reader->book()->setTocIsVertical(OBValue());
    EXPECT_FALSE(contents->isEnabled());
    reader->book()->setTocIsVertical(OBValue(false));
    EXPECT_TRUE(contents->isEnabled());
    // Controls hidden in pages: only the page's ribbon, which takes no taps.
    reader->setControlsVisible(false);
    reader->updateToolbars(false);
    EXPECT_EQ(itemViews(topRight), (std::vector<UXView*>{reader->actionlessBookmarkBarButtonItem()->customView()}));
    EXPECT_FALSE(dynamic_cast<UXControl*>(reader->actionlessBookmarkBarButtonItem()->customView())->isEnabled());
    // The bottom bars reach up over half the scrubber's place, the page number lifted by a fifth of it.
    const GFFloat scrubber = reader->configuration()->scrubberFrame().size.height;
    EXPECT_EQ(bottomRight->frame().origin.y,
              reader->configuration()->bottomRightToolbarFrame().origin.y - std::round(scrubber / 2));
    EXPECT_EQ(bottomRight->textViewOffset(), -std::round(scrubber / 5));
    EXPECT_TRUE(itemViews(bottomRight).empty());
    // The contents: back and resume; the share item.
    reader->setSection(1);
    reader->updateToolbars(false);
    EXPECT_EQ(itemViews(topRight), (std::vector<UXView*>{reader->libraryBarButtonItem()->customView(),
                                                         reader->resumeBarButtonItem()->customView(),
                                                         reader->actionBarButtonItem()->customView()}));
    reader->setSection(0);
    reader->setControlsVisible(true);
    // Jump back goes to the place left, then jump ahead returns.
    reader->recordedJumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(2, 0).get(), false);
    waitForContent();
    ASSERT_EQ(content()->ordinal(), 2);
    reader->jumpBackSelected(nullptr);
    waitForOrdinal(0);
    reader->jumpAheadSelected(nullptr);
    waitForOrdinal(2);
    reader->jumpAheadSelected(nullptr);  // nothing ahead: stays
    EXPECT_EQ(content()->ordinal(), 2);
}

TEST_F(ShownReaderTest, TheHostsBuyAndMinifiedItemsJoinTheTopRow) {
    show(writeBook("store", "").get());
    Ref<TReaderHost> host = TReaderHost::make();
    reader->setAssetViewControllerDelegate(host.get());
    reader->setControlsVisible(true);
    reader->updateToolbars(false);
    const std::vector<Ref<UXBarButtonItem>>& items = reader->toolbars()[1]->items();
    auto has = [&](UXBarButtonItem* item) { return std::find(items.begin(), items.end(), Ref(item)) != items.end(); };
    EXPECT_TRUE(has(host->buy.get()));
    EXPECT_TRUE(has(host->minified.get()));
    reader->updateToolbars(false);
    EXPECT_EQ(host->buyAsks, 1) << "asked once and kept";
    reader->setAssetViewControllerDelegate(nullptr);
}

TEST_F(ShownReaderTest, TheFontButtonOpensTheAppearancePopoverOnceAndPinchClosesWithoutCurls) {
    show(writeBook("popover", "").get());
    reader->updateToolbars(false);
    reader->showFontPicker(reader->fontButton());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->appearanceContainerViewController() != nullptr; }));
    UXViewController* container = reader->appearanceContainerViewController();
    auto* navigation = dynamic_cast<UXNavigationController*>(container->childViewControllers().front().get());
    ASSERT_NE(navigation, nullptr);
    auto* appearance = dynamic_cast<FLAppearanceViewController*>(navigation->topViewController());
    ASSERT_NE(appearance, nullptr);
    EXPECT_EQ(appearance->appearanceStyle(), reader->appearanceStyle());
    EXPECT_EQ(container->preferredContentSize(), appearance->preferredContentSize());
    reader->showFontPicker(reader->fontButton());
    OBTestPump::runFor(0.05);
    EXPECT_EQ(reader->appearanceContainerViewController(), container);
    // The presenting flow's pinch: supported, no dampening, and it may begin while no page curls.
    EXPECT_TRUE(reader->supportsPinchToClose());
    EXPECT_EQ(reader->pinchToCloseScaleDampening(), 1);
    EXPECT_EQ(reader->pinchToCloseMinimumScale(), 0);
    EXPECT_TRUE(reader->pinchToCloseGestureRecognizerShouldBegin(nullptr));
    EXPECT_FALSE(reader->pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(nullptr, nullptr));
    EXPECT_TRUE(obConformsToProtocol(reader.get(), "VXPinchToCloseDelegate"));
}

// On a phone the display settings stand inside the popover and the popover inside the window: the rows'
// controls at their right end (the scroll switch) were laid out a screen wide and ran past both.
TEST_F(ShownReaderTest, TheAppearancePopoversRowsStayInsideThePopoverAndTheWindow) {
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
    const GFSize screen = UXScreen::mainScreen()->bounds().size;
    show(writeBook("popover-fit", "").get(), screen);
    reader->setControlsVisible(true);
    reader->updateToolbars(false);
    reader->showFontPicker(reader->fontButton());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->appearanceContainerViewController() != nullptr; }));
    UXViewController* container = reader->appearanceContainerViewController();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return container->view()->window() != nullptr; }));
    window->layoutIfNeeded();
    auto inside = [](GFRect inner, GFRect outer) {
        return inner.origin.x >= outer.origin.x - 0.5 && inner.origin.y >= outer.origin.y - 0.5 &&
               GFRectGetMaxX(inner) <= GFRectGetMaxX(outer) + 0.5 && GFRectGetMaxY(inner) <= GFRectGetMaxY(outer) + 0.5;
    };
    auto describe = [](GFRect r) {
        return std::to_string(r.origin.x) + "," + std::to_string(r.origin.y) + " " + std::to_string(r.size.width) + "x" +
               std::to_string(r.size.height);
    };
    const GFRect popover = container->view()->convertRect_toView(container->view()->bounds(), nullptr);
    EXPECT_TRUE(inside(popover, window->bounds())) << "the popover at " << describe(popover);
    auto* navigation = dynamic_cast<UXNavigationController*>(container->childViewControllers().front().get());
    ASSERT_NE(navigation, nullptr);
    auto* appearance = dynamic_cast<FLAppearanceViewController*>(navigation->topViewController());
    ASSERT_NE(appearance, nullptr);
    UXTableView* table = appearance->tableView();
    const GFRect rows = table->convertRect_toView(table->bounds(), nullptr);
    EXPECT_TRUE(inside(rows, popover)) << "the rows at " << describe(rows) << " in a popover at " << describe(popover);
    UXSwitch* scroll = appearance->scrollSwitch();
    ASSERT_NE(scroll->window(), nullptr);
    const GFRect knob = scroll->convertRect_toView(scroll->bounds(), nullptr);
    EXPECT_TRUE(inside(knob, popover)) << "the scroll switch at " << describe(knob) << " in a popover at " << describe(popover);
}

// A theme chosen in the display settings reaches the popover around them too: its fill and arrow kept the
// colour of the theme it opened in.
TEST_F(ShownReaderTest, TheAppearancePopoverTakesEachThemeChosenInIt) {
    show(writeBook("popover-theme", "").get());
    // In the app the reader is a child of the book's presenter, which presents the popover for it.
    Ref<UXViewController> presenter = UXViewController::make();
    window->setRootViewController(presenter.get());
    presenter->addChildViewController(reader.get());
    reader->view()->setFrame(presenter->view()->bounds());
    presenter->view()->addSubview(reader->view());
    reader->didMoveToParentViewController(presenter.get());
    window->layoutIfNeeded();
    reader->setControlsVisible(true);
    reader->updateToolbars(false);
    reader->showFontPicker(reader->fontButton());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->appearanceContainerViewController() != nullptr; }));
    UXViewController* container = reader->appearanceContainerViewController();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return container->popoverPresentationController() != nullptr; }));
    for (int64_t style : {FLFlowingBookViewController::StyleNight, FLFlowingBookViewController::StyleWhite,
                          FLFlowingBookViewController::StyleNight}) {
        SCOPED_TRACE(style);
        reader->appearanceViewController_didChangeTheme(nullptr, style);
        OBTestPump::runFor(2);  // past the cross-fade
        ASSERT_EQ(reader->theme(), FLFlowingBookViewController::themeForStyle(style).get());
        // The theme's table colour, or the popover's own fill where the theme names none.
        const Ref<UXColor> wanted = reader->theme()->tableViewBackgroundColor();
        const Ref<UXColor> fill = container->popoverPresentationController()->backgroundColor();
        EXPECT_TRUE(wanted ? fill && fill->isEqual(wanted.get()) : !fill) << "the popover's fill";
    }
}

// The font chooser pushed in the display settings stands in the reader's theme and follows a change: it stayed
// white in Night.
TEST_F(ShownReaderTest, TheFontChooserInTheAppearancePopoverTakesTheReadersTheme) {
    defaults->setInteger(FLFlowingBookViewController::StyleNight, FLDefaultAppearanceStyleKey);
    show(writeBook("popover-fonts", "").get());
    reader->setControlsVisible(true);
    reader->updateToolbars(false);
    reader->showFontPicker(reader->fontButton());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->appearanceContainerViewController() != nullptr; }));
    auto* navigation = dynamic_cast<UXNavigationController*>(reader->appearanceContainerViewController()->childViewControllers().front().get());
    ASSERT_NE(navigation, nullptr);
    auto* appearance = dynamic_cast<FLAppearanceViewController*>(navigation->topViewController());
    ASSERT_NE(appearance, nullptr);
    auto* chooser = dynamic_cast<VXViewController*>(appearance->fontViewController());
    ASSERT_NE(chooser, nullptr) << "no font chooser in the reader";
    appearance->showFontChooser();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return navigation->topViewController() == chooser; }));
    EXPECT_EQ(chooser->theme(), reader->theme());
    reader->appearanceViewController_didChangeTheme(nullptr, FLFlowingBookViewController::StyleWhite);
    OBTestPump::runFor(2);  // past the cross-fade
    EXPECT_EQ(chooser->theme(), FLFlowingBookViewController::themeForStyle(FLFlowingBookViewController::StyleWhite).get());
}

TEST_F(ShownReaderTest, TheDirectorySwitcherIsMadeOnceWithTheContentsBookmarksAndNotes) {
    epubreadertest::BookShape shape;
    shape.pageList = "<li><a href=\"ch1.xhtml#p3\">iii</a></li>";
    Ref<DXBookInfo> book = writeBook("directory", shape);
    show(book.get());
    for (bool vertical : {false, true}) {
        book->setTocIsVertical(OBValue(vertical));
        Ref<FLFlowingBookViewController> made = FLFlowingBookViewController::makeWithBook(book.get());
        made->loadViewIfNeeded();
        auto* switcher = dynamic_cast<FLSwitcherContent*>(made->directorySwitcher());
        ASSERT_NE(switcher, nullptr);
        EXPECT_EQ(made->directorySwitcher(), switcher);
        EXPECT_EQ(switcher->ordinal(), -101);
        EXPECT_EQ(switcher->assetSharingConnectionClient(), made.get());
        auto* configuration = dynamic_cast<FLSwitcherContentConfiguration*>(made->directorySwitcherConfiguration());
        ASSERT_NE(configuration, nullptr);
        EXPECT_EQ(configuration->context(), made.get());
        EXPECT_EQ(switcher->contentConfiguration(), configuration);
        EXPECT_EQ(switcher->contentInsets().top, made->configuration()->contentInsets().top);
        ASSERT_EQ(switcher->pages().size(), 3u);
        std::vector<int64_t> types;
        for (const Ref<UXViewController>& controller : switcher->pages()) {
            auto* page = dynamic_cast<FLTOCViewController*>(controller.get());
            ASSERT_NE(page, nullptr);
            types.push_back(page->tocContentType());
            EXPECT_EQ(page->directoryDelegate(), made.get());
            EXPECT_EQ(page->book(), book.get());
        }
        EXPECT_EQ(types, (std::vector<int64_t>{0, 1, 2}));
        EXPECT_EQ(dynamic_cast<FLTOCViewController*>(switcher->pages()[0].get())->isVertical(), vertical);
        EXPECT_EQ(dynamic_cast<FLTOCWebViewController*>(switcher->pages()[0].get()) != nullptr, vertical) << "vertical contents are a page";
        EXPECT_EQ(made->contentViewControllerForOrdinal(-101).get(), switcher);
        // A new theme reaches every page.
        Ref<VXTheme> gray = FLFlowingBookViewController::themeForStyle(2);
        made->setTheme(gray.get());
        EXPECT_EQ(dynamic_cast<VXViewController*>(switcher->pages()[1].get())->theme(), made->theme());
        // A link to the book's contents page previews the contents as the directory shows them.
        book->setValue_forKey(OBValue("ch1.xhtml"), "tocPageHref");
        Ref<OBURL> toc = book->urlForHref(book->tocPageHref().string());
        Ref<UXViewController> preview = made->contentViewController_previewViewControllerForURL(nullptr, toc.get());
        auto* contents = dynamic_cast<FLTOCViewController*>(preview.get());
        ASSERT_NE(contents, nullptr) << "a contents link previews the contents";
        EXPECT_EQ(dynamic_cast<FLTOCWebViewController*>(contents) != nullptr, vertical);
        EXPECT_EQ(contents->directoryDelegate(), made.get());
        EXPECT_EQ(contents->book(), book.get());
        EXPECT_EQ(contents->theme(), made->theme());
        contents->reloadEntries();
        EXPECT_EQ(contents->entries().size(), book->navigationInfos().size());
        EXPECT_FALSE(contents->entries().empty());
    }
}

// A movie of the page going full screen takes down what the reader presents; the reader knows until it ends.
TEST_F(ShownReaderTest, AMovieGoingFullScreenDismissesWhatTheReaderPresents) {
    show(writeBook("movie", "").get());
    auto* chapter = dynamic_cast<FLHTMLContentViewController*>(content());
    ASSERT_NE(chapter, nullptr);
    Ref<UXViewController> menu = UXViewController::make();
    reader->presentViewController_animated_completion(menu.get(), false, nullptr);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->presentedViewController() == menu.get(); }));
    chapter->webViewDidEnterFullscreen(nullptr);
    EXPECT_TRUE(reader->movieIsFullscreen());
    EXPECT_TRUE(OBTestPump::runUntil([&] { return reader->presentedViewController() == nullptr; }));
    chapter->webViewDidExitFullscreen(nullptr);
    EXPECT_FALSE(reader->movieIsFullscreen());
}

TEST_F(ShownReaderTest, TheChapterPassesMemoryWarningsAndRotationsToItsWebView) {
    show(writeBook("chores", "").get());
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content());
    ASSERT_NE(chapter, nullptr);
    WebDocumentView* document = chapter->webView()->browserView()->mainFrame()->frameView()->documentView();
    ASSERT_NE(document, nullptr);
    // What the page drew: its store, or its tiles' where the chapter is longer than one store holds sharp.
    auto drawn = [&] {
        document->layer()->displayIfNeeded();
        size_t stores = document->layer()->contents() ? 1 : 0;
        for (UXLayer* tile : document->tiles()) stores += tile->contents() ? 1 : 0;
        return stores;
    };
    auto displayed = [&] {
        document->layer()->displayIfNeeded();
        for (UXLayer* tile : document->tiles()) tile->displayIfNeeded();
        return drawn();
    };
    ASSERT_GT(displayed(), 0u);
    chapter->didReceiveMemoryWarning();
    EXPECT_GT(drawn(), 0u) << "on screen the page keeps its store";
    // A rotation retakes the document's size once it has completed.
    const GFSize full = document->frame().size;
    document->setFrame(GFRectMake(0, 0, 10, 10));
    Ref<UXTransitionCoordinator> coordinator = UXTransitionCoordinator::makeForSizeChange(window.get(), 0);
    chapter->viewWillTransitionToSize_withTransitionCoordinator(GFSize{768, 1024}, coordinator.get());
    EXPECT_EQ(document->frame().size.width, 10);
    coordinator->runAlongsideAnimations();
    coordinator->runCompletions();
    EXPECT_EQ(document->frame().size, full);
    // Off screen a memory warning lets the store go.
    displayed();
    chapter->webView()->removeFromSuperview();
    chapter->didReceiveMemoryWarning();
    EXPECT_EQ(document->layer()->contents(), nullptr);
    for (UXLayer* tile : document->tiles()) EXPECT_EQ(tile->contents(), nullptr) << "a tile keeps its store";
}

TEST_F(ShownReaderTest, ContentControllersAreMadeOncePerOrdinalInReadingOrder) {
    // The second document is outside the reading order.
    show(writeBook("order", "", {2}).get());
    EXPECT_EQ(reader->_ordinalCount(), 3);
    Ref<FLContentViewController> first = reader->contentViewControllerForOrdinal(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reader->contentViewControllerForOrdinal(0), first);
    EXPECT_EQ(reader->_existingContentForOrdinal(0), first.get());
    // Dressed for the reader.
    EXPECT_EQ(first->theme(), reader->theme());
    EXPECT_EQ(first->configuration(), static_cast<OBObject*>(reader->configuration()));
    EXPECT_EQ(first->contentInsets(), reader->configuration()->contentInsets());
    // A document outside the reading order is new every time and never cached.
    Ref<FLContentViewController> outside = reader->contentViewControllerForOrdinal(1);
    ASSERT_NE(outside, nullptr);
    EXPECT_NE(reader->contentViewControllerForOrdinal(1), outside);
    EXPECT_EQ(reader->_existingContentForOrdinal(1), nullptr);
    // Reading order skips it; nothing comes before the first or after the last of a full book.
    EXPECT_EQ(reader->contentBeforeContent(first.get()), nullptr);
    Ref<FLContentViewController> last = reader->contentAfterContent(first.get());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->ordinal(), 2);
    EXPECT_EQ(last->pageOffset(), 0);
    EXPECT_EQ(reader->contentAfterContent(last.get()), nullptr);
    EXPECT_EQ(reader->contentBeforeContent(last.get()), first);
    EXPECT_EQ(reader->contentAfterContent(outside.get()), nullptr);
    // Past the documents, other negatives and a preview of a missing end page: none.
    EXPECT_EQ(reader->contentViewControllerForOrdinal(3), nullptr);
    EXPECT_EQ(reader->contentViewControllerForOrdinal(-5), nullptr);
    EXPECT_EQ(reader->contentViewControllerForOrdinal_isPreview(reader->upsellOrdinal(), true), nullptr);
    // A location finds its document by path, else by its own ordinal.
    EXPECT_EQ(reader->contentViewControllerForLocation_isPreview(FLAnchorPathLocation::makeWithPath("OEBPS/ch3.xhtml#p1").get(), false),
              last);
    EXPECT_EQ(reader->contentViewControllerForLocation_isPreview(FLLocation::makeWithOrdinal(0).get(), false), first);
    // A preview in pages replaces the cached controller of its ordinal.
    Ref<FLContentViewController> preview = reader->contentViewControllerForOrdinal_isPreview(0, true);
    EXPECT_NE(preview, first);
    EXPECT_EQ(reader->_existingContentForOrdinal(0), preview.get());
    EXPECT_EQ(preview->configuration(), static_cast<OBObject*>(reader->configurationForPreview()));
    // The cover is new each time.
    EXPECT_NE(reader->coverContentViewController(), reader->coverContentViewController());
}

TEST_F(ShownReaderTest, ASampleEndsWithItsStorePage) {
    epubreadertest::BookShape shape;
    shape.sample = true;
    show(writeBook("sample", shape).get());
    ASSERT_TRUE(reader->wantsUpsellPage());
    EXPECT_EQ(reader->_ordinalCount(), 4);
    Ref<FLContentViewController> last = reader->contentViewControllerForOrdinal(2);
    Ref<FLContentViewController> store = reader->contentAfterContent(last.get());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store.get(), reader->upsellContentViewController());
    EXPECT_EQ(reader->contentAfterContent(store.get()), nullptr);
    EXPECT_EQ(reader->contentBeforeContent(store.get()), last);
    // Chapter turns go through the reading order to the store page.
    reader->jumpToLocation_animated(FLLocation::makeWithOrdinal(2).get(), false);
    waitForContent();
    reader->nextChapterKeyCommand(nullptr);
    EXPECT_EQ(content(), store.get());
}

namespace {

// A pagination controller that knows the whole book: its documents start every 10 pages.
class TPagination : public OBObject {
public:
    int64_t total = 40;
    int repaginations = 0;
    Ref<OBObject> style, geometry;
    Ref<FLNavigationHistory> history;
    int64_t pageTotal() { return total; }
    // Typed as the pagination controller takes them.
    void setNavigationHistory(FLNavigationHistory* h) { history = Ref(h); }
    void repaginate(ContentStyle* s, FLFlowingBookPlistConfiguration* g) {
        ++repaginations;
        style = Ref<OBObject>(s);
        geometry = Ref<OBObject>(g);
    }
    int64_t pageNumberForLocation(FLLocation* location) {
        auto* page = dynamic_cast<FLPageLocation*>(location);
        return location ? location->ordinal() * 10 + 1 + (page ? page->pageOffset() : 0) : int64_t(OBNotFound);
    }
    int64_t pageNumberForDocumentOrdinal(int64_t ordinal) { return ordinal * 10 + 1; }
    int64_t pagesInDocumentOrdinal(int64_t) { return 10; }
    static Ref<TPagination> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TPagination, OBObject>("TFlowingPagination")
                .exposed("pageTotal", &TPagination::pageTotal)
                .exposed("setNavigationHistory:", &TPagination::setNavigationHistory)
                .exposed("repaginateWithStyle:geometry:", &TPagination::repaginate)
                .exposed("pageNumberForLocation:", &TPagination::pageNumberForLocation)
                .exposed("pageNumberForDocumentOrdinal:", &TPagination::pageNumberForDocumentOrdinal)
                .exposed("pagesInDocumentOrdinal:", &TPagination::pagesInDocumentOrdinal);
            return true;
        }();
        (void)once;
        return adopt(new TPagination());
    }
};

}  // namespace

TEST_F(ShownReaderTest, PageNumbersComeFromThePaginationOnceItAnswers) {
    // Without a pagination controller the chapter counts its own pages.
    show(writeBook("numbers", "").get());
    const int64_t pages = content()->totalPages();
    EXPECT_EQ(reader->pageCountLabel()->text(), "1 of " + std::to_string(pages));
    reader->nextPageKeyCommand(nullptr);
    EXPECT_EQ(reader->pageCountLabel()->text(), "2 of " + std::to_string(pages));
    window->setRootViewController(nullptr);

    Ref<TPagination> pagination = TPagination::make();
    FLFlowingBookViewController::initialize();  // it registers the reader's own factory first
    FLBookViewController::setPaginationControllerFactory([pagination](DXBookInfo*) { return Ref<OBObject>(pagination); });
    show(writeBook("numbered", "").get());
    reader->jumpToLocation_animated(FLLocation::makeWithOrdinal(1).get(), false);
    waitForContent();
    EXPECT_EQ(reader->pageCountLabel()->text(), "11 of 40");
    EXPECT_EQ(reader->pageCount(), 40);
    // Asked to paginate on appearing, with the reader's style, geometry and history.
    EXPECT_GE(pagination->repaginations, 1);
    EXPECT_EQ(pagination->style.get(), static_cast<OBObject*>(reader->style()));
    EXPECT_EQ(pagination->geometry.get(), static_cast<OBObject*>(reader->configuration()));
    EXPECT_EQ(pagination->history.get(), reader->navigationHistory());
    // A new geometry repaginates the book, and the chapter counts its pages again.
    const int before = pagination->repaginations;
    reader->prepareViewSizeTransition_withTransitionCoordinator(GFSize{768, 1024}, nullptr);
    EXPECT_EQ(pagination->repaginations, before + 1);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return content()->totalPages() > 0; }));
    reader->jumpToLocation_animated(FLLocation::makeWithOrdinal(1).get(), false);
    waitForContent();
    pagination->total = 41;
    OBNotificationCenter::defaultCenter()->postNotificationName_object("FLPaginationDataLoadedNotification", pagination.get());
    EXPECT_EQ(reader->pageCountLabel()->text(), "11 of 41");
    window->setRootViewController(nullptr);
    reader = nullptr;
    FLBookViewController::setPaginationControllerFactory(&FLFlowingBookViewController::newPaginationControllerByName);
}

TEST_F(ShownReaderTest, ThemesChosenInTheAppearancePopoverFadeInAndWaitForTheFadeBeforeTheNext) {
    const int64_t storedStyle = defaults->integerForKey(FLDefaultAppearanceStyleKey);
    const bool autoNight = VXTheme::isAutoNightModeEnabled();
    defaults->setInteger(FLFlowingBookViewController::StyleWhite, FLDefaultAppearanceStyleKey);
    show(writeBook("appearance", "").get());
    reader->appearanceViewController_willChangeTheme(nullptr, 1);
    EXPECT_EQ(reader->pendingAppearanceStyle(), 1);
    reader->appearanceViewController_didChangeTheme(nullptr, 1);
    EXPECT_EQ(reader->theme(), FLFlowingBookViewController::themeForStyle(1).get());
    EXPECT_EQ(reader->appearanceStyle(), 1);
    EXPECT_EQ(reader->pendingAppearanceStyle(), FLFlowingBookViewController::StyleNone);
    ASSERT_NE(reader->themeChangeTransitionView(), nullptr) << "the old theme's snapshot lies over the new one";
    EXPECT_EQ(reader->themeChangeTransitionView()->superview(), reader->view());

    // While it fades a new choice waits; choosing the stored style again cancels the wait.
    reader->appearanceViewController_didChangeTheme(nullptr, 2);
    EXPECT_EQ(reader->queuedAppearanceStyle(), std::optional<int64_t>(2));
    reader->appearanceViewController_didChangeTheme(nullptr, 1);
    EXPECT_FALSE(reader->queuedAppearanceStyle());
    reader->appearanceViewController_didChangeTheme(nullptr, FLFlowingBookViewController::StyleNight);
    EXPECT_EQ(reader->theme(), FLFlowingBookViewController::themeForStyle(1).get());
    OBTestPump::runFor(1.5);
    EXPECT_EQ(reader->theme(), FLFlowingBookViewController::themeForStyle(FLFlowingBookViewController::StyleNight).get());
    EXPECT_EQ(reader->styleBeforeAutoNight(), 1) << "night is never the style automatic night mode returns to";
    OBTestPump::runFor(1.5);
    EXPECT_EQ(reader->themeChangeTransitionView(), nullptr);

    // Automatic night mode switched off returns to the style before night.
    VXTheme::setAutoNightModeEnabled(false);
    reader->appearanceViewController_didChangeAutoNightMode(nullptr, true);
    EXPECT_TRUE(reader->autoNightModeForAppearanceViewController(nullptr));
    EXPECT_TRUE(reader->isObservingLightLevel());
    reader->appearanceViewController_didChangeAutoNightMode(nullptr, false);
    EXPECT_FALSE(reader->isObservingLightLevel());
    EXPECT_EQ(reader->appearanceStyle(), 1);
    EXPECT_EQ(reader->theme(), FLFlowingBookViewController::themeForStyle(1).get());
    EXPECT_EQ(reader->languageCodeForAppearanceViewController(nullptr), "en");
    OBTestPump::runFor(1.5);
    VXTheme::setAutoNightModeEnabled(autoNight);
    defaults->setInteger(storedStyle, FLDefaultAppearanceStyleKey);
}

TEST_F(ShownReaderTest, AChineseBooksLanguageCodeWaitsForTheFirstPagesScriptsAndKeepsThem) {
    epubreadertest::BookShape shape;
    shape.language = "ZH";
    show(writeBook("appearance-zh", shape).get());
    auto* chapter = dynamic_cast<FLHTMLContentViewController*>(reader->primaryContentController());
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(reader->languageCodeForAppearanceViewController(nullptr), "zh_PENDING");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !chapter->document()->orthography().isNull(); }));
    EXPECT_FALSE(reader->book()->orthography().isNull()) << "the book takes the first page's scripts";
    // Known now: the text is Latin, so the answer is its language or the book's own.
    const std::string code = reader->languageCodeForAppearanceViewController(nullptr);
    EXPECT_NE(code, "zh_PENDING");
    EXPECT_FALSE(code.empty());

    // Merging adds only what is new: a second script, then nothing.
    FLHTMLContentViewController::Orthography hant{"Hant", {{"Hant", {"zh"}}}};
    FLFlowingBookViewController::mergeOrthography(reader->book(), chapter->document().get(), hant);
    EXPECT_EQ(reader->languageCodeForAppearanceViewController(nullptr), "zh_HANT");
    FLHTMLContentViewController::Orthography hans{"Hans", {{"Hans", {"zh"}}}};
    FLFlowingBookViewController::mergeOrthography(reader->book(), chapter->document().get(), hans);
    EXPECT_EQ(reader->languageCodeForAppearanceViewController(nullptr), "zh_BOTH");
}
