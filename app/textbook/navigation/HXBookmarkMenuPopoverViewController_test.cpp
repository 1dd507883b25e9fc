/*
 * Drives the real menu in a headless window against a test book, with TOwner playing both of the
 * menu's delegates. Edits go from the menu to TOwner, on to the book's annotation controller and
 * its store, and come back to the table through the results controller, so list changes are
 * awaited with the test pump while counters and stored pages are read directly. The fixture gives
 * each test its own book, owner, menu and window. It also keeps the order the menu needs:
 * delegates before display, teardown before release.
 */
#include "app/textbook/navigation/HXBookmarkMenuPopoverViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/BETableViewCellPageNumberLabel.h"
#include "app/textbook/annotations/DXAnnotation+HXAdditions.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXBookmarkTesting.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/documentview/HXAspectFitImageView.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/HXPageSpotHistory.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/navigation/HXBookmarkMenuTableViewCell.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using hxbookmarktest::Book;

namespace {

void registerOwner();

// The four bytes are one RGBA pixel and fill the single row, hence the row length of 4.
OBData pngOfOnePixel() {
    const uint8_t pixel[4] = {200, 10, 10, 255};
    return GFImage::makeWithPixels(1, 1, GFBitmapFormat::RGBA, pixel, 4)->pngData();
}

// The book view's part: the current page and its bookmark state over the annotation controller, the page texts,
// and the popover's closing. Page 0's thumbnail is a real picture; every other page's is bytes that do not decode.
class TOwner : public OBObject, public HXBookmarkMenuPopoverUserModelDelegate, public HXBookmarkMenuPopoverViewDelegate {
public:
    explicit TOwner(Book& b) : book(b) {}
    // Held by reference, so the book has to outlive the owner; the fixture's member order sees to
    // that.
    Book& book;
    // Page indices start at 0, so this page is shown to the reader as "2".
    uint64_t page = 1;
    // Tests set these fields directly and nothing is announced, so the table must be reloaded or
    // synced before a change shows.
    bool applicable = true, portraitOnly = false, epub = false;
    int denied = 0, dismissals = 0;
    std::vector<uint64_t> jumps;
    // One object for every request, so a test can tell by identity that the menu passed on exactly
    // what the owner gave.
    Ref<UXViewController> preview = UXViewController::make();

    // Toggles by asking the annotation controller for the present state, not by remembering it, so
    // bookmarks made straight through the book are taken into account. The page info is null
    // because the absolute index names the page.
    void addRemoveBookmarkCurrentPage() override {
        if (isPageBookmarked(page)) book.controller->unbookmarkPageInfo_absolutePageIndex(nullptr, page);
        else book.bookmark(page);
    }
    void removeBookmark(OBObject* bookmark) override { book.controller->removeBookmark(bookmark); }
    void denyBookmarkEdit() override { ++denied; }
    bool isPageBookmarked(uint64_t p) override { return book.controller->isAbsolutePhysicalPageBookmarked(p); }
    bool isPageInfoBookmarked(OBObject* info) override { return book.controller->isPageInfoBookmarked(info); }
    uint64_t currentAbsolutePageIndexForBookmarks() override { return page; }
    // Each content node has three pages: page 7 is in node 7 / 3 = 2, at relative index 7 % 3 = 1.
    Ref<OBObject> currentPageInfoForBookmarks() override {
        return book.node(size_t(page / 3))->pageInfoAtRelativeIndex(page % 3, book.paginated().get());
    }
    bool isBookmarkApplicable() override { return applicable; }
    bool isBookPortraitOnly() override { return portraitOnly; }
    bool isBookEpub() override { return epub; }
    Ref<OBObject> bookmarkFetchedResultsController() override { return book.controller->allBookmarksFetchedResultsController(); }
    // Finds the content node by comparing the record's node ID with the book's four nodes. A
    // record that is not a DXAnnotation, or whose node is not among them, gives null.
    Ref<OBObject> cachedAnnotationForFetchedObject(OBObject* record) override {
        auto* a = dynamic_cast<DXAnnotation*>(record);
        if (!a) return nullptr;
        const std::string id = hx_annotationContentNodeID(a).value_or("");
        for (size_t i = 0; i < 4; ++i)
            if (book.node(i)->nodeGUID() == id) return HXCachedAnnotation::makeWithAnnotation_contentNode(a, book.node(i));
        return nullptr;
    }
    Ref<UXViewController> previewViewControllerForBookmarkMenuPopover_annotation(OBObject*, OBObject*) override { return preview; }
    bool isAnnotationWriteEnabled() override { return book.controller->annotationsWriteEnabled(); }
    // Records only jumps that go into the history and are not minor. A jump made with other flags
    // leaves the list unchanged, so the tests on jumps check the flags as well as the page.
    bool jumpToPageLocation_touchHistory_minor(HXPageLocation* location, bool touchHistory, bool minor) override {
        if (touchHistory && !minor) jumps.push_back(location->pageIndex());
        return true;
    }
    // Runs the completion before returning, so whatever the menu does after closing is already
    // done when a tap returns. Nothing is really taken off the screen: the menu goes on listening
    // and can be dismissed again.
    void dismissBookmarkMenu_completion(bool, std::function<void()> completion) override {
        ++dismissals;
        if (completion) completion();
    }

