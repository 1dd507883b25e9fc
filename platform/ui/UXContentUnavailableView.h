#pragma once
// A screen-filling notice that there is nothing to show ("_UXContentUnavailableView"):
// one message, centred, in as many lines as it needs.

#include "platform/ui/UXView.h"

class UXColor;
class UXLabel;

class UXContentUnavailableView : public UXView {
public:
    static Ref<UXContentUnavailableView> initWithFrame_title(GFRect frame, std::string title);

    UXLabel* titleLabel() const noexcept { return _titleLabel.get(); }
    void setColors(const Ref<UXColor>& foreground, const Ref<UXColor>& background);

    static void obRegister(OBRegistry&);

protected:
    UXContentUnavailableView() = default;
    friend class UXView;

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();

    Ref<UXLabel> _titleLabel;
};
