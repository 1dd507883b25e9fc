/*
 * Runs at most one link session at a time. Beginning one closes the last, finds the window through
 * the rep's canvas controller, then places and fills the callout. The button's action comes back
 * to openLink, which closes the session before passing the URL on. The stored field doubles as the
 * mark that a session is open.
 */
#include "RVWPHyperlinkUIController.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVWPRep+RVAAdditions.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/persistence/RVKApplicationDelegate.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(RVWPHyperlinkUIController);

RVWPHyperlinkUIController* RVWPHyperlinkUIController::sharedHyperlinkUIController() {
    static RVWPHyperlinkUIController* shared = new RVWPHyperlinkUIController();  // lives for the process
    return shared;
}

void RVWPHyperlinkUIController::beginUISessionForField_inRep(RVWPHyperlinkField* field, RVWPRep* rep) {
    // This comes before the checks below, so a call with no field, no URL or no window still
    // closes the earlier session and leaves none open.
    endUISession();
    RVDInteractiveCanvasController* icc = rva_interactiveCanvasControllerOfRep(rep);
    UXView* canvasView = icc ? icc->canvasView() : nullptr;
    UXWindow* window = canvasView ? canvasView->window() : nullptr;
    if (!field || !field->url() || !window) return;
    _field = Ref<RVWPHyperlinkField>(field);
    // The rep is held weakly, so an open callout does not keep it alive; the field is held
    // strongly because openLink needs its URL.
    _rep = Weak<RVWPRep>(rep);

    // The callout stands above the link (below it when there is no room), inside the window.
    GFRect link = canvasView->convertRect_toView(rva_boundsRectForRange(rep, field->range()), nullptr);
    const GFRect w = window->bounds();
    const GFFloat width = std::min(kCalloutMaxWidth, w.size.width);
    // Centres the callout on the link, then keeps it within the window's sides. In a window 375
    // wide, a link at x 10 and 40 wide gives 30 - 160 = -130, which becomes 0.
    GFFloat x = std::clamp(link.origin.x + link.size.width / 2 - width / 2, w.origin.x, w.origin.x + w.size.width - width);
    GFFloat y = link.origin.y - kCalloutHeight - 4;
    // With the window's top at 0, a link at y 20 and 18 high gives 20 - 36 - 4 = -20, so the
    // callout goes below, at 42, or higher if it would pass the bottom edge.
    if (y < w.origin.y) y = std::min(link.origin.y + link.size.height + 4, w.origin.y + w.size.height - kCalloutHeight);
    _callout = UXView::make({{x, y}, {width, kCalloutHeight}});
    _callout->setBackgroundColor(UXColor::colorWithWhite_alpha(0.1, 0.9));
    _callout->layer()->setCornerRadius(8);

    OBBundle* bundle = OBBundle::mainBundle();
    _open = UXButton::buttonWithType(UXButtonTypeCustom);
    _open->setTitle_forState(bundle ? bundle->localizedStringForKey("Open", "Open") : "Open", UXControlStateNormal);
    // The button takes at most half the callout, so a long translated title still leaves room for
    // the address. A fitted width of 40 gives 60, leaving the label 320 - 60 - 10 = 250.
    GFFloat openWidth = std::min<GFFloat>(_open->sizeThatFits({0, kCalloutHeight}).width + 20, width / 2);
    _open->setFrame({{width - openWidth, 0}, {openWidth, kCalloutHeight}});
    _open->addTarget_action_forControlEvents(this, obSel("openLink:"), UXControlEventTouchUpInside);

    Ref<UXLabel> address = UXLabel::make({{10, 0}, {width - openWidth - 10, kCalloutHeight}});
    address->setText(field->url()->absoluteString());
    address->setFont(UXFont::systemFontOfSize(13));
    address->setTextColor(UXColor::whiteColor());
    _callout->addSubview(address.get());
    _callout->addSubview(_open.get());
    window->addSubview(_callout.get());
}

void RVWPHyperlinkUIController::endUISession() {
    if (_callout) _callout->removeFromSuperview();
    _callout = nullptr;
    _open = nullptr;
    _field = nullptr;
    _rep = Weak<RVWPRep>();
}

void RVWPHyperlinkUIController::openLink(OBObject*) {
    // Takes its own reference first, because endUISession clears _field and the URL is needed
    // after it.
    Ref<RVWPHyperlinkField> field = _field;
    endUISession();
    if (field && field->url()) RVKApplicationDelegate::sharedDelegate()->openURL(field->url().get());
}

void RVWPHyperlinkUIController::obRegister(OBRegistry& r) {
    r.def<RVWPHyperlinkUIController, OBObject>("RVWPHyperlinkUIController")
        .factory({})
        .classMethod("sharedHyperlinkUIController", &RVWPHyperlinkUIController::sharedHyperlinkUIController)
        .exposed("beginUISessionForField:inRep:", &RVWPHyperlinkUIController::beginUISessionForField_inRep)
        .exposed("endUISession", &RVWPHyperlinkUIController::endUISession)
        .exposed("isInUISession", &RVWPHyperlinkUIController::isInUISession)
        .exposed("field", &RVWPHyperlinkUIController::field)
        .exposed("openLink:", &RVWPHyperlinkUIController::openLink);
}