    // The formatter, asked by name.
    std::string pageNumber(OBObject* l) { return std::to_string(pageOf(l) + 1); }
    // Integer division groups the pages by three: pages 0 to 2 are "Lesson 1", page 7 is 7 / 3 + 1
    // = "Lesson 3".
    std::string sectionTitle(OBObject* l) { return "Lesson " + std::to_string(pageOf(l) / 3 + 1); }
    // Only the first chapter's lessons are numbered.
    OBValue sectionNumber(OBObject* l) { return pageOf(l) < 6 ? OBValue("1." + std::to_string(pageOf(l) / 3 + 1)) : OBValue(); }
    Ref<GFImage> thumbnail(uint64_t p) { return GFImage::makeWithData(p == 0 ? pngOfOnePixel() : OBData("\x89PNG broken", 11)); }
    // Says yes even for pages whose bytes do not decode, so the menu has to cope with a thumbnail
    // that is promised but cannot be drawn.
    bool hasThumbnail(uint64_t) { return true; }
    // Anything that is not a page location counts as page 0, so a wrong argument shows up as page
    // number "1" and not as a crash.
    static uint64_t pageOf(OBObject* l) {
        auto* location = dynamic_cast<HXPageLocation*>(l);
        return location ? location->pageIndex() : 0;
    }
};

// The function-local static makes the registration happen once per process, however many fixtures
// ask for it. The selector strings must match the names the menu asks for, since these calls do
// not go through the delegate protocols.
void registerOwner() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TOwner, OBObject>("THXBookmarkMenuOwner")
            .exposed("pageNumberStringForLocation:", &TOwner::pageNumber)
            .exposed("sectionTitleStringForLocation:", &TOwner::sectionTitle)
            .exposed("sectionNumberStringForLocation:", &TOwner::sectionNumber)
            .exposed("thumbnailImageForAbsolutePageIndex:", &TOwner::thumbnail)
            .exposed("hasThumbnailImageForAbsolutePageIndex:", &TOwner::hasThumbnail);
        return true;
    }();
    (void)once;
}

