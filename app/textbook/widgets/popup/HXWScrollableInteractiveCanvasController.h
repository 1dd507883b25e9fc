#pragma once
// The inner canvas controller of a scrollable canvas: it scrolls vertically
// only (rubber-banding at the ends), never zooms from the scroll view, and
// follows a link of its text only for the gestures its delegate allows
// ("interactiveCanvasController:allowsHyperlinkWithGesture:forRep:"), through
// the action the delegate gives ("actionForHyperlink:inRep:gesture:"), else at
// once. A refused gesture on a link is the textbook canvas's as anywhere else.

#include "app/textbook/documentview/HXInteractiveCanvasController.h"

class OBRegistry;

class HXWScrollableInteractiveCanvasController : public HXInteractiveCanvasController {
public:
    static Ref<HXWScrollableInteractiveCanvasController> make();

    UXView* viewForZoomingInScrollView(UXScrollView*) override;    // "viewForZoomingInScrollView:": the canvas view
    bool allowsHorizontalScrollingForScrollView(OBObject*) const { return false; }    // "allowsHorizontalScrollingForScrollView:"
    bool allowsVerticalRubberbandingForScrollView(OBObject*) const { return true; }   // "allowsVerticalRubberbandingForScrollView:"
    void scrollViewDidEndZooming_withView_atScale(UXScrollView*, UXView*, GFFloat) override {}   // "scrollViewDidEndZooming:withView:atScale:"

    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    // The link under the gesture, followed as the delegate says. Answers whether it went.
    bool followHyperlinkForGesture(RVDGesture* gesture);

    static void obRegister(OBRegistry&);

protected:
    HXWScrollableInteractiveCanvasController() = default;

private:
    // The link field and text rep under the gesture, or none.
    OBObject* hyperlinkFieldForGesture(RVDGesture* gesture, RVWPRep** rep) const;
    bool allowsHyperlink(RVDGesture* gesture, RVWPRep* rep);
};
