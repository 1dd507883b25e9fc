/*
 * Runs a popover table with one add/remove row above the book's bookmarks, and turns choices,
 * deletions and previews into calls on the user model delegate. Rows come from a fetched-results
 * controller that the delegate supplies. Its change callbacks edit the table in a batch, and saves
 * in sibling contexts are merged so that they arrive by the same route. Jumps and toggles go
 * through closeThen, so the view delegate closes the menu and gets the action as a completion. The
 * delegate must be set before the view loads, and teardown, which runs as the view disappears,
 * ends the controller's use.
 */
#include "HXBookmarkMenuPopoverViewController.h"

#include "HXBookmarkMenuTableViewCell.h"

#include "app/reader/shell/controls/BETableViewCellPageNumberLabel.h"
#include "app/textbook/annotations/HXAnnotation.h"
#include "app/textbook/documentview/HXAspectFitImageView.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/HXPageSpotHistory.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/persist/OBFetchedResultsController.h"
#include "platform/persist/OBFetchedResultsSectionInfo.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableViewCell.h"

#include <algorithm>

OB_REGISTERS(HXBookmarkMenuPopoverViewController);

namespace {

const std::string kCellIdentifier = "BookmarkCell";
// Posted by the book's vantage master when the reading vantage has changed.
constexpr std::string_view kVantageDidChange = "HXVantageDidChangeNotification";
// Table sections, which differ from the results controller's sections: bookmark row 3 is (section
// 1, row 3) in the table but (section 0, row 3) in the results controller.
constexpr int64_t kAddRemoveSection = 0;
constexpr int64_t kBookmarkSection = 1;
// The key of a preview controller's bookmark place.
const char kPreviewLocationKey = 0;

Ref<OBIndexPath> path(int64_t row, int64_t section) { return OBIndexPath::indexPathForRow_inSection(row, section); }

std::string localized(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<HXBookmarkMenuPopoverViewController>(), key, "", "Localizable");
}

// An orientation that is neither of these two, an unknown one included, counts as landscape when
// the height cap is chosen.
bool isPortrait(UXInterfaceOrientation o) { return o == UXInterfaceOrientationPortrait || o == UXInterfaceOrientationPortraitUpsideDown; }

}  // namespace

Ref<HXBookmarkMenuPopoverViewController> HXBookmarkMenuPopoverViewController::make() {
    return makeController<HXBookmarkMenuPopoverViewController>();
}

// Owners are expected to call teardown, or let viewWillDisappear do it, before the last reference
// goes. A miss is reported and then made good here, so that no observer or table delegate is left
// pointing at a dead object.
HXBookmarkMenuPopoverViewController::~HXBookmarkMenuPopoverViewController() {
    if (!_tornDown) {
        RVU_ASSERT_FAILURE("-[HXBookmarkMenuPopoverViewController dealloc]", "should have been torn down");
        teardown();
    }
    // The previewing registration made in impl_loadView is not part of teardown; it lasts as long
    // as the controller does.
    if (_previewingContext) unregisterForPreviewingWithContext(_previewingContext.get());
}

void HXBookmarkMenuPopoverViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    // The controller starts as its own view delegate, so a close requested before an owner calls
    // setViewDelegate reaches the asserting dismissBookmarkMenu_completion below instead of
    // vanishing silently.
    _viewDelegate.set(this);
}

// Counts one extra row for add/remove, limits the total to the orientation's cap, then raises it
// to at least three rows. The floor is applied last, so it wins over a smaller cap. With a row
// height of 50 and a cap of 400, 0 bookmarks give 50, raised to 150; 4 give 250; 20 give 1050, cut
// to 400.
GFFloat HXBookmarkMenuPopoverViewController::preferredHeightForBookmarkCount(uint64_t count, GFFloat rowHeight, bool portrait) {
    const GFFloat cap = portrait ? kPortraitHeightCap : kLandscapeHeightCap;
    return std::max(std::min(GFFloat(count + 1) * rowHeight, cap), 3 * rowHeight);
}

// --- Owner's settings --------------------------------------------------------------------------------------

void HXBookmarkMenuPopoverViewController::setTheme(VXTheme* theme) {
    VXViewController::setTheme(theme);
    // Does nothing until the view is loaded; impl_viewDidLoad applies the theme again for one that
    // was set earlier.
    p_applyTheme();
}

// Moves the observer registration from the old controller to the new one. Only a weak reference is
// kept, so an old controller that has already gone needs no unregistering. Passing null just
// unregisters, which is how teardown uses it.
void HXBookmarkMenuPopoverViewController::setReflowablePaginationController(OBObject* controller) {
    Ref<OBObject> old = _reflowablePaginationController.lock();
    // Setting the same controller twice must not register this observer twice.
    if (old.get() == controller) return;
    if (auto* pagination = dynamic_cast<HXReflowablePaginationController*>(old.get())) pagination->unregisterObserver(this);
    _reflowablePaginationController = Weak<OBObject>(controller);
    if (auto* pagination = dynamic_cast<HXReflowablePaginationController*>(controller)) pagination->registerObserver(this);
}

void HXBookmarkMenuPopoverViewController::paginationController_paginationCompleteStateChangedTo(OBObject*, bool) {
    // Reloading makes each visible row ask the formatter for its page number again, since those
    // texts are fetched at display time and not stored here.
    if (_tableView) _tableView->reloadData();
}

