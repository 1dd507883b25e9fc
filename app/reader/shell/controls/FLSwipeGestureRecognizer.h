#pragma once
// The reader's own swipe recogniser: callers tell its swipes from other
// recognisers' by its class.

#include "platform/ui/UXSwipeGestureRecognizer.h"

class FLSwipeGestureRecognizer : public UXSwipeGestureRecognizer {
public:
    FLSwipeGestureRecognizer() = default;
    static void obRegister(OBRegistry&);
};
