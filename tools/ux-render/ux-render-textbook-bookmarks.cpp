// The "bookmarks" screen of a ux-render "textbook": the listed pages bookmarked through the pages' own ribbon
// path, then the bookmark popover from the toolbar's bookmark button, as the book view will present it.
#include "tools/ux-render/ux-render-textbook-bookmarks.h"

#include "app/reader/shell/controls/BETableViewCellPageNumberLabel.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/navigation/HXBookmarkMenuPopoverViewController.h"
#include "app/textbook/navigation/HXBookmarkMenuTableViewCell.h"
#include "app/textbook/navigator/HXDocumentNavigator.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPopoverBackgroundView.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXWindow.h"

#include <vector>

namespace {

// Manual seconds for a bookmark's save to reach the store and for the popover to come in.
constexpr double kSaveSeconds = 2;
// Presenting is not animated, yet the settle that takes this value has no condition to end it
// early, so the manual clock moves on by the whole half second before the screen counts as ready.
constexpr double kPresentSeconds = 0.5;

// The book view's part for the menu until the book view takes it on: the current page and its bookmark state over
// the book's annotation controller, the jump, the popover's closing, and the page texts and thumbnails of the
// book's own formatter (the document root), answered by name.
class UXRenderBookmarkOwner : public OBObject, public HXBookmarkMenuPopoverUserModelDelegate, public HXBookmarkMenuPopoverViewDelegate {
public:
    // The selectors are registered once, on the first call, and before any owner exists, so no
    // owner can be asked by name ahead of its methods being known. Later calls only make a new
    // owner.
    static Ref<UXRenderBookmarkOwner> make(HXBookViewController* book) {
        static const bool registered = (OBRegistry::shared()
                                            .def<UXRenderBookmarkOwner, OBObject>("UXRenderBookmarkOwner")
                                            .exposed("pageNumberStringForLocation:", &UXRenderBookmarkOwner::pageNumber)
                                            .exposed("sectionTitleStringForLocation:", &UXRenderBookmarkOwner::sectionTitle)
                                            .exposed("sectionNumberStringForLocation:", &UXRenderBookmarkOwner::sectionNumber)
                                            .exposed("thumbnailImageForAbsolutePageIndex:", &UXRenderBookmarkOwner::thumbnail)
                                            .exposed("hasThumbnailImageForAbsolutePageIndex:", &UXRenderBookmarkOwner::hasThumbnail),
                                        true);
        (void)registered;
        Ref<UXRenderBookmarkOwner> owner = adopt(new UXRenderBookmarkOwner());
        // Held weakly, since shown() keeps the owner for the rest of the run and must not keep the
        // book with it. Each method locks it again and has an answer for a book that is gone.
        owner->_book = Weak<HXBookViewController>(book);
        return owner;
    }

    // Null when the book is gone, has no document root, or its controller is of another type. The
    // pointer is borrowed: the local Ref ends on return, so use it at once and do not store it.
    HXAnnotationController* annotations() const {
        Ref<HXBookViewController> book = _book.lock();
        HXDocumentRoot* root = book ? book->documentRoot() : nullptr;
        return root ? dynamic_cast<HXAnnotationController*>(root->annotationController().get()) : nullptr;
    }
    HXDocumentViewController* pages() const {
        Ref<HXBookViewController> book = _book.lock();
        return book ? book->documentViewController() : nullptr;
    }