void HXBookmarkMenuPopoverViewController::dismissBookmarkMenu_completion(bool, std::function<void()>) {
    RVU_ASSERT_FAILURE("-[HXBookmarkMenuPopoverViewController dismissBookmarkMenu:completion:]",
                       "Warning, dismissBookmarkMenu:completion: requested but not hooked up to anything");
}

// Cuts the ties to the notification center, results controller, table, delegates and pagination
// controller. It may run more than once, for example from viewWillDisappear and then from the
// owner, because each step accepts what is already cleared. Nothing sets these ties up again when
// the view reappears, so a closed menu has to be replaced by a new one.
void HXBookmarkMenuPopoverViewController::teardown() {
    auto* center = OBNotificationCenter::defaultCenter();
    // The block observer is known to the center by its token, so removeObserver(this) further down
    // would not remove it.
    if (_managedObjectContextDidSaveObserver) center->removeObserver(_managedObjectContextDidSaveObserver.get());
    _managedObjectContextDidSaveObserver = nullptr;
    // The delegate is cleared before the reference is dropped, because someone else may still hold
    // the results controller and it would go on reporting changes here.
    if (_bookmarkFetchedResultsController) _bookmarkFetchedResultsController->setDelegate(nullptr);
    _bookmarkFetchedResultsController = nullptr;
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
    _delegate.set(nullptr);
    _viewDelegate.set(nullptr);
    center->removeObserver(this);
    setReflowablePaginationController(nullptr);
    _tornDown = true;
}

// Takes the visible cells out of editing and reloads before the delegate changes the list, so that
// a row left open for deletion does not stay open while the bookmarks shift. Unlike choosing the
// first row, this leaves the menu open.
void HXBookmarkMenuPopoverViewController::addRemoveBookmark(OBObject*) {
    if (_tableView) {
        for (const auto& cell : _tableView->visibleCells()) cell->setEditing(false);
        _tableView->reloadData();
    }
    if (auto d = _delegate.lock()) d->addRemoveBookmarkCurrentPage();
}

uint64_t HXBookmarkMenuPopoverViewController::supportedInterfaceOrientations() const { return UXInterfaceOrientationMaskPortrait; }

UXStatusBarStyle HXBookmarkMenuPopoverViewController::preferredStatusBarStyle() const {
    VXTheme* t = theme();
    // Only a night theme supplies its own style; a day theme or no theme gives the platform
    // default.
    return t && t->isNight() ? UXStatusBarStyle(t->statusBarStyle()) : UXStatusBarStyleDefault;
}

// --- Lifecycle -----------------------------------------------------------------------------------------------

void HXBookmarkMenuPopoverViewController::impl_loadView() {
    // The starting height of three rows equals the smallest height preferredHeightForBookmarkCount
    // returns for this row height.
    _tableView = UXTableView::makeWithFrame_style({{0, 0}, {kTableWidth, 3 * kRowHeight}}, UXTableViewStylePlain);
    _tableView->setDelegate(this);
    _tableView->setDataSource(this);
    // The table itself is the controller's view, so previews use it as their source view, and
    // previewingContext_viewControllerForLocation checks for exactly that.
    setView(_tableView.get());
    _previewingContext = registerForPreviewingWithDelegate_sourceView(this, _tableView.get());
}

// The order matters: the results controller is obtained and given its delegate, then fetched, and
// only then is the popover sized, since the size depends on the fetched count. Notifications are
// observed last, when there is a table and a list for them to act on.
void HXBookmarkMenuPopoverViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLoad"));
    if (UXNavigationController* nav = navigationController()) nav->navigationBar()->setTranslucent(false);
    GFRect frame = _tableView->frame();
    frame.size.width = kTableWidth;
    _tableView->setFrame(frame);
    _tableView->setRowHeight(kRowHeight);
    _tableView->setTableFooterView(UXView::make());
    // Uses the same identifier that tableView_cellForRowAtIndexPath dequeues with.
    _tableView->registerClass_forCellReuseIdentifier(obClassOf<HXBookmarkMenuTableViewCell>(), kCellIdentifier);
    if (auto d = _delegate.lock())
        _bookmarkFetchedResultsController = obCast<OBFetchedResultsController>(d->bookmarkFetchedResultsController());
    if (_bookmarkFetchedResultsController) _bookmarkFetchedResultsController->setDelegate(this);
    // The notification center keeps the block, and a strong reference in it would keep this
    // controller alive until teardown removed the observer.
    Weak<HXBookmarkMenuPopoverViewController> weakSelf(this);
    // Saves can happen on any thread. Delivery on the main queue satisfies the main-thread check
    // in p_managedObjectContextDidSaveNotification, which goes on to change the table.
    _managedObjectContextDidSaveObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, nullptr, OBOperationQueue::mainQueue(), [weakSelf](OBNotification* n) {
            if (Ref<HXBookmarkMenuPopoverViewController> self = weakSelf.lock()) self->p_managedObjectContextDidSaveNotification(n);
        });
    // A failed fetch shows an empty list.
    if (_bookmarkFetchedResultsController) _bookmarkFetchedResultsController->performFetch(nullptr);
    // A first size taken from the table's frame; the sync two lines below replaces it with one
    // based on the bookmark count.
    setPreferredContentSize(_tableView->frame().size);
    p_applyTheme();
    p_syncWithStatusAnimated(false);
    observeNotifications();
}