class HXBookmarkMenuPopoverViewControllerTest : public UXToolkitTest {
protected:
    // The menu is torn down before its last reference goes, because its destructor reports one
    // that was not. Tests that end the menu themselves skip that step, and those that never call
    // show() have neither menu nor window. The window lets go of its root before the fixture drops
    // the menu.
    void TearDown() override {
        if (menu && !menu->tornDown()) menu->teardown();
        if (window) window->setRootViewController(nullptr);
        menu = nullptr;
        UXToolkitTest::TearDown();
    }
    // The menu in a navigation controller in a headless window, as the book view presents it.
    void show() {
        // Both delegates are set before the menu enters the window, since the owner supplies the
        // results controller and the page state that its rows are built from.
        menu = HXBookmarkMenuPopoverViewController::make();
        menu->setDelegate(owner.get());
        menu->setViewDelegate(owner.get());
        window = makeVisibleWindow({768, 1024});
        window->setRootViewController(UXNavigationController::makeWithRootViewController(menu.get()).get());
        window->layoutIfNeeded();
    }
    UXTableView* table() { return menu->tableView(); }
    // Lays the window out first so that cells changed by a recent update exist. The result is null
    // when the table has no cell for the row or the cell is of another class.
    HXBookmarkMenuTableViewCell* cell(int64_t row, int64_t section) {
        window->layoutIfNeeded();
        return dynamic_cast<HXBookmarkMenuTableViewCell*>(table()->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, section).get()));
    }
    std::string title(int64_t row, int64_t section) {
        HXBookmarkMenuTableViewCell* c = cell(row, section);
        return c ? c->bookmarkTitleLabel()->text() : "<no cell>";
    }
    // The row's centre in window coordinates, which the touch driver works in; a null target view
    // means the window.
    GFPoint centre(int64_t row, int64_t section) {
        const GFRect r = table()->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(row, section).get());
        return table()->convertPoint_toView({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}, nullptr);
    }
    // Pumps until section 1 has n rows, since a save reaches the table later than the call that
    // made it. With n = 1 this holds for the placeholder as well as for one bookmark.
    bool rowsAre(int64_t n) {
        return OBTestPump::runUntil([&] { return table()->numberOfRowsInSection(1) == n; });
    }

    // Declared before the owner and so destroyed after it, because the owner keeps a reference to
    // the book.
    Book book;
    // The comma expression registers the class before the first instance is made.
    Ref<TOwner> owner = (registerOwner(), adopt(new TOwner(book)));
    Ref<HXBookmarkMenuPopoverViewController> menu;
    Ref<UXWindow> window;
};

}  // namespace

TEST(HXBookmarkMenuPopoverViewController, TheHeightIsARowPerBookmarkAndTheAddRowCappedByTheOrientation) {
    struct Case {
        uint64_t bookmarks;
        bool portrait;
        GFFloat height;
    };
    // With 0 to 2 bookmarks the floor of three rows applies, 3 x 58 = 174. Three bookmarks need 4
    // x 58 = 232. In landscape 8 need 522 and are cut to 504. In portrait 12 need 754 and just
    // fit, while 13 need 812 and are cut to 760.
    const Case cases[] = {{0, true, 174}, {1, false, 174}, {2, true, 174}, {3, true, 232}, {8, false, 504},
                          {12, true, 754}, {13, true, 760}, {20, false, 504}, {20, true, 760}};
    for (const Case& c : cases)
        EXPECT_EQ(HXBookmarkMenuPopoverViewController::preferredHeightForBookmarkCount(c.bookmarks, 58, c.portrait), c.height)
            << c.bookmarks << (c.portrait ? " portrait" : " landscape");
}

