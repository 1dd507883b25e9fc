/*
 * Runs one open book from load to teardown: it builds a section controller for each presentation
 * the book has, picks the active one and keeps the canvas in step with size, theme and section
 * changes. The two presentation types decide what is built, and a reflowable book with both also
 * gets a background pagination. Much of the work hangs on order: unloading empties the canvas
 * before the section controllers go, and the page view provider goes after the base class has
 * unloaded. The base class and the delegates are reached by selector name, which the registration
 * at the end makes possible.
 */
#include "HXDocumentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/textbook/documentview/HXPageLayerAndSubviewHost.h"
#include "app/textbook/documentview/HXVynThemeProvider.h"
#include "app/textbook/layout/HXFlowSectionController.h"
#include "app/textbook/layout/HXPagePositionController.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXApplicationSettings.h"
#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "app/textbook/documentview/HXScrollView.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTraitCollection.h"

OB_REGISTERS(HXDocumentViewController);

// Reads the reader's settings before any document is loaded. A stored layout of 2 turns the flow
// wish on, while 1 or no stored number leaves it off. It is only a wish: the flow section
// controller is built at load, and only if the book has a flow presentation.
Ref<HXDocumentViewController> HXDocumentViewController::makeWithDocument(RWADocument* document) {
    Ref<HXDocumentViewController> vc = makeDocumentViewController<HXDocumentViewController>(document);
    vc->_flowSizeScale = double(HXApplicationSettings::sharedSettings()->flowSizeScale());
    OBValue stored = OBUserDefaults::standardUserDefaults()->objectForKey(HXEpubLayoutDefaultsKey);
    // Only a number counts: a stored value of another type reads as the paginated 1.
    vc->_showFlowModeIfAvailable = stored.isNumber() && stored.longLongValue() > 1;
    return vc;
}

// Defined here rather than in the header, because several types held by Ref members are only
// forward-declared there.
HXDocumentViewController::HXDocumentViewController() = default;

// Covers a controller released without an unload. After a normal unload the pagination, section
// controllers and provider are already null, so those steps find nothing to do.
HXDocumentViewController::~HXDocumentViewController() {
    if (_canvasDidZoomCompletion)
        RVU_ASSERT_FAILURE("-[HXDocumentViewController dealloc]", "Tearing down despite unfired zoom completion block.");
    p_dropDocumentNavigator();
    if (_reflowablePagination) _reflowablePagination->teardown();
    // The list holds plain pointers, so the loop takes no ownership; an entry is null for a
    // presentation the book lacks.
    for (HXSectionController* c : {_paginatedSectionController.get(), _flowSectionController.get()})
        if (c) c->teardown();
    // Released while showing pages (a book freed without its close): the reps give their hosts back first.
    p_teardownPageViewProvider();
}

// Null both without a root and with a root of another type, which is why the callers here that may
// run without a loaded book test the result.
HXDocumentRoot* HXDocumentViewController::hxDocumentRoot() const { return dynamic_cast<HXDocumentRoot*>(documentRoot()); }

bool HXDocumentViewController::isEpub() const {
    HXDocumentRoot* root = hxDocumentRoot();
    return root && root->isEPUB();
}

void HXDocumentViewController::ensureDocumentIsLoaded() {
    if (!isDocumentLoaded()) loadDocument();
}

// The delegate is asked by name, so it needs no common base beyond OBObject. The answer is null
// when there is no delegate, when it doesn't know the selector, or when it returns something other
// than a VXTheme.
VXTheme* HXDocumentViewController::theme() const {
    OBObject* d = themeDelegate();
    static const OBSel sel = obSel("theme");
    return d && obRespondsToSelector(d, sel) ? dynamic_cast<VXTheme*>(obSend<OBObject*>(d, sel)) : nullptr;
}

// Null means the book has no paginated presentation, and loading then builds neither its section
// controller nor the page view provider. This is the document's own type; the section controller
// works on a copy, so code that needs that one must ask the section controller.
HXPresentationType* HXDocumentViewController::paginatedType() const {
    HXDocumentRoot* root = hxDocumentRoot();
    return root && root->properties() ? root->properties()->paginatedPresentationType().get() : nullptr;
}

