// The list's sort control and the switch between the grid and the list.
#include "app/library/screen/FLLibraryViewController.h"

#include "app/library/booksviews/FLLibraryBooksListViewController.h"
#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXTableView.h"
#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/reader/shell/controls/FLSegmentedControl.h"
#include "app/shell/flow/FLTransitioningViewController.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/persist/OBPredicate.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXSegmentedControl.h"

#include <algorithm>
#include <cmath>

namespace {
// Used for the titles' font and so for measuring them too; changing it changes the segment widths
// as well.
constexpr GFFloat kSortTitleFontSize = 13;
// Added on both sides of the widest title, so it counts twice in a segment's width.
constexpr GFFloat kSortTitlePadding = 7;
// Lower bound for a segment, kept as long as four such segments fit the view; on narrow views the
// equal share wins.
constexpr GFFloat kSortSegmentMinimumWidth = 101;
// Taken off the view's width once, before the rest is divided among the segments.
constexpr GFFloat kSortControlMargin = 13;
// The heights follow the view's vertical size class: the lower one is for compact height, the
// other also serves before the view is loaded.
constexpr GFFloat kSegmentHeightCompact = 24;
constexpr GFFloat kSegmentHeightRegular = 29;

std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLLibraryViewController>(), key); }

// Accepts null because the sort and series controls may not have been made yet. An unchanged
// height returns early, so the frame is not set again without need.
void setHeight(UXSegmentedControl* control, GFFloat height) {
    if (!control) return;
    GFRect frame = control->frame();
    if (frame.size.height == height) return;
    frame.size.height = height;
    control->setFrame(frame);
}
}  // namespace

// Compares collection IDs, not pointers, so two objects for the same collection count as equal. A
// missing library, provider or collection gives false, and the callers then treat the screen as
// showing some other collection.
bool FLLibraryViewController::showingAllBooks() {
    FLCollection* current = currentCollection();
    FLLibrary* library = mainLibrary();
    FLCollectionProvider* provider = library ? library->collectionProvider() : nullptr;
    Ref<FLCollection> all = provider ? provider->allBooksCollection() : nullptr;
    return current && all && current->collectionID() == all->collectionID();
}

// Gives the titles in the order of the sort types 0 to 3, which must match the keys below. The
// first title depends on the collection, and in all books on the width too; the list passed in is
// not read.
std::vector<std::string> FLLibraryViewController::_sortControlItemsForListViewController(FLLibraryBooksViewController*) {
    // Without a loaded view there is no width to ask about, and the regular title is taken.
    const bool compact = isViewLoaded() && vx_isCompactWidth(view());
    const char* first = !showingAllBooks() ? "Library_Sorting_Bookshelf"
                        : compact          ? "Library_Sorting_MostRecent_Palmet"
                                           : "Library_Sorting_MostRecent";
    return {localized(first), localized("Library_Sorting_Titles"), localized("Library_Sorting_Authors"),
            localized("Library_Sorting_Categories")};
}

// Maps a segment's index to the key to sort by. Type 0 means last opened in all books and the
// collection's own order elsewhere, so the same stored type can sort differently after a change of
// collection.
std::string FLLibraryViewController::libraryBooksViewController_sortKeyForSortType(FLLibraryBooksViewController*, int64_t sortType) {
    switch (sortType) {
    case 0: return showingAllBooks() ? "dateLastOpened" : "sortKey";
    case 1: return "sortTitle";
    case 2: return "sortAuthor";
    case 3: return "genre";
    default: return {};
    }
}