TEST_F(HXBookmarkMenuPopoverViewControllerTest, ABookmarkAddedFromTheMenuIsListedAndASwipeDeletesItFromTheStore) {
    show();
    // No bookmark: the add row and the placeholder, three rows high.
    ASSERT_EQ(table()->numberOfSections(), 2);
    EXPECT_EQ(title(0, 0), "Add Bookmark");
    EXPECT_EQ(title(0, 1), "No Bookmarks");
    EXPECT_EQ(menu->preferredContentSize().height, 174);
    // The placeholder shares its section with the bookmarks, so the section alone must not make a
    // row editable.
    EXPECT_FALSE(menu->tableView_canEditRowAtIndexPath(table(), OBIndexPath::indexPathForRow_inSection(0, 1).get()));

    // Tapping the add row closes the popover and then bookmarks the current page; the save reaches the list.
    Ref<UXTouchDriver> touches = UXTouchDriver::driverForWindow(window.get());
    touches->tap(centre(0, 0));
    EXPECT_EQ(owner->dismissals, 1);
    // Can be read straight after the tap because the owner runs the completion at once; only the
    // table's own update has to be waited for.
    EXPECT_EQ(book.storedPages(), std::vector<uint64_t>{1});
    ASSERT_TRUE(rowsAre(1));
    // Page 1 lies in the first lesson (1 / 3 + 1 = 1) and below page 6, so it has a section
    // number.
    EXPECT_EQ(title(0, 1), "1.1: Lesson 1");
    EXPECT_EQ(cell(0, 1)->pageNumberLabel()->text(), "2");
    EXPECT_EQ(cell(0, 1)->thumbnail()->image(), nullptr) << "a thumbnail that does not decode shows none";
    EXPECT_EQ(title(0, 0), "Remove Bookmark");

    // Bookmarks made elsewhere arrive in page order; an unnumbered section shows its title alone.
    book.bookmark(0);
    book.bookmark(7);
    // The rows are now pages 0, 1 and 7. Pages 0 and 1 share a lesson and so a title, which is why
    // the thumbnail is what tells the first row from the one that was there before.
    ASSERT_TRUE(rowsAre(3));
    EXPECT_EQ(title(0, 1), "1.1: Lesson 1");
    EXPECT_NE(cell(0, 1)->thumbnail()->image(), nullptr) << "page 0's picture decodes";
    EXPECT_EQ(title(2, 1), "Lesson 3");
    EXPECT_EQ(cell(2, 1)->pageNumberLabel()->text(), "8");
    // Three bookmarks and the add/remove row.
    EXPECT_EQ(menu->preferredContentSize().height, 4 * 58);

    // Choosing a bookmark closes the popover and jumps there, into the history.
    touches->tap(centre(2, 1));
    EXPECT_EQ(owner->jumps, std::vector<uint64_t>{7});

    // A swipe offers the delete button; its tap removes that bookmark from the store.
    touches->swipe(centre(1, 1), {-300, 0});
    // The cell is fetched once and kept, because the confirmation state and the button belong to
    // this very cell.
    HXBookmarkMenuTableViewCell* swiped = cell(1, 1);
    ASSERT_NE(swiped, nullptr);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return swiped->showingDeleteConfirmation(); }));
    UXButton* button = swiped->deleteConfirmationButton();
    ASSERT_NE(button, nullptr);
    touches->tap(button->convertPoint_toView({button->bounds().size.width / 2, button->bounds().size.height / 2}, nullptr));
    ASSERT_TRUE(rowsAre(2));
    // Row 1 was page 1, so pages 0 and 7 are left.
    EXPECT_EQ(book.storedPages(), (std::vector<uint64_t>{0, 7}));

    // Deleting the rest brings the placeholder back.
    for (size_t left : {1, 0}) {
        // Calls the delegate method directly, as the swipe has been covered above. Row 0 is
        // deleted each time, first page 0 and then page 7.
        menu->tableView_commitEditingStyle_forRowAtIndexPath(table(), UXTableViewCellEditingStyleDelete,
                                                             OBIndexPath::indexPathForRow_inSection(0, 1).get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return book.storedPages().size() == left; }));
        ASSERT_TRUE(rowsAre(1));
    }
    // The wait for one row is met before the last bookmark has left the list, since the
    // placeholder also makes one row. Only the title shows that the change has arrived.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return title(0, 1) == "No Bookmarks"; }));
    EXPECT_TRUE(book.storedPages().empty());
    EXPECT_EQ(menu->preferredContentSize().height, 174);
    const int jumpsBefore = int(owner->jumps.size());
    touches->tap(centre(0, 1));
    EXPECT_EQ(int(owner->jumps.size()), jumpsBefore) << "the placeholder row does nothing";
}

