#pragma once
// The kit's edit-menu style bar: a row of controls on a blurred, rounded body
// 38 points high with a 9-point arrow up at or down to the selection, hairline
// dividers between neighbouring controls and a darker cell behind the control
// being pressed. Blur, tint and dividers are backdrop views shaped by mask
// images drawn on every layout.

#include "platform/ui/UXView.h"

#include <vector>

class UXBackdropView;
class UXControl;
class UXImage;
class UXImageView;

class VXCalloutBar : public UXView {
public:
    static constexpr GFFloat bodyHeight = 38;
    static constexpr GFFloat barHeight = 52;

    VXCalloutBar() = default;
    ~VXCalloutBar() override;

    GFFloat arrowX() const noexcept { return _arrowX; }
    void setArrowX(GFFloat x);
    bool up() const noexcept { return _up; }
    void setUp(bool up);
    const std::vector<Ref<UXControl>>& controls() const noexcept { return _controls; }
    void setControls(std::vector<Ref<UXControl>> controls);

    static GFSize sizeThatFitsControls(const std::vector<Ref<UXControl>>& controls);
    // The hairline after control i (before the first for a negative index, the right edge after the last).
    GFRect dividerLineRectForControl(int64_t index) const;
    void setHighlighted_forControl(bool highlighted, UXControl* control);
    GFRect highlightRect() const noexcept { return _highlightRect; }
    void setBlurDisabled(bool disabled);

    UXBackdropView* backgroundView() const noexcept { return _backgroundView.get(); }
    UXBackdropView* separatorBackgroundView() const noexcept { return _separatorBackgroundView.get(); }
    UXImageView* blurMaskView() const noexcept { return _blurMaskView.get(); }
    UXImageView* tintMaskView() const noexcept { return _tintMaskView.get(); }
    UXImageView* separatorMaskView() const noexcept { return _separatorMaskView.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize) { return sizeThatFitsControls(_controls); }
    Ref<UXImageView> newMaskView(int64_t flags);
    void placeControls();
    std::vector<GFRect> dividers() const;
    Ref<UXImage> drawShape() const;
    Ref<UXImage> cutDividers(const UXImage& shape) const;
    void updateMasks(const UXImage& shape, const UXImage& cut);
    void applyMask(UXBackdropView* backdrop, UXImageView* maskView, int64_t flags, const std::function<void()>& draw);
    GFFloat bodyTop() const { return _up ? 14 : 0; }

    GFFloat _arrowX = 0;
    bool _up = false;
    std::vector<Ref<UXControl>> _controls;
    Ref<UXBackdropView> _backgroundView;
    Ref<UXBackdropView> _separatorBackgroundView;
    Ref<UXImageView> _blurMaskView;
    Ref<UXImageView> _tintMaskView;
    Ref<UXImageView> _separatorMaskView;
    GFRect _highlightRect{};
};
