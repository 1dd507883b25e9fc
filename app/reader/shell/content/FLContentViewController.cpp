/*
 * Holds the state shared by the reader's content controllers: which document is shown, whether it
 * is loaded, and the loading and highlight views laid over it. A load ends in contentReady or
 * contentLoadFailed, which tell the rest of the reader; contentWillReload opens the next round.
 * Work on the view waits until the view exists, and viewDidLoad then catches up with the theme and
 * loading state set earlier. Most questions go through the runtime, where a subclass's registered
 * method replaces the default given here.
 */
#include "app/reader/shell/content/FLContentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXView.h"

#include <algorithm>

OB_REGISTERS(FLContentViewController);

void FLContentViewController::setBook(DXBookInfo* book) { _book = Ref(book); }

Ref<FLDocument> FLContentViewController::document() const {
    // Ordinals start at 0, so 0 is a real document; a missing book or a negative ordinal gives
    // null.
    return _book && _ordinal >= 0 ? _book->documentWithOrdinal(_ordinal) : nullptr;
}

void FLContentViewController::setConfiguration(OBObject* configuration) {
    // Compared by identity: setting the same object again, even after changing its contents,
    // causes no new layout.
    if (configuration == _configuration.get()) return;
    _configuration = Ref(configuration);
    invalidate();
}

void FLContentViewController::invalidate() {
    // Asking for the view would load it, so an unloaded one is left alone.
    if (isViewLoaded()) view()->setNeedsLayout();
}

void FLContentViewController::setTheme(VXTheme* theme) {
    // Both values are read through the getter, so what counts is the theme in force after the base
    // class has handled the call, not the argument.
    VXTheme* before = this->theme();
    VXViewController::setTheme(theme);
    if (this->theme() != before) applyPageColor();
}

void FLContentViewController::applyPageColor() {
    // A theme set before the view loads is painted later, from viewDidLoad.
    if (!isViewLoaded() || !theme()) return;
    view()->setBackgroundColor(theme()->contentBackgroundColor().get());
}

void FLContentViewController::setContentLoaded(bool loaded) {
    _contentLoaded = loaded;
    // Shows or removes the loading view at once, with no fade, notification or delegate call;
    // those belong to contentReady.
    showLoadingView(!loaded);
}

void FLContentViewController::setShowsLoadingIndicator(bool shows) {
    _showsLoadingIndicator = shows;
    // Turning the indicator on during a load shows it straight away, and turning it off removes
    // one already on screen.
    if (!shows) showLoadingView(false);
    else if (!isContentLoaded()) showLoadingView(true);
}

void FLContentViewController::showLoadingView(bool shown) {
    if (!shown) {
        if (_loadingView) _loadingView->removeFromSuperview();
        return;
    }
    // Hiding above is done whatever the settings, but showing needs the indicator switched on and
    // a loaded view. A request made too early is repeated by viewDidLoad.
    if (!_showsLoadingIndicator || !isViewLoaded()) return;
    if (!_loadingView) {
        _loadingView = UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleGray);
    }
    // The same view is reused for each load, and the fade in contentReady leaves its alpha at 0;
    // without this it would come back invisible.
    _loadingView->setAlpha(1);
    // The middle of the bounds at this moment: (160, 240) in a 320x480 view.
    _loadingView->setCenter({view()->bounds().size.width / 2, view()->bounds().size.height / 2});
    view()->addSubview(_loadingView.get());
}

void FLContentViewController::contentReady() {
    // The first flag stays set until contentWillReload clears it, so calling
    // setContentLoaded(false) alone does not allow a second announcement.
    if (_readyOnce || isContentLoaded()) return;
    // Both flags are set before anyone is told, so an observer that calls back in stops at the
    // check above and already sees the content as loaded.
    _readyOnce = true;
    _contentLoaded = true;
    // The blocks hold the loading view themselves, so the fade can finish even if releaseViews
    // drops the member meanwhile.
    if (Ref<UXView> loading = _loadingView; loading && loading->superview()) {
        UXView::animateWithDuration_animations_completion(
            kLoadingFadeDuration, [loading] { loading->setAlpha(0); },
            [loading](bool) { loading->removeFromSuperview(); });
    }
    // An observer may let go of the controller; this keeps it alive for the delegate call that
    // follows.
    Ref<FLContentViewController> keep(this);
    // Observers hear of it before the delegate does.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLContentReadyNotification, this);
    if (auto delegate = _delegate.lock()) delegate->contentViewReady(this);
}

void FLContentViewController::contentWillReload() {
    // Allows contentReady to announce once more; the call below then brings the loading view back.
    _readyOnce = false;
    setContentLoaded(false);
}