// The night theme tints the bar and its title and the rows' texts; a day theme leaves the bar's title alone.
TEST_F(HXBookmarkMenuPopoverViewControllerTest, TheThemeColoursTheTableTheBarAndTheRows) {
    // Made before the menu is shown, so that there is a bookmark row whose label colours can be
    // checked.
    book.bookmark(2);
    show();
    // Two null colours do not count as the same, so a colour that was left unset on both sides
    // fails the check.
    auto same = [](const UXColor* a, const UXColor* b) { return a && b && a->isEqual(b); };
    // Night comes first on purpose for the checks: the day pass then also shows that the title
    // colour set for the night is taken away again.
    for (std::string_view id : {kVXThemeIdentifierNightPageTheme, kVXThemeIdentifierDefaultPageTheme}) {
        SCOPED_TRACE(std::string(id));
        Ref<VXTheme> theme = VXTheme::themeWithIdentifier(id);
        ASSERT_NE(theme, nullptr);
        menu->setTheme(theme.get());
        const bool night = theme->isNight();
        EXPECT_TRUE(same(table()->backgroundColor().get(), theme->tableViewBackgroundColor().get()));
        UXNavigationBar* bar = menu->navigationController()->navigationBar();
        // The bar takes the table header's colour at night and the table's own background by day.
        EXPECT_TRUE(same(bar->barTintColor().get(),
                         (night ? theme->tableViewHeaderViewColor() : theme->tableViewBackgroundColor()).get()));
        if (night) EXPECT_TRUE(same(bar->titleTextColor().get(), theme->popoverTitleColor().get()));
        else EXPECT_EQ(bar->titleTextColor(), nullptr);
        // Forces a new layout, since the label's colour is what the reader sees and a layout could
        // put back the default. Without a title colour the label is black.
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
        EXPECT_TRUE(same(bar->titleLabel()->textColor().get(), night ? theme->popoverTitleColor().get() : UXColor::blackColor().get()))
            << "the bar keeps the title's colour through its layout";
        EXPECT_EQ(menu->preferredStatusBarStyle(), night ? UXStatusBarStyle(theme->statusBarStyle()) : UXStatusBarStyleDefault);
        EXPECT_TRUE(same(cell(0, 1)->bookmarkTitleLabel()->textColor().get(), theme->bookmarkLabelColor().get()));
        EXPECT_TRUE(same(cell(0, 1)->pageNumberLabel()->textColor().get(), theme->bookmarkPageNumberColor().get()));
    }
}

// A jump anywhere in the book or the app's going to the background closes the menu; once gone it hears neither.
TEST_F(HXBookmarkMenuPopoverViewControllerTest, AHistoryJumpOrGoingToTheBackgroundClosesTheMenu) {
    show();
    auto* center = OBNotificationCenter::defaultCenter();
    center->postNotificationName_object(HXNavigationHistoryDidChangeNotification, nullptr);
    EXPECT_EQ(owner->dismissals, 1);
    center->postNotificationName_object(UXApplicationDidEnterBackgroundNotification, nullptr);
    // The count rises a second time because the owner only counts dismissals and the menu is still
    // alive and listening.
    EXPECT_EQ(owner->dismissals, 2);
    // Stands for the popover leaving the screen, which must tear the menu down without a call from
    // the owner.
    menu->viewWillDisappear(false);
    EXPECT_TRUE(menu->tornDown());
    EXPECT_EQ(menu->delegate(), nullptr);
    EXPECT_EQ(menu->bookmarkFetchedResultsController(), nullptr);
    center->postNotificationName_object(HXNavigationHistoryDidChangeNotification, nullptr);
    EXPECT_EQ(owner->dismissals, 2);
}