    // A toggle with no page argument: it acts on whatever page is current. The same page info is
    // used for the test and the change, so both speak of one page; without pages or page info
    // nothing happens.
    void addRemoveBookmarkCurrentPage() override {
        HXDocumentViewController* dvc = pages();
        Ref<OBObject> info = currentPageInfoForBookmarks();
        if (!dvc || !info) return;
        if (dvc->isPageBookmarked(info.get())) dvc->removeBookmarkFromPage(info.get());
        else dvc->addBookmarkToPage(info.get());
    }
    // Takes the bookmark itself and goes to the annotation controller, so unlike the toggle above
    // it does not depend on which page is showing.
    void removeBookmark(OBObject* bookmark) override {
        if (HXAnnotationController* a = annotations()) a->removeBookmark(bookmark);
    }
    void denyBookmarkEdit() override {}
    bool isPageBookmarked(uint64_t page) override { return annotations() && annotations()->isAbsolutePhysicalPageBookmarked(page); }
    bool isPageInfoBookmarked(OBObject* info) override { return annotations() && annotations()->isPageInfoBookmarked(info); }
    // OBNotFound stands for "no pages", because 0 is a real index, that of the first page.
    uint64_t currentAbsolutePageIndexForBookmarks() override { return pages() ? pages()->currentAbsolutePageIndex() : OBNotFound; }
    Ref<OBObject> currentPageInfoForBookmarks() override {
        // With a navigator of another type the cast gives null, so there is no page info and the
        // toggle above does nothing.
        auto* navigator = pages() ? dynamic_cast<HXDocumentNavigator*>(pages()->documentNavigator()) : nullptr;
        return navigator ? navigator->currentPageInfoForBookmarksUsingViewCenter(true) : nullptr;
    }
    bool isBookmarkApplicable() override { return pages() != nullptr; }
    bool isBookPortraitOnly() override { return false; }
    bool isBookEpub() override {
        Ref<HXBookViewController> book = _book.lock();
        return book && book->isBookEpub();
    }
    Ref<OBObject> bookmarkFetchedResultsController() override { return annotations() ? annotations()->allBookmarksFetchedResultsController() : nullptr; }
    Ref<OBObject> cachedAnnotationForFetchedObject(OBObject* record) override {
        return annotations() ? Ref<OBObject>(annotations()->cachedAnnotationForFetchedObject(record)) : nullptr;
    }
    Ref<UXViewController> previewViewControllerForBookmarkMenuPopover_annotation(OBObject*, OBObject*) override { return nullptr; }
    bool isAnnotationWriteEnabled() override { return annotations() && annotations()->annotationsWriteEnabled(); }
    bool jumpToPageLocation_touchHistory_minor(HXPageLocation* location, bool touchHistory, bool minor) override {
        Ref<HXBookViewController> book = _book.lock();
        return book && book->jumpToPageLocation_touchHistory_minor(location, touchHistory, minor);
    }
    // The dismissal goes through whoever presented the popover. The completion is handed on or,
    // when nothing is presented any more, called here at once, so a caller waiting on it is not
    // left hanging.
    void dismissBookmarkMenu_completion(bool animated, std::function<void()> completion) override {
        Ref<UXViewController> shown = _popover.lock();
        UXViewController* presenter = shown ? shown->presentingViewController() : nullptr;
        if (presenter) presenter->dismissViewControllerAnimated_completion(animated, std::move(completion));
        else if (completion) completion();
    }
    // What holds the menu on screen, which its closing takes away.
    void setPopover(UXViewController* popover) { _popover = Weak<UXViewController>(popover); }

private:
    // Sends the selector only if the document root responds to it. A missing book, root or method
    // gives an empty value, which the typed wrappers below then convert.
    OBValue askRoot(const char* selector, const OBValue& argument) const {
        Ref<HXBookViewController> book = _book.lock();
        OBObject* root = book ? book->documentRoot() : nullptr;
        const OBSel sel = obSel(selector);
        return root && obRespondsToSelector(root, sel) ? obSendBoxed(root, sel, {argument}) : OBValue();
    }
    std::string pageNumber(OBObject* location) { return askRoot("pageNumberStringForLocation:", OBValue(Ref<OBObject>(location))).string(); }
    std::string sectionTitle(OBObject* location) { return askRoot("sectionTitleStringForLocation:", OBValue(Ref<OBObject>(location))).string(); }
    // Passed on as the boxed value, where the two above take its string, so the root's answer
    // reaches the menu unconverted.
    OBValue sectionNumber(OBObject* location) { return askRoot("sectionNumberStringForLocation:", OBValue(Ref<OBObject>(location))); }
    Ref<GFImage> thumbnail(uint64_t page) { return askRoot("thumbnailImageForAbsolutePageIndex:", OBValue(page)).objectAs<GFImage>(); }
    bool hasThumbnail(uint64_t page) { return askRoot("hasThumbnailImageForAbsolutePageIndex:", OBValue(page)).boolValue(); }