// The names given here must match those exposed in obRegister, because the center calls back by
// selector. The null object accepts a post from any sender. One removeObserver(this) in teardown
// undoes all three.
void HXBookmarkMenuPopoverViewController::observeNotifications() {
    auto* center = OBNotificationCenter::defaultCenter();
    center->addObserver_selector_name_object(this, OB_SEL("p_vantageDidChange:"), kVantageDidChange, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("p_navigationHistoryDidChange:"), HXNavigationHistoryDidChangeNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("p_applicationDidEnterBackground:"), UXApplicationDidEnterBackgroundNotification,
                                             nullptr);
}

void HXBookmarkMenuPopoverViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillAppear:"), animated);
    // The page or its bookmark state may have changed between loading and showing, so the
    // add/remove row and the size are brought up to date again.
    p_syncWithStatusAnimated(false);
}

void HXBookmarkMenuPopoverViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillDisappear:"), animated);
    // Disappearing for whatever reason ends the controller's use. This clears _delegate, which is
    // why a step handed to closeThen captures the owner beforehand.
    teardown();
}

// A new reading position can change whether the current page is bookmarked, so the menu stays open
// and refreshes its first row. The two handlers below close the menu instead, without an action to
// follow; the background one skips the animation.
void HXBookmarkMenuPopoverViewController::p_vantageDidChange(OBNotification*) { p_syncWithStatusAnimated(false); }
void HXBookmarkMenuPopoverViewController::p_navigationHistoryDidChange(OBNotification*) { closeThen(true, {}); }
void HXBookmarkMenuPopoverViewController::p_applicationDidEnterBackground(OBNotification*) { closeThen(false, {}); }

// --- Size ---------------------------------------------------------------------------------------------------

void HXBookmarkMenuPopoverViewController::p_syncWithStatusAnimated(bool animated) {
    // Without a delegate there is no current page, and OBNotFound stands for that.
    auto d = _delegate.lock();
    p_syncWithStatusForPage_animated(d ? d->currentAbsolutePageIndexForBookmarks() : OBNotFound, animated);
}

// Reloading the add/remove row sends it through willDisplayCell again, where its title, picture
// and colour are worked out anew. Bookmark rows are not reloaded here. The preferred height then
// follows the current count and orientation.
void HXBookmarkMenuPopoverViewController::p_syncWithStatusForPage_animated(uint64_t, bool animated) {
    // There is no table until impl_loadView has run.
    if (!_tableView) return;
    _tableView->reloadRowsAtIndexPaths_withRowAnimation({path(0, kAddRemoveSection)},
                                                        animated ? UXTableViewRowAnimationFade : UXTableViewRowAnimationNone);
    const bool portrait = isPortrait(UXApplication::deviceOrientation());
    setPreferredContentSize({0, preferredHeightForBookmarkCount(bookmarkCount(), _tableView->rowHeight(), portrait)});
}

// --- Table model -------------------------------------------------------------------------------------------

uint64_t HXBookmarkMenuPopoverViewController::bookmarkCount() const {
    // Zero covers a missing results controller, one without fetched sections and an empty first
    // section. Only the first section is read, as the bookmarks are kept in a single one.
    if (!_bookmarkFetchedResultsController) return 0;
    const auto& sections = _bookmarkFetchedResultsController->sections();
    return sections.empty() ? 0 : sections.front()->numberOfObjects();
}

// Tells real bookmarks from the placeholder and guards each lookup by row. In an empty list the
// placeholder is row 0 of section 1, and 0 < 0 fails, so it is not a bookmark row. The sign is
// tested before the cast to unsigned.
bool HXBookmarkMenuPopoverViewController::isBookmarkRow(const OBIndexPath* indexPath) const {
    return indexPath && indexPath->section() == kBookmarkSection && indexPath->row() >= 0 && uint64_t(indexPath->row()) < bookmarkCount();
}

// Gives null for a missing delegate, the placeholder, the add/remove row or a row beyond the
// count, so callers need only test the result.
Ref<OBObject> HXBookmarkMenuPopoverViewController::snapshotAt(const OBIndexPath* indexPath) {
    auto d = _delegate.lock();
    if (!d || !isBookmarkRow(indexPath)) return nullptr;
    // The section is rewritten from the table's 1 to the results controller's 0; the row number is
    // the same in both.
    Ref<OBManagedObject> record = _bookmarkFetchedResultsController->objectAtIndexPath(path(indexPath->row(), 0).get());
    return record ? d->cachedAnnotationForFetchedObject(record.get()) : nullptr;
}

Ref<HXPageLocation> HXBookmarkMenuPopoverViewController::locationOf(OBObject* snapshot) const {
    return snapshot ? HXPageLocation::pageLocationWithAnnotation(snapshot) : nullptr;
}

// An empty list still reports one row, the placeholder: 0 bookmarks give 1 row, 1 gives 1 and 5
// give 5.
int64_t HXBookmarkMenuPopoverViewController::tableView_numberOfRowsInSection(UXTableView*, int64_t section) {
    if (section == kAddRemoveSection) return 1;
    const uint64_t n = bookmarkCount();
    // Remembers what the table was last told. Since 0 and 1 bookmarks both give one row,
    // controllerDidChangeContent needs this flag to know whether that row is the placeholder.
    _placeholderShown = n == 0;
    return int64_t(std::max<uint64_t>(n, 1));
}