// Twenty bookmarks: the popover is as tall as the orientation allows, and follows a turn of the device.
TEST_F(HXBookmarkMenuPopoverViewControllerTest, TwentyBookmarksAreCappedAt504PointsInLandscapeAnd760InPortrait) {
    // Twelve pages are the whole book: four nodes of three pages.
    for (uint64_t page = 0; page < 12; ++page) book.bookmark(page);
    Ref<UXApplication> app = UXApplication::make();
    // The device orientation is shared by the whole process, so it is kept here and put back at
    // the end.
    const UXInterfaceOrientation before = UXApplication::deviceOrientation();
    show();
    ASSERT_EQ(table()->numberOfRowsInSection(1), 12);
    struct Case {
        UXInterfaceOrientation orientation;
        GFFloat height;
    };
    // Twelve bookmarks make 13 x 58 = 754 points, which fits in portrait and is cut to 504 in
    // landscape. Both variants of each orientation must give the same height.
    const Case cases[] = {{UXInterfaceOrientationLandscapeLeft, 504}, {UXInterfaceOrientationPortrait, 754},
                          {UXInterfaceOrientationPortraitUpsideDown, 754}, {UXInterfaceOrientationLandscapeRight, 504}};
    for (const Case& c : cases) {
        app->deliverDeviceOrientation(c.orientation);
        // The menu works out its height again on this notification, which stands for the book
        // view's answer to a turn.
        OBNotificationCenter::defaultCenter()->postNotificationName_object("HXVantageDidChangeNotification", nullptr);
        EXPECT_EQ(menu->preferredContentSize().height, c.height) << c.orientation;
    }
    // Eight more on other pages' lessons: twenty in all.
    for (uint64_t page = 0; page < 8; ++page) book.bookmark(page);
    // Pages 0 to 7 now have two bookmarks each. The list has a row per bookmark and not per page,
    // so 12 + 8 = 20.
    ASSERT_TRUE(rowsAre(20));
    // The device is still in landscape from the last case above.
    EXPECT_EQ(menu->preferredContentSize().height, 504);
    app->deliverDeviceOrientation(UXInterfaceOrientationPortrait);
    // Syncs directly this time, without the notification. The 21 rows would need 1218 points, so
    // the portrait cap applies.
    menu->p_syncWithStatusAnimated(false);
    EXPECT_EQ(menu->preferredContentSize().height, 760);
    // An unknown orientation cannot be usefully delivered back, so portrait takes its place.
    app->deliverDeviceOrientation(before == UXInterfaceOrientationUnknown ? UXInterfaceOrientationPortrait : before);
}

TEST_F(HXBookmarkMenuPopoverViewControllerTest, TheAddRemoveRowFollowsThePageAndWhetherBookmarksApply) {
    book.bookmark(4);
    struct Case {
        uint64_t page;
        bool applicable, epub, portraitOnly;
        const char* title;
        bool selectable;
        const char* image;
    };
    // Page 4 is the only one bookmarked. "Remove" needs both that page and applicable bookmarks;
    // when they do not apply, even page 4 shows the disabled add row. A portrait-only book adds
    // "_portrait" to the image name, ahead of the "-D" of the disabled state. The epub flag
    // changes neither title nor image.
    const Case cases[] = {{1, true, false, false, "Add Bookmark", true, "ib_bookmarks_thumb_add"},
                          {4, true, false, true, "Remove Bookmark", true, "ib_bookmarks_thumb_remove_portrait"},
                          {4, true, true, false, "Remove Bookmark", true, "ib_bookmarks_thumb_remove"},
                          {5, true, true, true, "Add Bookmark", true, "ib_bookmarks_thumb_add_portrait"},
                          {4, false, false, false, "Add Bookmark", false, "ib_bookmarks_thumb_add-D"},
                          {1, false, false, true, "Add Bookmark", false, "ib_bookmarks_thumb_add_portrait-D"}};
    show();
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<HXBookmarkMenuPopoverViewController>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        owner->page = c.page;
        owner->applicable = c.applicable;
        owner->epub = c.epub;
        owner->portraitOnly = c.portraitOnly;
        // Makes the menu ask the owner again, as setting the fields tells it nothing.
        table()->reloadData();
        EXPECT_EQ(title(0, 0), c.title);
        EXPECT_EQ(cell(0, 0)->selectionStyle() != UXTableViewCellSelectionStyleNone, c.selectable);
        UXImage* shown = cell(0, 0)->thumbnail()->image().get();
        // Loaded from the bundle of the controller's class, so the expected picture comes from the
        // app's own resources.
        Ref<UXImage> art = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(c.image, bundle, nullptr);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(art, nullptr);
        EXPECT_EQ(shown->size(), art->size());
        const bool removing = std::string(c.title) == "Remove Bookmark";
        // The disabled add image is a template too; only the remove image keeps its own colours.
        EXPECT_EQ(shown->renderingMode() == UXImageRenderingMode::AlwaysTemplate, !removing) << "the add images take the tint";
        EXPECT_EQ(cell(0, 0)->pageNumberLabel()->text(), "");
    }
    // Not applicable: choosing the row does nothing.
    UXTouchDriver::driverForWindow(window.get())->tap(centre(0, 0));
    // Rests on the last case, which left the bookmarks not applicable.
    EXPECT_EQ(owner->dismissals, 0);
    EXPECT_EQ(book.storedPages(), std::vector<uint64_t>{4});
}

