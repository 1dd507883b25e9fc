/*
 * Shows a library collection as a table of books and keeps that table in step with its data
 * source, the sort order, the theme and the keyboard. Rows are read from the data source by index
 * path and filled through configureCell_atIndexPath, while taps, deletions and toolbar questions
 * go to a host that is asked first whether it answers the selector. Row changes are collected
 * between dataSourceWillChangeContent and dataSourceDidChangeContent and applied in one go, or
 * replaced by a full reload when they do not add up. Sectioned lists and changes the user makes in
 * the table skip that batch and repopulate instead. Observers tied to being on screen start in
 * impl_viewWillAppear and end in impl_viewDidDisappear. The methods are registered by selector at
 * the end, which is how the platform and other layers reach them.
 */
#include "app/library/booksviews/FLLibraryBooksListViewController.h"

#include "app/library/booksviews/FLLibrary+FLBookList.h"
#include "app/library/booksviews/FLBooksViewsBundle.h"
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/library/booksviews/FLLibraryPreviewHosting.h"
#include "app/library/booksviews/FLLibraryPreviewPresenting.h"
#include "app/library/booksviews/FLLibraryTableViewCell.h"
#include "app/library/booksviews/FLLibraryTableViewCellSeries.h"
#include "app/library/booksviews/FLTintedTableView.h"
#include "app/library/booksviews/VXCollectionChangeParameters.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/VXTilehomeWallpaperManager.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(FLLibraryBooksListViewController);

namespace {

// The section name that stands for books without a category; tableView_titleForHeaderInSection
// swaps it for a readable title.
constexpr const char* kNoBreakSpace = "\u00a0";
constexpr const char* kReportMethod = "-[FLLibraryBooksListViewController dataSourceDidChangeContent:]";

// The store may be shown unless the device's restrictions say no; without the application class
// (tools) nothing restricts it.
bool storeAllowed() {
    OBClass* app = obClassNamed("FLApplication");
    if (!app || !obRespondsToSelector(app, obSel("isStoreAllowed"))) return true;
    return obSendBoxed(app, obSel("isStoreAllowed")).boolValue();
}

std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    // Text made of white space alone ends here; without this test substr would be given npos as
    // its start and throw.
    if (first == std::string::npos) return {};
    // The length counts both ends: for two spaces, "ab" and a space, first is 2 and last is 3, so
    // 3 - 2 + 1 = 2 characters are kept.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

Ref<FLLibraryBooksListViewController> FLLibraryBooksListViewController::makeWithCollectionID_library(const std::string& collectionID,
                                                                                                 FLLibrary* library) {
    Ref<FLLibraryBooksListViewController> list = adopt(new FLLibraryBooksListViewController());
    list->initWithCollectionID_library(collectionID, library);
    return list;
}

// The text size observer lives as long as the controller and is removed here, as is the preview
// registration. The appearance observers are dropped too, in case the list goes away without
// having disappeared.
FLLibraryBooksListViewController::~FLLibraryBooksListViewController() {
    stopObservingAppearance();
    if (_textSizeObserver) OBNotificationCenter::defaultCenter()->removeObserver(_textSizeObserver.get());
    if (_previewer) unregisterForPreviewingWithContext(_previewer.get());
}

// Registers 1 as the sort type for users who have not chosen one; a stored choice wins over it.
// obRegister calls this, so the default is in place before a list reads it.
void FLLibraryBooksListViewController::initialize() {
    OBUserDefaults::standardUserDefaults()->registerDefaults({{std::string(FLLibraryBooksListSortTypeKey), OBValue(int64_t(1))}});
}

// Only PDFs that are not managed can be renamed. The answer is used twice, when a row is filled
// and again when an edit ends; a null book gives false.
bool FLLibraryBooksListViewController::canEditTitleForBook(FLLibraryAsset* book) {
    return book && book->contentType() == FLAssetContentTypePDF && !isManagedBook(book);
}

bool FLLibraryBooksListViewController::isValidPDFTitle(const std::string& title) { return !trimmed(title).empty(); }

// Covers are asked for in a square whose side is the row height, so the size follows the traits.
GFSize FLLibraryBooksListViewController::coverArtDesiredSizeForTraitCollection(UXTraitCollection* traits) {
    const GFFloat side = FLLibraryTableViewCell::defaultCellHeightForTraitCollection(traits);
    return {side, side};
}

UXTableView* FLLibraryBooksListViewController::tableView() const { return _tableView.get(); }

// --- Views ------------------------------------------------------------------------------------------------

void FLLibraryBooksListViewController::impl_loadView() {
    setTitle(flBooksViewsString("Library_Books"));
    Ref<UXView> root = UXView::make(UXScreen::mainScreen()->bounds());
    root->setBackgroundColor(UXColor::blackColor());
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    setView(root.get());
    // The table fills the root view and the toolbar is added after it, so the toolbar lies on top
    // and rows scroll beneath it.
    _tableView = FLTintedTableView::make(root->bounds());
    _tableView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _tableView->setDelegate(this);
    _tableView->setDataSource(this);
    // Needed for rows to take taps while the table is in editing mode, where books are picked.
    _tableView->setAllowsSelectionDuringEditing(true);
    root->addSubview(_tableView.get());
    _sortingToolbar = UXView::makeWithFrame<VXToolbar>(root->bounds());
    _sortingToolbar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleBottomMargin);
    _sortingToolbar->setTranslucent(true);
    _sortingToolbar->setBarTintColor(toolbarBackgroundColor());
    _sortingToolbar->setDelegate(this);
    _sortingToolbar->setFixedHeight(kToolbarHeight);
    root->addSubview(_sortingToolbar.get());
    _updateFrames();
    // Asks the first layout pass to place the search view and reset the scroll offset, which is
    // put off until the views have been laid out.
    _needsSearchViewFramesAndOffsetUpdate = true;
}

void FLLibraryBooksListViewController::impl_viewDidLoad() {
    FLLibraryBooksViewController::impl_viewDidLoad();
    // The block holds the controller weakly, since the notification centre keeps the block and a
    // strong hold would keep the controller alive with it.
    Weak<FLLibraryBooksListViewController> weak(this);
    // This observer is kept apart from the appearance ones because the text size can also change
    // while the list is off screen.
    _textSizeObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        UXContentSizeCategoryDidChangeNotification, nullptr, nullptr, [weak](OBNotification* note) {
            if (Ref<FLLibraryBooksListViewController> self = weak.lock()) self->p_preferredContentSizeChanged(note);
        });
    // Both cell kinds have to be registered before the first row is asked for, because
    // tableView_cellForRowAtIndexPath dequeues by these identifiers.
    _tableView->registerNib_forCellReuseIdentifier(UXNib::nibWithNibName_bundle(FLLibraryTableViewCell::kReuseIdentifier, nullptr).get(),
                                                  FLLibraryTableViewCell::kReuseIdentifier);
    _tableView->registerNib_forCellReuseIdentifier(
        UXNib::nibWithNibName_bundle(FLLibraryTableViewCellSeries::kReuseIdentifier, nullptr).get(), FLLibraryTableViewCellSeries::kReuseIdentifier);
    const GFFloat height = FLLibraryTableViewCell::defaultCellHeightForTraitCollection(traitCollection().get());
    // Rows have one fixed height taken from the traits, and the estimate equals it, so offsets
    // worked out for rows not yet shown come out exact. impl_traitCollectionDidChange sets the
    // same values again.
    _tableView->setEstimatedRowHeight(height);
    _tableView->setRowHeight(height);
    _tableView->setSeparatorStyle(UXTableViewCellSeparatorStyleSingleLine);
    _tableView->setSeparatorInset(FLLibraryTableViewCell::separatorInsetForTraitCollection(traitCollection().get()));
    _tableView->setOpaque(false);
    view()->setBackgroundColor(UXColor::clearColor());
    view()->setOpaque(false);
    // The control is fetched before the theme is applied, because _updateThemeAppearance styles
    // the segmented control it finds in the toolbar.
    if (delegateReference().respondsToSelector(OB_SEL("toolbarControlForBooksViewController:forSeries:")))
        if (auto host = delegateReference().lock()) _setToolbarControl(host->toolbarControlForBooksViewController_forSeries(this, isSeries()));
    _updateThemeAppearance();
    _updateToolbarHeight();
    // Kept so that the source rectangle can be set when a preview opens and the registration can
    // be undone in the destructor.
    _previewer = registerForPreviewingWithDelegate_sourceView(this, view());
}

