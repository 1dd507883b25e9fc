#pragma once
// A property animation between two values. With only some of from, to and by
// given, the rest comes from the value underneath: from alone runs to it, to
// alone runs from it, by alone runs from it by the amount.

#include "platform/ui/UXPropertyAnimation.h"

class UXBasicAnimation : public UXPropertyAnimation {
public:
    static Ref<UXBasicAnimation> animationWithKeyPath(std::string keyPath);
    static Ref<UXBasicAnimation> make() { return animationWithKeyPath({}); }

    const OBValue& fromValue() const noexcept { return _from; }
    void setFromValue(OBValue v) { _from = std::move(v); }
    const OBValue& toValue() const noexcept { return _to; }
    void setToValue(OBValue v) { _to = std::move(v); }
    const OBValue& byValue() const noexcept { return _by; }
    void setByValue(OBValue v) { _by = std::move(v); }

    // The value at the progress, over what lies underneath.
    OBValue valueAtProgress(double progress, const OBValue& underlying) const;

    void applyToPresentation(UXLayer* presentation, double progress) const override;
    Ref<UXAnimation> copy() const override;
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static void obRegister(OBRegistry&);

protected:
    UXBasicAnimation() = default;
    void copyBasicTo(UXBasicAnimation& other) const;

private:
    OBValue _from, _to, _by;
};
