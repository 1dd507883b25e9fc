#pragma once
// A from/to layer animation that can be turned around: while reversed, what is set as its from value is
// stored as its to value (and the other way round) and its timing curve as the curve's time-reverse;
// turning it swaps what is stored.

#include "platform/ui/UXBasicAnimation.h"

class FLReversibleBasicAnimation : public UXBasicAnimation {
public:
    static Ref<FLReversibleBasicAnimation> animationWithKeyPath(std::string keyPath);

    bool isReversed() const noexcept { return _reversed; }
    void setReversed(bool reversed);
    void setFromValue(OBValue value);
    void setToValue(OBValue value);
    void setTimingFunction(Ref<UXMediaTimingFunction> function);

    Ref<UXAnimation> copy() const override;
    static void obRegister(OBRegistry&);

private:
    FLReversibleBasicAnimation() = default;
    bool _reversed = false;
};
