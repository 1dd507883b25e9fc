#pragma once
// What the engine's pop-over shows: a content view, the controller behind it
// (answering "mainView" and "setFrame:scale:"), a theme and the canvas view
// scale it is shown at. The pop-over holds its provider and tells it "teardown"
// when it goes. Asked through the runtime, so a provider reached by name works.

class OBObject;
class RVWPopoverTheme;
class UXView;

class RVWPopoverControllerContentProvider {
public:
    virtual ~RVWPopoverControllerContentProvider() = default;
    virtual void teardown() = 0;                        // "teardown"
    virtual OBObject* popupInfo() = 0;                  // "popupInfo": an RVWPopUpInfo
    virtual UXView* popoverContentView() = 0;           // "popoverContentView"
    virtual RVWPopoverTheme* popoverTheme() = 0;        // "popoverTheme": none for the default
    virtual OBObject* popoverContentController() = 0;   // "popoverContentController"
    virtual double scale() = 0;                         // "scale"
};