void FLContentViewController::contentLoadFailed() {
    // The loaded state and the loading view stay as they are; observers are only told. The
    // reference keeps the controller alive while they run.
    Ref<FLContentViewController> keep(this);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLContentFAILNotification, this);
}

int64_t FLContentViewController::pageProgressionDirection() const {
    return _book ? _book->flPageProgressionDirection() : 0;
}

bool FLContentViewController::isLocationFromThisDocument(FLLocation* location) const {
    // Only ordinals are compared, not books, so a location with the same ordinal from another book
    // also matches.
    return location && location->ordinal() == _ordinal;
}

// Names the document only, with no position inside it; a subclass that knows the page can register
// a finer answer.
Ref<FLLocation> FLContentViewController::impl_currentLocation() { return FLLocation::makeWithOrdinal(_ordinal); }

GFRect FLContentViewController::impl_rectForAnnotation_visible(DXAnnotation* annotation, bool) {
    Ref<FLLocation> place = annotation ? location(annotation) : nullptr;
    // Goes through the runtime, so a subclass that answers rectForLocation gets annotation
    // rectangles too. The visible flag is not used here, and an annotation with no location gives
    // an empty rectangle.
    return place ? rectForLocation(place.get()) : GFRectZero;
}

UXView* FLContentViewController::highlightContainer() {
    if (!_highlightContainer) {
        _highlightContainer = UXView::make(view()->bounds());
        // The container covers the whole page, so it must let touches through to the content
        // beneath.
        _highlightContainer->setUserInteractionEnabled(false);
        _highlightContainer->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    }
    // Put back if it has left the current view. While it is in place it is not added again, which
    // would bring it to the front.
    if (_highlightContainer->superview() != view()) view()->addSubview(_highlightContainer.get());
    return _highlightContainer.get();
}

void FLContentViewController::setHighlightViews(const std::vector<Ref<UXView>>& views) {
    if (views == _highlightViews) return;
    // Loops over a copy, because each removal erases from the member list and would invalidate the
    // iteration.
    for (const Ref<UXView>& old : std::vector<Ref<UXView>>(_highlightViews)) removeHighlightView(old.get());
    _highlightViews.clear();
    for (const Ref<UXView>& view : views) addHighlightView(view.get());
}

void FLContentViewController::addHighlightView(UXView* highlight) {
    if (!highlight) return;
    UXView* container = highlightContainer();
    // Worked out before the move, since adding to the container changes the superview. A highlight
    // at (10, 20) inside a view placed at (100, 0) gets (110, 20), so it stays put on screen. One
    // without a superview is taken to be in the page view's coordinates.
    GFRect frame = highlight->superview() ? highlight->superview()->convertRect_toView(highlight->frame(), container)
                                          : container->convertRect_fromView(highlight->frame(), view());
    container->addSubview(highlight);
    highlight->setFrame(frame);
    _highlightViews.push_back(Ref(highlight));
}

void FLContentViewController::removeHighlightView(UXView* highlight) {
    // A view that is not in the list, or null, is left untouched.
    auto it = std::find(_highlightViews.begin(), _highlightViews.end(), Ref(highlight));
    if (it == _highlightViews.end()) return;
    (*it)->removeFromSuperview();
    _highlightViews.erase(it);
}

void FLContentViewController::impl_highlightSearchLocation(FLLocation* location) {
    // A location of another document leaves the earlier search location in place;
    // clearSearchLocation is what empties it.
    if (location && location->ordinal() == _ordinal) _searchLocation = Ref(location);
}

void FLContentViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidLoad"));
    // Makes up for a theme and a loading state that were set while there was no view to show them.
    applyPageColor();
    if (!isContentLoaded()) showLoadingView(true);
}

void FLContentViewController::impl_releaseViews() {
    // Takes the highlights off and empties the list while the views still exist. The container and
    // the loading view are made anew when next needed, and the base releases its own views last.
    setHighlightViews({});
    _highlightContainer = nullptr;
    _loadingView = nullptr;
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("releaseViews"));
}

