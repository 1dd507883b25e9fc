/*
 * Makes impact behaviours with a checked style and records each impact in the shared feedback log
 * under that style.
 */
#include "platform/ui/UXImpactFeedbackBehavior.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXFeedbackLog.h"

OB_REGISTERS(UXImpactFeedbackBehavior);

Ref<UXImpactFeedbackBehavior> UXImpactFeedbackBehavior::behaviorWithStyle(int64_t style) {
    Ref<UXImpactFeedbackBehavior> b = adopt(new UXImpactFeedbackBehavior());
    // Relies on the styles being consecutive numbers from light to heavy: 3 or -1 becomes medium.
    // A style added above heavy would also become medium unless the upper bound moves with it.
    b->_style = style >= UXImpactFeedbackStyleLight && style <= UXImpactFeedbackStyleHeavy ? style : UXImpactFeedbackStyleMedium;
    return b;
}

void UXImpactFeedbackBehavior::impactOccurred() { UXFeedbackLog::shared()->record("impact", _style); }

void UXImpactFeedbackBehavior::obRegister(OBRegistry& r) {
    r.def<UXImpactFeedbackBehavior, OBObject>("UXImpactFeedbackBehavior")
        .classMethod("behaviorWithStyle:", &UXImpactFeedbackBehavior::behaviorWithStyle)
        .exposed("style", &UXImpactFeedbackBehavior::style)
        .exposed("prepare", &UXImpactFeedbackBehavior::prepare)
        .exposed("impactOccurred", &UXImpactFeedbackBehavior::impactOccurred);
}
