#pragma once
// An animation of one property of a layer, named by key path ("opacity",
// "position.x", "transform.rotation.z").

#include "platform/ui/UXAnimation.h"

class UXPropertyAnimation : public UXAnimation {
public:
    static Ref<UXPropertyAnimation> animationWithKeyPath(std::string keyPath);

    const std::string& keyPath() const noexcept { return _keyPath; }
    void setKeyPath(std::string keyPath) { _keyPath = std::move(keyPath); }
    // Added to the value underneath rather than replacing it.
    bool isAdditive() const noexcept { return _additive; }
    void setAdditive(bool on) { _additive = on; }

    static Ref<UXPropertyAnimation> make() { return animationWithKeyPath({}); }
    Ref<UXAnimation> copy() const override;
    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static void obRegister(OBRegistry&);

protected:
    UXPropertyAnimation() = default;
    void copyPropertyTo(UXPropertyAnimation& other) const;

private:
    std::string _keyPath;
    bool _additive = false;
};
