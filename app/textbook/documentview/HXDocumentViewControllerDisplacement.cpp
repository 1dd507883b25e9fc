// HXDocumentViewController: the page-view displacement that slides page views during guided pans and
// overscroll (the neighbours' pictures move with the pages), new page views from the page view provider,
// clearing the canvas and dropping a page's preview.

#include "app/textbook/documentview/HXDocumentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/textbook/documentview/HXPageLayerAndSubviewHost.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBIndexSet.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXView.h"

#include <cmath>

OB_REGISTERS_FN(obRegisterHXDocumentViewControllerDisplacement);

namespace {

bool askBool(OBObject* o, const char* selector) {
    const OBSel sel = obSel(selector);
    return o && obRespondsToSelector(o, sel) && obSend<bool>(o, sel);
}

}  // namespace

uint64_t HXDocumentViewController::p_relativePageIndexForPageInfo(HXModelPageInfo* page) const {
    HXNavigationUnit* unit = _activeSectionController ? _activeSectionController->currentNavigationUnit() : nullptr;
    const uint64_t absolute = page ? page->absolutePageIndex() : OBNotFound;
    const uint64_t start = unit ? unit->startPageAbsolutePageIndexForPresentationType(currentPresentationType()) : OBNotFound;
    if (absolute == OBNotFound || start == OBNotFound || absolute < start) return OBNotFound;
    return absolute - start;
}

// Every page host with its relative index (hosts of no index skipped or passed as not found), only those of
// the set when one is given; then, with the neighbours, the left picture as page -1 on the chapter's first page
// and the right one as the page count on its last (either, too, when the current page is not known).
HXPageViewEnumerator HXDocumentViewController::p_pageDisplacementEnumerator(OBIndexSet* only, bool withNeighbours,
                                                                            bool skipNotFound) {
    Weak<HXDocumentViewController> weak(this);
    Ref<OBIndexSet> set = only ? only->copy() : nullptr;
    return [weak, set, withNeighbours, skipNotFound](const HXPageViewBlock& block) {
        Ref<HXDocumentViewController> self = weak.lock();
        if (!self || !block) return;
        if (HXPageViewProvider* provider = self->_pageViewProvider.get())
            provider->syncPerformBlock([&] {
                provider->enumeratePageHostsUsingBlock([&](HXPageLayerAndSubviewHost* host) {
                    const uint64_t index = self->p_relativePageIndexForPageInfo(host->pageInfo());
                    if (index == OBNotFound && skipNotFound) return;
                    if (set && (index == OBNotFound || !set->containsIndex(index))) return;
                    block(host, index == OBNotFound ? int64_t(-1) : int64_t(index));
                });
            });
        if (!withNeighbours) return;
        const uint64_t current = self->currentRelativePageIndex();
        const uint64_t count = self->_activeSectionController ? self->_activeSectionController->pageCount() : 0;
        if (self->_leftOverscrollView && (current == 0 || current == OBNotFound)) block(self->_leftOverscrollView.get(), -1);
        if (self->_rightOverscrollView && count > 0 && (current + 1 == count || current == OBNotFound))
            block(self->_rightOverscrollView.get(), int64_t(count));
    };
}

void HXDocumentViewController::p_updatePageViewsForScrollingAnimated_restoreOrigin(bool animated, bool restoreOrigin) {
    p_updatePageViewsForScrollingAnimated_restoreOrigin_pageIndexSet(animated, restoreOrigin, nullptr);
}

void HXDocumentViewController::p_updatePageViewsForScrollingAnimated_restoreOrigin_pageIndexSet(bool animated, bool restoreOrigin,
                                                                                                OBIndexSet* indexes) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    OBObject* displacement = _pageViewDisplacement.get();
    if (!displacement || !icc || !p_allowsPageDisplacement() || _overscrollAnimationInProcess || _isRotating ||
        _preventVisibleInfoUpdates || icc->dynamicallyZooming() || _isRevealingTOC || icc->animatingScroll() || _inGuidedPan)
        return;
    if (!(std::fabs(currentViewScale() - zoomedOutViewScale()) < kScaleTolerance)) return;  // a scale of NaN moves nothing
    if (!indexes && askBool(_guidedPanController.get(), "isFocusedOnTarget")) return;
    static const OBSel shown = obSel("setNumberOfPagesShown:"), update = obSel("updateDisplacementAnimated:restoreOrigin:enumerator:");
    if (obRespondsToSelector(displacement, shown)) obSend<void>(displacement, shown, uint64_t(1));
    if (obRespondsToSelector(displacement, update))
        obSend<void>(displacement, update, animated, restoreOrigin, p_pageDisplacementEnumerator(indexes, true, true));
}

