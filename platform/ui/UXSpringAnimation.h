#pragma once
// A basic animation whose progress is a damped spring's: a mass on a spring of
// the stiffness, slowed by the damping, leaving 0 with the initial velocity (in
// wholes of the change per second) and settling at 1. The timing function is
// not used. A spring without mass or stiffness settles at once.

#include "platform/ui/UXBasicAnimation.h"

class UXSpringAnimation : public UXBasicAnimation {
public:
    static Ref<UXSpringAnimation> animationWithKeyPath(std::string keyPath);

    double mass() const noexcept { return _mass; }
    void setMass(double m) { _mass = m; }
    double stiffness() const noexcept { return _stiffness; }
    void setStiffness(double k) { _stiffness = k; }
    double damping() const noexcept { return _damping; }
    void setDamping(double c) { _damping = c; }
    double initialVelocity() const noexcept { return _initialVelocity; }
    void setInitialVelocity(double v) { _initialVelocity = v; }
    // The time after which the spring stays within a thousandth of its end (at most 60 s).
    double settlingDuration() const;
    // The spring's progress a time after it starts.
    double springProgress(double time) const;

    double progressForTimeInPass(double time) const override;
    static Ref<UXSpringAnimation> make() { return animationWithKeyPath({}); }
    Ref<UXAnimation> copy() const override;
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static void obRegister(OBRegistry&);

private:
    UXSpringAnimation() = default;
    double _mass = 1, _stiffness = 100, _damping = 10, _initialVelocity = 0;
};
