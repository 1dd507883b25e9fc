/*
 * Turns the activation of a link in a definition into a "followLink:" message to a weakly held
 * handler. A finished hyperlink gesture and a request to show a link's info both end in the same
 * private method, which looks up the model link for the field's URL and sends it on. Other
 * gestures go to the base controller once a notification has asked for the search keyboard to
 * close. The methods are registered by selector, so they can also be called by name.
 */
#include "app/textbook/glossary/entry/HXGlossaryInteractiveCanvasController.h"

#include "app/textbook/glossary/HXGlossaryMessaging.h"
#include "app/textbook/model/HXModelLink.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVWPEditMenuController.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkGestureRecognizer.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkUIController.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXGestureRecognizer.h"

OB_REGISTERS(HXGlossaryInteractiveCanvasController);

// The constructor is protected and does no setup, so creation goes through here, the registry's
// factory included.
Ref<HXGlossaryInteractiveCanvasController> HXGlossaryInteractiveCanvasController::make() {
    Ref<HXGlossaryInteractiveCanvasController> c = adopt(new HXGlossaryInteractiveCanvasController());
    c->setUp();
    return c;
}

void HXGlossaryInteractiveCanvasController::p_dismissSearchKeyboard() {
    // The controller posts itself as the object, so an observer can tell which canvas was touched.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(HXGlossaryDismissSearchNotification, this);
}

// The notification goes out whether or not the base class then handles the gesture; the answer is
// the base's alone.
bool HXGlossaryInteractiveCanvasController::handleGesture(RVDGesture* gesture) {
    p_dismissSearchKeyboard();
    return HXInteractiveCanvasController::handleGesture(gesture);
}

void HXGlossaryInteractiveCanvasController::followLinkOfField(RVWPHyperlinkField* field) {
    static const OBSel follow = obSel("followLink:");
    // The strong reference keeps the handler alive until its method has returned, even if its
    // owner lets go of it meanwhile.
    Ref<OBObject> handler = mLinkHandler.lock();
    if (!handler) {
        RVU_ASSERT_FAILURE("-[HXGlossaryInteractiveCanvasController followLinkOfField:]", "invalid nil value for '%s'", "mLinkHandler");
        return;
    }
    // Only a missing handler is reported. A null field, a URL that yields no model link or a
    // handler without the selector ends quietly here.
    Ref<HXModelLink> link = field ? linkForURL(field->url().get()) : nullptr;
    if (!link || !obRespondsToSelector(handler.get(), follow)) return;
    // Boxed: the handler answers whether it followed, in whatever shape its own method has.
    obSendBoxed(handler.get(), follow, {OBValue(Ref<OBObject>(link))});
}

// The rep and the edit flag are ignored: in a read-only definition the link is followed instead of
// its info being shown.
void HXGlossaryInteractiveCanvasController::showHyperlinkInfoForField_inRep_openInEditMode(RVWPHyperlinkField* field, RVWPRep*, bool) {
    followLinkOfField(field);
}

void HXGlossaryInteractiveCanvasController::handleHyperlinkGesture(RVWPHyperlinkGestureRecognizer* recognizer) {
    // A recognizer passes through several states during one touch. Acting on the end alone follows
    // the link once and leaves cancelled touches without effect.
    if (!recognizer || recognizer->state() != UXGestureRecognizerStateEnded) return;
    if (recognizer->wasTapHold()) RVWPEditMenuController::sharedEditMenuController()->hideEditMenu();
    RVWPHyperlinkField* field = recognizer->hitField();
    RVWPHyperlinkUIController::sharedHyperlinkUIController()->endUISession();
    followLinkOfField(field);
}

void HXGlossaryInteractiveCanvasController::obRegister(OBRegistry& r) {
    using C = HXGlossaryInteractiveCanvasController;
    r.def<C, HXInteractiveCanvasController>("HXGlossaryInteractiveCanvasController")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("mLinkHandler", &C::mLinkHandler)
        .exposed("linkHandler", &C::linkHandler)
        .exposed("setLinkHandler:", &C::setLinkHandler)
        .exposed("shouldPreventBackgroundLayout", &C::shouldPreventBackgroundLayout)
        .exposed("usesTiledLayers", &C::usesTiledLayers)
        .exposed("canvasScrollingOutset", &C::canvasScrollingOutset)
        .exposed("supportsReadingHighlights", &C::supportsReadingHighlights)
        .exposed("supportsWritingHighlights", &C::supportsWritingHighlights)
        .exposed("p_dismissSearchKeyboard", &C::p_dismissSearchKeyboard)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("showHyperlinkInfoForField:inRep:openInEditMode:", &C::showHyperlinkInfoForField_inRep_openInEditMode)
        .exposed("handleHyperlinkGesture:", &C::handleHyperlinkGesture);
}
