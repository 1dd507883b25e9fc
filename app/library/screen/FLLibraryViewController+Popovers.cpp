// The views the toolbar opens as popovers: the collections list to switch collection and to move
// the selected books, and the upload status. One shows at a time; the button of the one showing
// closes it.
#include "FLLibraryViewController.h"

#include "FLCollectionsListViewController.h"
#include "FLLibraryUploadStatusViewController.h"

#include "app/library/screen/FLCloudUploadBarButtonItem.h"

#include "app/mediacore/controllers/UXPopoverPresentationController+SPI_UXPopoverPresentationController.h"
#include "app/mediacore/tables/VXSearchBar.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPopoverPresentationController.h"

namespace {

// Opens the two kinds of popover and keeps track of each in its own way. The collections list goes
// through the screen's standard overlay, with a number recording which button opened it; the
// upload status is held as a navigation controller for as long as it is open. The presentation
// callbacks recognise the upload status by comparing pointers and look for a collections list
// otherwise, then tell the content whether it sits in a popover. Dismissal releases or reports
// what was shown, resets the number and refreshes the toolbar.
enum : int32_t { kNoPopover = 0, kCollectionsPopover = 1, kMovePopover = 2 };

}  // namespace

// Looks through a navigation controller to its top controller. A null presentation or other
// content gives null, so callers can pass whatever presentation they were handed.
FLCollectionsListViewController* FLLibraryViewController::_collectionsListViewControllerForPresentationController(
    UXPresentationController* presentation) {
    UXViewController* presented = presentation ? presentation->presentedViewController() : nullptr;
    if (auto* navigation = dynamic_cast<UXNavigationController*>(presented)) presented = navigation->topViewController();
    return dynamic_cast<FLCollectionsListViewController*>(presented);
}

// Serves both buttons: the collections button passes no books, the move button passes the ones to
// move. Library and theme may be missing; the list then gets null for them and the popover no
// background colour.
void FLLibraryViewController::_showCollectionsList(const std::vector<Ref<FLLibraryAsset>>& books, UXBarButtonItem* anchor) {
    // Ends typing in the header's search field before the list appears.
    if (_embeddedHeaderSearchField) _embeddedHeaderSearchField->searchField()->resignFirstResponder();
    Ref<FLCollectionsListViewController> list = FLCollectionsListViewController::initWithSelectedBooks(books);
    FLLibrary* library = mainLibrary();
    list->setLibrary(library);
    list->setDelegate(this);
    list->setManagedObjectContext(library ? library->uiChildContext() : nullptr);
    list->setSelectedCollection(currentCollection());
    list->setTheme(theme());
    Ref<UXNavigationController> navigation = UXNavigationController::makeWithRootViewController(list.get());
    navigation->setToolbarHidden_animated(false, false);
    showStandardOverlayViewController_fromBarButtonItem_popoverBackgroundColor(navigation.get(), anchor,
                                                                              theme() ? theme()->popoverBackgroundColor().get() : nullptr);
    if (theme()) spi_setPopoverUseToolbarShine(navigation->popoverPresentationController(), theme()->popoverHasToolbarShine());
    // A compact width shows the list adapted, with its own close button.
    list->setIsInPopover(!vxIsCompactWidth());
}

void FLLibraryViewController::collectionsButtonPressed(OBObject*) {
    // Read before hiding, since closing the overlay can reset the identifier. From 1 a press only
    // closes the list; from 2 it closes the move list and opens this one.
    const int32_t was = _currentPopoverIdentifier;
    hideOverlayViewController(nullptr);
    if (was == kCollectionsPopover) return;
    _showCollectionsList({}, collectionsBarButtonItem());
    _currentPopoverIdentifier = kCollectionsPopover;
}

// Outside edit mode nothing happens, not even to an open overlay. In edit mode the overlay closes
// first, so a press with no movable book selected still closes it.
void FLLibraryViewController::moveButtonPressed(OBObject*) {
    if (!isEditing()) return;
    const int32_t was = _currentPopoverIdentifier;
    hideOverlayViewController(nullptr);
    if (was == kMovePopover) return;
    const std::set<Ref<FLLibraryAsset>> moving = _bookMovingSubset();
    if (moving.empty()) return;
    // The books come in the set's order, which need not be the order they were selected in.
    _showCollectionsList(std::vector<Ref<FLLibraryAsset>>(moving.begin(), moving.end()), moveBarButtonItem());
    _currentPopoverIdentifier = kMovePopover;
    _collectionDidModifyAnimated(true);
}