void FLLibraryBooksListViewController::impl_viewWillAppear(bool animated) {
    FLLibraryBooksViewController::impl_viewWillAppear(animated);
    _updateFrames();
    // Clears observers left from an earlier appearance, so that two appearances in a row do not
    // make each handler run twice.
    stopObservingAppearance();
    OBNotificationCenter* centre = OBNotificationCenter::defaultCenter();
    Weak<FLLibraryBooksListViewController> weak(this);
    // Registers one handler given as a member pointer. The block holds the list weakly and locks
    // it for the length of the call, so a notification that arrives after the list is gone does
    // nothing.
    auto on = [&](std::string_view name, void (FLLibraryBooksListViewController::*handler)(OBNotification*)) {
        _appearanceObservers.push_back(
            centre->addObserverForName_object_queue_usingBlock(name, nullptr, nullptr, [weak, handler](OBNotification* note) {
                if (Ref<FLLibraryBooksListViewController> self = weak.lock()) (self.get()->*handler)(note);
            }));
    };
    on(UXKeyboardWillShowNotification, &FLLibraryBooksListViewController::keyboardWillShow);
    on(UXKeyboardWillHideNotification, &FLLibraryBooksListViewController::keyboardWillHide);
    on(UXKeyboardDidShowNotification, &FLLibraryBooksListViewController::keyboardDidShowWithInfo);
    on(BCCoverCacheChangedImageForDownloadInfo, &FLLibraryBooksListViewController::_imageCachedChangedNotification);
    // The host gets the toolbar on each appearance, before the sort type and the rows are brought
    // up to date.
    if (delegateReference().respondsToSelector(OB_SEL("libraryBooksViewController:toolbarWillAppear:")))
        if (auto host = delegateReference().lock()) host->libraryBooksViewController_toolbarWillAppear(this, _sortingToolbar.get());
    setFooterText(footerText());
    resetSortType();
    // Needed as well as resetSortType, which returns without reloading when the stored type is the
    // one already in use.
    repopulateDisplay();
    // Watches for books in state 9 or 11 and refreshes their visible rows; accessoryForBook draws
    // the waiting image for state 9. The observer is given back in impl_viewDidDisappear.
    _uploadingAssetsObserver = FLLibraryAssetStatusController::sharedController()->addStatusObserverWithFilter_notify(
        [](FLLibraryAssetStatus* status) { return status && (status->state() == 9 || status->state() == 11); },
        [weak](const std::set<std::string>& first, const std::set<std::string>& second) {
            if (Ref<FLLibraryBooksListViewController> self = weak.lock()) self->reloadVisibleRowsOfAssets(first, second);
        });
}

// Takes two sets of IDs from the status observer and reloads the visible rows whose book is in
// either. Rows off screen need nothing, because they are filled afresh when they scroll in.
void FLLibraryBooksListViewController::reloadVisibleRowsOfAssets(const std::set<std::string>& first, const std::set<std::string>& second) {
    if (!_tableView || !dataSource()) return;
    std::vector<Ref<OBIndexPath>> rows;
    for (const std::set<std::string>* ids : {&first, &second})
        for (const Ref<OBIndexPath>& path : _tableView->indexPathsForVisibleRows())
            if (Ref<FLLibraryAsset> book = dataSource()->objectAtIndexPath(path.get()); book && ids->count(permanentOrTemporaryAssetID(book.get())))
                rows.push_back(path);
    // With no visible row concerned the table is left alone, without an empty update.
    if (rows.empty()) return;
    _tableView->beginUpdates();
    _tableView->reloadRowsAtIndexPaths_withRowAnimation(rows, UXTableViewRowAnimationNone);
    _tableView->endUpdates();
}

// Emptying the list after removing the observers makes repeated calls harmless; appearing,
// disappearing and the destructor all come through here.
void FLLibraryBooksListViewController::stopObservingAppearance() {
    for (const Ref<OBObject>& observer : _appearanceObservers) OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
    _appearanceObservers.clear();
}

void FLLibraryBooksListViewController::impl_viewDidDisappear(bool animated) {
    // The observer is removed and then forgotten, so a second disappearance does not remove it
    // again.
    if (_uploadingAssetsObserver) FLLibraryAssetStatusController::sharedController()->removeStatusObserver(_uploadingAssetsObserver.get());
    _uploadingAssetsObserver = nullptr;
    // A list can leave the screen in the middle of a scroll, before the end of the scroll is
    // reported, and would otherwise keep the wallpaper paused.
    releaseWallpaperPause();
    FLLibraryBooksViewController::impl_viewDidDisappear(animated);
    stopObservingAppearance();
}

void FLLibraryBooksListViewController::impl_viewDidAppear(bool animated) {
    FLLibraryBooksViewController::impl_viewDidAppear(animated);
    if (delegateReference().respondsToSelector(OB_SEL("showToolbarSeparatorLineForlibraryBooksViewController:show:")))
        if (auto host = delegateReference().lock()) host->showToolbarSeparatorLineForlibraryBooksViewController_show(this, true);
    if (_tableView) _tableView->flashScrollIndicators();
}

void FLLibraryBooksListViewController::impl_viewDidLayoutSubviews() {
    FLLibraryBooksViewController::impl_viewDidLayoutSubviews();
    _updateFrames();
    // Runs once after impl_loadView has set the flag. Later layout passes skip it, as resetting
    // the offset each time would throw the reader back to the start.
    if (_needsSearchViewFramesAndOffsetUpdate) {
        updateSearchViewFramesResettingOffset(true);
        _needsSearchViewFramesAndOffsetUpdate = false;
    }
}

void FLLibraryBooksListViewController::_updateFrames() {
    // In UIKit, asking a controller for its view loads it, so this guard keeps a mere frame update
    // from building the views early.
    if (!isViewLoaded()) return;
    if (_sortingToolbar) _sortingToolbar->sizeToFit();
    if (_tableView) _tableView->setFrame(view()->bounds());
    // Comes last, once the toolbar and the table have their new sizes.
    i_updateSearchViewFrames();
}

void FLLibraryBooksListViewController::impl_i_updateContentInsets(GFEdgeInsets insets) {
    if (!_tableView) return;
    _tableView->setContentInset(insets);
    // The indicators get the same insets as the content, or they would run on beneath the bars.
    _tableView->setScrollIndicatorInsets(insets);
}

UXScrollView* FLLibraryBooksListViewController::impl_i_libraryScrollView() { return _tableView.get(); }

void FLLibraryBooksListViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    FLLibraryBooksViewController::impl_viewWillTransitionToSize(size, coordinator);
    // The frames are brought up to date before the scroll position is adjusted for the new size.
    _updateFrames();
    i_adjustLibraryScrollViewContentPostRotation();
}

void FLLibraryBooksListViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    // The superclass is called through the runtime with the class named, so its own registered
    // implementation runs and not this one again.
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    if (!_tableView) return;
    // Row height and separator inset depend on the traits, so the values set in impl_viewDidLoad
    // are worked out anew.
    const GFFloat height = FLLibraryTableViewCell::defaultCellHeightForTraitCollection(traitCollection().get());
    _tableView->setEstimatedRowHeight(height);
    _tableView->setRowHeight(height);
    _tableView->setSeparatorInset(FLLibraryTableViewCell::separatorInsetForTraitCollection(traitCollection().get()));
}

bool FLLibraryBooksListViewController::impl_prefersStatusBarHidden() {
    // The status bar is hidden in either landscape direction, but not on a pad.
    const bool landscape = interfaceOrientation() == UXInterfaceOrientationLandscapeLeft ||
                           interfaceOrientation() == UXInterfaceOrientationLandscapeRight;
    return landscape && !PSDevice::currentDevice()->model().isPad();
}

void FLLibraryBooksListViewController::impl_releaseViews() {
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("releaseViews"));
    // The control may outlive this view, for it came from outside, so the list takes itself off as
    // target.
    if (auto* control = dynamic_cast<UXControl*>(_toolbarControl.get()))
        control->removeTarget_action_forControlEvents(this, OB_SEL("sortingChanged:"), UXControlEventValueChanged);
    if (_tableView) {
        // The table's delegate and data source are cleared before the reference is dropped,
        // because something else may still hold the table and would go on calling this list.
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
    _tableView = nullptr;
    if (_sortingToolbar) _sortingToolbar->setDelegate(nullptr);
    _sortingToolbar = nullptr;
}

// --- Toolbar ----------------------------------------------------------------------------------------------

