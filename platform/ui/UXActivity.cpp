/*
 * Sends each overridable member through the runtime: the public method sends its selector to the
 * object, so a subclass's override answers, and the impl_ defaults registered at the bottom answer
 * when there is none. The activity also carries a link back to its sheet, set when it is chosen
 * and dropped when it reports its end.
 */
#include "platform/ui/UXActivity.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXActivityViewController.h"

OB_REGISTERS(UXActivity);

std::string UXActivity::activityType() {
    static const OBSel sel = obSel("activityType");
    return obSend<std::string>(this, sel);
}

std::string UXActivity::activityTitle() {
    static const OBSel sel = obSel("activityTitle");
    return obSend<std::string>(this, sel);
}

bool UXActivity::canPerformWithActivityItems(const OBArray& items) {
    static const OBSel sel = obSel("canPerformWithActivityItems:");
    return obSend<bool>(this, sel, items);
}

void UXActivity::prepareWithActivityItems(const OBArray& items) {
    static const OBSel sel = obSel("prepareWithActivityItems:");
    obSend<void>(this, sel, items);
}

UXViewController* UXActivity::activityViewController() {
    static const OBSel sel = obSel("activityViewController");
    return obSend<UXViewController*>(this, sel);
}

void UXActivity::performActivity() {
    static const OBSel sel = obSel("performActivity");
    obSend<void>(this, sel);
}

// Held weakly because the sheet keeps its chosen activity with a strong reference; a strong link
// back would make a cycle.
void UXActivity::setSheet(UXActivityViewController* sheet) { _sheet = Weak<UXActivityViewController>(sheet); }

// The link is cleared before the sheet is called, so a second call, even one made from the sheet's
// completion, finds no sheet and does nothing.
void UXActivity::activityDidFinish(bool completed) {
    Ref<UXActivityViewController> sheet = _sheet.lock();
    _sheet = nullptr;
    if (sheet) sheet->activityDidFinish(this, completed);
}

void UXActivity::obRegister(OBRegistry& r) {
    r.def<UXActivity, OBObject>("UXActivity")
        .dispatched("activityType", &UXActivity::impl_string)
        .dispatched("activityTitle", &UXActivity::impl_string)
        .dispatched("canPerformWithActivityItems:", &UXActivity::impl_canPerform)
        .dispatched("prepareWithActivityItems:", &UXActivity::impl_prepare)
        .dispatched("activityViewController", &UXActivity::impl_viewController)
        .dispatched("performActivity", &UXActivity::impl_perform)
        .exposed("activityDidFinish:", &UXActivity::activityDidFinish);
}
