#pragma once
// How far a paragraph's rule or border sits from the text (property 101):
// horizontal and vertical, points. Immutable; equal by value; not finite is 0.

#include "platform/core/OBObject.h"

class OBRegistry;

class RVWPRuleOffset : public OBObject {
public:
    // "initWithDX:dY:"
    static Ref<RVWPRuleOffset> makeWithDX_dY(double dx, double dy);
    double dx() const noexcept { return _dx; }
    double dy() const noexcept { return _dy; }

    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    RVWPRuleOffset(double dx, double dy) : _dx(dx), _dy(dy) {}
    double _dx, _dy;
};