void FLLibraryBooksListViewController::_updateToolbarHeight() {
    if (!_sortingToolbar) return;
    // A series list has no toolbar height when the store is not allowed; in the other cases it
    // takes the usual height. Both isSeries and the restriction feed this, so
    // impl_updateForShowingSeries calls it again.
    _sortingToolbar->setFixedHeight(isSeries() && !storeAllowed() ? 0 : kToolbarHeight);
    _sortingToolbar->sizeToFit();
}

void FLLibraryBooksListViewController::setToolbarControl(UXView* control) {
    // The private setter does the swap, and this one adds a layout request for callers that come
    // after the view has loaded.
    _setToolbarControl(control);
    if (_sortingToolbar) _sortingToolbar->setNeedsLayout();
}

void FLLibraryBooksListViewController::_setToolbarControl(UXView* control) {
    // Setting the same control again would add nothing, and without a toolbar there is no place
    // for one, so the control is not remembered in that case.
    if (control == _toolbarControl.get() || !_sortingToolbar) return;
    // The old control is detached first, or a control no longer shown could still change the sort
    // type. As in UIKit, an empty selector with the mask for all events takes off each action
    // aimed at this list.
    if (auto* old = dynamic_cast<UXControl*>(_toolbarControl.get()))
        old->removeTarget_action_forControlEvents(this, OBSel(), UXControlEventAllEvents);
    if (auto* fresh = dynamic_cast<UXControl*>(control))
        fresh->addTarget_action_forControlEvents(this, OB_SEL("sortingChanged:"), UXControlEventValueChanged);
    _toolbarControl = control;
    _sortingToolbar->setLeftItems_rightItems_titleView_animated({}, {}, _toolbarControl, false);
}

UXView* FLLibraryBooksListViewController::impl_topToolbarAttachmentView() { return _sortingToolbar.get(); }

GFFloat FLLibraryBooksListViewController::impl_topToolbarAttachmentVerticalOffset() {
    // With a compact height or no control there is no shift. Otherwise the toolbar moves up by the
    // control's own top margin: a control at y = 8 gives -8.
    if (traitCollection()->verticalSizeClass() == UXUserInterfaceSizeClassCompact || !_toolbarControl) return 0;
    return -_toolbarControl->frame().origin.y;
}

// Tells the toolbar's delegate call that this bar sits at the top; a null bar or another one gets
// no particular position.
int64_t FLLibraryBooksListViewController::positionForBar(OBObject* bar) {
    return bar && bar == _sortingToolbar.get() ? UXBarPositionTop : UXBarPositionAny;
}

// No value removes the footer, while a string, even an empty one, puts a label there.
void FLLibraryBooksListViewController::setFooterText(const std::optional<std::string>& text) {
    if (!_tableView) return;
    if (!text) {
        _tableView->setTableFooterView(nullptr);
        return;
    }
    Ref<UXLabel> label = UXLabel::make();
    label->setText(*text);
    label->setTextAlignment(UXTextAlignmentCenter);
    label->setFont(UXFont::systemFontOfSize(22));
    label->setTextColor(UXColor::colorWithWhite_alpha(1, 0.3));
    label->sizeToFit();
    GFRect frame = label->frame();
    // The 16 extra points are added after sizeToFit, which would otherwise take them away again.
    frame.size.height += 16;
    label->setFrame(frame);
    _tableView->setTableFooterView(label);
}

// --- Sorting ----------------------------------------------------------------------------------------------

void FLLibraryBooksListViewController::sortingChanged(OBObject* sender) {
    auto* control = dynamic_cast<UXSegmentedControl*>(sender);
    if (!control) return;
    int64_t index = control->selectedSegmentIndex();
    // A control with nothing selected reports a negative index. The list then goes back to its
    // current type, cut to the segments there are: type 3 with two segments selects index 1, and a
    // negative type selects 0.
    if (index < 0 || index >= control->numberOfSegments()) {
        index = std::min<int64_t>(std::max(_sortType, 0), control->numberOfSegments() - 1);
        control->setSelectedSegmentIndex(index);
    }
    // The choice is written to the defaults only outside a series, so sorting within a series
    // leaves the user's general setting alone.
    setSortType_persistChoice(int32_t(index), !isSeries());
}

void FLLibraryBooksListViewController::resetSortType() {
    const int64_t stored = OBUserDefaults::standardUserDefaults()->integerForKey(FLLibraryBooksListSortTypeKey);
    // Clamping guards against a stored number outside the known types: 7 becomes 3 and -2 becomes
    // 0. Nothing is written back, since this is a read of the setting.
    setSortType_persistChoice(int32_t(std::clamp<int64_t>(stored, 0, 3)), false);
}

// Changes the order in a fixed sequence: store the type, show it in the control, end text editing,
// name the sections, reload the source, then reload the table. An unchanged type returns at once,
// so callers that need a reload anyway must ask for it themselves.
void FLLibraryBooksListViewController::setSortType_persistChoice(int32_t type, bool persist) {
    if (type == _sortType) return;
    _sortType = type;
    if (persist) OBUserDefaults::standardUserDefaults()->setInteger(type, FLLibraryBooksListSortTypeKey);
    // The sort control was made before the stored type was read as the list appeared: it shows the type now.
    if (auto* control = dynamic_cast<UXSegmentedControl*>(_toolbarControl.get()); control && !isSeries())
        control->setSelectedSegmentIndex(type);
    // A text field active inside the table gives up focus before the rows are reordered, while its
    // cell still stands at the row of the book it belongs to. A field elsewhere, such as one
    // outside the table, keeps its focus.
    if (_tableView)
        if (UXWindow* window = _tableView->window())
            if (auto* responder = dynamic_cast<UXView*>(window->firstResponder()); responder && responder->isDescendantOfView(_tableView.get()))
                responder->resignFirstResponder();
    // The section name has to reach the source before its reload below, which is when the new type
    // and grouping are taken up together.
    updateSectionNameForSortTypeChange();
    if (FLLibraryTableDataSource* source = dataSource()) {
        source->setSortType(type);
        source->setSearchText(searchText());
        source->reloadData();
    }
    // The table is reloaded after the source, because it asks for the counts and rows at once and
    // has to find the new ones.
    if (_tableView) _tableView->reloadData();
}

void FLLibraryBooksListViewController::updateSectionNameForSortTypeChange() {
    // Sections by genre exist for type 3 outside a series; otherwise the source is given an empty
    // section name.
    if (FLLibraryTableDataSource* source = dataSource()) source->setMainSectionName(!isSeries() && _sortType == 3 ? "genre" : "");
}

std::string FLLibraryBooksListViewController::genreTextForBook(FLLibraryAsset* book) const {
    // Under type 3 the genre is left out of the row, since the section headers carry it. A null
    // book gives an empty text as well.
    return !book || _sortType == 3 ? std::string() : book->genre();
}

// --- Table ------------------------------------------------------------------------------------------------

Ref<FLLibraryAsset> FLLibraryBooksListViewController::assetAtIndexPath(OBIndexPath* indexPath) {
    FLLibraryTableDataSource* source = dataSource();
    // The cast turns a negative row into a very large number, so one comparison refuses both ends
    // of the range. The button handlers and the end of a title edit look up their book this way.
    if (!source || !indexPath || uint64_t(indexPath->row()) >= source->allObjects().size()) return nullptr;
    return source->objectAtIndexPath(indexPath);
}

int64_t FLLibraryBooksListViewController::numberOfSectionsInTableView(UXTableView*) {
    return dataSource() ? int64_t(dataSource()->sectionsCount()) : 0;
}

int64_t FLLibraryBooksListViewController::tableView_numberOfRowsInSection(UXTableView*, int64_t section) {
    // The section is tested for a negative value before the cast to unsigned, which would make it
    // a huge section number.
    return dataSource() && section >= 0 ? int64_t(dataSource()->numberOfObjectsInSection(uint64_t(section))) : 0;
}

Ref<UXTableViewCell> FLLibraryBooksListViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    // The book decides the cell kind: a series container gets the series cell, and the rest get
    // the plain one, a row without a book included.
    Ref<FLLibraryAsset> book = dataSource() ? dataSource()->checkedObjectAtIndexPath(indexPath) : nullptr;
    const char* identifier = book && book->isSeriesContainer() ? FLLibraryTableViewCellSeries::kReuseIdentifier
                                                               : FLLibraryTableViewCell::kReuseIdentifier;
    Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier_forIndexPath(identifier, indexPath);
    // The table has to be given a cell in every case, so without a book the dequeued one is
    // returned unfilled.
    if (book) configureCell_atIndexPath(cell.get(), indexPath);
    return cell;
}