HXPresentationType* HXDocumentViewController::flowType() const {
    HXDocumentRoot* root = hxDocumentRoot();
    return root && root->properties() ? root->properties()->flowPresentationType().get() : nullptr;
}

// Loading and unloading.

void HXDocumentViewController::impl_loadDocument() {
    // A second load would replace section controllers that the canvas still shows, so a loaded
    // document is left as it is.
    if (isDocumentLoaded()) return;
    obSendSuper<void>(this, obClassOf<RVADocumentViewController>(), OB_SEL("loadDocument"));
    // The base class may come back without a document. Everything below needs the root, so nothing
    // is built in that case.
    if (!isDocumentLoaded()) return;
    // Read again although the factory method already did, so a text size changed between making
    // the controller and loading is picked up.
    _flowSizeScale = double(HXApplicationSettings::sharedSettings()->flowSizeScale());
    p_makeDocumentNavigator();
    if (isViewLoaded()) p_makeRevealTOCPanController();
    if (isEpub()) {
        // A reflowable book is drawn in the reader's theme.
        Ref<HXVynThemeProvider> provider = HXVynThemeProvider::make();
        // The theme may still be null here. A later updateForTheme changes the theme inside this
        // same provider instead of installing a new one.
        provider->setTheme(theme());
        hxDocumentRoot()->setThemeProvider(provider);
    }
    if (HXPresentationType* type = paginatedType()) {
        Ref<HXPagePositionController> positioner = HXPagePositionController::paginatedPositionerWithDelegate(this);
        // This controller becomes the size delegate before the copy is taken, so questions about
        // the page size can already be answered at that point.
        type->setPageSizeDelegate(this);
        Ref<HXPresentationType> fixed = type->copyFixingSize();
        _paginatedSectionController =
            HXSectionController::makeWithDelegate_pagePositionController_presentationType(this, positioner.get(), fixed.get());
        _pageViewProvider = HXPageViewProvider::makeWithInteractiveCanvasController_pageSize(interactiveCanvasController(),
                                                                                          paginatedPageSize());
        _pageViewProvider->setDelegate(this);
        // Previews are for fixed-layout books only; a reflowable book runs without them.
        _pageViewProvider->setPreviewEnabled(!isEpub());
    }
    if (HXPresentationType* type = flowType()) {
        // Unlike the paginated branch, the type itself goes to the section controller, not a
        // size-fixed copy, and no page view provider is made.
        Ref<HXPagePositionController> positioner = HXPagePositionController::flowPositionerWithDelegate(this);
        type->setPageSizeDelegate(this);
        _flowSectionController =
            HXFlowSectionController::makeWithDelegate_pagePositionController_presentationType(this, positioner.get(), type);
    }
    HXDocumentRoot* root = hxDocumentRoot();
    // No page counts as visible yet, and no neighbouring pages are padded in until viewDidAppear
    // turns both directions on.
    _visibleRelativePageRange = {OBNotFound, 0};
    _pagePaddingOptions = 0;
    interactiveCanvasController()->setAllowLayoutAndRenderOnThread(true);
    // Has to follow both branches above, since it chooses between the section controllers they
    // made, and to come before a navigation unit is set, which needs an active presentation to
    // show it.
    p_setActiveSectionControllerDeferVantageDidChange(false);
    // The book opens at its first unit until the book view chooses its opening place.
    if (Ref<HXDocumentNavigationModel> model = root->navigationModel())
        if (Ref<HXNavigationUnit> first = model->firstNavigationUnit()) setCurrentNavigationUnit(first.get());
    // Flow is the source presentation and paginated the target, so a book with just one of them
    // gets no background pagination. A pagination left from an earlier load is torn down before
    // the member is overwritten.
    if (isEpub() && _paginatedSectionController && _flowSectionController) {
        if (_reflowablePagination) _reflowablePagination->teardown();
        _reflowablePagination = HXReflowablePaginationController::
            makeWithDocumentRoot_sourcePresentationType_targetPresentationType_loadCache_observer(
                root, _flowSectionController->presentationType(), _paginatedSectionController->presentationType(), true,
                this);
        // The section controller and the root both get the new pagination before it starts, and
        // results the link resolver and the search controller kept from before are dropped.
        // paginate() comes last so that its progress meets users that are already connected.
        // p_localteardown undoes both connections.
        _paginatedSectionController->setReflowablePaginationController(_reflowablePagination.get());
        root->setReflowablePaginationController(_reflowablePagination.get());
        _reflowablePagination->assignContentNodes();
        if (Ref<HXDocumentLinkResolver> resolver = root->documentLinkResolver()) resolver->invalidatePaginationResults();
        if (Ref<OBObject> search = root->searchController(); search && obRespondsToSelector(search.get(), OB_SEL("invalidatePaginationResults")))
            obSend<void>(search.get(), OB_SEL("invalidatePaginationResults"));
        _reflowablePagination->paginate();
    }
}