    Weak<HXBookViewController> _book;
    Weak<UXViewController> _popover;
};

// The owner knows the popover only weakly, so these references are what this code holds it by. All
// three are null until showBookmarks gets far enough to fill them, which printBookmarks has to
// allow for.
struct Shown {
    Ref<UXRenderBookmarkOwner> owner;
    Ref<HXBookmarkMenuPopoverViewController> menu;
    Ref<UXNavigationController> popover;
};

// Kept until the screen is drawn and printed.
Shown& shown() {
    // Allocated and never deleted, so no view held here is torn down by static destruction at
    // exit.
    static auto* s = new Shown;
    return *s;
}

// The page bookmarked as a tap on its ribbon does it, and the save waited for.
bool bookmarkPage(const UXRenderTextbookBook& b, UXRenderBookmarkOwner* owner, uint64_t page) {
    // The page has to be showing first, because the toggle below works on the current page and is
    // never told `page`.
    if (!uxRenderTextbookShowPage(b, page)) return false;
    // The check keeps the toggle from undoing a bookmark: if index 4 came twice in the list, a
    // second toggle would remove what the first one added.
    if (!owner->isPageBookmarked(page)) owner->addRemoveBookmarkCurrentPage();
    // Returns as soon as the annotation controller reports the bookmark, and gives up after about
    // two manual seconds. Indexes count from 0, so a failure on index 4 is reported as page 5.
    if (!uxRenderTextbookRunUntil([&] { return owner->isPageBookmarked(page); }, kSaveSeconds))
        return uxRenderTextbookFail("page " + std::to_string(page + 1) + " was not bookmarked");
    return true;
}

bool presentMenu(const UXRenderTextbookBook& b, Shown& s) {
    HXBookViewController* book = b.bookView;
    Ref<UXNavigationController> navigation = UXNavigationController::makeWithRootViewController(s.menu.get());
    s.popover = navigation;
    // The owner is given the navigation controller, not the menu inside it, since that is what
    // gets presented and what has a presenter to dismiss it.
    s.owner->setPopover(navigation.get());
    navigation->setModalPresentationStyle(UXModalPresentationStylePopover);
    // The menu asks for its rows' height (its width is the popover's own) once its list is read: the popover
    // holds that under the bar.
    s.menu->loadViewIfNeeded();
    // Loaded before the bar is measured below, as the preferred height needs the bar's frame.
    navigation->loadViewIfNeeded();
    UXNavigationBar* bar = navigation->navigationBar();
    // A missing or hidden bar adds nothing. With a 44 point bar, a menu asking for 300 points
    // makes a popover of 344.
    const GFFloat barHeight = bar && !navigation->isNavigationBarHidden() ? bar->frame().size.height : 0;
    navigation->setPreferredContentSize({HXBookmarkMenuPopoverViewController::kTableWidth, s.menu->preferredContentSize().height + barHeight});
    if (UXPopoverPresentationController* popover = navigation->popoverPresentationController()) {
        UXButton* button = book->bookmarkToolbarButton();
        // The button can be the anchor only while it is in this window and not hidden; otherwise
        // the book's own view stands in.
        const bool onScreen = button && button->window() == b.window && !button->isHidden();
        const GFRect top = book->view()->bounds();
        popover->setSourceView(onScreen ? static_cast<UXView*>(button) : book->view());
        popover->setSourceRect(onScreen ? button->bounds() : GFRect{{top.size.width - 60, 0}, {44, 44}});
        popover->setPermittedArrowDirections(UXPopoverArrowDirectionAny);
    }
    book->presentViewController_animated_completion(navigation.get(), false);
    // Having a presenter is the proof that the presentation was accepted. It is checked before the
    // settle, so a refusal fails at once.
    if (!navigation->presentingViewController()) return uxRenderTextbookFail("the book view presented no bookmark popover");
    uxRenderTextbookSettle(b.window, kPresentSeconds);
    return true;
}

}  // namespace