int64_t FLLibraryBooksListViewController::tableView_sectionForSectionIndexTitle_atIndex(UXTableView*, const std::string& title,
                                                                                        int64_t index) {
    // Without a source the index is handed back as it came.
    return dataSource() ? dataSource()->sectionForSectionIndexTitle_atIndex(title, index) : index;
}

std::string FLLibraryBooksListViewController::tableView_titleForHeaderInSection(UXTableView*, int64_t section) {
    const std::string name = dataSource() && section >= 0 ? dataSource()->nameForSection(uint64_t(section)) : std::string();
    // The placeholder name is replaced here, so the other header methods need not know of it,
    // apart from the height test, which sees it as a name like the rest.
    return name == kNoBreakSpace ? flBooksViewsString("Empty_Category_Title") : name;
}

GFFloat FLLibraryBooksListViewController::tableView_heightForHeaderInSection(UXTableView*, int64_t section) {
    // A header takes up room only when the list is sorted by type 3 and its section has a name; a
    // height of 0 keeps the others out of sight.
    return _sortType == 3 && dataSource() && section >= 0 && !dataSource()->nameForSection(uint64_t(section)).empty() ? kCategoryHeaderHeight : 0;
}

Ref<UXView> FLLibraryBooksListViewController::tableView_viewForHeaderInSection(UXTableView* table, int64_t section) {
    const std::string title = tableView_titleForHeaderInSection(table, section);
    // Without a title no view is built, which agrees with the height of 0 for a section without a
    // name.
    if (title.empty()) return nullptr;
    VXThemdEdorahelf* shelf = dynamic_cast<VXThemdEdorahelf*>(theme());
    Ref<UXView> header = UXView::make();
    if (theme()) header->setBackgroundColor(theme()->tableViewHeaderViewColor());
    const GFFloat inset = PSDevice::currentDevice()->model().isPad() ? 16 : 14;
    const GFFloat height = tableView_heightForHeaderInSection(table, section);
    // The label is narrower than the table by the inset, and the start side decides where the gap
    // falls. In a table 320 wide with an inset of 14 it spans 14 to 320, or 0 to 306 when text
    // runs from right to left.
    Ref<UXLabel> label = UXLabel::make({{FLLibraryTableViewCell::isRTL() ? 0 : inset, 0}, {table->bounds().size.width - inset, height}});
    label->setFont(UXFont::boldSystemFontOfSize(16));
    if (theme()) label->setTextColor(theme()->headerTextColor());
    (void)shelf;
    label->setText(title);
    header->addSubview(label.get());
    return header;
}

// One rule for highlighting and selecting, so a row that will not be selected does not light up
// under the finger either.
bool FLLibraryBooksListViewController::rowMaySelect(OBIndexPath* indexPath) {
    Ref<FLLibraryAsset> book = dataSource() ? dataSource()->objectAtIndexPath(indexPath) : nullptr;
    if (!book) return true;
    // A book still downloading cannot be selected; a series container can, even while it reports a
    // download.
    if (!book->isSeriesContainer() && book->isDownloading()) return false;
    // Volumes of a series can be opened but not picked while editing, which matches
    // tableView_canEditRowAtIndexPath.
    return !(book->isSeriesItem() && _tableView && _tableView->isEditing());
}

bool FLLibraryBooksListViewController::tableView_shouldHighlightRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    return rowMaySelect(indexPath);
}

Ref<OBIndexPath> FLLibraryBooksListViewController::tableView_willSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    // Returning null refuses the selection.
    return rowMaySelect(indexPath) ? Ref<OBIndexPath>(indexPath) : nullptr;
}

void FLLibraryBooksListViewController::tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    // Puts the theme's colours and selection background on the cell again as its selection
    // changes; a row off screen has no cell and is skipped.
    if (auto* cell = dynamic_cast<FLLibraryTableViewCell*>(table->cellForRowAtIndexPath(indexPath))) _configureColorsForCell(cell);
    _tableView_didChangeSelectionOfRowAtIndexPath(table, indexPath);
}

void FLLibraryBooksListViewController::tableView_didDeselectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    // A deselection takes the same path, so the host hears of the book through the same call in
    // both directions and has to work out for itself whether it is now selected.
    tableView_didSelectRowAtIndexPath(table, indexPath);
}

void FLLibraryBooksListViewController::_tableView_didChangeSelectionOfRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    Ref<FLLibraryAsset> book = dataSource() ? dataSource()->objectAtIndexPath(indexPath) : nullptr;
    if (!book || !delegateReference().respondsToSelector(OB_SEL("libraryBooksViewController:didSelectObject:modalViewControllerDismissalCompletion:")))
        return;
    // The host may run the completion much later, after a modal view closes. The table is
    // therefore held weakly, while the path is held strongly so that it is still valid then.
    Weak<UXTableView> weakTable(table);
    Ref<OBIndexPath> path(indexPath);
    if (auto host = delegateReference().lock())
        host->libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion(this, book.get(), [weakTable, path] {
            // Clears the row's highlight once the host is done. The path is the one from the tap.
            if (Ref<UXTableView> t = weakTable.lock()) t->deselectRowAtIndexPath_animated(path.get(), true);
        });
}

bool FLLibraryBooksListViewController::tableView_canEditRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    Ref<FLLibraryAsset> book = dataSource() ? dataSource()->objectAtIndexPath(indexPath) : nullptr;
    // Volumes of a series cannot be edited; a row whose book is not found counts as editable.
    return !(book && book->isSeriesItem());
}

bool FLLibraryBooksListViewController::tableView_canMoveRowAtIndexPath(UXTableView*, OBIndexPath*) {
    bool disabling = false;
    if (delegateReference().respondsToSelector(OB_SEL("libraryBooksViewControllerIsDisablingMoving:")))
        if (auto host = delegateReference().lock()) disabling = host->libraryBooksViewControllerIsDisablingMoving(this);
    // Rows can be dragged only under type 0, as the other types set the order themselves. A host
    // that is gone or does not answer counts as allowing moves.
    return !disabling && _sortType == 0;
}

void FLLibraryBooksListViewController::tableView_moveRowAtIndexPath_toIndexPath(UXTableView*, OBIndexPath* from, OBIndexPath* to) {
    // The table has already moved the row on screen. The flag keeps the source's callbacks from
    // collecting the same move as a batch, which would apply it twice; dataSourceDidChangeContent
    // repopulates instead.
    _changeIsUserDriven = true;
    _didMoveItemAtIndexPath_toIndexPath(from, to);
    _changeIsUserDriven = false;
}

void FLLibraryBooksListViewController::tableView_commitEditingStyle_forRowAtIndexPath(UXTableView*, UXTableViewCellEditingStyle style,
                                                                                      OBIndexPath* indexPath) {
    // Only deletions are handled; other editing styles return here.
    if (style != UXTableViewCellEditingStyleDelete || !dataSource()) return;
    // The flag is raised while the books are gathered and lowered before the delayed part, so the
    // changes that follow the deletion itself go through the usual batch.
    _changeIsUserDriven = true;
    std::vector<Ref<FLLibraryAsset>> books;
    Ref<FLLibraryAsset> book = dataSource()->objectAtIndexPath(indexPath);
    bool samePath = false;
    if (book) {
        // Deleting a series row means deleting the books stacked in it, so the container is
        // replaced by its members. Without a library the list of books stays empty.
        if (book->isSeriesContainer()) {
            if (Ref<FLLibrary> library = FLLibrary::defaultLibrary()) books = seriesStackBooksForBook(library.get(), book.get());
        } else {
            books.push_back(book);
        }
        // Notes whether the book is still found at the row the user acted on, which decides below
        // whether the table needs a reload.
        Ref<OBIndexPath> current = dataSource()->indexPathForObject(book.get());
        samePath = current && indexPath && current->isEqual(indexPath);
    }
    _changeIsUserDriven = false;
    // Held strongly, so the list lives until the delayed block has run.
    Ref<FLLibraryBooksListViewController> self(this);
    // The host is called a tenth of a second later on the main queue, after the table's own
    // editing callback has returned, rather than from inside it.
    obDispatchAfterSeconds(0.1, obDispatchGetMainQueue(), [self, books, samePath] {
        if (self->delegateReference().respondsToSelector(OB_SEL("libraryBooksViewController:deletdEdora:warnUser:")))
            if (auto host = self->delegateReference().lock()) host->libraryBooksViewController_deletdEdora_warnUser(self.get(), books, false);
        self->setEditing_animated(false, false);
        // Drops the swiped state of a row that was in its place when the deletion was asked for.
        if (samePath && self->_tableView) self->_tableView->reloadData();
    });
}