// Every row is configured as it is shown (tableView:willDisplayCell:forRowAtIndexPath:).
Ref<UXTableViewCell> HXBookmarkMenuPopoverViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath*) {
    Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    // The cast also fails for null, so one test covers both an empty reuse queue and a cell of
    // another class.
    if (!dynamic_cast<HXBookmarkMenuTableViewCell*>(cell.get()))
        cell = HXBookmarkMenuTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, kCellIdentifier);
    return cell;
}

void HXBookmarkMenuPopoverViewController::tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* plain,
                                                                                     OBIndexPath* indexPath) {
    auto* cell = dynamic_cast<HXBookmarkMenuTableViewCell*>(plain);
    if (!cell || !indexPath) return;
    // The three configure methods each set the picture, title, title colour, page number and
    // selection style. Cells are reused between all kinds of row, so a value left out of one
    // method would show up from the cell's previous use.
    if (indexPath->section() == kAddRemoveSection) configureAddRemoveRow(cell);
    else if (isBookmarkRow(indexPath)) configureBookmarkRow(cell, snapshotAt(indexPath).get());
    else configurePlaceholderRow(cell);
    applyCommonStyle(cell);
}

// The formatter is the delegate object itself, asked by selector instead of through the C++
// interface. An owner that does not implement a selector yields an empty value, which callers
// treat as no answer.
OBValue HXBookmarkMenuPopoverViewController::askFormatter(const char* selector, const OBValue& argument) const {
    Ref<OBObject> formatter = _delegate.object();
    const OBSel sel = obSel(selector);
    if (!formatter || !obRespondsToSelector(formatter.get(), sel)) return {};
    return obSendBoxed(formatter.get(), sel, {argument});
}

// Keeps a missing answer apart from an empty string: anything that is not a string gives nullopt.
std::optional<std::string> HXBookmarkMenuPopoverViewController::formatterString(const char* selector, HXPageLocation* location) const {
    const OBValue v = askFormatter(selector, OBValue(Ref<OBObject>(location)));
    if (!v.isString()) return std::nullopt;
    return v.string();
}

// Number "3" and title "Waves" give "3: Waves". A missing or empty number gives "Waves" alone,
// without a stray colon, and a missing title counts as an empty one.
std::string HXBookmarkMenuPopoverViewController::p_bookmarkTitleStringForLocation(HXPageLocation* location) {
    const std::string title = formatterString("sectionTitleStringForLocation:", location).value_or(std::string());
    const std::optional<std::string> number = formatterString("sectionNumberStringForLocation:", location);
    return number && !number->empty() ? *number + ": " + title : title;
}

// Accepts a null snapshot: the row then has no picture, an empty title and an empty page number,
// but is still fully reset.
void HXBookmarkMenuPopoverViewController::configureBookmarkRow(HXBookmarkMenuTableViewCell* cell, OBObject* snapshot) {
    Ref<HXPageLocation> location = locationOf(snapshot);
    auto* bookmark = dynamic_cast<HXAnnotation*>(snapshot);
    // A snapshot that is not an HXAnnotation has no page to look up, and OBNotFound makes the
    // thumbnail questions below be skipped.
    const uint64_t page = bookmark ? bookmark->annotationAbsolutePhysicalPageIndex() : OBNotFound;
    // A package picture that is missing, refused by the drawing layer's limits or does not decode shows none.
    Ref<UXImage> thumbnail;
    // The picture itself is requested only after the owner says that it has one for this page.
    if (page != OBNotFound && askFormatter("hasThumbnailImageForAbsolutePageIndex:", OBValue(page)).boolValue())
        if (Ref<GFImage> image = askFormatter("thumbnailImageForAbsolutePageIndex:", OBValue(page)).objectAs<GFImage>())
            thumbnail = UXImage::imageWithGFImage(image);
    cell->thumbnail()->setImage(thumbnail);
    cell->bookmarkTitleLabel()->setText(location ? p_bookmarkTitleStringForLocation(location.get()) : std::string());
    cell->bookmarkTitleLabel()->setTextColor(theme() ? theme()->bookmarkLabelColor() : nullptr);
    cell->pageNumberLabel()->setText(location ? formatterString("pageNumberStringForLocation:", location.get()).value_or("") : "");
    cell->setSelectionStyle(UXTableViewCellSelectionStyleDefault);
}

void HXBookmarkMenuPopoverViewController::configurePlaceholderRow(HXBookmarkMenuTableViewCell* cell) {
    // Clears what a reused cell may still show from a bookmark or from the add/remove row.
    cell->thumbnail()->setImage(nullptr);
    cell->bookmarkTitleLabel()->setText(localized("No Bookmarks"));
    cell->bookmarkTitleLabel()->setTextColor(theme() ? theme()->buttonTitleColorDisabled() : nullptr);
    cell->pageNumberLabel()->setText({});
    cell->setSelectionStyle(UXTableViewCellSelectionStyleNone);
}

