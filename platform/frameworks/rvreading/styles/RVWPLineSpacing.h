#pragma once
// Line spacing (property 85): a mode and an amount. Immutable; equal by value.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

enum RVWPLineSpacingMode : int32_t {
    RVWPLineSpacingModeRelative = 0,  // a multiple of the line height
    RVWPLineSpacingModeMinimum = 1,   // at least the amount, points
    RVWPLineSpacingModeExact = 2,     // exactly the amount, points
    RVWPLineSpacingModeBetween = 3,   // the amount added between lines, points
};

class RVWPLineSpacing : public OBObject {
public:
    // "initWithMode:amount:"
    static Ref<RVWPLineSpacing> makeWithMode_amount(RVWPLineSpacingMode mode, double amount) {
        return adopt(new RVWPLineSpacing(mode, amount));
    }
    RVWPLineSpacingMode mode() const noexcept { return _mode; }
    double amount() const noexcept { return _amount; }

    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    RVWPLineSpacing(RVWPLineSpacingMode mode, double amount) : _mode(mode), _amount(amount) {}
    RVWPLineSpacingMode _mode;
    double _amount;
};
