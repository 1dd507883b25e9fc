#pragma once
// The canvas controller for text: taps, double taps and a held finger over a
// text rep begin editing it with a text editing controller (of the class the
// delegate names with "wpEditorClassOverride", else RVWPEditingController),
// which goes on the editor stack and takes those gestures; the text-input
// responder becomes first responder. Taps on a link are left to the link's
// recognizer, unless the controller answers "handleHyperlinksWithTextGRs" YES
// and its host wants no link recognizer: an immediate tap on a link goes, as it lifts, to its
// own "showHyperlinkInfoForField:inRep:openInEditMode:" when it answers, else to
// the host's "showHyperlinkInfoForField:inRep:". Everything else is the base
// controller's.

#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"

#include <string>

class OBRegistry;
class RVWPEditingController;
class RVWPHyperlinkField;
class RVWPRep;

class RVWPInteractiveCanvasController : public RVAInteractiveCanvasController {
public:
    static Ref<RVWPInteractiveCanvasController> make();

    // The text editing controller on top of the editor stack, if any.
    RVWPEditingController* textEditingController() const;
    // Begins editing the rep: its editing controller, made and pushed, told "didBecomeTextInputEditor".
    RVWPEditingController* beginEditingTextRep(RVWPRep* rep);  // "beginEditingTextRep:"
    std::string wpEditorClassName();                           // the delegate's override, else "RVWPEditingController"
    // A text rep with a storage gets its editing controller, as beginEditingTextRep: gives it.
    void beginEditingRep(RVDRep* rep) override;

    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;

    static void obRegister(OBRegistry&);

protected:
    RVWPInteractiveCanvasController() = default;

private:
    RVWPRep* textRepForGesture(RVDGesture* gesture) const;
    // The link an immediate tap lands on, when the text gestures take links; none otherwise.
    RVWPHyperlinkField* linkTappedByGesture(RVDGesture* gesture, RVWPRep** rep) const;
    void showLink(RVWPHyperlinkField* field, RVWPRep* rep);
};