// The order matters. The pagination hears of the closing first, then the local teardown runs while
// the root can still be reached. The canvas is emptied before the section controllers behind its
// infos are torn down, and the base class unloads after that. The second stage, with the page view
// provider, comes last.
void HXDocumentViewController::impl_unloadDocument() {
    if (_reflowablePagination) _reflowablePagination->willClose();
    p_localteardown();
    if (RVAInteractiveCanvasController* icc = interactiveCanvasController()) {
        // Threaded layout goes off first, so that clearing the infos and the layout that follows
        // happen on this thread. Setting empty infos alone would leave the old reps in place until
        // some later layout.
        icc->setAllowLayoutAndRenderOnThread(false);
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
    }
    // Pointers to the members themselves, unlike the plain pointers in the destructor, because
    // each member must also be set to null.
    for (Ref<HXSectionController>* c : {&_paginatedSectionController, &_flowSectionController}) {
        if (*c) (*c)->teardown();
        *c = nullptr;
    }
    // A plain pointer to one of the two controllers just released; left alone it would dangle, and
    // later section callbacks compare against it.
    _activeSectionController = nullptr;
    p_dropDocumentNavigator();
    // A hold on visible-info updates must not carry over into the next document.
    _preventVisibleInfoUpdates = false;
    obSendSuper<void>(this, obClassOf<RVADocumentViewController>(), OB_SEL("unloadDocument"));
    p_localteardownSecondStage();
}

// Both stages run before the base class here, whereas unloading puts the base class between them.
// After an unload the pagination and the provider are already null, so those parts pass without
// effect.
void HXDocumentViewController::impl_teardown() {
    p_localteardown();
    p_localteardownSecondStage();
    obSendSuper<void>(this, obClassOf<RVADocumentViewController>(), OB_SEL("teardown"));
}

void HXDocumentViewController::p_localteardown() {
    // Clears the root's pagination only when it is still this controller's own, so one installed
    // by somebody else stays in place.
    if (HXDocumentRoot* root = hxDocumentRoot())
        if (root->reflowablePaginationController().get() == _reflowablePagination.get())
            root->setReflowablePaginationController(nullptr);
    if (_paginatedSectionController) _paginatedSectionController->setReflowablePaginationController(nullptr);
    if (_reflowablePagination) {
        // Unregistering before the teardown keeps the pagination from reporting to this controller
        // while it is being taken apart.
        _reflowablePagination->unregisterObserver(this);
        _reflowablePagination->teardown();
        _reflowablePagination = nullptr;
    }
    _lastStorageAnchor = nullptr;
    p_releaseOverscrollViews();
    p_teardownPageNumberViews();
}

void HXDocumentViewController::p_localteardownSecondStage() {
    p_teardownPageViewProvider();
    p_teardownViewCollaborators();
}

void HXDocumentViewController::p_teardownPageViewProvider() {
    // Page reps still on the canvas hand their hosts back before the provider goes; infos already
    // cleared (a chapter change) leave their reps until a layout, so the layout runs either way.
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    // With no provider, as in a book that has only a flow presentation, the canvas is left alone.
    // With a provider but no canvas, there are no reps to wait for and the provider is torn down
    // directly.
    if (_pageViewProvider && icc) {
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
    }
    if (_pageViewProvider) _pageViewProvider->teardown();
    _pageViewProvider = nullptr;
}

GFRect HXDocumentViewController::pageViewProviderUnclippedVisibleBounds(HXPageViewProvider*) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    return icc ? icc->visibleBoundsRect() : GFRectZero;
}

