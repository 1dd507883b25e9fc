#pragma once
// What a reader's PDF page view asks and tells its delegate (the page's
// content controller) beyond the platform page view's own messages. Every
// message is optional: a delegate registers those it answers.

#include "platform/draw/GFGeometry.h"
#include "platform/pdf/GFPDFPageViewDelegate.h"

class GFPDFAnnotation;

class FLPDFPageViewDelegate : public GFPDFPageViewDelegate {
public:
    // "viewWillZoom" — the enclosing scroller begins to zoom the page.
    virtual void viewWillZoom() {}
    // "pageView:zoomToRect:" — a double tap asks to zoom to a rectangle of the view.
    virtual void pageView_zoomToRect(GFPDFPageView*, GFRect) {}
    // "pageViewResetZoom:" — a double tap on a zoomed page asks to zoom back out.
    virtual void pageViewResetZoom(GFPDFPageView*) {}
    // "pageView:shouldRecognizeTapAtPoint:" — whether a tap at a point of the view is the delegate's.
    virtual bool pageView_shouldRecognizeTapAtPoint(GFPDFPageView*, GFPoint) { return false; }
    // "pageView:didTapAtPoint:" — a tap that no annotation took.
    virtual void pageView_didTapAtPoint(GFPDFPageView*, GFPoint) {}
    // "pageViewDidFinishRendering:" — the page has been drawn.
    virtual void pageViewDidFinishRendering(GFPDFPageView*) {}
    // "pageViewSelectionTrackingDidEnd:" — the finger that made the selection lifted.
    virtual void pageViewSelectionTrackingDidEnd(GFPDFPageView*) {}
    // "pageView:didPressAnnotation:" — a long press on an annotation of the page.
    virtual void pageView_didPressAnnotation(GFPDFPageView*, GFPDFAnnotation*) {}
};