void FLLibraryViewController::uploadProgressButtonPressed(OBObject*) {
    // A controller still held means the status is already open, and the bar button is needed as
    // the popover's anchor.
    if (_uploadProgressNavigationController || !_uploadProgressBarButtonItem) return;
    Ref<FLLibraryUploadStatusViewController> status = FLLibraryUploadStatusViewController::make();
    status->setDelegate(this);
    status->setLibrary(mainLibrary());
    status->setTheme(theme());
    _uploadProgressNavigationController = FLLibraryUploadStatusNavigationController::makeWithRootViewController(status.get());
    // Set before the popover controller is asked for, because the style decides which kind of
    // presentation controller there is.
    _uploadProgressNavigationController->setModalPresentationStyle(UXModalPresentationStylePopover);
    UXPopoverPresentationController* popover = _uploadProgressNavigationController->popoverPresentationController();
    if (theme()) popover->setBackgroundColor(theme()->popoverBackgroundColor());
    popover->setBarButtonItem(_uploadProgressBarButtonItem.get());
    // Makes the callbacks below arrive for this popover too.
    popover->setDelegate(this);
    status->setPresentedInPopover(!vxIsCompactWidth());
    presentViewController_animated_completion(_uploadProgressNavigationController.get(), true);
}

// Dropping the reference also lets the upload button open the status again.
void FLLibraryViewController::libraryUploadStatusViewControllerDismissed(OBObject*) { _uploadProgressNavigationController = nullptr; }

FLLibraryUploadStatusViewController* FLLibraryViewController::uploadStatusViewController() const {
    return _uploadProgressNavigationController
               ? dynamic_cast<FLLibraryUploadStatusViewController*>(_uploadProgressNavigationController->topViewController())
               : nullptr;
}

// Sets the flag again from the width at this moment, which may differ from the width when the
// content was created.
void FLLibraryViewController::prepareForPopoverPresentation(UXPopoverPresentationController* popover) {
    if (popover && _uploadProgressNavigationController && popover->presentedViewController() == _uploadProgressNavigationController.get()) {
        if (FLLibraryUploadStatusViewController* status = uploadStatusViewController()) status->setPresentedInPopover(!vxIsCompactWidth());
        return;
    }
    // Asked before an adapted presentation too: a compact width shows it adapted, not in a popover.
    if (FLCollectionsListViewController* list = _collectionsListViewControllerForPresentationController(popover))
        list->setIsInPopover(!vxIsCompactWidth());
}

// Returns null in every case, which keeps the presented controller as it is; the call serves to
// tell the content that it is shown adapted.
Ref<UXViewController> FLLibraryViewController::presentationController_viewControllerForAdaptivePresentationStyle(
    UXPresentationController* presentation, int64_t) {
    if (presentation && _uploadProgressNavigationController && presentation->presentedViewController() == _uploadProgressNavigationController.get()) {
        if (FLLibraryUploadStatusViewController* status = uploadStatusViewController()) status->setPresentedInPopover(false);
        return nullptr;
    }
    if (FLCollectionsListViewController* list = _collectionsListViewControllerForPresentationController(presentation))
        list->setIsInPopover(false);
    return nullptr;
}

// The content is identified before anything is released, as the upload branch drops the reference
// it compares with.
void FLLibraryViewController::popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController* popover) {
    UXViewController* presented = popover ? popover->presentedViewController() : nullptr;
    if (presented && _uploadProgressNavigationController && presented == _uploadProgressNavigationController.get()) {
        popover->setDelegate(nullptr);
        _uploadProgressNavigationController = nullptr;
    } else if (FLCollectionsListViewController* list = _collectionsListViewControllerForPresentationController(popover);
               list && list->anyChanges()) {
        // Changes made in the list are reported once, here, however many there were; an unchanged
        // list reports nothing.
        if (FLLibrary* library = mainLibrary()) library->significantCollectionChange();
    }
    // Cleared before the toolbar is refreshed, so the refresh already sees that no popover is
    // open.
    _currentPopoverIdentifier = kNoPopover;
    FLViewController::popoverPresentationControllerDidDismissPopover(popover);
    _theme_updateToolbarItems(true);
}