// The first absolute page of the current unit, not the page being shown: a unit with the range
// {12, 8} answers 12 even while page 15 is on screen. OBNotFound without a unit.
uint64_t HXDocumentViewController::pageViewProviderStartAbsolutePageIndex(HXPageViewProvider*) {
    HXNavigationUnit* unit = currentNavigationUnit();
    return unit ? unit->absolutePageRangeForPresentationType(currentPresentationType()).location : OBNotFound;
}

// False tells the provider that nothing was refreshed because no document is loaded. Otherwise the
// update is forced, since releasing a page's drawing doesn't move the visible range.
bool HXDocumentViewController::pageViewProviderDidReleasePageDrawing(HXPageViewProvider*) {
    if (!isDocumentLoaded()) return false;
    p_updateVisibleInfosWithPaddingOptions_force(p_activePagePaddingOptions(), true);
    return true;
}

// The view's lifecycle.

void HXDocumentViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<RVADocumentViewController>(), OB_SEL("viewDidLoad"));
    if (RVDScrollView* scroll = canvasScrollView()) {
        scroll->setAlwaysBounceHorizontal(false);
        scroll->setAlwaysBounceVertical(false);
        scroll->setDirectionalLockEnabled(true);
        // The two bounce settings exist only on HXScrollView, so a canvas with another scroll view
        // class gets just the common settings above.
        if (auto* own = dynamic_cast<HXScrollView*>(scroll)) {
            own->setPreventChildInducedBounce(true);
            own->setPreventBounceAnimation(true);
        }
    }
    p_setUpViewCollaborators();
}

void HXDocumentViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<RVADocumentViewController>(), OB_SEL("viewWillAppear:"), animated);
    // The two-up choice comes before the infos, because the section controllers ask how many pages
    // are displayed and get 2 or 1 from it.
    updateTwoUpForSize(view()->frame().size);
    if (isDocumentLoaded()) p_updateVisibleInfos();
    p_updateBookmarkAffordances();
    p_updateScrollViewDecelerationRate();
}

void HXDocumentViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<RVADocumentViewController>(), OB_SEL("viewDidAppear:"), animated);
    // Padding starts at 0 on load, so the opening pages aren't held up by their neighbours. Both
    // directions are switched on only once the view is on screen; no update is started here, so
    // they count from the next one.
    _pagePaddingOptions = HXSectionController::kPadBackward | HXSectionController::kPadForward;
}

// Reflowable books leave early, as their presentation can change with the view's size. For the
// others, a first layout at 768 by 1024 finds a last size of 0 by 0 and just lays out. A later one
// at 1024 by 768 runs both transition steps, and a repeat at that size only refreshes the infos.
void HXDocumentViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<RVADocumentViewController>(), OB_SEL("viewDidLayoutSubviews"));
    if (!isDocumentLoaded()) return;
    if (isEpub()) {
        p_updatePresentationTypeAnimated(false);
        return;
    }
    const GFSize size = view()->frame().size;
    if (!_isTransitioning && !GFSizeEqualToSize(size, _lastLayoutSize)) {
        // A size changed between two layouts is a resize; the first layout, and the one after an animated
        // transition (which told its own steps), only lay out.
        const bool resized = _lastLayoutSize.width > 0 && _lastLayoutSize.height > 0;
        // Stored before the resize steps, so that a layout they set off sees an unchanged size and
        // doesn't begin the same resize again.
        _lastLayoutSize = size;
        if (resized) {
            bookViewWillTransitionToSize(size);
            bookViewDidTransitionToSize(size);
        } else {
            p_resizeViewsForSize_duration_maintainPageIndex(size, 0, true);
        }
    }
    p_updateVisibleInfos();
}

// Status bar, theme, header and footer.

bool HXDocumentViewController::isCompactWidth() const {
    return traitCollection()->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
}

bool HXDocumentViewController::isCompactHeight() const {
    return traitCollection()->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
}

// Asking has a side effect: the status bar's owner, if it knows the selector, is told to hide or
// show the bar's background to match. Compact height hides the bar, and viewHeaderHeight is 0 in
// the same case.
bool HXDocumentViewController::prefersStatusBarHidden() {
    const bool hidden = isCompactHeight();
    static const OBSel sel = obSel("setStatusBarBackgroundHidden:");
    if (OBObject* owner = statusBarOwner(); owner && obRespondsToSelector(owner, sel)) obSend<void>(owner, sel, hidden);
    return hidden;
}

