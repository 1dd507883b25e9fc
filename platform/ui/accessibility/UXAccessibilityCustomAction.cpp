/*
 * Builds named actions and performs them by sending a stored selector to a target held weakly. An
 * action therefore never keeps its target alive, and perform() has to find out each time whether
 * it is still there.
 */
#include "platform/ui/accessibility/UXAccessibilityCustomAction.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXAccessibilityCustomAction);

Ref<UXAccessibilityCustomAction> UXAccessibilityCustomAction::makeWithName(std::string name, OBObject* target,
                                                                           OBSel selector) {
    Ref<UXAccessibilityCustomAction> a = adopt(new UXAccessibilityCustomAction());
    a->setName_target_selector(std::move(name), target, selector);
    return a;
}

void UXAccessibilityCustomAction::setName_target_selector(std::string name, OBObject* target, OBSel selector) {
    _name = std::move(name);
    _target = target;
    _selector = selector;
}

bool UXAccessibilityCustomAction::perform() {
    Ref<OBObject> target = _target.lock();
    // The locked reference keeps the target alive until the call returns, even if the handler
    // drops the last other reference to it.
    if (!target || !obRespondsToSelector(target.get(), _selector)) return false;
    // The action passes itself along, so one handler can serve several actions and tell them apart
    // by name.
    return obPerformSelector(target.get(), _selector, OBValue(Ref<OBObject>(this))).boolValue();
}

void UXAccessibilityCustomAction::obRegister(OBRegistry& r) {
    r.def<UXAccessibilityCustomAction, OBObject>("UXAccessibilityCustomAction")
        .exposed("name", &UXAccessibilityCustomAction::name)
        .exposed("perform", &UXAccessibilityCustomAction::perform)
        .factory({});
}