Ref<UXImage> HXBookmarkMenuPopoverViewController::buttonImage(std::string_view name, bool asTemplate) const {
    Ref<UXImage> image = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
        name, OBBundle::bundleForClass(obClassOf<HXBookmarkMenuPopoverViewController>()), nullptr);
    // A template image is drawn in the tint colour, so one picture serves several themes. An image
    // that is not found stays null in either case.
    return image && asTemplate ? image->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate) : image;
}

void HXBookmarkMenuPopoverViewController::configureAddRemoveRow(HXBookmarkMenuTableViewCell* cell) {
    auto d = _delegate.lock();
    const bool applicable = d && d->isBookmarkApplicable();
    const bool portraitOnly = d && d->isBookPortraitOnly();
    bool marked = false;
    // An EPUB book is checked by page info and other books by absolute page index. Without a
    // delegate the row counts as unmarked and, through the flags above, as not applicable.
    if (d) marked = d->isBookEpub() ? d->isPageInfoBookmarked(d->currentPageInfoForBookmarks().get())
                                    : d->isPageBookmarked(d->currentAbsolutePageIndexForBookmarks());
    UXLabel* title = cell->bookmarkTitleLabel();
    // Both conditions are needed: a marked page where bookmarks are not applicable falls through
    // to the disabled "Add Bookmark" look.
    if (applicable && marked) {
        title->setText(localized("Remove Bookmark"));
        title->setTextColor(UXColor::colorWithRed_green_blue_alpha(1, 59.0 / 255, 48.0 / 255, 1));
        // The remove picture keeps its own colours, while the add pictures below are templates
        // that take the tint.
        cell->thumbnail()->setImage(buttonImage(portraitOnly ? "ib_bookmarks_thumb_remove_portrait" : "ib_bookmarks_thumb_remove", false));
    } else if (applicable) {
        title->setText(localized("Add Bookmark"));
        VXTheme* t = theme();
        // Only a night theme brings its own tint; otherwise the title takes the tint the cell
        // already has.
        title->setTextColor(t && t->isNight() ? t->tintColor() : cell->tintColor());
        cell->thumbnail()->setImage(buttonImage(portraitOnly ? "ib_bookmarks_thumb_add_portrait" : "ib_bookmarks_thumb_add", true));
    } else {
        title->setText(localized("Add Bookmark"));
        title->setTextColor(theme() ? theme()->bookmarkLabelColorDisabled() : nullptr);
        cell->thumbnail()->setImage(buttonImage(portraitOnly ? "ib_bookmarks_thumb_add_portrait-D" : "ib_bookmarks_thumb_add-D", true));
    }
    // This only hides the highlight. Whether a tap acts is decided again in
    // impl_tableView_didSelectRowAtIndexPath.
    cell->setSelectionStyle(applicable ? UXTableViewCellSelectionStyleDefault : UXTableViewCellSelectionStyleNone);
    cell->pageNumberLabel()->setText({});
}

void HXBookmarkMenuPopoverViewController::applyCommonStyle(HXBookmarkMenuTableViewCell* cell) {
    VXTheme* t = theme();
    // Without a theme the cell keeps the colours it has.
    if (!t) return;
    Ref<UXColor> separator = t->tableViewSeparatorColor();
    // The border belongs to the layer, which takes a drawing-level colour, hence the conversion. A
    // theme without a separator colour clears it.
    cell->thumbnail()->layer()->setBorderColor(separator ? separator->gfColor() : nullptr);
    cell->pageNumberLabel()->setTextColor(t->bookmarkPageNumberColor());
    cell->setBackgroundColor(t->tableViewCellBackgroundColor());
    // Comes last, so that the night styling works on a cell whose ordinary theme colours are
    // already in place.
    if (t->isNight()) t->stylizeTableViewCell(cell);
}

// --- Choosing and deleting -------------------------------------------------------------------------------------

Ref<OBIndexPath> HXBookmarkMenuPopoverViewController::tableView_willSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    // The placeholder row never selects.
    if (indexPath && indexPath->section() == kBookmarkSection && !isBookmarkRow(indexPath)) return nullptr;
    // The add/remove row passes even when bookmarks are not applicable; the tap is then ignored in
    // impl_tableView_didSelectRowAtIndexPath.
    return Ref<OBIndexPath>(indexPath);
}

// The view delegate performs the close and decides when the step runs. If it is gone, the menu is
// not closed and the step is dropped.
void HXBookmarkMenuPopoverViewController::closeThen(bool animated, std::function<void()> then) {
    if (auto v = _viewDelegate.lock()) v->dismissBookmarkMenu_completion(animated, std::move(then));
}

// A direct C++ call is sent by selector, so it reaches the implementation registered in obRegister
// just as a call by name does.
void HXBookmarkMenuPopoverViewController::tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    static const OBSel sel = obSel("tableView:didSelectRowAtIndexPath:");
    obSend<void>(this, sel, table, indexPath);
}