void HXDocumentViewController::pageViewProviderViewsAdded_pageIndexSet(HXPageViewProvider*, OBIndexSet* indexes) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    static const OBSel hide = obSel("hideWithEnumerator:");
    OBObject* displacement = _pageViewDisplacement.get();
    if (_inGuidedPan && p_allowsPageDisplacement()) {
        if (displacement && indexes && obRespondsToSelector(displacement, hide))
            obSend<void>(displacement, hide, p_pageDisplacementEnumerator(indexes, false, true));
    } else if (!(icc && icc->currentlyScrolling())) {
        p_updatePageViewsForScrollingAnimated_restoreOrigin_pageIndexSet(false, false, indexes);
    }
    // The new hosts take the theme's background, as the others did.
    VXTheme* t = isEpub() ? theme() : nullptr;
    if (!t || !indexes) return;
    Ref<UXColor> background = t->contentBackgroundColor();
    p_pageDisplacementEnumerator(indexes, false, true)([&](OBObject* page, int64_t) {
        if (auto* host = dynamic_cast<HXPageLayerAndSubviewHost*>(page); host && host->containerView())
            host->containerView()->setBackgroundColor(background.get());
    });
}

void HXDocumentViewController::p_clearCanvas() {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc) return;
    if (icc->staticLayoutAndRenderOnThread())
        RVU_ASSERT_FAILURE("-[HXDocumentViewController p_clearCanvas]", "Clearing canvas during a static layout and render");
    icc->setContentOffset_animated({0, 0}, false);
    _visibleRelativePageRange = {OBNotFound, 0};
    icc->disableThreadedLayoutAndRender();
    if (_pageViewProvider) _pageViewProvider->updateWithInfosToDisplay({});
    icc->setInfosToDisplay({});
    icc->enableThreadedLayoutAndRender();
}

void HXDocumentViewController::removePreviewForRelativePageIndex(uint64_t index) {
    if (inFlowMode()) return;
    HXNavigationUnit* unit = currentNavigationUnit();
    if (_activeSectionController && _pageViewProvider && unit && index < _activeSectionController->pageCount()) {
        const uint64_t start = unit->startPageAbsolutePageIndexForPresentationType(currentPresentationType());
        if (start != OBNotFound)
            if (HXPageLayerAndSubviewHost* host = _pageViewProvider->pageHostForAbsolutePageIndex(start + index))
                host->unloadPreviewAnimated(false);
    }
    _lastLayoutSize = GFSize{};  // the next layout is not skipped
}

void obRegisterHXDocumentViewControllerDisplacement(OBRegistry& r) {
    using C = HXDocumentViewController;
    r.extend<C>()
        .exposed("p_relativePageIndexForPageInfo:", &C::p_relativePageIndexForPageInfo)
        .exposed("p_updatePageViewsForScrollingAnimated:restoreOrigin:", &C::p_updatePageViewsForScrollingAnimated_restoreOrigin)
        .exposed("p_updatePageViewsForScrollingAnimated:restoreOrigin:pageIndexSet:",
                 &C::p_updatePageViewsForScrollingAnimated_restoreOrigin_pageIndexSet)
        .exposed("p_setUnscaledCanvasRect:", &C::p_setUnscaledCanvasRect)
        .exposed("p_setUnscaledCanvasRect:animated:", &C::p_setUnscaledCanvasRect_animated)
        .exposed("p_clearCanvas", &C::p_clearCanvas)
        .exposed("removePreviewForRelativePageIndex:", &C::removePreviewForRelativePageIndex);
}