// --- Editing ------------------------------------------------------------------------------------------------

void FLLibraryBooksListViewController::impl_setEditing(bool editing, bool animated) {
    // Set before the table enters editing mode, so that it comes up ready for several rows to be
    // picked; leaving editing turns it off again.
    if (_tableView) _tableView->setAllowsMultipleSelectionDuringEditing(editing);
    // Read before the superclass changes the state. The change is announced to observers only if
    // there is one, and the two announcements enclose both the controller's and the table's
    // switch, so an observer finds the two in agreement.
    const bool changes = editing != isEditing();
    if (changes) obWillChangeValueForKey(this, "editing");
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("setEditing:animated:"), editing, animated);
    if (_tableView) _tableView->setEditing_animated(editing, animated);
    if (changes) obDidChangeValueForKey(this, "editing");
    // Turning editing off closes a title being edited.
    if (changes && !editing && _tableView)
        if (UXWindow* window = _tableView->window())
            if (auto* field = dynamic_cast<UXView*>(window->firstResponder()); field && field->isDescendantOfView(_tableView.get()))
                field->resignFirstResponder();
}

UXLayer* FLLibraryBooksListViewController::backgroundLayerForStoreTransition() { return _sortingToolbar ? _sortingToolbar->layer() : nullptr; }

UXLayer* FLLibraryBooksListViewController::contentLayerForStoreTransition() { return _tableView ? _tableView->layer() : nullptr; }

std::vector<Ref<UXView>> FLLibraryBooksListViewController::bookOpenTransitionAdditionalViews() {
    // In a series the toolbar takes part in the book opening transition; elsewhere, or before the
    // views exist, nothing is added.
    if (!isSeries() || !_sortingToolbar) return {};
    return {Ref<UXView>(_sortingToolbar)};
}

void FLLibraryBooksListViewController::i_minifiedAssetPresentersChangedNotification(OBNotification*) {
    if (_tableView) _tableView->reloadData();
}

void FLLibraryBooksListViewController::willDeletdEdora(const std::vector<Ref<FLLibraryAsset>>&) {
    // Ends a title edit in the table before the books go, while the edited cell still has its row.
    // Focus outside the table is left alone.
    if (_tableView)
        if (UXWindow* window = _tableView->window())
            if (auto* field = dynamic_cast<UXView*>(window->firstResponder()); field && field->isDescendantOfView(_tableView.get()))
                field->resignFirstResponder();
}

void FLLibraryBooksListViewController::libraryTableViewCell_didBeginEditingTitle(FLLibraryTableViewCell* cell, const std::string&) {
    // Remembers the row so that keyboardDidShowWithInfo can bring it into view. A cell the table
    // does not know leaves the earlier value standing.
    if (Ref<OBIndexPath> path = _tableView ? _tableView->indexPathForCell(cell) : nullptr) _currentlyEditingIndexPath = path;
}

void FLLibraryBooksListViewController::libraryTableViewCell_didEndEditingTitle(FLLibraryTableViewCell* cell, const std::string& title) {
    // The row is looked up from the cell again and not taken from the path saved at the start,
    // since rows may have moved during the edit.
    Ref<OBIndexPath> path = _tableView ? _tableView->indexPathForCell(cell) : nullptr;
    Ref<FLLibraryAsset> book = path ? assetAtIndexPath(path.get()) : nullptr;
    // Whether the book may be renamed is checked again here, because it may be another book, or
    // none, by the time the edit ends.
    if (book && canEditTitleForBook(book.get())) {
        // The library is written to only for a title that has more than white space in it and
        // differs from the present one, so closing the field unchanged causes no update.
        if (isValidPDFTitle(title) && title != book->title())
            if (Ref<FLLibrary> library = FLLibrary::defaultLibrary())
                updateLibraryAssetWithID_withTitle(library.get(), permanentOrTemporaryAssetID(book.get()), title);
        cell->bookName()->setText(title);
        if (UXTextField* field = cell->editTitleTextField()) field->setText(title);
        cell->setNeedsLayout();
    }
    // Cleared whether or not a book was found, so a later keyboard does not scroll to an old row.
    _currentlyEditingIndexPath = nullptr;
}

bool FLLibraryBooksListViewController::textFieldShouldReturn(UXTextField* field) {
    // Giving up focus is what ends the edit; the return key does nothing else here.
    if (field) field->resignFirstResponder();
    return true;
}

void FLLibraryBooksListViewController::keyboardDidShowWithInfo(OBNotification*) {
    // Waits for the keyboard to be fully shown, because keyboardWillShow has by then set the
    // bottom inset and the table knows which part is covered. The position "none" scrolls no
    // further than needed.
    if (_currentlyEditingIndexPath && _tableView)
        _tableView->scrollToRowAtIndexPath_atScrollPosition_animated(_currentlyEditingIndexPath.get(), UXTableViewScrollPositionNone, true);
}

void FLLibraryBooksListViewController::keyboardWillShow(OBNotification* note) {
    const OBValue* end = note ? note->userInfo().find(UXKeyboardFrameEndUserInfoKey) : nullptr;
    if (!end || !_tableView) return;
    // The notification's rectangle is not in this view's coordinates; converting from a null view
    // means from the window. Afterwards it can be compared with the table's frame, which is in the
    // root view's coordinates.
    const GFRect keyboard = view()->convertRect_fromView(end->structAs<GFRect>(), nullptr);
    const GFRect overlap = GFRectIntersection(keyboard, _tableView->frame());
    // Only the part of the table that is covered counts. With a table from 0 to 800 and a keyboard
    // from 500 to 800 the height is 300; with no overlap the intersection is null and the height
    // 0.
    const GFFloat height = GFRectIsNull(overlap) ? 0 : overlap.size.height;
    const GFPoint offset = _tableView->contentOffset();
    // The insets are kept for keyboardWillHide, which puts back exactly these.
    setSavedInsetsForRestoringAfterKeyboard(_tableView->contentInset());
    GFEdgeInsets insets = savedInsetsForRestoringAfterKeyboard();
    // The bottom inset is replaced and not added to, as the covered height is already measured
    // from the table's own lower edge.
    insets.bottom = height;
    _tableView->setContentInset(insets);
    _tableView->setScrollIndicatorInsets(insets);
    // Changing the insets can shift the content, so the offset read before is set again and the
    // rows stay where they were.
    _tableView->setContentOffset(offset);
}

void FLLibraryBooksListViewController::keyboardWillHide(OBNotification*) {
    if (!_tableView) return;
    // The same care as when the keyboard comes up: read the offset, restore the saved insets, then
    // put the offset back.
    const GFPoint offset = _tableView->contentOffset();
    _tableView->setContentInset(savedInsetsForRestoringAfterKeyboard());
    _tableView->setScrollIndicatorInsets(savedInsetsForRestoringAfterKeyboard());
    _tableView->setContentOffset(offset);
}

// --- The data source's batches ----------------------------------------------------------------------------------

void FLLibraryBooksListViewController::dataSourceWillChangeContent(FLLibraryTableDataSource*) {
    // Sectioned lists and the user's own changes are not collected; dataSourceDidChangeContent
    // repopulates for both.
    if (isSectioned() || _changeIsUserDriven || !_tableView) return;
    // An engaged _batch means that changes are being collected, and it may well be empty. Without
    // one, dataSourceDidChangeContent reloads the whole table.
    _batch.emplace();
    _updatedBooks.clear();
    // The count has to be taken now, while the table still shows the old rows; batchFitsTable
    // later measures deletions against it.
    _rowsBeforeBatch = _tableView->numberOfRowsInSection(0);
}

void FLLibraryBooksListViewController::dataSource_didChangeSectionAtIndex_forChangeType(FLLibraryTableDataSource*, uint64_t section, int32_t type) {
    if (isSectioned() || !_tableView) return;
    // The list in the collection's own order has one section; a section change reloads it whole.
    if ((type == FLLibraryTableChangeInsert || type == FLLibraryTableChangeDelete) && _batch) _batch.reset();
    (void)section;
}

