/*
 * Gives every view a setter and a getter for an identifier that is not stored, and two helpers
 * that send those selectors.
 */
#include "app/mediacore/views/UXView+FLDebug_Identifier.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

OB_REGISTERS_FN(vxRegisterViewDebugIdentifier);

namespace {
constexpr std::string_view kSetter = "setVx_identifier:";
constexpr std::string_view kGetter = "vx_identifier";
void keepNothing(OBObject*, OBSel, std::string) {}
OBValue answerNone(OBObject*, OBSel) { return {}; }
}  // namespace

void vxRegisterViewDebugIdentifier(OBRegistry& r) {
    // Registered on the base view class, so the helpers can send to a view without first asking
    // whether it responds.
    r.extend<UXView>().function(kSetter, &keepNothing).function(kGetter, &answerNone);
}

void UXViewSetVxIdentifier(UXView* view, const std::string& identifier) {
    // The selector is looked up once, on the first call, and reused.
    static const OBSel setter = obSel(kSetter);
    if (view) obSend<void>(view, setter, identifier);
}

OBValue UXViewVxIdentifier(UXView* view) {
    static const OBSel getter = obSel(kGetter);
    return view ? obSend<OBValue>(view, getter) : OBValue();
}