void HXBookmarkMenuPopoverViewController::impl_tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    if (!indexPath) return;
    auto d = _delegate.lock();
    if (!d) return;
    // The owner outlives the popover's close; the step holds it only weakly all the same.
    Weak<OBObject> owner(d.object.get());
    // A plain pointer into the owner, valid only while the owner lives. The steps below therefore
    // lock the weak reference first and keep it locked during the call.
    HXBookmarkMenuPopoverUserModelDelegate* model = d.view;
    if (isBookmarkRow(indexPath)) {
        // The place is worked out before closing, because teardown drops the delegate and the
        // results controller, after which snapshotAt would return null.
        Ref<HXPageLocation> location = locationOf(snapshotAt(indexPath).get());
        table->deselectRowAtIndexPath_animated(indexPath, true);
        // If no place could be found, the menu still closes but no jump follows.
        closeThen(true, [owner, model, location] {
            if (Ref<OBObject> alive = owner.lock(); alive && location) model->jumpToPageLocation_touchHistory_minor(location.get(), true, false);
        });
    } else if (indexPath->section() == kAddRemoveSection && d->isBookmarkApplicable()) {
        closeThen(true, [owner, model] {
            if (Ref<OBObject> alive = owner.lock()) model->addRemoveBookmarkCurrentPage();
        });
    }
}

// Only real bookmarks can be swiped away; the add/remove row and the placeholder cannot.
bool HXBookmarkMenuPopoverViewController::tableView_canEditRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    return isBookmarkRow(indexPath);
}

void HXBookmarkMenuPopoverViewController::tableView_commitEditingStyle_forRowAtIndexPath(UXTableView*, UXTableViewCellEditingStyle,
                                                                                        OBIndexPath* indexPath) {
    auto d = _delegate.lock();
    if (!d || !isBookmarkRow(indexPath)) return;
    // The refusal is left to the owner, and the row stays in the list.
    if (!d->isAnnotationWriteEnabled()) return d->denyBookmarkEdit();
    // No row is removed from the table here. That happens when the results controller reports the
    // deleted record; removing it here as well would count the deletion twice.
    if (Ref<OBObject> snapshot = snapshotAt(indexPath)) d->removeBookmark(snapshot.get());
}

// --- Following the results controller ------------------------------------------------------------------------

void HXBookmarkMenuPopoverViewController::controllerWillChangeContent(OBFetchedResultsController*) {
    // Opens the batch that controllerDidChangeContent closes. The row changes reported in between
    // are applied together.
    if (_tableView) _tableView->beginUpdates();
}

// The results controller's one section comes with its first record and goes with its last, while the table keeps
// its bookmark section throughout (the placeholder row stands in for an empty list): only the size follows.
void HXBookmarkMenuPopoverViewController::controller_didChangeSection_atIndex_forChangeType(OBFetchedResultsController*,
                                                                                          OBFetchedResultsSectionInfo*, uint64_t,
                                                                                          uint64_t) {
    // Adding or deleting a table section here would contradict the table's fixed layout, in which
    // the bookmark section is present even when the list is empty.
    p_syncWithStatusAnimated(true);
}

// Copies each record change to the table, replacing the results controller's section 0 with table
// section 1. Deletions use the old index path and insertions the new one, as a batched table
// update expects. A record moved from row 2 to row 0 becomes a deletion at (1, 2) and an insertion
// at (1, 0).
void HXBookmarkMenuPopoverViewController::controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(
    OBFetchedResultsController*, OBObject*, OBIndexPath* indexPath, uint64_t type, OBIndexPath* newIndexPath) {
    if (!_tableView) return;
    auto inserted = [&] { _tableView->insertRowsAtIndexPaths_withRowAnimation({path(newIndexPath->row(), kBookmarkSection)}, UXTableViewRowAnimationFade); };
    auto deleted = [&] { _tableView->deleteRowsAtIndexPaths_withRowAnimation({path(indexPath->row(), kBookmarkSection)}, UXTableViewRowAnimationFade); };
    switch (type) {
    case OBFetchedResultsChangeInsert:
        if (newIndexPath) inserted();
        break;
    case OBFetchedResultsChangeDelete:
        if (indexPath) deleted();
        break;
    case OBFetchedResultsChangeMove:
        // A move missing either index path is skipped whole, since half of it would upset the row
        // count.
        if (indexPath && newIndexPath) deleted(), inserted();
        break;
    // Other change types, such as an update in place, add or remove no rows, so nothing is done to
    // the table for them.
    default:
        break;
    }
}

void HXBookmarkMenuPopoverViewController::controllerDidChangeContent(OBFetchedResultsController*) {
    if (!_tableView) return;
    // Compares the state the table last saw with the new one, to swap the placeholder in or out
    // within the same batch as the record changes.
    const bool wasEmpty = _placeholderShown;
    const bool empty = bookmarkCount() == 0;
    // Removing the last bookmark deletes (1, 0) and inserts the placeholder at (1, 0), so one row
    // becomes one row. Adding the first does the reverse: the bookmark goes in and the placeholder
    // comes out. Without this step the row changes would not add up to the count that
    // tableView_numberOfRowsInSection returns.
    if (empty && !wasEmpty) _tableView->insertRowsAtIndexPaths_withRowAnimation({path(0, kBookmarkSection)}, UXTableViewRowAnimationFade);
    else if (!empty && wasEmpty) _tableView->deleteRowsAtIndexPaths_withRowAnimation({path(0, kBookmarkSection)}, UXTableViewRowAnimationFade);
    _placeholderShown = empty;
    // Closing the batch makes the table check its row counts against the data source, so the
    // placeholder change has to be queued before this.
    _tableView->endUpdates();
    // Runs after the batch is closed, so the add/remove row and the height reflect the finished
    // list.
    p_syncWithStatusAnimated(true);
}

