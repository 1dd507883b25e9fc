#pragma once
// A tap of the haptic motor of a weight (light, medium, heavy), recorded in the
// feedback log. Preparing does nothing a test can see.

#include "platform/core/OBObject.h"

class OBRegistry;

enum UXImpactFeedbackStyle : int64_t {
    UXImpactFeedbackStyleLight = 0,
    UXImpactFeedbackStyleMedium = 1,
    UXImpactFeedbackStyleHeavy = 2,
};

class UXImpactFeedbackBehavior : public OBObject {
public:
    // Styles outside 0–2 are medium.
    static Ref<UXImpactFeedbackBehavior> behaviorWithStyle(int64_t style);
    int64_t style() const noexcept { return _style; }
    void prepare() {}
    void impactOccurred();
    static void obRegister(OBRegistry&);

private:
    UXImpactFeedbackBehavior() = default;
    int64_t _style = UXImpactFeedbackStyleMedium;
};
