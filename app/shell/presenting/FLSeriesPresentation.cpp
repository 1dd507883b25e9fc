/*
 * Builds a series screen ready to be shown and chooses the object that animates between it and the
 * regular library screen. The two functions share no state: the first returns the screen, and the
 * second takes both screens and judges them by what they hold at the time of the call.
 */
#include "app/shell/presenting/FLSeriesPresentation.h"

#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "app/library/screen/FLSeriesLibraryViewController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/shell/flow/FLCrossFadeTransition.h"
#include "app/shell/presenting/FLSeriesContainerAnimator.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"

namespace {
// Null and a screen whose top controller is something other than a bookshelf both answer false.
bool showsBookshelf(FLLibraryViewController* screen) {
    return screen && dynamic_cast<FLLibraryBookshelfViewController*>(screen->topViewController());
}
}  // namespace

Ref<FLSeriesLibraryViewController> flSeriesLibraryViewControllerForBook(FLLibraryAsset* book, FLLibrary* library, UXViewController* stack) {
    if (!book || !library) return nullptr;
    // Looked up only for the toolbar title: if the library has no asset for the series, the screen
    // is still made, with an empty title.
    Ref<FLLibraryAsset> seriesAsset = library->libraryAssetOnMainQueueWithAssetID(book->seriesID());
    Ref<FLSeriesLibraryViewController> series = FLSeriesLibraryViewController::initWithSeriesID_library(book->seriesID(), library);
    // This parenting lasts only for the setup below and is undone before returning, so the caller
    // gets a screen without a parent.
    if (stack) stack->addChildViewController(series.get());
    series->setHidingSeriesItems(true);
    series->updateNonEditingToolbarItems_withTitle(true, seriesAsset ? seriesAsset->title() : std::string());
    series->setTheme(VXTheme::themeWithIdentifier(kVXThemeIdentifierSeriesTheme).get());
    series->setSeriesPrices({});
    if (stack) series->removeFromParentViewController();
    return series;
}

// The screens are named by role, not by direction, so a pop passes them in the same order as a
// push. A view type of 1, for example, gives the cross-fade whatever the screens show.
Ref<OBObject> flSeriesTransition(FLLibraryAsset* book, FLLibraryViewController* regular, FLLibraryViewController* series, int64_t viewType,
                                 bool includeAll) {
    // The animator needs both shelves and exactly one series side (it raises otherwise).
    if (viewType != 0 || !book || !showsBookshelf(regular) || !showsBookshelf(series) ||
        FLSeriesContainerAnimator::showsSeriesCollection(regular) || !FLSeriesContainerAnimator::showsSeriesCollection(series))
        return FLCrossFadeTransition::transition();
    Ref<FLSeriesContainerAnimator> animator = FLSeriesContainerAnimator::initWithBook_regularLibraryViewController_viewType(book, regular, viewType);
    animator->setIncludeAllBooksInSeries(includeAll);
    return animator;
}
