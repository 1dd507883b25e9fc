/*
 * Computes an animation's progress from the exact solution of a damped spring instead of a timing
 * curve. springProgress does the mathematics from the four spring values; progressForTimeInPass
 * hands it the time of the running pass, and settlingDuration samples it to find when the motion
 * has died down. Copying and coding carry the same four values on top of the base animation's, so
 * a new spring value has to be added in all three methods.
 */
#include "platform/ui/UXSpringAnimation.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(UXSpringAnimation);

Ref<UXSpringAnimation> UXSpringAnimation::animationWithKeyPath(std::string keyPath) {
    Ref<UXSpringAnimation> a = adopt(new UXSpringAnimation());
    a->setKeyPath(std::move(keyPath));
    return a;
}

double UXSpringAnimation::springProgress(double t) const {
    // NaN fails the comparisons with 0, so a NaN mass or stiffness ends here too. This also keeps
    // the divisions and roots below defined.
    bool settles = _mass > 0 && _stiffness > 0 && std::isfinite(_mass) && std::isfinite(_stiffness) &&
                   std::isfinite(_damping) && std::isfinite(_initialVelocity);
    if (!settles) return 1.0;  // nothing to swing: at the end at once
    // Written as a negation so that a NaN time also gives 0.
    if (!(t > 0)) return 0.0;
    // The distance left, y = 1 − progress: m y'' + c y' + k y = 0 with y(0) = 1, y'(0) = −v.
    double w0 = std::sqrt(_stiffness / _mass);
    // The damping ratio, which picks the branch below; negative damping counts as 0. Mass 1,
    // stiffness 100 and damping 10 give w0 = 10 and zeta = 10 / 20 = 0.5, so the spring
    // overshoots.
    double zeta = std::max(0.0, _damping) / (2 * std::sqrt(_stiffness * _mass));
    double dy0 = -_initialVelocity;
    double y;
    if (zeta < 1) {
        double wd = w0 * std::sqrt(1 - zeta * zeta);
        // Chosen so that y'(0) = b·wd − zeta·w0 equals dy0.
        double b = (dy0 + zeta * w0) / wd;
        y = std::exp(-zeta * w0 * t) * (std::cos(wd * t) + b * std::sin(wd * t));
    } else if (zeta == 1) {
        // A case of its own because wd and root would both be 0 here and the other forms divide by
        // them.
        y = std::exp(-w0 * t) * (1 + (dy0 + w0) * t);
    } else {
        double root = std::sqrt(zeta * zeta - 1);
        double r1 = -w0 * (zeta - root), r2 = -w0 * (zeta + root);
        // Solves c1 + c2 = 1 and c1·r1 + c2·r2 = dy0. With w0 = 10, zeta = 1.5 and no velocity, r1
        // ≈ −3.82 and r2 ≈ −26.18, so c2 ≈ −0.17 and c1 ≈ 1.17.
        double c2 = (dy0 - r1) / (r2 - r1), c1 = 1 - c2;
        y = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    }
    return 1 - y;
}

double UXSpringAnimation::settlingDuration() const {
    // Frame by frame: the last frame still a thousandth or more away from the end.
    constexpr double frame = 1.0 / 60, longest = 60;
    double last = 0;
    // Runs through all 60 seconds instead of stopping at the first close frame, since a swinging
    // spring passes its end and moves away again. Each call therefore evaluates the spring about
    // 3600 times.
    for (int i = 1; i * frame <= longest; ++i)
        if (std::fabs(1 - springProgress(i * frame)) >= 1e-3) last = i * frame;
    return last;
}

// The time goes in unscaled, so the duration does not stretch the curve.
double UXSpringAnimation::progressForTimeInPass(double time) const { return springProgress(time); }

Ref<UXAnimation> UXSpringAnimation::copy() const {
    Ref<UXSpringAnimation> c = adopt(new UXSpringAnimation());
    copyBasicTo(*c);
    c->_mass = _mass;
    c->_stiffness = _stiffness;
    c->_damping = _damping;
    c->_initialVelocity = _initialVelocity;
    return c;
}

void UXSpringAnimation::encodeWithCoder(OBCoder* coder) {
    UXBasicAnimation::encodeWithCoder(coder);
    coder->encodeDouble_forKey(_mass, "mass");
    coder->encodeDouble_forKey(_stiffness, "stiffness");
    coder->encodeDouble_forKey(_damping, "damping");
    coder->encodeDouble_forKey(_initialVelocity, "initialVelocity");
}

bool UXSpringAnimation::initWithCoder(OBCoder* coder) {
    if (!UXBasicAnimation::initWithCoder(coder)) return false;
    // A missing key keeps the member's value, 1, 100 and 10 on a new object; a mass or stiffness
    // of 0 would make the spring jump to its end.
    _mass = coder->containsValueForKey("mass") ? coder->decodeDoubleForKey("mass") : _mass;
    _stiffness = coder->containsValueForKey("stiffness") ? coder->decodeDoubleForKey("stiffness") : _stiffness;
    _damping = coder->containsValueForKey("damping") ? coder->decodeDoubleForKey("damping") : _damping;
    _initialVelocity = coder->decodeDoubleForKey("initialVelocity");
    return true;
}

void UXSpringAnimation::obRegister(OBRegistry& r) {
    r.def<UXSpringAnimation, UXBasicAnimation>("UXSpringAnimation")
        .classMethod("animationWithKeyPath:", &UXSpringAnimation::animationWithKeyPath)
        .property("mass", &UXSpringAnimation::mass, &UXSpringAnimation::setMass)
        .property("stiffness", &UXSpringAnimation::stiffness, &UXSpringAnimation::setStiffness)
        .property("damping", &UXSpringAnimation::damping, &UXSpringAnimation::setDamping)
        .property("initialVelocity", &UXSpringAnimation::initialVelocity, &UXSpringAnimation::setInitialVelocity)
        .exposed("settlingDuration", &UXSpringAnimation::settlingDuration);
}
