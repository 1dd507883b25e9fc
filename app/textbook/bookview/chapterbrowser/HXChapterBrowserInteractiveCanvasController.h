#pragma once
// The canvas controller of a chapter page in the chapter browser: the page is
// shown whole on a small canvas, so what the reader sees is the canvas view's
// bounds, and the only gesture it takes is an immediate single tap (links,
// widgets and the tap the browser hears). No highlights are shown or made.
// Main thread only.

#include "app/textbook/documentview/HXInteractiveCanvasController.h"

class OBRegistry;

class HXChapterBrowserInteractiveCanvasController : public HXInteractiveCanvasController {
public:
    static Ref<HXChapterBrowserInteractiveCanvasController> make();

    GFRect visibleBoundsRect() const override;
    bool supportsReadingHighlights() const override { return false; }
    bool supportsWritingHighlights() const override { return false; }
    // Only a tap recognizer's immediate single tap; nothing else reaches the textbook's handling.
    bool canHandleGesture(RVDGesture* gesture) override;

    static void obRegister(OBRegistry&);

protected:
    HXChapterBrowserInteractiveCanvasController() = default;
};
