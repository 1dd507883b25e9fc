#pragma once
// A view that shows what lies behind it through its settings: blurred and
// saturated by an effect view (present only while the settings blur), then
// tinted. Mask views limit the parts: flag 4 the blur, flags 1 and 2 (grey
// and colour tint) the tint; a mask view's alpha is taken when it is given.
// Group names and "disables occluded backdrop blurs" are kept: every backdrop
// here draws its own, so neither changes a pixel.

#include "platform/ui/UXView.h"

#include <string>

class UXBackdropEffectView;
class UXBackdropViewSettings;

enum UXBackdropMaskFlags : int64_t {
    UXBackdropMaskGrayscaleTint = 1,
    UXBackdropMaskColorTint = 2,
    UXBackdropMaskBlur = 4,
};

class UXBackdropView : public UXView {
public:
    static Ref<UXBackdropView> makeWithFrame_privateStyle(GFRect frame, int64_t style);
    static Ref<UXBackdropView> makeWithFrame_settings(GFRect frame, UXBackdropViewSettings* settings);
    // Every backdrop view that exists, oldest first.
    static std::vector<Ref<UXBackdropView>> allBackdropViews();
    ~UXBackdropView() override;

    const Ref<UXBackdropViewSettings>& inputSettings() const noexcept { return _settings; }
    void transitionToSettings(UXBackdropViewSettings* settings);
    void transitionToPrivateStyle(int64_t style);
    const std::string& groupName() const noexcept { return _groupName; }
    void setGroupName(std::string name) { _groupName = std::move(name); }
    bool disablesOccludedBackdropBlurs() const noexcept { return _disablesOccludedBlurs; }
    void setDisablesOccludedBackdropBlurs(bool on) { _disablesOccludedBlurs = on; }
    // The view's alpha (drawn now, in this view's space) masks the parts its flags name.
    void updateMaskViewsForView_flags(UXView* view, int64_t flags);

    UXBackdropEffectView* effectView() const noexcept { return _effectView.get(); }
    UXView* tintView() const noexcept { return _tintView.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    friend class UXView;
    UXBackdropView() = default;
    void build(UXBackdropViewSettings* settings);
    void apply();

    Ref<UXBackdropViewSettings> _settings;
    Ref<UXBackdropEffectView> _effectView;
    Ref<UXView> _tintView;
    Ref<UXLayer> _blurMask, _tintMask;
    std::string _groupName;
    bool _disablesOccludedBlurs = false;
};
