#pragma once
// The haptic patterns that tell how something went (success 0, warning 1,
// error 2), recorded in the feedback log. Other kinds are refused, unrecorded.

#include "platform/core/OBObject.h"

class OBRegistry;

enum UXNotificationFeedbackType : int64_t {
    UXNotificationFeedbackTypeSuccess = 0,
    UXNotificationFeedbackTypeWarning = 1,
    UXNotificationFeedbackTypeError = 2,
};

class UXNotificationFeedbackBehavior : public OBObject {
public:
    static Ref<UXNotificationFeedbackBehavior> make();
    void prepare() {}
    // False for a kind outside 0–2.
    bool notificationOccurred(int64_t type);
    static void obRegister(OBRegistry&);

private:
    UXNotificationFeedbackBehavior() = default;
};
