// The screen's answers to its books view: a tap on an item, what may be deleted by a swipe, the layout
// values and header moves, and the book-open animation's questions.
#include "app/library/screen/FLLibraryViewController.h"

#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/library/booksviews/FLLibraryBooksListViewController.h"
#include "app/library/screen/FLLibraryScreenHost.h"
#include "app/library/screen/FLLibraryViewControllerBookAnimator.h"
#include "app/mediacore/views/UXToolbar+VXAdditions.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTableView.h"

#include <algorithm>

namespace {
// A connection that still has to be brought up counts as none: the status must be nonzero and
// connectionRequired() false. Without a reachability object the answer is also no.
bool isConnectedToInternet() {
    FLReachability* reachability = FLReachability::sharedReachabilityForInternetConnection();
    return reachability && reachability->currentReachabilityStatus() != 0 && !reachability->connectionRequired();
}

// The fetch failures the user is not told of: a cancelled sign-in, a cancelled store request, the store's own.
bool isSilentFetchError(OBError* error) {
    if (!error) return true;
    // The wrapped error is looked at as well, because a cancellation can arrive inside an error of
    // another domain. An outer error of whatever domain is silent when it wraps SSErrorDomain
    // -7003.
    const OBValue* underlying = error->userInfo().find("NSUnderlyingError");
    OBError* inner = underlying ? underlying->objectAs<OBError>().get() : nullptr;
    if (inner && inner->domain() == "SSErrorDomain" && inner->code() == -7003) return true;
    if (error->domain() == "SSErrorDomain" && error->code() == 16) return true;
    return error->domain() == "SSServerErrorDomain";
}
}  // namespace

// A host set by hand wins. It is held weakly, so once it is gone, or if it is not a host, the
// nearest ancestor that is one answers instead. The result can be null, and callers check for
// that.
FLLibraryScreenHost* FLLibraryViewController::screenHost() const {
    if (Ref<OBObject> given = _screenHost.lock())
        if (auto* host = dynamic_cast<FLLibraryScreenHost*>(given.get())) return host;
    for (UXViewController* c = parentViewController(); c; c = c->parentViewController())
        if (auto* host = dynamic_cast<FLLibraryScreenHost*>(c)) return host;
    return nullptr;
}

// The first matching case ends the tap, so their order decides: a store offer of a series that is
// also a preorder is treated as a series item. True means the tap was taken, even if edit mode or
// a lacking host left nothing to do. False comes back for a null item and for a cloud book without
// a connection.
bool FLLibraryViewController::libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion(
    V* books, FLLibraryAsset* item, std::function<void()> dismissal) {
    if (!item) return false;
    FLLibraryScreenHost* host = screenHost();
    if (item->isSeriesContainer()) {
        if (isEditing()) toggleBookEditing(item);
        else if (host) host->libraryScreen_presentSeriesWithBook_viewType(this, item, viewType());
        return true;
    }
    if (item->isSeriesItem()) {
        // A store offer cannot be selected, so edit mode swallows the tap.
        if (isEditing()) return true;
        if (host) host->libraryScreen_showStorePageForStoreID(this, item->storeID());
        if (dismissal) dismissal();
        return true;
    }
    // A sample of a preorder book passes on to the cases below, where it can be fetched and
    // opened.
    if (isPreorderBook(item) && !item->isSample()) {
        if (!isEditing() && host) host->libraryScreen_showStorePageForStoreID(this, item->storeID());
        return true;
    }
    if (item->isDownloading()) {
        // Edit mode selects a downloading book just in the list. In another books view the tap
        // still pauses or resumes the download.
        if (dynamic_cast<FLLibraryBooksListViewController*>(books) && isEditing()) toggleBookEditing(item);
        else if (host) host->libraryScreen_toggleDownloadPausedForBook(this, item);
        return true;
    }
    if (isEditing()) {
        toggleBookEditing(item);
        return true;
    }
    FLLibrary* library = mainLibrary();
    if (item->isCloud()) {
        // Asked before the fetch starts, so the user hears of a lost connection at once and not
        // after a failed request.
        if (!isConnectedToInternet()) {
            if (host) host->libraryScreen_displayInternetReachabilityErrorAlert(this, item->isStore());
            return false;
        }
        // The fetch may outlast the screen, so the screen is held weakly. The book is held
        // strongly because the alert needs it.
        Weak<FLLibraryViewController> weak(this);
        Ref<FLLibraryAsset> held(item);
        if (library)
            library->resolveLibraryAsset_completion(item, [weak, held](Ref<OBObject>, Ref<OBError> error) {
                if (!error || isSilentFetchError(error.get())) return;
                // The alert has to come up on the main queue. The screen is locked there and not
                // here, so one that closed in between gets no alert.
                obDispatchAsync(obDispatchGetMainQueue(), [weak, held] {
                    if (Ref<FLLibraryViewController> self = weak.lock())
                        if (FLLibraryScreenHost* h = self->screenHost()) h->libraryScreen_displayStoreConnectionErrorAlert(self.get(), held.get());
                });
            });
        return true;
    }
    // Any other book opens once the library has it ready (at once when there is nothing to resolve).
    Weak<FLLibraryViewController> weak(this);
    Ref<FLLibraryAsset> held(item);
    // Shared by the two ways of opening below. On the main thread the book opens at once, and from
    // another thread the step is queued to the main one.
    auto open = [weak, held] {
        auto step = [weak, held] {
            if (Ref<FLLibraryViewController> self = weak.lock()) self->tryOpenBook(held.get());
        };
        if (OBThread::isMainThread()) step();
        else obDispatchAsync(obDispatchGetMainQueue(), step);
    };
    // True means the completion will open the book, and false or no library means the line below
    // does. Exactly one of the two may run, or the book would open twice. A failed resolve opens
    // nothing.
    const bool resolving = library && library->resolveLibraryAsset_completion(item, [open](Ref<OBObject>, Ref<OBError> error) {
        if (!error) open();
    });
    if (!resolving) open();
    return true;
}

