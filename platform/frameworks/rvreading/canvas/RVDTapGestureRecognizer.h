#pragma once
// The engine's taps: a short tap (once no double tap came), a delayed short tap,
// an immediate single tap (at once on lifting) and an immediate double tap.

#include "platform/frameworks/rvreading/canvas/RVDGestureRecognizerOf.h"
#include "platform/ui/UXTapGestureRecognizer.h"

class RVDTapGestureRecognizer : public RVDGestureRecognizerOf<UXTapGestureRecognizer> {
public:
    static Ref<RVDTapGestureRecognizer> makeWithGestureDispatcher_gestureKind(RVDGestureDispatcher* dispatcher,
                                                                             std::string kind);
    static void obRegister(OBRegistry&);

private:
    friend class RVDGestureRecognizerOf;
    void impl_reset() { impl_kindReset(); }
};
