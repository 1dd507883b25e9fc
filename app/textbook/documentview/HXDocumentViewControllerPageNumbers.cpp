// HXDocumentViewController: where the page numbers show. A reflowable book
// gets the page scrubber (numbers, count and pagination progress; hidden and
// disabled in the flow presentation); every book gets the page-number view over
// the page and the navigation overlay's, made by name (another part of the
// reader draws them).

#include "HXDocumentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/textbook/documentview/HXMadeByName.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS_FN(obRegisterHXDocumentViewControllerPageNumbers);

namespace {

Ref<UXView> pageNumberView() {
    Ref<OBObject> made = hxMakeByName("HXPageNumberView", "initWithPosition:", GFPoint{0, 0});
    return Ref<UXView>(dynamic_cast<UXView*>(made.get()));
}

void setNumbers(OBObject* view, uint64_t number, uint64_t count) {
    static const OBSel setNumber = obSel("setPageNumber:"), setCount = obSel("setPageCount:");
    if (!view) return;
    if (obRespondsToSelector(view, setCount)) obSend<void>(view, setCount, int64_t(count));
    if (obRespondsToSelector(view, setNumber)) obSend<void>(view, setNumber, int64_t(number));
}

}  // namespace

void HXDocumentViewController::p_setUpPageNumberViews() {
    // The one over the page sits just above the canvas; the overlay's goes where the book view's overlay puts it.
    RVDScrollView* scroll = canvasScrollView();
    if (!_contentPageNumberView) {
        _contentPageNumberView = pageNumberView();
        if (_contentPageNumberView && scroll && scroll->superview() == view())
            view()->insertSubview_aboveSubview(_contentPageNumberView.get(), scroll);
        else if (_contentPageNumberView) view()->addSubview(_contentPageNumberView.get());
    } else if (scroll && scroll->superview() == view()) {
        view()->insertSubview_belowSubview(scroll, _contentPageNumberView.get());
    }
    if (!_navOverlayPageNumberView) _navOverlayPageNumberView = pageNumberView();
    p_setupNavOverlayContainer();
    p_updatePageNumberViewPositionsForSize(view()->frame().size);
    if (!isEpub() || _scrubber) return;
    _scrubber = FLScrubberControl::make();
    VXTheme* t = theme();
    _scrubber->setStyle(t && t->isNight() ? 1 : 0);
    _scrubber->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    // While pagination runs there are no pages to scrub to: it shows, disabled, until pagination is over.
    const bool flow = inFlowMode();
    _scrubber->setHidden(flow);
    _scrubber->setEnabled(!flow && (!_reflowablePagination || _reflowablePagination->paginationComplete()));
    _scrubber->addTarget_action_forControlEvents(this, obSel("scrub:"), UXControlEventTouchUpInside | UXControlEventTouchUpOutside);
    _scrubber->addTarget_action_forControlEvents(this, obSel("scrubValueChanged:"), UXControlEventValueChanged);
    _scrubber->addTarget_action_forControlEvents(this, obSel("scrubberTouchDown:"), UXControlEventTouchDown);
    _scrubber->addTarget_action_forControlEvents(this, obSel("p_scrubberTouch:"), UXControlEventAllTouchEvents);
    view()->addSubview(_scrubber.get());
    _scrubberCalloutWidth = 0;
    _scrubberCallout = FLScrubberCalloutView::make(GFRectZero);
    _scrubberCallout->setAlpha(0);
    view()->addSubview(_scrubberCallout.get());
}

void HXDocumentViewController::p_teardownPageNumberViews() {
    for (UXView* v : {static_cast<UXView*>(_scrubber.get()), static_cast<UXView*>(_scrubberCallout.get())})
        if (v) v->removeFromSuperview();
    _scrubber = nullptr;
    _scrubberCallout = nullptr;
}

void HXDocumentViewController::p_updateScrubberCheckToolbarState(bool checkToolbar) {
    if (!_scrubber || inFlowMode()) return;  // flow hides it
    _scrubber->setEnabled(true);
    static const OBSel hidden = obSel("isToolbarHidden");
    OBObject* toolbar = toolbarDelegate();
    if (checkToolbar && toolbar && obRespondsToSelector(toolbar, hidden)) _scrubber->setHidden(obSend<bool>(toolbar, hidden));
}

// What page numbering decided, on the views. In flow the page's own number label reads as the book
// prints it; while a reflowable book paginates the scrubber shows one page of one.
void HXDocumentViewController::p_showPageNumbers() {
    const bool paginating = isEpub() && _pageCount == OBNotFound && !inFlowMode();
    if (_scrubber) {
        _scrubber->setPageCount(paginating ? 1 : int64_t(_pageCount));
        _scrubber->setPageNumber(paginating ? 1 : int64_t(_pageNumber));
        _scrubber->setProgress(_paginationProgress);
    }
    setNumbers(_navOverlayPageNumberView.get(), _pageNumber, _pageCount);
    if (!inFlowMode()) return setNumbers(_contentPageNumberView.get(), _pageNumber, _pageCount);
    static const OBSel setText = obSel("setPageNumberText:");
    HXDocumentNavigationModel* model = navigationModel();
    if (!_contentPageNumberView || !model || !obRespondsToSelector(_contentPageNumberView.get(), setText)) return;
    HXPresentationType* paginated = _paginatedSectionController ? _paginatedSectionController->presentationType() : nullptr;
    const uint64_t absolute = _pageNumber == OBNotFound ? OBNotFound : _pageNumber - 1;
    obSend<void>(_contentPageNumberView.get(), setText,
                 model->pageNumberStringForAbsolutePageIndex_forPresentationType(absolute, paginated));
}

// The overlay's number reads in the header's colour, the one over the page dimmed; the scrubber follows night.
void HXDocumentViewController::p_updatePageNumbersForTheme(VXTheme* t) {
    static const OBSel colours = obSel("setPageNumberColor:backgroundColor:");
    const std::pair<UXView*, Ref<UXColor>> views[] = {{_navOverlayPageNumberView.get(), t->headerTextColor()},
                                                      {_contentPageNumberView.get(), t->headerTextColorDimmed()}};
    for (const auto& [v, colour] : views)
        if (v && obRespondsToSelector(v, colours)) obSend<void>(v, colours, colour, t->contentBackgroundColor());
    if (_scrubber) _scrubber->setStyle(t->isNight() ? 1 : 0);
}

void obRegisterHXDocumentViewControllerPageNumbers(OBRegistry& r) {
    using C = HXDocumentViewController;
    r.extend<C>()
        .exposed("scrubber", &C::scrubber)
        .exposed("p_updateScrubberCheckToolbarState:", &C::p_updateScrubberCheckToolbarState)
        .exposed("contentPageNumberView", &C::contentPageNumberView)
        .exposed("navOverlayPageNumberView", &C::navOverlayPageNumberView);
}
