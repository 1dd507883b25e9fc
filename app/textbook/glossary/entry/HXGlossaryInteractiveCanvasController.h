#pragma once
// The canvas controller of a glossary definition: read-only (no highlights, no spelling marks, no background
// layout or tiles), every touch first closes the terms list's search keyboard, and a tapped link goes to the
// link handler (reached by name: "followLink:"). Main thread only.

#include "app/textbook/documentview/HXInteractiveCanvasController.h"

class OBRegistry;
class RVWPHyperlinkField;
class RVWPHyperlinkGestureRecognizer;
class RVWPRep;

class HXGlossaryInteractiveCanvasController : public HXInteractiveCanvasController {
public:
    static Ref<HXGlossaryInteractiveCanvasController> make();

    // Not owned.
    OBObject* linkHandler() const { return mLinkHandler.lock().get(); }
    void setLinkHandler(OBObject* handler) { mLinkHandler = Weak<OBObject>(handler); }

    bool shouldPreventBackgroundLayout() const { return false; }
    bool usesTiledLayers() const { return false; }
    GFSize canvasScrollingOutset() const { return GFSizeZero; }
    bool supportsReadingHighlights() const override { return false; }
    bool supportsWritingHighlights() const override { return false; }

    void p_dismissSearchKeyboard();
    bool handleGesture(RVDGesture* gesture) override;
    void showHyperlinkInfoForField_inRep_openInEditMode(RVWPHyperlinkField* field, RVWPRep* rep, bool openInEditMode);
    void handleHyperlinkGesture(RVWPHyperlinkGestureRecognizer* recognizer);

    static void obRegister(OBRegistry&);

protected:
    HXGlossaryInteractiveCanvasController() = default;

private:
    // The field's link to the handler; reported when there is no handler.
    void followLinkOfField(RVWPHyperlinkField* field);

    Weak<OBObject> mLinkHandler;
};