// Brings bookmarks saved through another context into the one behind this list. The merge makes
// the results controller report the differences, and the callbacks above then update the table.
void HXBookmarkMenuPopoverViewController::p_managedObjectContextDidSaveNotification(OBNotification* notification) {
    if (!OBThread::isMainThread()) {
        RVU_ASSERT_FAILURE("-[HXBookmarkMenuPopoverViewController p_managedObjectContextDidSaveNotification:]",
                           "This operation must only be performed on the main thread.");
        return;
    }
    OBManagedObjectContext* mine = _bookmarkFetchedResultsController ? _bookmarkFetchedResultsController->managedObjectContext() : nullptr;
    auto* saving = notification ? dynamic_cast<OBManagedObjectContext*>(notification->object()) : nullptr;
    // Skips a save by the list's own context, which already has those changes, and saves from
    // contexts on a different store coordinator, whose objects do not belong to this list.
    if (!mine || !saving || saving == mine || saving->persistentStoreCoordinator() != mine->persistentStoreCoordinator()) return;
    mine->mergeChangesFromContextDidSaveNotification(notification);
}

// --- Previewing ------------------------------------------------------------------------------------------------

Ref<UXViewController> HXBookmarkMenuPopoverViewController::previewingContext_viewControllerForLocation(UXPreviewingContext* context,
                                                                                                       GFPoint location) {
    auto d = _delegate.lock();
    // A context registered for another view would give a point in that view's coordinates, which
    // cannot be looked up in the table.
    if (!d || !context || !_tableView || context->sourceView() != _tableView.get()) return nullptr;
    Ref<OBIndexPath> row = _tableView->indexPathForRowAtPoint(location);
    // The add/remove row, the placeholder and the space outside the rows offer no preview.
    if (!isBookmarkRow(row.get())) return nullptr;
    Ref<OBObject> snapshot = snapshotAt(row.get());
    Ref<UXViewController> preview = snapshot ? d->previewViewControllerForBookmarkMenuPopover_annotation(this, snapshot.get()) : nullptr;
    if (!preview) return nullptr;
    // Ties the preview to the pressed row's rectangle; if the table has no cell for the row, the
    // source rect is left unchanged.
    if (UXTableViewCell* cell = _tableView->cellForRowAtIndexPath(row.get())) context->setSourceRect(cell->frame());
    // Stores the place on the preview controller itself, so that the commit does not depend on the
    // row, which may have moved or gone by then. The key works by its address; its value does not
    // matter.
    obSetAssociatedObject(preview.get(), &kPreviewLocationKey, OBValue(Ref<OBObject>(locationOf(snapshot.get()))));
    return preview;
}

void HXBookmarkMenuPopoverViewController::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* controller) {
    // A controller without a stored place, or with a null one, ends here: the menu stays open and
    // no jump is made.
    Ref<HXPageLocation> location = controller ? obGetAssociatedObject(controller, &kPreviewLocationKey).objectAs<HXPageLocation>() : nullptr;
    auto d = _delegate.lock();
    if (!location || !d) return;
    Weak<OBObject> owner(d.object.get());
    HXBookmarkMenuPopoverUserModelDelegate* model = d.view;
    // Closes without animation, unlike choosing a row. The place was checked above, so only the
    // owner has to be tested again when the step runs.
    closeThen(false, [owner, model, location] {
        if (Ref<OBObject> alive = owner.lock()) model->jumpToPageLocation_touchHistory_minor(location.get(), true, false);
    });
}

// --- Theme ---------------------------------------------------------------------------------------------------------

void HXBookmarkMenuPopoverViewController::p_applyTheme() {
    // The theme can be set before the view exists, and nothing here may force the view to load
    // early.
    if (!isViewLoaded() || !_tableView) return;
    VXTheme* t = theme();
    if (t) {
        _tableView->setBackgroundColor(t->tableViewBackgroundColor());
        _tableView->setSeparatorColor(t->tableViewSeparatorColor());
    }
    UXNavigationController* nav = navigationController();
    // Inside a navigation controller it is that controller which is presented, so the popover
    // belongs to it and not to this one.
    UXPopoverPresentationController* popover = nav ? nav->popoverPresentationController() : popoverPresentationController();
    const bool night = t && t->isNight();
    // At night the popover and bar take the header colour, so they stand apart from the rows; by
    // day they match the table's background.
    Ref<UXColor> backdrop = t ? (night ? t->tableViewHeaderViewColor() : t->tableViewBackgroundColor()) : nullptr;
    if (popover && t) popover->setBackgroundColor(backdrop);
    if (nav) {
        if (t) nav->navigationBar()->setBarTintColor(backdrop);
        // Null clears a night colour set earlier, so switching back to a day theme restores the
        // default title and tint.
        nav->navigationBar()->setTitleTextColor(night ? t->popoverTitleColor() : nullptr);
        nav->view()->setTintColor(night ? t->tintColor() : nullptr);
    }
    // Cell colours are set only as rows are displayed, so a reload is what carries the new theme
    // to rows already on screen.
    _tableView->reloadData();
    setNeedsStatusBarAppearanceUpdate();
}

