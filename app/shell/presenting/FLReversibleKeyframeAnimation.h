#pragma once
// A keyframe layer animation that can be turned around: while reversed, the values, key times and
// per-segment timing curves set on it are stored in their reversed forms; turning it reverses what is
// stored. Reversing twice gives back the lists as they were.

#include "platform/ui/UXKeyframeAnimation.h"

class FLReversibleKeyframeAnimation : public UXKeyframeAnimation {
public:
    static Ref<FLReversibleKeyframeAnimation> animationWithKeyPath(std::string keyPath);

    bool isReversed() const noexcept { return _reversed; }
    void setReversed(bool reversed);
    void setValues(OBArray values);
    void setKeyTimes(OBArray times);
    void setTimingFunctions(std::vector<Ref<UXMediaTimingFunction>> functions);

    // "_reverseKeyTimes:": more than two key times keep their first and last; the inner ones run backwards,
    // each t as 1 - t in single precision. Two or fewer come back as they are.
    static OBArray reverseKeyTimes(const OBArray& times);
    static OBArray reverseValues(const OBArray& values);
    static std::vector<Ref<UXMediaTimingFunction>> reverseTimingFunctions(const std::vector<Ref<UXMediaTimingFunction>>& functions);

    Ref<UXAnimation> copy() const override;
    static void obRegister(OBRegistry&);

private:
    FLReversibleKeyframeAnimation() = default;
    bool _reversed = false;
};