TEST_F(HXBookmarkMenuPopoverViewControllerTest, WithWritingOffASwipeDeleteIsRefusedAndTheRowStays) {
    book.bookmark(2);
    show();
    ASSERT_EQ(table()->numberOfRowsInSection(1), 1);
    // Turned off only after the bookmark is stored, so that there is a row to try to delete.
    book.controller->setAnnotationsWriteEnabled(false);
    menu->tableView_commitEditingStyle_forRowAtIndexPath(table(), UXTableViewCellEditingStyleDelete,
                                                         OBIndexPath::indexPathForRow_inSection(0, 1).get());
    EXPECT_EQ(owner->denied, 1);
    // Runs the pending work first, so that a removal arriving late would be seen by the checks
    // below.
    OBTestPump::drain();
    EXPECT_EQ(table()->numberOfRowsInSection(1), 1);
    EXPECT_EQ(book.storedPages(), std::vector<uint64_t>{2});
}

TEST_F(HXBookmarkMenuPopoverViewControllerTest, APreviewOfABookmarkCarriesItsPlaceAndCommittingJumpsThere) {
    book.bookmark(3);
    show();
    UXPreviewingContext* context = menu->previewingContext();
    ASSERT_NE(context, nullptr);
    // In the table's coordinates, which the locations given to the previewing methods use too.
    // Half a row above this row's top falls in the add row, half a row below it in the bookmark
    // itself.
    const GFRect row = table()->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(0, 1).get());
    EXPECT_EQ(menu->previewingContext_viewControllerForLocation(context, {20, row.origin.y - row.size.height / 2}), nullptr)
        << "the add row has no preview";
    Ref<UXViewController> shown = menu->previewingContext_viewControllerForLocation(context, {20, row.origin.y + row.size.height / 2});
    ASSERT_EQ(shown, owner->preview);
    // The commit is given no location, so the jump to page 3 shows that the place was kept from
    // the lookup.
    menu->previewingContext_commitViewController(context, shown.get());
    EXPECT_EQ(owner->jumps, std::vector<uint64_t>{3});
    EXPECT_EQ(owner->dismissals, 1);
}

TEST_F(HXBookmarkMenuPopoverViewControllerTest, WithoutAnOwnerTheMenuOnlyWarnsAndAMenuNotTornDownSaysSo) {
    // Kept apart from the fixture's menu, so that TearDown does not tear it down and its release
    // can be watched.
    Ref<HXBookmarkMenuPopoverViewController> alone = HXBookmarkMenuPopoverViewController::make();
    // Collects the reported messages so that they can be checked here; it must still be alive when
    // the menu is released below.
    OBAssertionCapture capture;
    alone->dismissBookmarkMenu_completion(true, {});
    EXPECT_TRUE(capture.contains("Warning, dismissBookmarkMenu:completion: requested but not hooked up to anything"));
    // A save heard off the main thread is reported and not merged.
    std::thread([&] { alone->p_managedObjectContextDidSaveNotification(nullptr); }).join();
    // The thread has been joined, so its report is in by now.
    EXPECT_TRUE(capture.contains("This operation must only be performed on the main thread."));
    // Drops the last reference without teardown(), which makes the destructor report.
    alone = nullptr;
    EXPECT_TRUE(capture.contains("should have been torn down"));
}