int64_t HXDocumentViewController::preferredStatusBarStyle() const {
    VXTheme* t = theme();
    return t ? t->statusBarStyle() : 0;
}

// Holds rotation back while the canvas is scrolling; without a canvas, rotation is allowed.
bool HXDocumentViewController::shouldAutorotate() const {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    return !(icc && icc->currentlyScrolling());
}

// Recolours what is already on screen, then has the canvas rebuilt. The theme provider is changed
// before the rebuild, so the new layouts and reps draw with the new theme and not the old one.
// Fixed-layout books keep their own look and are skipped.
void HXDocumentViewController::updateForTheme(VXTheme* newTheme) {
    if (!isEpub() || !newTheme || !isViewLoaded()) return;
    Ref<UXColor> background = newTheme->contentBackgroundColor();
    view()->setBackgroundColor(background.get());
    p_updatePageNumbersForTheme(newTheme);
    if (HXDocumentRoot* root = hxDocumentRoot())
        if (auto* provider = dynamic_cast<HXVynThemeProvider*>(root->themeProvider().get())) provider->setTheme(newTheme);
    if (_pageViewProvider)
        _pageViewProvider->syncPerformBlock([&] {
            _pageViewProvider->enumeratePageHostsUsingBlock([&](HXPageLayerAndSubviewHost* host) {
                UXTransaction::begin();
                // Turns off the layer's implicit animation, so page backgrounds change at once
                // together with the rest and don't fade.
                UXTransaction::setDisableActions(true);
                host->containerView()->setBackgroundColor(background.get());
                UXTransaction::commit();
            });
        });
    if (RVAInteractiveCanvasController* icc = interactiveCanvasController()) {
        icc->canvasView()->setBackgroundColor(background.get());
        icc->scrollView()->setBackgroundColor(background.get());
        // Caches filled under the old theme go before the layouts are recreated, or the rebuild
        // could draw on them again.
        if (_activeSectionController) _activeSectionController->clearCTCaches();
        // Threaded work is off while everything is recreated, so the new layouts are finished on
        // this thread when layoutIfNeeded returns. It must be switched on again afterwards, or
        // later layouts would stay on this thread.
        icc->disableThreadedLayoutAndRender();
        icc->recreateAllLayoutsAndReps();
        icc->layoutIfNeeded();
        icc->enableThreadedLayoutAndRender();
    }
}

double HXDocumentViewController::viewHeaderHeight() { return viewHeaderHeightForCompactHeight(isCompactHeight()); }

// Static and given the height class as an argument, so the header can be worked out for a size the
// view doesn't have yet: 0 when compact, otherwise the status bar's height.
double HXDocumentViewController::viewHeaderHeightForCompactHeight(bool compact) { return compact ? 0 : RVUStatusBarHeight(); }

// Section controllers' requests.

void HXDocumentViewController::sectionControllerNeedsLayout(HXSectionController* controller) {
    // The inactive section controller may also ask, but its content isn't what the canvas shows,
    // so its request is dropped.
    if (controller == _activeSectionController && interactiveCanvasController()) interactiveCanvasController()->layoutInvalidated();
}

// Required by the delegate interface; a node being loaded calls for no action here by itself.
void HXDocumentViewController::sectionController_didLoadContentNode_presentationType(HXSectionController*,
                                                                                     HXModelContentNode*,
                                                                                     HXPresentationType*) {}

void HXDocumentViewController::sectionControllerInfosDidChange(HXSectionController* controller) {
    // Forced, because the infos can change while the visible page range stays the same.
    if (controller == _activeSectionController && interactiveCanvasController())
        p_updateVisibleInfosWithPaddingOptions_force(p_activePagePaddingOptions(), true);
}

void HXDocumentViewController::showCorruptDocumentAlertForSectionController(HXSectionController*) { corruptBookAlert(); }

// Borrowed from the canvas, and null when there is no canvas controller.
RVDLayoutController* HXDocumentViewController::layoutControllerForSectionController(HXSectionController*) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    return icc ? icc->canvas()->layoutController() : nullptr;
}

