#pragma once
// A rounded, nearly opaque white panel with a centred, wrapping text, sized to
// its text within its superview. Its owner places, shows and hides it.

#include "platform/ui/UXView.h"

class UXLabel;

class VXInfoHUD : public UXView {
public:
    VXInfoHUD() = default;
    ~VXInfoHUD() override;

    // Made on first use; the HUD lays itself out again when its text changes.
    UXLabel* textLabel();
    void setTextLabel(Ref<UXLabel> label);
    UXView* backgroundView() { return _backgroundView_(); }
    void setBackgroundView(Ref<UXView> view);
    GFRect anchorRect() const noexcept { return _anchorRect; }
    void setAnchorRect(GFRect rect) { _anchorRect = rect; }

    static void obRegister(OBRegistry&);

private:
    UXView* _backgroundView_();
    GFSize impl_sizeThatFits(GFSize size);
    void impl_layoutSubviews();
    void impl_observeValueForKeyPath(const std::string& keyPath, OBObject* object, const OBDictionary& change,
                                     void* context);
    bool hasText();

    Ref<UXLabel> _textLabel;
    Ref<UXView> _backgroundView;
    GFRect _anchorRect{};
    Weak<UXLabel> _observedLabel;  // only the label the HUD made itself
};