// The book is tested for being local again, since a resolve may have run since the tap. The
// overlay and the search are closed before the host is asked to open the book by its ID.
void FLLibraryViewController::tryOpenBook(FLLibraryAsset* asset) {
    if (!asset || !asset->isLocal()) return;
    hideOverlayViewController(nullptr);
    libraryBooksViewControllerResignSearch(nullptr);
    FLLibraryScreenHost* host = screenHost();
    if (!host) return;
    Weak<FLLibraryViewController> weak(this);
    Ref<FLLibraryAsset> held(asset);
    host->libraryScreen_showAssetWithID_completion(this, asset->assetID(), [weak, held](bool opened) {
        Ref<FLLibraryViewController> self = weak.lock();
        // After a successful open the cover is left alone. A book deleted in the meantime is still
        // held here but no longer valid, so it is not touched.
        if (opened || !self || !held->isValid()) return;
        if (auto source = obCast<FLLibraryViewControllerBookAnimator>(self->coverAnimationHostSourceForItem(held.get())))
            source->coverAnimationSourceFinalize();
    });
}

// An ordinary collection lets go of whatever is not downloading, cloud books included. In all
// books and in a series the tests are stricter: a cloud book refused there may be swiped away in a
// custom collection.
bool FLLibraryViewController::libraryBooksViewController_canDeleteObject(V*, FLLibraryAsset* asset) {
    if (!asset || asset->isDownloading()) return false;
    FLCollection* current = currentCollection();
    if (!showingAllBooks() && !(current && current->isSeriesCollection())) return true;
    if (asset->isSeriesContainer() && !asset->seriesID().empty()) {
        FLLibrary* library = mainLibrary();
        if (!library) return false;
        const std::vector<Ref<FLLibraryAsset>> items = library->localSeriesBooksForSeriesID_context(asset->seriesID(), library->uiChildContext());
        // A stack may be deleted when at least one of its local books may. With no local books
        // any_of gives false.
        return std::any_of(items.begin(), items.end(), [&](const Ref<FLLibraryAsset>& a) { return a->isValid() && _bookIsDeletable(a.get()); });
    }
    // A stack without a series ID also ends up here and is judged like a single book.
    return !asset->isCloud() && !asset->isSeriesItem();
}

void FLLibraryViewController::libraryBooksViewController_toolbarWillAppear(V*, UXToolbar*) {
    if (_toolbar) setSeparatorsVisible(_toolbar.get(), false);
}

// Where the content may begin. With a toolbar at 20 that is 44 high and a sorting toolbar of 40 in
// a list, it is 64 + 40 = 104. While searching both bars are left out and the status bar height
// remains.
GFFloat FLLibraryViewController::topLayoutGuideForLibraryBooksViewController_forSearchBar(V* books, bool forSearchBar) {
    auto* list = dynamic_cast<FLLibraryBooksListViewController*>(books);
    const GFFloat extra = list && !_isSearching && list->sortingToolbar() ? list->sortingToolbar()->frame().size.height : 0;
    const GFFloat base = !_isSearching && _toolbar ? _toolbar->frame().origin.y + _toolbar->frame().size.height : _statusBarHeight();
    // A view of type 0 starts at the very top, and just its search bar gets the computed offset.
    if (books && books->type() == 0 && !forSearchBar) return 0;
    return extra + base;
}

// Search results, all books and a series do not let the user move books. With no current
// collection moving stays possible unless all books are on show.
bool FLLibraryViewController::libraryBooksViewControllerIsDisablingMoving(V*) {
    if (!_embeddedHeaderSearchText.empty() || showingAllBooks()) return true;
    FLCollection* current = currentCollection();
    return current && current->isSeriesCollection();
}

// Books views other than the front one are ignored, so they cannot change the opacity of the
// button that belongs to the shown title.
void FLLibraryViewController::libraryBooksViewControllerSeriesTitleNeedsUpdate(V* books) {
    if (books == topViewController() && _collectionsBarButton) _collectionsBarButton->setAlpha(books->seriesTitleOpacity());
}

bool FLLibraryViewController::wantsTabBar() {
    FLCollection* current = currentCollection();
    return !(current && current->isSeriesCollection());
}

// Builds a new source at each call, so two calls for one book give two objects. Anything but a
// library asset gets null.
Ref<OBObject> FLLibraryViewController::coverAnimationHostSourceForItem(OBObject* item) {
    auto* asset = dynamic_cast<FLLibraryAsset*>(item);
    if (!asset) return nullptr;
    return FLLibraryViewControllerBookAnimator::initWithLibraryAsset_controller(asset, this);
}

void FLLibraryViewController::coverAnimationHostScrollToMakeVisible(OBObject* source) {
    auto* animator = dynamic_cast<FLLibraryViewControllerBookAnimator*>(source);
    if (FLLibraryBooksViewController* books = topViewController(); books && animator) books->scrollToMakeObjectVisible(animator->libraryAsset());
}

// Answers false, not an error, when the source is of another class or no books view is up.
bool FLLibraryViewController::coverAnimationHostIsFullyVisible(OBObject* source) {
    auto* animator = dynamic_cast<FLLibraryViewControllerBookAnimator*>(source);
    FLLibraryBooksViewController* books = topViewController();
    return books && animator && books->isBookFullyVisible(animator->libraryAsset());
}