// The selector is looked up on each call because it varies with the argument; a static one, as in
// theme(), would stick to the first name passed. The reason sent is the same each time: a change
// of presentation mode.
void HXDocumentViewController::tellVantage(const char* selector) {
    OBObject* d = bookNavigationDelegate();
    const OBSel sel = obSel(selector);
    if (d && obRespondsToSelector(d, sel))
        obSend<void>(d, sel, static_cast<OBObject*>(this), std::string(HXVantageChangeReasonPresentationMode));
}

// Ties each selector string to a method. The strings must match those used in the obSendSuper
// calls above and by callers that ask by name, as a misspelt one still compiles and simply isn't
// found. Each colon stands for one argument, so the name with clampContentOffset: and
// forViewScale: takes three, counting the canvas controller. Entries that point to an impl_ method
// are dispatched, which lets the plain name be called while the body stays in impl_.
void HXDocumentViewController::obRegister(OBRegistry& r) {
    using C = HXDocumentViewController;
    r.def<C, RVADocumentViewController>("HXDocumentViewController")
        .factory({})
        .adopts("HXPresentationTypePageSizeDelegate")
        .dispatched("loadDocument", &C::impl_loadDocument)
        .dispatched("unloadDocument", &C::impl_unloadDocument)
        .dispatched("teardown", &C::impl_teardown)
        .dispatched("contentFrame", &C::impl_contentFrame)
        .dispatched("interactiveCanvasControllerClassName", &C::impl_iccClassName)
        .exposed("bookNavigatorForInteractiveCanvasController:", &C::bookNavigatorForInteractiveCanvasController)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .exposed("ensureDocumentIsLoaded", &C::ensureDocumentIsLoaded)
        .exposed("isEpub", &C::isEpub)
        .exposed("isTwoUp", &C::isTwoUp)
        .exposed("inFlowMode", &C::inFlowMode)
        .exposed("inPaginatedMode", &C::inPaginatedMode)
        .exposed("prefersStatusBarHidden", &C::prefersStatusBarHidden)
        .exposed("shouldAutorotate", &C::shouldAutorotate)
        .exposed("viewHeaderHeight", &C::viewHeaderHeight)
        .exposed("viewFooterHeight", &C::viewFooterHeight)
        .exposed("loadApplicationToolbar", &C::loadApplicationToolbar)
        .exposed("paginatedPageSize", &C::paginatedPageSize)
        .exposed("paginatedSpreadSize", &C::paginatedSpreadSize)
        .exposed("updateTwoUpForSize:", &C::updateTwoUpForSize)
        .exposed("toggleFlowPresentation", &C::toggleFlowPresentation)
        .exposed("changeFontSize:", &C::changeFontSize)
        .exposed("pushMinimizeLayoutPadding", &C::pushMinimizeLayoutPadding)
        .exposed("popMinimizeLayoutPadding", &C::popMinimizeLayoutPadding)
        .exposed("minimizeLayoutPadding", &C::minimizeLayoutPadding)
        .exposed("performanceMode", &C::performanceMode)
        .exposed("setPerformanceModeBookOpening:", &C::setPerformanceModeBookOpening)
        .exposed("shouldPagingBeEnabled", &C::shouldPagingBeEnabled)
        .exposed("currentViewScale", &C::currentViewScale)
        .exposed("zoomedInViewScale", &C::zoomedInViewScale)
        .exposed("zoomedOutViewScale", &C::zoomedOutViewScale)
        .exposed("fitWidthViewScale", &C::fitWidthViewScale)
        .exposed("fitHeightViewScale", &C::fitHeightViewScale)
        .exposed("zoomOutAnimated:", &C::zoomOutAnimated)
        .exposed("zoomOutIfNecessaryPriorToNavigation", &C::zoomOutIfNecessaryPriorToNavigation)
        .exposed("interactiveCanvasController:clampContentOffset:forViewScale:",
                 &C::interactiveCanvasController_clampContentOffset_forViewScale)
        .exposed("interactiveCanvasController:adjustViewScale:", &C::interactiveCanvasController_adjustViewScale)
        .exposed("nextCanvasViewScaleDetentForProposedViewScale:greater:",
                 &C::nextCanvasViewScaleDetentForProposedViewScale_greater)
        .exposed("preserveScrollViewClipping", &C::preserveScrollViewClipping)
        .exposed("shouldAdjustContentFrameWhileRotating", &C::shouldAdjustContentFrameWhileRotating)
        .exposed("canvasPreviewFrameForDocumentManager", &C::canvasPreviewFrameForDocumentManager)
        .exposed("canvasDidLayout:", &C::canvasDidLayout)
        .exposed("interactiveCanvasControllerWillLayout:", &C::interactiveCanvasControllerWillLayout)
        .exposed("interactiveCanvasControllerDidLayout:", &C::interactiveCanvasControllerDidLayout)
        .exposed("interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread:",
                 &C::interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread)
        .exposed("interactiveCanvasControllerWillScroll:", &C::interactiveCanvasControllerWillScroll)
        .exposed("interactiveCanvasControllerDidScroll:", &C::interactiveCanvasControllerDidScroll)
        .dispatched("interactiveCanvasControllerDidStopScrolling:", &C::impl_interactiveCanvasControllerDidStopScrolling)
        .exposed("interactiveCanvasControllerDidEndScrollingAnimation:stillAnimating:",
                 &C::interactiveCanvasControllerDidEndScrollingAnimation_stillAnimating)
        .exposed("interactiveCanvasController:willAnimateScrollToVisibleUnscaledRect:",
                 &C::interactiveCanvasController_willAnimateScrollToVisibleUnscaledRect)
        .exposed("interactiveCanvasController:scrollViewWillBeginDragging:",
                 &C::interactiveCanvasController_scrollViewWillBeginDragging)
        .exposed("interactiveCanvasController:didOverscrollLeft:state:", &C::interactiveCanvasController_didOverscrollLeft_state)
        .exposed("interactiveCanvasController:didOverscrollRight:state:", &C::interactiveCanvasController_didOverscrollRight_state)
        .exposed("interactiveCanvasController:didOverscrollTop:state:", &C::interactiveCanvasController_didOverscrollTop_state)
        .exposed("interactiveCanvasController:didOverscrollBottom:state:", &C::interactiveCanvasController_didOverscrollBottom_state)
        .exposed("interactiveCanvasController:pointIsInLeftMargin:", &C::interactiveCanvasController_pointIsInLeftMargin)
        .exposed("interactiveCanvasController:pointIsInRightMargin:", &C::interactiveCanvasController_pointIsInRightMargin)
        .exposed("interactiveCanvasControllerShouldPageLeftOnMarginTap:", &C::interactiveCanvasControllerShouldPageLeftOnMarginTap)
        .exposed("interactiveCanvasControllerShouldPageRightOnMarginTap:", &C::interactiveCanvasControllerShouldPageRightOnMarginTap)
        .exposed("interactiveCanvasControllerShouldAllowZoomToColumn:", &C::interactiveCanvasControllerShouldAllowZoomToColumn)
        .exposed("interactiveCanvasController:shouldZoomToColumn:withFrame:tapPoint:",
                 &C::interactiveCanvasController_shouldZoomToColumn_withFrame_tapPoint)
        .exposed("interactiveCanvasControllerPaddingForZoomToColumn:", &C::interactiveCanvasControllerPaddingForZoomToColumn)
        .exposed("interactiveCanvasController:expandVisibleBoundsForTiling:",
                 &C::interactiveCanvasController_expandVisibleBoundsForTiling)
        .exposed("scrollViewClippingBoundsForInteractiveCanvasController:",
                 &C::scrollViewClippingBoundsForInteractiveCanvasController)
        .exposed("interactiveCanvasControllerShouldDeferViewCreation:", &C::interactiveCanvasControllerShouldDeferViewCreation)
        .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:",
                 &C::interactiveCanvasController_delegateConformingToProtocol_forRep)
        .exposed("currentChapter", &C::currentChapter)
        .exposed("currentAbsolutePageIndex", &C::currentAbsolutePageIndex)
        .exposed("currentRelativePageIndex", &C::currentRelativePageIndex)
        .exposed("isUpdatingVisibleViewController", &C::isUpdatingVisibleViewController)
        .exposed("isSinglePageChapterForChapterIndex:", &C::isSinglePageChapterForChapterIndex)
        .exposed("rectForRelativePageIndex:chapterIndex:", &C::rectForRelativePageIndex_chapterIndex);
}
