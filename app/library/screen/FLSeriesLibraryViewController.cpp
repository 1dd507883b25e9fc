/*
 * Builds the library screen for one series and takes part in the transition that opens a book from
 * it. Creation runs the shared library setup with the series' collection, puts the series theme on
 * top and asks the series manager for a refresh when an identifier is given. During a transition
 * the prepare and cleanup messages go to the superclass first, then the chrome's alpha drops to 0
 * and returns to 1. The views to animate come partly from this screen and partly from the books
 * view, which is asked by selector.
 */
#include "FLSeriesLibraryViewController.h"

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/booksviews/VXCollectionChangeParameters.h"
#include "app/library/screen/FLCloudUploadBarButtonItem.h"
#include "app/mediacore/tables/VXSearchBar.h"
#include "app/reader/shell/controls/BEHairlineDividerView.h"
#include "app/shell/flow/FLTransitioningViewController.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitor.h"
#include "app/mediacore/controllers/VXTransition.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/views/VXPassthroughView.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/shell/flow/FLBlurryWallpaperView.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "platform/ui/UXBackdropView.h"

OB_REGISTERS(FLSeriesLibraryViewController);

namespace {

// What the books view answers for the book-open transition, by name: that transition comes with the book presenter.
std::vector<Ref<UXView>> askViews(OBObject* books, std::string_view selector) {
    const OBSel sel = obSel(selector);
    // An empty list stands both for no books view and for one that does not implement the
    // selector, so callers need a single empty check.
    if (!books || !obRespondsToSelector(books, sel)) return {};
    return obSend<std::vector<Ref<UXView>>>(books, sel);
}

}  // namespace

FLSeriesLibraryViewController::FLSeriesLibraryViewController() = default;
FLSeriesLibraryViewController::~FLSeriesLibraryViewController() = default;

Ref<FLSeriesLibraryViewController> FLSeriesLibraryViewController::initWithSeriesID_library(const std::string& seriesID, FLLibrary* library) {
    Ref<FLSeriesLibraryViewController> c = adopt(new FLSeriesLibraryViewController());
    // The setup must come before the theme, so that the series theme is the one that stays. If no
    // series theme is found, the theme from the setup is kept.
    c->initInstanceWithCollectionID_library_viewType(FLCollection::seriesCollectionIDForSeriesID(seriesID), library, defaultViewType());
    if (Ref<VXTheme> series = VXTheme::themeWithIdentifier(kVXThemeIdentifierSeriesTheme)) c->setTheme(series.get());
    if (!seriesID.empty()) FLSeriesManager::sharedManager()->updateAndRecheckDavuID(seriesID);
    return c;
}

void FLSeriesLibraryViewController::setChromeAlpha(GFFloat alpha) {
    // The casts give the braced list one element type. Any of the four views may be null and is
    // then skipped.
    for (UXView* view : {static_cast<UXView*>(toolbar()), static_cast<UXView*>(topBackdropView()), static_cast<UXView*>(wallpaperView()),
                         static_cast<UXView*>(embeddedHeaderContainerView())})
        if (view) view->setAlpha(alpha);
}

void FLSeriesLibraryViewController::impl_prepareForTransition(VXTransition* transition) {
    obSendSuper<void>(this, obClassOf<FLLibraryViewController>(), OB_SEL("prepareForTransition:"), transition);
    // Set after the superclass has prepared, so this alpha is the last one written. The wallpaper
    // fades too, although it is not among the views handed to the transition.
    setChromeAlpha(0);
}

void FLSeriesLibraryViewController::impl_cleanupAfterTransition(VXTransition* transition) {
    obSendSuper<void>(this, obClassOf<FLLibraryViewController>(), OB_SEL("cleanupAfterTransition:"), transition);
    setChromeAlpha(1);
}

std::vector<Ref<UXView>> FLSeriesLibraryViewController::transitionContentViews() {
    FLLibraryBooksViewController* books = topViewController();
    std::vector<Ref<UXView>> views = askViews(books, "bookOpenTransitionContentViews");
    // With no answer from the books view, the whole content view stands in, so the transition
    // still has the page to animate.
    if (views.empty() && contentView()) views.push_back(Ref<UXView>(contentView()));
    for (UXView* view : {static_cast<UXView*>(toolbar()), static_cast<UXView*>(embeddedHeaderContainerView()),
                         static_cast<UXView*>(topBackdropView())})
        if (view) views.push_back(Ref<UXView>(view));
    // Added last to keep the order of the list. One view from the shelf, three of chrome and one
    // additional view make five, with the additional one at index 4.
    for (Ref<UXView>& view : askViews(books, "bookOpenTransitionAdditionalViews")) views.push_back(std::move(view));
    return views;
}

bool FLSeriesLibraryViewController::transitionViewIsSnapshottable(UXView* view) {
    // The null test matters: without it a null view would equal a missing backdrop and be refused
    // here instead of reaching the books view.
    if (view && view == topBackdropView()) return false;
    FLLibraryBooksViewController* books = topViewController();
    static const OBSel sel = obSel("bookOpenTransitionViewIsSnapshottable:");
    // Without a books view, or with one that has no opinion, a view counts as snapshottable.
    return !books || !obRespondsToSelector(books, sel) || obSend<bool>(books, sel, view);
}

// The strings are what senders look up, so they must match the selectors used elsewhere, and the
// protocol's required signatures must match the methods exposed below.
void FLSeriesLibraryViewController::obRegister(OBRegistry& r) {
    using C = FLSeriesLibraryViewController;
    r.protocol("FLBookshelfOpenTransitioning")
        .required<std::vector<Ref<UXView>>()>("transitionContentViews")
        .required<bool(UXView*)>("transitionViewIsSnapshottable:");
    r.def<C, FLLibraryViewController>("FLSeriesLibraryViewController")
        .adopts("FLBookshelfOpenTransitioning")
        .exposed("vx_tabBarVisible", &C::vx_tabBarVisible)
        .exposed("transitionContentViews", &C::transitionContentViews)
        .exposed("transitionViewIsSnapshottable:", &C::transitionViewIsSnapshottable)
        .dispatched("prepareForTransition:", &C::impl_prepareForTransition)
        .dispatched("cleanupAfterTransition:", &C::impl_cleanupAfterTransition);
}