// Fills a row again in place, without a reload or animation. It acts on visible rows alone, since
// the table has no cell for the others, and looks the book up by its present position.
void FLLibraryBooksListViewController::reconfigureRowOf(FLLibraryAsset* book) {
    Ref<OBIndexPath> path = dataSource() && book ? dataSource()->indexPathForObject(book) : nullptr;
    if (UXTableViewCell* cell = path && _tableView ? _tableView->cellForRowAtIndexPath(path.get()) : nullptr)
        configureCell_atIndexPath(cell, path.get());
}

void FLLibraryBooksListViewController::dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(FLLibraryTableDataSource* source,
                                                                                                  FLLibraryAsset* book, OBIndexPath* from,
                                                                                                  int32_t type, OBIndexPath* to) {
    // Sent by selector, like configureCell_atIndexPath, so that an extension registered under this
    // name is reached from C++ callers too.
    obSend<void>(this, OB_SEL("dataSource:didChangeObject:atIndexPath:forChangeType:newIndexPath:"), source, book, from, type, to);
}

void FLLibraryBooksListViewController::impl_dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath(
    FLLibraryTableDataSource*, FLLibraryAsset* book, OBIndexPath* from, int32_t type, OBIndexPath* to) {
    // Updates are handled before the test for sections, so a changed book is refilled in sectioned
    // lists as well, where no batch is open.
    if (type == FLLibraryTableChangeUpdate) {
        // The row is filled again where the book stands once the batch is in the table.
        if (_batch) _updatedBooks.push_back(Ref<FLLibraryAsset>(book));
        else reconfigureRowOf(book);
        return;
    }
    // Once a section change has dropped the batch, the remaining row changes are ignored, because
    // the reload at the end covers them.
    if (isSectioned() || _changeIsUserDriven || !_batch) return;
    _batch->push_back({type, Ref<OBIndexPath>(from), Ref<OBIndexPath>(to)});
}

// Checks that the collected changes lead from the old row count to the new one. UIKit's table
// raises an exception on an update whose numbers do not agree, so this is asked before the table
// is touched.
bool FLLibraryBooksListViewController::batchFitsTable(const std::vector<RowChange>& changes) const {
    const int64_t before = _rowsBeforeBatch;
    const int64_t after = dataSource() ? int64_t(dataSource()->numberOfObjectsInSection(0)) : 0;
    int64_t inserted = 0, deleted = 0;
    // Rows must lie in section 0 and below the given count. A missing path fails too, such as an
    // insertion without a target.
    auto inside = [](const Ref<OBIndexPath>& path, int64_t rows) { return path && path->section() == 0 && path->row() >= 0 && path->row() < rows; };
    for (const RowChange& c : changes) {
        // New positions are measured against the count after the change and old ones against the
        // count before. A move is tested on both sides and counts once in each sum.
        if (c.type == FLLibraryTableChangeInsert || c.type == FLLibraryTableChangeMove) {
            if (!inside(c.to, after)) return false;
            ++inserted;
        }
        if (c.type == FLLibraryTableChangeDelete || c.type == FLLibraryTableChangeMove) {
            if (!inside(c.from, before)) return false;
            ++deleted;
        }
    }
    // Example: 10 rows with two deletions, one insertion and one move make 2 inserted and 3
    // deleted, so the source must now hold 10 + 2 - 3 = 9.
    return before + inserted - deleted == after;
}

// A move is carried out as a deletion and an insertion. Within one update block the table reads
// deletions as old positions and insertions as new ones, so the changes can be applied in the
// order they came. To be called between beginUpdates and endUpdates.
void FLLibraryBooksListViewController::applyRowChange(const RowChange& c) {
    const std::vector<Ref<OBIndexPath>> from{c.from}, to{c.to};
    if (c.type == FLLibraryTableChangeDelete || c.type == FLLibraryTableChangeMove)
        _tableView->deleteRowsAtIndexPaths_withRowAnimation(from, UXTableViewRowAnimationFade);
    if (c.type == FLLibraryTableChangeInsert || c.type == FLLibraryTableChangeMove)
        _tableView->insertRowsAtIndexPaths_withRowAnimation(to, UXTableViewRowAnimationFade);
}

void FLLibraryBooksListViewController::dataSourceDidChangeContent(FLLibraryTableDataSource*) {
    // These lists collected no batch. Repopulating also respects a paused reload, which the paths
    // below do not look at.
    if (isSectioned() || _changeIsUserDriven) {
        repopulateDisplay();
        return;
    }
    if (!_tableView) return;
    // No batch is open, either because a section changed or because the table was not there when
    // the change began.
    if (!_batch) {
        _tableView->reloadData();
        return;
    }
    // The collected changes are moved out and the members reset before the table is touched, so
    // that a further change arriving meanwhile starts from a clean state.
    std::vector<RowChange> changes = std::move(*_batch);
    std::vector<Ref<FLLibraryAsset>> updated = std::move(_updatedBooks);
    _batch.reset();
    _updatedBooks.clear();
    // A batch that does not add up is reported with its numbers and answered with a full reload,
    // which shows the right rows without the animation.
    if (!batchFitsTable(changes)) {
        OB_REPORT(kReportMethod, "refused a change batch of %d rows that names rows outside the table (%d rows before, %d after)",
                  int(changes.size()), int(_rowsBeforeBatch), int(dataSource() ? dataSource()->numberOfObjectsInSection(0) : 0));
        _tableView->reloadData();
        return;
    }
    _tableView->beginUpdates();
    for (const RowChange& c : changes) applyRowChange(c);
    _tableView->endUpdates();
    // Updated books are refilled after endUpdates, because the source already gives their new
    // positions and only now does the table agree with it.
    for (const Ref<FLLibraryAsset>& book : updated) reconfigureRowOf(book.get());
}

void FLLibraryBooksListViewController::dataSourceDidReload(FLLibraryTableDataSource*) {
    if (_tableView) _tableView->reloadData();
}

void FLLibraryBooksListViewController::impl_repopulateDisplayAnimated(bool) {
    // While reloading is paused the request is only noted as pending, and neither the source nor
    // the table changes.
    if (reloadPaused()) {
        setReloadPending(true);
        return;
    }
    if (FLLibraryTableDataSource* source = dataSource()) {
        // The search text is handed over before the source reloads, so the new rows are filtered
        // by it, and the table follows last.
        source->setSearchText(searchText());
        source->reloadData();
    }
    if (_tableView) _tableView->reloadData();
}

// --- Theme ------------------------------------------------------------------------------------------------------

void FLLibraryBooksListViewController::_updateThemeAppearance() {
    VXTheme* current = theme();
    if (!current || !_tableView) return;
    if (_sortingToolbar) _sortingToolbar->setTintColor(current->tintColor());
    if (auto* shelf = dynamic_cast<VXThemdEdorahelf*>(current)) {
        // Only a shelf theme can style the segments and the separators; with another theme both
        // keep their present look.
        if (auto* segments = dynamic_cast<UXSegmentedControl*>(_toolbarControl.get())) shelf->stylizeSegmentedControl(segments);
        _tableView->setSeparatorColor(shelf->separatorColor());
    }
    // The night theme puts black at 40 percent behind the rows, and the other themes leave the
    // table clear.
    _tableView->setBackgroundColor(current->isNight() ? UXColor::colorWithWhite_alpha(0, 0.4) : UXColor::clearColor());
    // Makes the visible rows run through configureCell_atIndexPath again, which is where cells
    // take on the theme's colours and images.
    _tableView->reloadData();
    _tableView->setTintColor(current->tintColor());
    _tableView->setMultiselectNotCheckmarkColor(current->tintColor());
}

void FLLibraryBooksListViewController::impl_themeDidChange() {
    // Has to come first: the update below reloads the rows, and they would otherwise pick up
    // images tinted for the previous theme.
    _themedCachedImages.clear();
    _updateThemeAppearance();
}

void FLLibraryBooksListViewController::impl_updateForShowingSeries() {
    // Nothing happens, not even the superclass call, unless the list shows a series.
    if (!isSeries()) return;
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("updateForShowingSeries"));
    if (isViewLoaded()) {
        view()->setBackgroundColor(UXColor::blackColor());
        view()->setBackgroundColor(seriesBackgroundColor());
    }
    // A series is shown in the order of type 0, and this is not stored, so the user's choice for
    // the ordinary list survives.
    setSortType_persistChoice(0, false);
    // The height depends on isSeries, so it is worked out again before the search view is placed.
    _updateToolbarHeight();
    i_updateSearchViewFrames();
}