TEST(HXBookmarkMenuPopoverViewController, TheClassAndItsMembersAreRegistered) {
    // The strings are Objective-C type encodings: "v" for void, "B" for bool, "Q" for an unsigned
    // 64-bit integer, "@" for an object. A changed member type or signature has to be changed here
    // as well.
    const std::vector<OBValidationRow> rows = {
        {OBValidationRow::KindOf, "HXBookmarkMenuPopoverViewController", "VXViewController"},
        {OBValidationRow::Ivar, "HXBookmarkMenuPopoverViewController", "tornDown", "B"},
        {OBValidationRow::Ivar, "HXBookmarkMenuPopoverViewController", "tableView", "@\"UXTableView\""},
        {OBValidationRow::Ivar, "HXBookmarkMenuPopoverViewController", "bookmarkFetchedResultsController", "@\"OBFetchedResultsController\""},
        {OBValidationRow::Ivar, "HXBookmarkMenuPopoverViewController", "previewingContext", "@\"UXPreviewingContext\""},
        {OBValidationRow::Ivar, "HXBookmarkMenuPopoverViewController", "managedObjectContextDidSaveObserver", "@"},
        {OBValidationRow::Method, "HXBookmarkMenuPopoverViewController", "teardown", "v"},
        {OBValidationRow::Method, "HXBookmarkMenuPopoverViewController", "addRemoveBookmark:", "v", {"@"}},
        {OBValidationRow::Method, "HXBookmarkMenuPopoverViewController", "setReflowablePaginationController:", "v", {"@"}},
        {OBValidationRow::Method, "HXBookmarkMenuPopoverViewController", "p_syncWithStatusAnimated:", "v", {"B"}},
        {OBValidationRow::Method, "HXBookmarkMenuPopoverViewController", "p_syncWithStatusForPage:animated:", "v", {"Q", "B"}},
        {OBValidationRow::ProtocolRequired, "HXBookmarkMenuPopoverViewDelegate", "dismissBookmarkMenu:completion:"},
        {OBValidationRow::ProtocolRequired, "HXBookmarkMenuPopoverUserModelDelegate", "cachedAnnotationForFetchedObject:"},
    };
    std::vector<OBValidationRow> all = rows;
    // These are checked by selector alone, without their types.
    for (const char* sel : {"setTheme:", "p_applyTheme", "p_bookmarkTitleStringForLocation:", "p_managedObjectContextDidSaveNotification:",
                            "supportedInterfaceOrientations", "preferredStatusBarStyle", "dismissBookmarkMenu:completion:",
                            "paginationController:paginationCompleteStateChangedTo:", "tableView:willDisplayCell:forRowAtIndexPath:",
                            "tableView:didSelectRowAtIndexPath:", "tableView:canEditRowAtIndexPath:",
                            "tableView:commitEditingStyle:forRowAtIndexPath:", "controllerWillChangeContent:",
                            "controller:didChangeSection:atIndex:forChangeType:",
                            "controller:didChangeObject:atIndexPath:forChangeType:newIndexPath:", "controllerDidChangeContent:",
                            "previewingContext:viewControllerForLocation:", "previewingContext:commitViewController:", "loadView",
                            "viewDidLoad", "viewWillAppear:", "viewWillDisappear:"})
        all.push_back({OBValidationRow::OwnMethod, "HXBookmarkMenuPopoverViewController", sel});
    // Comparing with an empty list prints every row that failed at once, instead of stopping at
    // the first.
    EXPECT_EQ(obValidationFailures(all), std::vector<std::string>{});
}