// The order matters: the list is read in full before any page is touched, the bookmarks are saved
// before the menu is made, and the book is back on its first page before the popover goes over it.
// The first failure stops the rest.
bool showBookmarks(const OBValue& textbook, const UXRenderTextbookBook& b) {
    std::vector<uint64_t> pages;
    if (!uxRenderTextbookReadPages(textbook, "bookmarks", "a bookmarks screen's bookmarks", b, pages)) return false;
    Shown& s = shown();
    s.owner = UXRenderBookmarkOwner::make(b.bookView);
    // Checked ahead of the loop, as without a controller each bookmark would run out its wait and
    // be reported as a page that was not bookmarked.
    if (!s.owner->annotations()) return uxRenderTextbookFail("the book keeps no bookmarks (it has no annotation store)");
    for (uint64_t page : pages)
        if (!bookmarkPage(b, s.owner.get(), page)) return false;
    // The popover over the first page, where the book opens.
    if (!uxRenderTextbookShowPage(b, 0)) return false;
    s.menu = HXBookmarkMenuPopoverViewController::make();
    // Both delegates are set before presentMenu loads the menu's view, because the height it asks
    // for there depends on the list it gets through them.
    s.menu->setDelegate(s.owner.get());
    s.menu->setViewDelegate(s.owner.get());
    return presentMenu(b, s);
}

// {"screen": "bookmarks", "shown": whether the popover is up, "frame": its table in window points, "rows": [{"title",
// "page" (the page number text), "frame"}…] (the add or remove row first, then a row per bookmark or the
// placeholder)}.
void printBookmarks(const UXRenderTextbookBook& b) {
    Shown& s = shown();
    UXTableView* table = s.menu && s.menu->isViewLoaded() ? s.menu->tableView() : nullptr;
    // A menu that was made is not enough: the replayed gestures may have closed the popover, and
    // then its table is no longer in the window.
    const bool up = table && table->window() == b.window;
    OBDictionary line{{"screen", OBValue("bookmarks")}, {"shown", OBValue(up)}};
    // When the popover is not up the line holds just "screen" and "shown", so a reader must test
    // "shown" before looking for "frame" or "rows".
    if (up) {
        line.set("frame", uxRenderTextbookFrameOf(table, b.window));
        OBArray rows;
        for (int64_t section = 0; section < table->numberOfSections(); ++section)
            for (int64_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
                Ref<OBIndexPath> path = OBIndexPath::indexPathForRow_inSection(row, section);
                auto* cell = dynamic_cast<HXBookmarkMenuTableViewCell*>(table->cellForRowAtIndexPath(path.get()));
                // Rows for which the table gives no cell of this class are skipped, so "rows" can
                // be shorter than the table's own count and a position in it is not always a row
                // index.
                if (!cell) continue;
                rows.push_back(OBValue(OBDictionary{{"title", OBValue(cell->bookmarkTitleLabel()->text())},
                                                    {"page", OBValue(cell->pageNumberLabel()->text())},
                                                    {"frame", uxRenderTextbookFrameOf(cell, b.window)}}));
            }
        line.set("rows", OBValue(std::move(rows)));
    }
    uxRenderTextbookPrintLine(std::move(line));
}