void FLContentViewController::obRegister(OBRegistry& r) {
    using C = FLContentViewController;
    // The dispatched names are the ones the header's wrappers send, so each string must match its
    // selector there exactly. A subclass replaces a default by registering the same name. Names
    // with nothing to do share one empty method, and several yes-or-no questions share one that
    // answers false.
    r.def<C, FLViewController>("FLContentViewController")
        .property("ordinal", &C::ordinal, &C::setOrdinal)
        .property("pageOffset", &C::pageOffset, &C::setPageOffset)
        .property("totalPages", &C::totalPages, &C::setTotalPages)
        .property("contentInsets", &C::contentInsets, &C::setContentInsets)
        .property("separatorInsets", &C::separatorInsets, &C::setSeparatorInsets)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("layoutDelegate", &C::layoutDelegate, &C::setLayoutDelegate)
        .property("configuration", &C::configuration, &C::setConfiguration)
        .property("selectionHighlightType", &C::selectionHighlightType, &C::setSelectionHighlightType)
        .property("contentViewImageCache", &C::contentViewImageCache, &C::setContentViewImageCache)
        .property("showsLoadingIndicator", &C::showsLoadingIndicator, &C::setShowsLoadingIndicator)
        .exposed("book", &C::book)
        .exposed("setBook:", &C::setBook)
        .exposed("document", &C::document)
        .exposed("setTheme:", &C::setTheme)
        .exposed("searchLocation", &C::searchLocation)
        .exposed("setContentLoaded:", &C::setContentLoaded)
        .exposed("isReusable", &C::isReusable)
        .exposed("invalidate", &C::invalidate)
        .exposed("contentReady", &C::contentReady)
        .exposed("contentLoadFailed", &C::contentLoadFailed)
        .exposed("pageProgressionDirection", &C::pageProgressionDirection)
        .exposed("isLocationFromThisDocument:", &C::isLocationFromThisDocument)
        .exposed("ensureLocationVisible:", &C::ensureLocationVisible)
        .exposed("locationIsVertical:", &C::locationIsVertical)
        .exposed("addHighlightView:", &C::addHighlightView)
        .exposed("removeHighlightView:", &C::removeHighlightView)
        .dispatched("isContentLoaded", &C::impl_isContentLoaded)
        .dispatched("isLoading", &C::impl_isLoading)
        .dispatched("load", &C::impl_load)
        .dispatched("reload", &C::impl_reload)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("effectivePageOffset", &C::impl_effectivePageOffset)
        .dispatched("currentLocation", &C::impl_currentLocation)
        .dispatched("isLocationVisible:", &C::impl_isLocationVisible)
        .dispatched("ensureLocationVisible:adjustForScrollMode:", &C::impl_ensureLocationVisible_adjustForScrollMode)
        .dispatched("pageRangeForLocation:", &C::impl_pageRangeForLocation)
        .dispatched("pageTitlesForPageOffset:", &C::impl_pageTitlesForPageOffset)
        .dispatched("rectForLocation:", &C::impl_rectForLocation)
        .dispatched("rectForAnnotation:visible:", &C::impl_rectForAnnotation_visible)
        .dispatched("rectForAnnotation:", &C::impl_rectForAnnotation)
        .dispatched("annotations", &C::impl_annotations)
        .dispatched("updateSelectionHighlights", &C::impl_updateSelectionHighlights)
        .dispatched("setSelectionHighlightsVisible:", &C::impl_setSelectionHighlightsVisible)
        .dispatched("highlightSearchLocation:", &C::impl_highlightSearchLocation)
        .dispatched("clearSearchLocation", &C::impl_clearSearchLocation)
        .dispatched("clearSelection", &C::impl_clearSelection)
        .dispatched("clearSelectionHighlights", &C::impl_nothing)
        .dispatched("hasTextSelected", &C::impl_no)
        .dispatched("hasHighlightedText", &C::impl_no)
        .dispatched("setNeedsRestyle", &C::impl_nothing)
        .dispatched("selectLocation:", &C::impl_selectLocation)
        .dispatched("isPlayingMedia", &C::impl_no)
        .dispatched("stopPlayingMedia:", &C::impl_stopPlayingMedia)
        .dispatched("stopPlayingMediaIfNoLongerVisible", &C::impl_nothing)
        .dispatched("pathForSoundtrack", &C::impl_pathForSoundtrack)
        .dispatched("willSnapshot", &C::impl_nothing)
        .dispatched("contentNeedsFilter", &C::impl_no)
        .dispatched("didChangeLocation", &C::impl_nothing);
    // contentReady calls the one required delegate method without first asking whether it exists;
    // the optional ones may be left out by an adopter.
    r.protocol("FLContentViewControllerDelegate")
        .required<void(FLContentViewController*)>("contentViewReady:")
        .optional<void(FLContentViewController*)>("contentViewControllerDidFinishLayout:")
        .optional<void(FLContentViewController*)>("contentViewControllerAdornmentsDidChange:")
        .optional<void(FLContentViewController*, GFPoint)>("contentView:unhandledClickAtPoint:");
    // Both inset questions are required, so a layout delegate has to answer the two of them.
    r.protocol("FLContentViewControllerLayoutDelegate")
        .required<GFEdgeInsets(FLContentViewController*)>("edgeInsetsForContentViewController:")
        .required<GFEdgeInsets(FLContentViewController*)>("separatorInsetsForContentViewController:");
}
