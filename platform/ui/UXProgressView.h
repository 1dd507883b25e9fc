#pragma once
// A bar that fills from the left with the progress, 0 to 1 (values outside
// are kept within it; one that is not a number is refused). 2 points high.

#include "platform/ui/UXView.h"
#include "platform/ui/UXColor.h"


enum UXProgressViewStyle : int64_t {
    UXProgressViewStyleDefault = 0,
    UXProgressViewStyleBar = 1,
};

class UXProgressView : public UXView {
public:
    static constexpr GFFloat barHeight = 2;

    static Ref<UXProgressView> makeWithProgressViewStyle(UXProgressViewStyle style);
    UXProgressView() = default;

    UXProgressViewStyle progressViewStyle() const noexcept { return _style; }
    void setProgressViewStyle(UXProgressViewStyle style) { _style = style; }
    float progress() const noexcept { return _progress; }
    void setProgress(float progress) { setProgress_animated(progress, false); }
    void setProgress_animated(float progress, bool animated);
    const Ref<UXColor>& progressTintColor() const noexcept { return _progressTint; }
    void setProgressTintColor(Ref<UXColor> c);
    const Ref<UXColor>& trackTintColor() const noexcept { return _trackTint; }
    void setTrackTintColor(Ref<UXColor> c);
    // The filled part, in the view.
    GFRect progressRect() const;

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size) { return {size.width, barHeight}; }

    UXProgressViewStyle _style = UXProgressViewStyleDefault;
    float _progress = 0;
    Ref<UXColor> _progressTint, _trackTint;
    Ref<UXView> _bar;
};