// Publishes the class, its protocols and its methods under their selector names. The notification
// center, table, results controller and previewing context reach the methods by these names, so
// renaming one here means renaming it in observeNotifications and the other places that send it.
void HXBookmarkMenuPopoverViewController::obRegister(OBRegistry& r) {
    using C = HXBookmarkMenuPopoverViewController;
    r.protocol("HXBookmarkMenuPopoverViewDelegate").required<void(bool, std::function<void()>)>("dismissBookmarkMenu:completion:");
    r.protocol("HXBookmarkMenuPopoverUserModelDelegate")
        .required<void()>("addRemoveBookmarkCurrentPage")
        .required<void(OBObject*)>("removeBookmark:")
        .required<void()>("denyBookmarkEdit")
        .required<bool(uint64_t)>("isPageBookmarked:")
        .required<bool(OBObject*)>("isPageInfoBookmarked:")
        .required<uint64_t()>("currentAbsolutePageIndexForBookmarks")
        .required<Ref<OBObject>()>("currentPageInfoForBookmarks")
        .required<bool()>("isBookmarkApplicable")
        .required<bool()>("isBookPortraitOnly")
        .required<bool()>("isBookEpub")
        .required<Ref<OBObject>()>("bookmarkFetchedResultsController")
        .required<Ref<OBObject>(OBObject*)>("cachedAnnotationForFetchedObject:")
        .required<Ref<UXViewController>(OBObject*, OBObject*)>("previewViewControllerForBookmarkMenuPopover:annotation:")
        .required<bool()>("isAnnotationWriteEnabled");
    r.def<C, VXViewController>("HXBookmarkMenuPopoverViewController")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("UXViewControllerPreviewingDelegate")
        .adopts("OBFetchedResultsControllerDelegate")
        .adopts("UXTableViewDelegate")
        .adopts("UXTableViewDataSource")
        .adopts("HXBookmarkMenuPopoverViewDelegate")
        .adopts("HXReflowablePaginationControllerObserver")
        .ivar("tornDown", &C::_tornDown)
        .ivar("tableView", &C::_tableView)
        .ivar("bookmarkFetchedResultsController", &C::_bookmarkFetchedResultsController)
        .ivar("previewingContext", &C::_previewingContext)
        .ivar("managedObjectContextDidSaveObserver", &C::_managedObjectContextDidSaveObserver)
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .exposed("setTheme:", &C::setTheme)
        .exposed("tableView", &C::tableView)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("viewDelegate", &C::viewDelegate)
        .exposed("setViewDelegate:", &C::setViewDelegate)
        .exposed("reflowablePaginationController", &C::reflowablePaginationController)
        .exposed("setReflowablePaginationController:", &C::setReflowablePaginationController)
        .exposed("teardown", &C::teardown)
        .exposed("addRemoveBookmark:", &C::addRemoveBookmark)
        .method("dismissBookmarkMenu:completion:", std::function<void(OBObject*, bool, std::function<void()>)>(
                                                       [](OBObject* self, bool animated, std::function<void()> completion) {
                                                           static_cast<C*>(self)->dismissBookmarkMenu_completion(animated, std::move(completion));
                                                       }))
        .exposed("paginationController:paginationCompleteStateChangedTo:", &C::paginationController_paginationCompleteStateChangedTo)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:willDisplayCell:forRowAtIndexPath:", &C::tableView_willDisplayCell_forRowAtIndexPath)
        .exposed("tableView:willSelectRowAtIndexPath:", &C::tableView_willSelectRowAtIndexPath)
        .dispatched("tableView:didSelectRowAtIndexPath:", &C::impl_tableView_didSelectRowAtIndexPath)
        .exposed("tableView:canEditRowAtIndexPath:", &C::tableView_canEditRowAtIndexPath)
        .exposed("tableView:canMoveRowAtIndexPath:", &C::tableView_canMoveRowAtIndexPath)
        .exposed("tableView:commitEditingStyle:forRowAtIndexPath:", &C::tableView_commitEditingStyle_forRowAtIndexPath)
        .exposed("controllerWillChangeContent:", &C::controllerWillChangeContent)
        .exposed("controller:didChangeSection:atIndex:forChangeType:", &C::controller_didChangeSection_atIndex_forChangeType)
        .exposed("controller:didChangeObject:atIndexPath:forChangeType:newIndexPath:",
                 &C::controller_didChangeObject_atIndexPath_forChangeType_newIndexPath)
        .exposed("controllerDidChangeContent:", &C::controllerDidChangeContent)
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController)
        .exposed("p_syncWithStatusAnimated:", &C::p_syncWithStatusAnimated)
        .exposed("p_syncWithStatusForPage:animated:", &C::p_syncWithStatusForPage_animated)
        .exposed("p_applyTheme", &C::p_applyTheme)
        .exposed("p_bookmarkTitleStringForLocation:", &C::p_bookmarkTitleStringForLocation)
        .exposed("p_managedObjectContextDidSaveNotification:", &C::p_managedObjectContextDidSaveNotification)
        .exposed("p_vantageDidChange:", &C::p_vantageDidChange)
        .exposed("p_navigationHistoryDidChange:", &C::p_navigationHistoryDidChange)
        .exposed("p_applicationDidEnterBackground:", &C::p_applicationDidEnterBackground);
}
