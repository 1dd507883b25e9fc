#pragma once
// The canvas view controller for text: with the engine's recognizers it puts a
// hyperlink recognizer on the canvas view, whose taps on a link of a text rep
// go to the canvas controller ("handleHyperlinkGesture:", when it answers) or
// to this controller's "showHyperlinkInfoForField:inRep:". It also answers the
// questions the text editing controllers ask of their host.

#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/core/OBObject.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkGestureRecognizer.h"

class OBRegistry;
class RVDRep;
class RVWPHyperlinkField;
class RVWPHyperlinkGestureRecognizer;
class RVWPRep;

class RVWPVynCanvasViewController : public RVDVynCanvasViewController, public UXGestureRecognizerDelegate {
public:
    static Ref<RVWPVynCanvasViewController> make() { return makeController<RVWPVynCanvasViewController>(); }

    // Dispatched: YES here.
    bool wantsHyperlinkGestureRecognizer();                                  // "wantsHyperlinkGestureRecognizer"
    RVWPHyperlinkGestureRecognizer* hyperlinkGestureRecognizer() const noexcept { return _hyperlink.get(); }  // "hyperlinkGestureRecognizer"
    // The link under a point of the canvas view, and its text rep; none elsewhere.
    RVWPHyperlinkField* hyperlinkFieldAtPoint_rep(GFPoint pointInCanvasView, RVWPRep** rep) const;
    // Dispatched: a recognised link gesture.
    void handleHyperlinkGesture(RVWPHyperlinkGestureRecognizer* recognizer);  // "handleHyperlinkGesture:"
    // Dispatched: the shared hyperlink interface's session for the link.
    void showHyperlinkInfoForField_inRep(RVWPHyperlinkField* field, RVWPRep* rep);  // "showHyperlinkInfoForField:inRep:"

    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* a,
                                                                             UXGestureRecognizer* b) override;

    // Dispatched questions of the editing controllers.
    bool shouldSelectAndShowEditMenuOnFirstTapForRep(RVDRep* rep);      // "shouldSelectAndShowEditMenuOnFirstTapForRep:": YES
    bool shouldPreventGestureFromEditingController(OBObject* gesture);  // "shouldPreventGestureFromEditingController:": NO
    bool shouldIgnoreTextGestures();                                    // "shouldIgnoreTextGestures": NO
    bool shouldHideCanvasLayerInMagnifier();                            // "shouldHideCanvasLayerInMagnifier": YES
    // Dispatched: hides the edit menu.
    void hideEditMenu();                                                // "hideEditMenu"

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    RVWPVynCanvasViewController() = default;
    void impl_setUpGestureRecognizers();
    void impl_teardown();
    bool impl_yes() { return true; }
    bool impl_no() { return false; }
    bool impl_yesForRep(RVDRep*) { return true; }
    bool impl_noForGesture(OBObject*) { return false; }
    void impl_handleHyperlinkGesture(RVWPHyperlinkGestureRecognizer* recognizer);
    void impl_showHyperlinkInfo(RVWPHyperlinkField* field, RVWPRep* rep);
    void impl_hideEditMenu();

private:
    Ref<RVWPHyperlinkGestureRecognizer> _hyperlink;
};