// Fills and measures the one shared control again on each call, because the titles depend on the
// collection and the widths on the view. The returned pointer belongs to the screen.
UXSegmentedControl* FLLibraryViewController::sortSegmentedControlForList(FLLibraryBooksViewController* list) {
    const std::vector<std::string> titles = _sortControlItemsForListViewController(list);
    if (!_sortSegmentedControl) _sortSegmentedControl = FLSegmentedControl::makeWithItems({});
    Ref<UXFont> font = UXFont::systemFontOfSize(kSortTitleFontSize);
    // The same attributes go to the control and to the measuring below, so the widths fit the text
    // as it is drawn.
    const OBDictionary attributes{{std::string(GFFontAttributeName), OBValue(Ref<OBObject>(font))}};
    _sortSegmentedControl->setTitleTextAttributes_forState(attributes, 0);
    // The control is reused between calls; without this the four titles would be added behind the
    // old ones.
    _sortSegmentedControl->removeAllSegments();
    for (const std::string& title : titles)
        _sortSegmentedControl->insertSegmentWithTitle_atIndex_animated(title, _sortSegmentedControl->numberOfSegments(), false);
    if (!titles.empty()) {
        const GFFloat room = isViewLoaded() ? view()->bounds().size.width : 0;
        GFFloat widest = 0;
        for (const std::string& title : titles)
            widest = std::max(widest, UXBoundingRectWithSize(title, {0, 0}, 0, attributes).size.width);
        // Single precision, as the control measures.
        const float fitting = std::floor(float(room - kSortControlMargin) / float(titles.size()));
        // A widest title of 80 wants 80 + 14 = 94 and is raised to 101; one of 100 wants 114. On a
        // 320-point view the equal share of 76 is smaller and wins, on a 1024-point view the share
        // is 252 and the wanted width stays.
        const float wanted = std::max(float(kSortSegmentMinimumWidth), float(widest + 2 * kSortTitlePadding));
        const GFFloat width = GFFloat(std::min(wanted, fitting));
        for (int64_t i = 0; i < int64_t(titles.size()); ++i) _sortSegmentedControl->setWidth_forSegmentAtIndex(width, i);
        _sortSegmentedControl->sizeToFit();
    }
    // Just the list controller has a sort type to show. For another kind of controller, or null,
    // the selection is left as it is.
    if (auto* sorted = dynamic_cast<FLLibraryBooksListViewController*>(list))
        _sortSegmentedControl->setSelectedSegmentIndex(sorted->sortType());
    return _sortSegmentedControl.get();
}

// A series gets its own control whatever the kind of view, so that check comes first. Otherwise
// type 1, the list, gets the sort control and the grid gets none.
UXView* FLLibraryViewController::toolbarControlForBooksViewController_forSeries(V* books, bool series) {
    if (series) return _rebuildSeriesSegmentedControl();
    if (!books || books->type() != 1) return nullptr;
    return sortSegmentedControlForList(books);
}

void FLLibraryViewController::_theme_updateSegmentedControl() {
    const GFFloat height = isViewLoaded() && vx_isCompactHeight(view()) ? kSegmentHeightCompact : kSegmentHeightRegular;
    setHeight(_sortSegmentedControl.get(), height);
    setHeight(_seriesSegmentedControl.get(), height);
}

// A new switch is brought in line with the current view type at once, without waiting for the next
// toolbar update.
void FLLibraryViewController::setViewTypeSwitch(UXSegmentedControl* control) {
    _viewTypeSwitch = Ref(control);
    _updateViewTypeSwitch();
}

void FLLibraryViewController::_updateViewTypeSwitch() {
    if (!_viewTypeSwitch) return;
    const int64_t type = viewType();
    // A type other than grid or list gives −1, so that neither segment is shown as chosen for it.
    _viewTypeSwitch->setSelectedSegmentIndex(type == 0 ? 0 : type == 1 ? 1 : -1);
}

// Puts away overlays and edit mode, stores the new type, then swaps the view. The collection stays
// the same across the switch.
void FLLibraryViewController::impl_viewTypeToggleButtonPressed(OBObject*) {
    // Comes before everything else so that a press during a transition leaves the overlay, edit
    // mode and the stored type untouched.
    if (_transitionViewController && _transitionViewController->isTransitioning()) return;
    hideOverlayViewController(nullptr);
    if (isEditing()) setEditing_animated(false, true);
    // The grid goes to the list, and any other type goes back to the grid.
    const int64_t type = viewType() == 0 ? 1 : 0;
    // Written before the swap starts, so code that reads the default during the swap already finds
    // the new type.
    OBUserDefaults::standardUserDefaults()->setInteger(type, FLLibraryViewControllerBookViewTypeKey);
    FLCollection* current = currentCollection();
    // Without a current collection the switch falls back to all books, as the swap needs an ID.
    showBooksViewWithType_collectionID_swap(type, current ? current->collectionID() : std::string(kFLCollectionDefaultAll),
                                            FLLibrarySwap::HardCut);
}