// A changed cover brings a full repopulation and not the refill of one row; it is noted as pending
// while reloads are paused.
void FLLibraryBooksListViewController::_imageCachedChangedNotification(OBNotification*) { repopulateDisplay(); }

void FLLibraryBooksListViewController::p_preferredContentSizeChanged(OBNotification*) {
    // Each row hands the seed to its cell in updateFonts, so a new number followed by a reload is
    // what tells the cells that the text size has changed.
    ++_fontSeed;
    if (_tableView) _tableView->reloadData();
}

// --- Covers ----------------------------------------------------------------------------------------------------

UXTableViewCell* FLLibraryBooksListViewController::visibleCellForObject(FLLibraryAsset* book) {
    // Gives null for a null book, a book not in the source and a row that is off screen, which the
    // cover methods below all rely on.
    Ref<OBIndexPath> path = dataSource() && book ? dataSource()->indexPathForObject(book) : nullptr;
    return path && _tableView ? _tableView->cellForRowAtIndexPath(path.get()) : nullptr;
}

Ref<UXImage> FLLibraryBooksListViewController::impl_coverImageForObject(FLLibraryAsset* book) {
    auto* cell = dynamic_cast<FLLibraryTableViewCell*>(visibleCellForObject(book));
    if (!cell || cell->usingGenericArtwork()) return nullptr;
    return cell->coverImageView()->image();
}

GFRect FLLibraryBooksListViewController::impl_coverRectForObject_generic(FLLibraryAsset* book, bool* generic) {
    if (generic) *generic = false;
    if (auto* cell = dynamic_cast<FLLibraryTableViewCell*>(visibleCellForObject(book))) {
        if (generic) *generic = cell->usingGenericArtwork();
        // The cover's rectangle is given in the coordinates of this controller's view.
        return cell->coverImageView()->convertRect_toView(cell->coverImageView()->bounds(), view());
    }
    // For a book with no visible cell a single point-sized square at the middle serves as the
    // rectangle: a view of 400 by 800 gives the origin 200, 400. Without a loaded view it sits at
    // 0, 0.
    const GFSize size = isViewLoaded() ? view()->frame().size : GFSize{0, 0};
    return {{size.width / 2, size.height / 2}, {1, 1}};
}

void FLLibraryBooksListViewController::impl_setEmptySpot_forObject(bool empty, FLLibraryAsset* book) {
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("setEmptySpot:forObject:"), empty, book);
    // The ID is kept besides hiding the present cell, because a row filled later has to hide the
    // cover as well; impl_configureCell_atIndexPath compares against it. Clearing the spot, or a
    // null book, empties it.
    setHiddenObjectID(empty && book ? book->assetID() : std::string());
    if (auto* cell = dynamic_cast<FLLibraryTableViewCell*>(visibleCellForObject(book))) cell->setBookCoverImageHidden(empty);
}

void FLLibraryBooksListViewController::impl_resetSpotForObject(FLLibraryAsset* book) {
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("resetSpotForObject:"), book);
    Ref<OBIndexPath> path = dataSource() && book ? dataSource()->indexPathForObject(book) : nullptr;
    // Reloading the row fills it from the book again, without animation. A row that is not in the
    // source is skipped.
    if (path && _tableView) _tableView->reloadRowsAtIndexPaths_withRowAnimation({path}, UXTableViewRowAnimationNone);
}

Ref<VXCollectionChangeParameters> FLLibraryBooksListViewController::impl_collectionChangeParametersForObject_visibleOnly(FLLibraryAsset* book,
                                                                                                                     bool) {
    Ref<UXImage> image = impl_coverImageForObject(book);
    Ref<OBIndexPath> path = dataSource() && book ? dataSource()->indexPathForObject(book) : nullptr;
    auto* cell = dynamic_cast<FLLibraryTableViewCell*>(visibleCellForObject(book));
    // The parameters are given only when the real cover, the row and the cell are all at hand. A
    // cell exists for visible rows alone, so the flag for visible books makes no difference here.
    if (!image || !path || !cell) return nullptr;
    Ref<VXCollectionChangeParameters> parameters = VXCollectionChangeParameters::make();
    parameters->setIndexPath(path);
    parameters->setSecondaryViews(cell->viewsForCoverArt());
    parameters->setPrimaryView(Ref<UXView>(cell->coverImageView()));
    parameters->setImage(image);
    return parameters;
}

bool FLLibraryBooksListViewController::impl_isBookFullyVisible(FLLibraryAsset* book) {
    Ref<OBIndexPath> path = dataSource() && book ? dataSource()->indexPathForObject(book) : nullptr;
    if (!path || !_tableView) return false;
    const auto visible = _tableView->indexPathsForVisibleRows();
    // A row outside the visible ones cannot be fully visible, so the geometry below is worked out
    // only for the rest.
    if (std::none_of(visible.begin(), visible.end(), [&](const Ref<OBIndexPath>& p) { return p->isEqual(path.get()); })) return false;
    const GFRect row = _tableView->rectForRowAtIndexPath(path.get());
    const GFEdgeInsets insets = _tableView->contentInset();
    // The insets are covered by bars and do not count as visible. With an offset of -64, a top
    // inset of 64, a bottom inset of 50 and a height of 800, rows must lie between 0 and 0 + 800 -
    // 64 - 50 = 686.
    const GFFloat top = _tableView->contentOffset().y + insets.top;
    return GFRectGetMinY(row) >= top && GFRectGetMaxY(row) <= top + _tableView->bounds().size.height - insets.top - insets.bottom;
}

void FLLibraryBooksListViewController::impl_scrollToMakeObjectVisible(FLLibraryAsset* book) {
    Ref<OBIndexPath> path = dataSource() && book ? dataSource()->indexPathForObject(book) : nullptr;
    // Scrolls without animation, so the row is in place when the call returns and its cover
    // rectangle can be asked for.
    if (path && _tableView) _tableView->scrollToRowAtIndexPath_atScrollPosition_animated(path.get(), UXTableViewScrollPositionNone, false);
}

// --- Peek previews ---------------------------------------------------------------------------------------------

Ref<UXViewController> FLLibraryBooksListViewController::previewingContext_viewControllerForLocation(UXPreviewingContext* context,
                                                                                                  GFPoint location) {
    if (!_tableView || !context) return nullptr;
    // The press is reported in the source view's coordinates and has to be converted to the
    // table's before a row can be looked up.
    const GFPoint point = _tableView->convertPoint_fromView(location, context->sourceView());
    Ref<OBIndexPath> path = _tableView->indexPathForRowAtPoint(point);
    Ref<FLLibraryAsset> hit = path && dataSource() ? dataSource()->objectAtIndexPath(path.get()) : nullptr;
    // The lookup may come up empty, and the helper is still called with a null book and decides
    // for itself whether there is a preview.
    Ref<UXViewController> preview = flPreviewForPressedObject(hit.get(), mainLibrary(), this, context, location, _previewPresenter);
    if (!preview) return nullptr;
    // The preview takes over the press: the table stops scrolling.
    if (UXPanGestureRecognizer* pan = _tableView->panGestureRecognizer()) {
        // In UIKit, disabling a recognizer cancels the touch it is following; enabling it at once
        // leaves it ready for the next drag.
        pan->setEnabled(false);
        pan->setEnabled(true);
    }
    return preview;
}

void FLLibraryBooksListViewController::willPresentPreviewViewController_forLocation_inSourceView(UXViewController* preview, GFPoint location,
                                                                                                UXView* source) {
    // The preview grows out of the pressed row.
    if (_tableView && _previewer && source) {
        // The row is looked up again from the location, as nothing was kept from the earlier call.
        // If it has no cell of the expected class, the source rectangle stays as it was.
        Ref<OBIndexPath> path = _tableView->indexPathForRowAtPoint(_tableView->convertPoint_fromView(location, source));
        if (auto* cell = dynamic_cast<FLLibraryTableViewCell*>(path ? _tableView->cellForRowAtIndexPath(path.get()) : nullptr))
            _previewer->setSourceRect(cell->convertRect_toView(cell->bounds(), source));
    }
    flPreviewWillPresent(_previewPresenter.get(), preview, location, source);
}

void FLLibraryBooksListViewController::previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) {
    flPreviewCommit(_previewPresenter, context, controller);
}

void FLLibraryBooksListViewController::didDismissPreviewViewController_committing(UXViewController* preview, bool committing) {
    flPreviewDidDismiss(_previewPresenter, preview, committing);
}

// --- Scrolling ----------------------------------------------------------------------------------------------------

