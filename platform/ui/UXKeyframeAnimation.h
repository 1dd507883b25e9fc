#pragma once
// A property animation through a list of values (or along a path, for points).
// Key times place the values in the animation's span when there is one per
// value, rising from 0 to 1; otherwise the values are spaced evenly. Each
// segment may have its own timing function; segments without one run linearly.
// Calculation modes: linear (the default), discrete, and cubic (a smooth curve
// through the values, each segment's timing function easing its way along it);
// paced runs as linear.

#include "platform/ui/UXPropertyAnimation.h"

class GFPath;

inline constexpr std::string_view UXAnimationLinear = "linear";
inline constexpr std::string_view UXAnimationDiscrete = "discrete";
inline constexpr std::string_view UXAnimationPaced = "paced";
inline constexpr std::string_view UXAnimationCubic = "cubic";

class UXKeyframeAnimation : public UXPropertyAnimation {
public:
    static Ref<UXKeyframeAnimation> animationWithKeyPath(std::string keyPath);

    const OBArray& values() const noexcept { return _values; }
    void setValues(OBArray values) { _values = std::move(values); }
    // Numbers from 0 to 1.
    const OBArray& keyTimes() const noexcept { return _keyTimes; }
    void setKeyTimes(OBArray times) { _keyTimes = std::move(times); }
    const std::vector<Ref<UXMediaTimingFunction>>& timingFunctions() const noexcept { return _timingFunctions; }
    void setTimingFunctions(std::vector<Ref<UXMediaTimingFunction>> functions) { _timingFunctions = std::move(functions); }
    const std::string& calculationMode() const noexcept { return _calculationMode; }
    void setCalculationMode(std::string mode) { _calculationMode = std::move(mode); }
    // Points along the path at an even pace, in place of the values.
    const Ref<GFPath>& path() const noexcept { return _path; }
    void setPath(Ref<GFPath> path);

    // The value at the progress (0 to 1 over the whole animation), over what lies underneath.
    OBValue valueAtProgress(double progress, const OBValue& underlying) const;

    void applyToPresentation(UXLayer* presentation, double progress) const override;
    static Ref<UXKeyframeAnimation> make() { return animationWithKeyPath({}); }
    Ref<UXAnimation> copy() const override;
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static void obRegister(OBRegistry&);

protected:
    UXKeyframeAnimation() = default;

private:
    std::vector<double> placedKeyTimes(size_t count, bool discrete) const;
    OBValue valueAlongPath(double progress) const;
    double segmentProgress(size_t segment, double fraction) const;
    OBValue cubicValue(const std::vector<double>& times, size_t segment, double fraction) const;

    OBArray _values;
    OBArray _keyTimes;
    std::vector<Ref<UXMediaTimingFunction>> _timingFunctions;
    std::string _calculationMode{UXAnimationLinear};
    Ref<GFPath> _path;
};
