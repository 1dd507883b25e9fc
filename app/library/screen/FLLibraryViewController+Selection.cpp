// Edit mode: the selection set, which books may be selected, moved and deleted, and the buttons that
// enter and leave edit mode or select everything.
#include "app/library/screen/FLLibraryViewController.h"

#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/library/booksviews/FLLibraryBooksListViewController.h"
#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXTableView.h"
#include "app/library/screen/FLLibraryAsset+FLLibraryScreen.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"

namespace {
// A series stack's own books on this device; none for another book or a stack without a series.
std::vector<Ref<FLLibraryAsset>> seriesBooksOf(FLLibraryAsset* asset, FLLibrary* library) {
    // The library is queried only for a stack with a series ID; in the other cases the caller gets
    // an empty list and handles the asset alone.
    if (!asset->isSeriesContainer() || asset->seriesID().empty() || !library) return {};
    return library->localSeriesBooksForSeriesID_context(asset->seriesID(), library->uiChildContext());
}
}  // namespace

void FLLibraryViewController::toggleBookEditing_updateToolbar(FLLibraryAsset* asset, bool updateToolbar) {
    if (!asset) return;
    const std::vector<Ref<FLLibraryAsset>> series = seriesBooksOf(asset, mainLibrary());
    // A stack counts as the books it holds on this device, so a stack of three adds 3 and one with
    // none adds 0. An ordinary book counts as 1.
    const uint64_t counted = asset->isSeriesContainer() ? series.size() : 1;
    if (isBookSelected(asset)) {
        _bookEditingSet.erase(Ref(asset));
        // The stack and its books enter and leave the set together, so no book of a deselected
        // stack stays behind.
        for (const Ref<FLLibraryAsset>& book : series) _bookEditingSet.erase(book);
        // The count is unsigned, so the subtraction is capped: taking 3 from 2 gives 0 and does
        // not wrap round to a huge number.
        _countOfBooksSelected -= std::min(_countOfBooksSelected, counted);
    } else {
        _bookEditingSet.insert(Ref(asset));
        // The set holds the stack as well as its books. A stack of three adds four entries here
        // but only 3 to the count.
        _bookEditingSet.insert(series.begin(), series.end());
        _countOfBooksSelected += counted;
    }
    if (updateToolbar) _theme_updateToolbarItems(true);
}

// A book inside a series is not selected on its own by select-all; it enters the set through its
// stack.
bool FLLibraryViewController::_bookIsSelectable(FLLibraryAsset* asset) { return asset && !asset->isSeriesItem(); }

std::vector<Ref<FLLibraryAsset>> FLLibraryViewController::_allSelectableBooks() {
    std::vector<Ref<FLLibraryAsset>> selectable;
    FLLibraryBooksViewController* books = topViewController();
    if (!books) return selectable;
    for (const Ref<FLLibraryAsset>& asset : books->allObjects())
        if (asset->isValid() && _bookIsSelectable(asset.get())) selectable.push_back(asset);
    return selectable;
}

bool FLLibraryViewController::isEveryBookSelected() {
    // An empty selection never counts as everything, even when there is nothing to select.
    return !_bookEditingSet.empty() && _bookEditingSet.size() >= _allSelectableBooks().size();
}

std::set<Ref<FLLibraryAsset>> FLLibraryViewController::_bookMovingSubset() {
    std::set<Ref<FLLibraryAsset>> moving;
    for (const Ref<FLLibraryAsset>& asset : _bookEditingSet)
        if (!asset->isSeriesItem() && !asset->isSeriesContainer()) moving.insert(asset);
    return moving;
}

bool FLLibraryViewController::_bookIsDeletable(FLLibraryAsset* asset) {
    // The asset's own rule comes first; the collection being shown can only narrow it further.
    if (!isDeletable(asset)) return false;
    FLCollection* current = currentCollection();
    const bool allOrSeries = showingAllBooks() || (current && current->isSeriesCollection());
    // A purchased book that is only in the cloud cannot be deleted from all books or a series.
    return !allOrSeries || !(asset->isCloud() && flHasStoreID(asset));
}

std::set<Ref<FLLibraryAsset>> FLLibraryViewController::bookDeletingSubset() {
    std::set<Ref<FLLibraryAsset>> deleting;
    for (const Ref<FLLibraryAsset>& asset : _bookEditingSet)
        if (_bookIsDeletable(asset.get())) deleting.insert(asset);
    return deleting;
}

// Tells whether the selection can be deleted: at least one valid book must be deletable, and
// purchased audiobooks must not be mixed with other audiobooks.
bool FLLibraryViewController::anyBooksDeletable() {
    bool purchasedAudiobook = false, ownAudiobook = false, deletable = false;
    for (const Ref<FLLibraryAsset>& asset : _bookEditingSet) {
        if (!asset->isValid()) continue;
        // The conditional picks which of the two flags is set, by whether the audiobook has a
        // store ID.
        if (isAudiobook(asset.get())) (flHasStoreID(asset.get()) ? purchasedAudiobook : ownAudiobook) = true;
        // The mix overrides any deletable book found earlier. For the same reason the loop does
        // not stop at the first deletable one, since a later audiobook may still complete the mix.
        if (purchasedAudiobook && ownAudiobook) return false;
        deletable = deletable || _bookIsDeletable(asset.get());
    }
    return deletable;
}

void FLLibraryViewController::editButtonPressed(OBObject*) {
    hideOverlayViewController(nullptr);
    FLLibraryBooksViewController* books = topViewController();
    // Edit mode entered without multiselect is left first, without animation, so that it can be
    // entered afresh with multiselect on.
    if (isEditing() && books && !books->isMultiselectEnabled()) setEditing_animated(false, false);
    if (books) books->setMultiselectEnabled(true);
    setEditing_animated(true, true);
}

void FLLibraryViewController::doneButtonPressed(OBObject*) {
    hideOverlayViewController(nullptr);
    p_dismissDeleteAlertController(true);
    // During a search this button ends the search and leaves edit mode as it is; only outside one
    // does it end editing.
    if (!_isSearching) {
        setEditing_animated(false, true);
        return;
    }
    _isSearching = false;
    _embeddedHeaderSearchText.clear();
    _collectionDidModifyAnimated(true);
}

void FLLibraryViewController::selectAllButtonPressed(OBObject*) {
    hideOverlayViewController(nullptr);
    // Selection works by toggling, so the set has to be empty first; otherwise books already
    // selected would be deselected.
    clearBookEditingSet();
    FLLibraryBooksViewController* books = topViewController();
    if (!books || books->allObjects().empty()) return;
    // Toolbar updates are held back for each book and done once after the loop.
    for (const Ref<FLLibraryAsset>& asset : _allSelectableBooks()) toggleBookEditing_updateToolbar(asset.get(), false);
    books->repopulateDisplay();
    _theme_updateToolbarItems(true);
}

void FLLibraryViewController::deselectAllButtonPressed(OBObject*) {
    hideOverlayViewController(nullptr);
    clearBookEditingSet();
    if (FLLibraryBooksViewController* books = topViewController()) books->repopulateDisplay();
    _theme_updateToolbarItems(true);
}