void FLLibraryBooksListViewController::impl_scrollViewWillBeginDragging(UXScrollView*) {
    // The pause is held as an object, and a new drag that begins while the last scroll is still
    // running keeps the one already held.
    if (!_wallpaperPause) _wallpaperPause = VXTilehomeWallpaperManager::sharedManager()->pauseAnimation();
}

void FLLibraryBooksListViewController::impl_scrollViewDidEndDragging(UXScrollView*, bool decelerate) {
    // When the table goes on rolling after the finger lifts, the pause is kept until the rolling
    // ends.
    if (!decelerate) releaseWallpaperPause();
}

void FLLibraryBooksListViewController::impl_scrollViewDidEndDecelerating(UXScrollView*) { releaseWallpaperPause(); }

// Dropping the reference gives up this list's hold on the pause; calling it with none held does
// nothing.
void FLLibraryBooksListViewController::releaseWallpaperPause() { _wallpaperPause = nullptr; }

void FLLibraryBooksListViewController::obRegister(OBRegistry& r) {
    using C = FLLibraryBooksListViewController;
    // Runs before the class is defined, so the default sort type is registered by the time a list
    // can be made.
    initialize();
    // Ties selectors to methods. The strings have to match the ones used elsewhere letter for
    // letter, such as "sortingChanged:" and "cloudButtonTapped:" on the controls, or the action
    // will not find its method. Methods reached through a selector from C++, such as
    // configureCell:atIndexPath:, are registered with their impl_ body, since registering the
    // sending method would make it call itself.
    r.def<C, FLLibraryBooksViewController>("FLLibraryBooksListViewController")
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .adopts("UXToolbarDelegate")
        .adopts("UXTextFieldDelegate")
        .adopts("UXViewControllerPreviewingDelegate")
        .adopts("FLLibraryTableViewCellDelegate")
        .ivar("changeIsUserDriven", &C::_changeIsUserDriven)
        .ivar("needsSearchViewFramesAndOffsetUpdate", &C::_needsSearchViewFramesAndOffsetUpdate)
        .ivar("sortType", &C::_sortType)
        .ivar("fontSeed", &C::_fontSeed)
        .dispatched("type", &C::impl_type)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("setEditing:animated:", &C::impl_setEditing)
        .dispatched("repopulateDisplayAnimated:", &C::impl_repopulateDisplayAnimated)
        .dispatched("updateForShowingSeries", &C::impl_updateForShowingSeries)
        .dispatched("setEmptySpot:forObject:", &C::impl_setEmptySpot_forObject)
        .dispatched("resetSpotForObject:", &C::impl_resetSpotForObject)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange)
        .dispatched("i_libraryScrollView", &C::impl_i_libraryScrollView)
        .dispatched("i_updateContentInsetsForScrollViewHostingSearchView:", &C::impl_i_updateContentInsets)
        .dispatched("topToolbarAttachmentView", &C::impl_topToolbarAttachmentView)
        .dispatched("topToolbarAttachmentVerticalOffset", &C::impl_topToolbarAttachmentVerticalOffset)
        .dispatched("prefersStatusBarHidden", &C::impl_prefersStatusBarHidden)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .dispatched("coverImageForObject:", &C::impl_coverImageForObject)
        .dispatched("coverRectForObject:generic:", &C::impl_coverRectForObject_generic)
        .dispatched("collectionChangeParametersForObject:visibleOnly:", &C::impl_collectionChangeParametersForObject_visibleOnly)
        .dispatched("isBookFullyVisible:", &C::impl_isBookFullyVisible)
        .dispatched("scrollToMakeObjectVisible:", &C::impl_scrollToMakeObjectVisible)
        .dispatched("scrollViewWillBeginDragging:", &C::impl_scrollViewWillBeginDragging)
        .dispatched("scrollViewDidEndDragging:willDecelerate:", &C::impl_scrollViewDidEndDragging)
        .dispatched("scrollViewDidEndDecelerating:", &C::impl_scrollViewDidEndDecelerating)
        .exposed("sortingChanged:", &C::sortingChanged)
        .exposed("backgroundLayerForStoreTransition", &C::backgroundLayerForStoreTransition)
        .exposed("contentLayerForStoreTransition", &C::contentLayerForStoreTransition)
        .exposed("bookOpenTransitionAdditionalViews", &C::bookOpenTransitionAdditionalViews)
        .exposed("willDeletdEdora:", &C::willDeletdEdora)
        .exposed("i_minifiedAssetPresentersChangedNotification:", &C::i_minifiedAssetPresentersChangedNotification)
        .exposed("resetSortType", &C::resetSortType)
        .exposed("setSortType:persistChoice:", &C::setSortType_persistChoice)
        .exposed("positionForBar:", &C::positionForBar)
        .exposed("downloadProgressButtonTapped:", &C::downloadProgressButtonTapped)
        .exposed("cloudButtonTapped:", &C::cloudButtonTapped)
        .exposed("keyboardWillShow:", &C::keyboardWillShow)
        .exposed("keyboardWillHide:", &C::keyboardWillHide)
        .exposed("keyboardDidShowWithInfo:", &C::keyboardDidShowWithInfo)
        .exposed("textFieldShouldReturn:", &C::textFieldShouldReturn)
        .exposed("libraryTableViewCell:didBeginEditingTitle:", &C::libraryTableViewCell_didBeginEditingTitle)
        .exposed("libraryTableViewCell:didEndEditingTitle:", &C::libraryTableViewCell_didEndEditingTitle)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:titleForHeaderInSection:", &C::tableView_titleForHeaderInSection)
        .exposed("tableView:viewForHeaderInSection:", &C::tableView_viewForHeaderInSection)
        .exposed("tableView:heightForHeaderInSection:", &C::tableView_heightForHeaderInSection)
        .exposed("tableView:sectionForSectionIndexTitle:atIndex:", &C::tableView_sectionForSectionIndexTitle_atIndex)
        .exposed("tableView:canEditRowAtIndexPath:", &C::tableView_canEditRowAtIndexPath)
        .exposed("tableView:editingStyleForRowAtIndexPath:", &C::tableView_editingStyleForRowAtIndexPath)
        .exposed("tableView:shouldIndentWhileEditingRowAtIndexPath:", &C::tableView_shouldIndentWhileEditingRowAtIndexPath)
        .exposed("tableView:canMoveRowAtIndexPath:", &C::tableView_canMoveRowAtIndexPath)
        .exposed("tableView:moveRowAtIndexPath:toIndexPath:", &C::tableView_moveRowAtIndexPath_toIndexPath)
        .exposed("tableView:commitEditingStyle:forRowAtIndexPath:", &C::tableView_commitEditingStyle_forRowAtIndexPath)
        .exposed("tableView:shouldHighlightRowAtIndexPath:", &C::tableView_shouldHighlightRowAtIndexPath)
        .exposed("tableView:willSelectRowAtIndexPath:", &C::tableView_willSelectRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("tableView:didDeselectRowAtIndexPath:", &C::tableView_didDeselectRowAtIndexPath)
        .exposed("dataSourceWillChangeContent:", &C::dataSourceWillChangeContent)
        .exposed("dataSource:didChangeSectionAtIndex:forChangeType:", &C::dataSource_didChangeSectionAtIndex_forChangeType)
        .dispatched("dataSource:didChangeObject:atIndexPath:forChangeType:newIndexPath:",
                    &C::impl_dataSource_didChangeObject_atIndexPath_forChangeType_newIndexPath)
        // What the accessibility layer extends and reads by name.
        .dispatched("configureCell:atIndexPath:", &C::impl_configureCell_atIndexPath)
        .exposed("sortingToolbar", &C::sortingToolbar)
        .exposed("tableView", &C::tableView)
        // The list's names for its toolbar and the view its books are laid out in, as the shelf has them.
        .exposed("toolbar", &C::sortingToolbar)
        .exposed("gridView", &C::tableView)
        .ivar("_tableView", &C::_tableView, "@\"UXTableView\"")
        .exposed("sortType", &C::sortType)
        .exposed("dataSourceDidChangeContent:", &C::dataSourceDidChangeContent)
        .exposed("dataSourceDidReload:", &C::dataSourceDidReload)
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController)
        .exposed("willPresentPreviewViewController:forLocation:inSourceView:", &C::willPresentPreviewViewController_forLocation_inSourceView)
        .exposed("didDismissPreviewViewController:committing:", &C::didDismissPreviewViewController_committing);
}
