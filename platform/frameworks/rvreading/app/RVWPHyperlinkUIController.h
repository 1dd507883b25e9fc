#pragma once
// The interface of a tapped link, one for the process
// ("sharedHyperlinkUIController"): a session begun for a link of a text rep
// shows a callout over the link in the canvas's window with the link's address
// and an "Open" button, which hands the URL to the engine's application
// delegate and ends the session. Ending the session (another gesture, the loupe,
// teardown) takes the callout away.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXView.h"

class OBRegistry;

class RVWPHyperlinkUIController : public OBObject {
public:
    static constexpr GFFloat kCalloutHeight = 36;
    static constexpr GFFloat kCalloutMaxWidth = 320;

    static RVWPHyperlinkUIController* sharedHyperlinkUIController();  // "sharedHyperlinkUIController"

    void beginUISessionForField_inRep(RVWPHyperlinkField* field, RVWPRep* rep);  // "beginUISessionForField:inRep:"
    void endUISession();                                                         // "endUISession"
    bool isInUISession() const noexcept { return bool(_field); }                 // "isInUISession"
    RVWPHyperlinkField* field() const noexcept { return _field.get(); }          // "field"
    RVWPRep* rep() const { return _rep.lock().get(); }                           // "rep"
    UXView* calloutView() const noexcept { return _callout.get(); }
    UXButton* openButton() const noexcept { return _open.get(); }
    void openLink(OBObject* sender);  // "openLink:": the "Open" button's action

    static void obRegister(OBRegistry&);

private:
    RVWPHyperlinkUIController() = default;

    Ref<RVWPHyperlinkField> _field;
    Weak<RVWPRep> _rep;
    Ref<UXView> _callout;
    Ref<UXButton> _open;
};
