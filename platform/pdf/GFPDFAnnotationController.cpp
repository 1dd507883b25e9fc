/*
 * Connects a page view to the annotations kept by the view's page. Adding, removing, tapping and
 * drawing first lock the weakly held view, then go to its page, and do nothing when either is
 * gone. A change to the page's annotations is followed by a request to redraw. The delegate is
 * held weakly as well, and a message goes out after a check that it registered the selector. No
 * list is kept here: the page has the one that counts.
 */
#include "GFPDFAnnotationController.h"

#include "GFPDFAnnotation.h"
#include "GFPDFPageView.h"
#include "GFPDFSelection.h"
#include "GFPDFViewPage.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(GFPDFAnnotationController);

Ref<GFPDFAnnotationController> GFPDFAnnotationController::makeWithPageView(GFPDFPageView* view) {
    auto c = adopt(new GFPDFAnnotationController());
    c->_view = view;
    return c;
}

// The pointer comes back bare: the hold that lock() took ends with this call, so the result does
// not keep the delegate alive for the caller.
GFPDFAnnotationControllerDelegate* GFPDFAnnotationController::delegate() const {
    auto held = _delegate.lock();
    return held ? held.view : nullptr;
}

std::vector<Ref<GFPDFAnnotation>> GFPDFAnnotationController::annotations() const {
    auto view = _view.lock();
    return view && view->page() ? view->page()->annotations() : std::vector<Ref<GFPDFAnnotation>>{};
}

Ref<GFPDFAnnotation> GFPDFAnnotationController::addHighlightForCurrentSelection(Ref<GFColor> color) {
    auto view = _view.lock();
    // Checked before the highlight is made, so a null result also means that the page was not
    // touched.
    if (!view || !view->currentSelection() || !view->page()) return nullptr;
    auto highlight = GFPDFAnnotation::makeHighlight(view->currentSelection(), std::move(color));
    addAnnotation(highlight);
    return highlight;
}

void GFPDFAnnotationController::addAnnotation(const Ref<GFPDFAnnotation>& annotation) {
    auto view = _view.lock();
    if (!view || !view->page() || !annotation) return;
    view->page()->addAnnotation(annotation);
    view->setNeedsDisplay();
}

void GFPDFAnnotationController::removeAnnotation(GFPDFAnnotation* annotation) {
    auto view = _view.lock();
    if (!view || !view->page() || !annotation) return;
    // The page's list may have the last reference. Without this hold the annotation could be
    // destroyed by the removal and the delegate handed a dangling pointer.
    Ref<GFPDFAnnotation> held(annotation);
    view->page()->removeAnnotation(annotation);
    view->setNeedsDisplay();
    if (_delegate.respondsToSelector(OB_SEL("annotationController:didRemoveAnnotation:")))
        if (auto d = _delegate.lock()) d->annotationController_didRemoveAnnotation(this, annotation);
}

bool GFPDFAnnotationController::handleTapAtPagePoint(GFPoint point) {
    auto view = _view.lock();
    auto annotation = view && view->page() ? view->page()->annotationAtPoint(point) : nullptr;
    if (!annotation) return false;
    if (_delegate.respondsToSelector(OB_SEL("annotationController:didTapAnnotation:")))
        if (auto d = _delegate.lock()) d->annotationController_didTapAnnotation(this, annotation.get());
    // A hit counts as taken even when no delegate answers, so the return value tells whether an
    // annotation lies at the point, not whether somebody reacted.
    return true;
}

void GFPDFAnnotationController::drawMasksInContext(GFContext* context) {
    // The masks come from the delegate alone, so without one that supplies them the list need not
    // be walked.
    if (!context || !_delegate.respondsToSelector(OB_SEL("annotationController:maskImageForHighlightRect:"))) return;
    for (const auto& a : annotations()) {
        // Highlights read from the file are passed over, as are those without a selection, which
        // have no lines to mask.
        if (a->type() != GFPDFAnnotationType::Highlight || a->isFromFile() || !a->selection()) continue;
        for (GFRect line : a->selection()->selectionsByLine()) {
            // Locked again for each line because the call runs the delegate's own code: one that
            // goes away in between gives no mask for the lines that remain.
            auto d = _delegate.lock();
            auto mask = d ? d->annotationController_maskImageForHighlightRect(this, line) : nullptr;
            if (!mask) continue;
            // The mask's dark parts take the highlight's colour: the marker's stroke over the line.
            context->saveGState();
            // Clip, blend mode and colour are all set between save and restore; otherwise the next
            // line would be drawn inside this line's clip.
            context->clipToMask(line, *mask);
            // Multiplying turns white paper into the fill colour and leaves black letters black,
            // so the words stay readable under the stroke.
            context->setBlendMode(GFBlendMode::Multiply);
            context->setFillColor(a->color());
            context->fillRect(line);
            context->restoreGState();
        }
    }
}

Ref<GFPDFPageView> GFPDFAnnotationController::pageView() const { return _view.lock(); }
void GFPDFAnnotationController::setDrawingLayer(UXLayer* layer) { _drawingLayer = layer; }
Ref<UXLayer> GFPDFAnnotationController::drawingLayer() const { return _drawingLayer.lock(); }

void GFPDFAnnotationController::hostViewDidScroll() {
    // Counted even when the page view is gone; the redraw is the part that needs the view.
    ++_hostScrolls;
    if (auto view = _view.lock()) view->setNeedsDisplay();
}

// The strings are the selectors that senders use, so they must stay the same when a C++ method is
// renamed.
void GFPDFAnnotationController::obRegister(OBRegistry& r) {
    r.def<GFPDFAnnotationController, OBObject>("GFPDFAnnotationController")
        .exposed("hostViewDidScroll", &GFPDFAnnotationController::hostViewDidScroll)
        .exposed("removeAnnotation:", &GFPDFAnnotationController::removeAnnotation);
}
