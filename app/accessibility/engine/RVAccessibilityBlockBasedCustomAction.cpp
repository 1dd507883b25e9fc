/*
 * Builds accessibility actions that run a closure when the platform performs them. A new action is
 * made its own target with the selector _performActionBlock, so a platform perform comes back to
 * the same object and runs the stored closure. The shorter factory and the array appender both end
 * in the three-argument factory, which holds the identifier check and the wiring. Registration
 * offers the same entry points to the runtime, and the wiring depends on it to resolve the
 * selector.
 */
#include "app/accessibility/engine/RVAccessibilityBlockBasedCustomAction.h"

#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(RVAccessibilityBlockBasedCustomAction);

namespace {
// Must spell the same name that obRegister exposes for performActionBlock, because the action is
// reached by this selector and not by a direct call.
const OBSel& performSelector() {
    static const OBSel sel = obSel("_performActionBlock");
    return sel;
}
}  // namespace

Ref<RVAccessibilityBlockBasedCustomAction> RVAccessibilityBlockBasedCustomAction::makeWithName_actionBlock_identifier(
    std::string name, ActionBlock block, std::string identifier) {
    // Checked before the name is moved away below, since the report quotes it. An empty identifier
    // does not stop the action from being made.
    if (identifier.empty() && RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("A custom action needs an identifier: %@", name);
    Ref<RVAccessibilityBlockBasedCustomAction> action = adopt(new RVAccessibilityBlockBasedCustomAction());
    action->setName_target_selector(std::move(name), action.get(), performSelector());
    action->_actionBlock = std::move(block);
    action->_identifier = std::move(identifier);
    return action;
}

Ref<RVAccessibilityBlockBasedCustomAction> RVAccessibilityBlockBasedCustomAction::makeWithName_actionBlock(
    std::string name, ActionBlock block) {
    // Copied in its own statement: the call below moves the name, and C++ does not fix the order
    // in which arguments are evaluated.
    std::string identifier = name;
    return makeWithName_actionBlock_identifier(std::move(name), std::move(block), std::move(identifier));
}

void RVAccessibilityBlockBasedCustomAction::addActionToArray_withName_actionBlock(std::vector<Ref<OBObject>>* array,
                                                                                  std::string name, ActionBlock block) {
    if (!array) {
        if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch("Array cannot be nil!");
        return;
    }
    array->push_back(makeWithName_actionBlock(std::move(name), std::move(block)));
}

// Calling an empty std::function throws, so a missing closure is answered with false.
bool RVAccessibilityBlockBasedCustomAction::performActionBlock() { return _actionBlock ? _actionBlock() : false; }

std::string RVAccessibilityBlockBasedCustomAction::description() const {
    return obStringWithFormat("<%@ %p; identifier=%@>", obClassNameOf(this), this, _identifier);
}

void RVAccessibilityBlockBasedCustomAction::obRegister(OBRegistry& r) {
    // Two selectors, identifier and _accessibilityCustomActionIdentifier, share one getter and so
    // cannot disagree.
    r.def<RVAccessibilityBlockBasedCustomAction, UXAccessibilityCustomAction>("RVAccessibilityBlockBasedCustomAction")
        .exposed("actionBlock", &RVAccessibilityBlockBasedCustomAction::actionBlock)
        .exposed("identifier", &RVAccessibilityBlockBasedCustomAction::identifier)
        .exposed("_accessibilityCustomActionIdentifier", &RVAccessibilityBlockBasedCustomAction::identifier)
        .exposed("_performActionBlock", &RVAccessibilityBlockBasedCustomAction::performActionBlock)
        .classMethod("initWithName:actionBlock:identifier:",
                     +[](std::string name, ActionBlock block, std::string identifier) {
                         return Ref<OBObject>(makeWithName_actionBlock_identifier(std::move(name), std::move(block),
                                                                                  std::move(identifier)));
                     })
        .classMethod("initWithName:actionBlock:", +[](std::string name, ActionBlock block) {
            return Ref<OBObject>(makeWithName_actionBlock(std::move(name), std::move(block)));
        })
        // The runtime passes arrays as values: the grown array is the answer.
        .classMethod("addActionToArray:withName:actionBlock:",
                     +[](std::vector<Ref<OBObject>> array, std::string name, ActionBlock block) {
                         // The address of a parameter is never null, so the nil-array report
                         // cannot arise on this route.
                         addActionToArray_withName_actionBlock(&array, std::move(name), std::move(block));
                         return array;
                     });
}
