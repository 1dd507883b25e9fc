#pragma once
// What a visual effect view does: a blur of what lies behind it (UXBlurEffect)
// or vibrancy of its content over a blur (UXVibrancyEffect).

#include "platform/core/OBObject.h"

class OBRegistry;

class UXVisualEffect : public OBObject {
public:
    static void obRegister(OBRegistry&);

protected:
    UXVisualEffect() = default;
};
