#pragma once
// The translucent panel behind the expanded view's title, caption and control
// bars: light (the default), dark or clear, a blurred backdrop where one can be
// made and a plain colour where not, and hairlines at its top and bottom edges.
// A gradient and a baked shadow layer may be given from outside; the panel
// never makes them.

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXView.h"

#include <string>

class OBRegistry;
class RVUColor;
class UXGradientLayer;
class UXLayer;

class RVWOverlayPanelView : public UXView {
public:
    enum Appearance : int64_t { RVWOverlayAppearanceDark = 0, RVWOverlayAppearanceLight = 1, RVWOverlayAppearanceClear = 2 };
    static constexpr int64_t kLightBackdropStyle = 2020, kDarkBackdropStyle = 2030;

    static Ref<RVWOverlayPanelView> makeWithFrame(GFRect frame);  // "initWithFrame:"

    int64_t appearance() const noexcept { return _appearance; }
    void setAppearance(int64_t appearance);  // an unknown value is reported and ignored
    // The hairline colour of an appearance: white at 0.15 on dark, black at 0.3 on light, none on clear.
    static Ref<RVUColor> hairlineColorForAppearance(int64_t appearance);

    bool topHairlineEnabled() const noexcept { return _topHairlineEnabled; }
    void setTopHairlineEnabled(bool enabled);
    bool bottomHairlineEnabled() const noexcept { return _bottomHairlineEnabled; }
    void setBottomHairlineEnabled(bool enabled);
    RVUColor* topHairlineColor() const noexcept { return _topHairlineColor.get(); }
    void setTopHairlineColor(RVUColor* color);
    RVUColor* bottomHairlineColor() const noexcept { return _bottomHairlineColor.get(); }
    void setBottomHairlineColor(RVUColor* color);
    UXLayer* topHairlineLayer() const noexcept { return _topHairlineLayer.get(); }
    UXLayer* bottomHairlineLayer() const noexcept { return _bottomHairlineLayer.get(); }

    bool allowWindowMoveForPanel() const noexcept { return _allowWindowMoveForPanel; }
    void setAllowWindowMoveForPanel(bool allow) { _allowWindowMoveForPanel = allow; }
    UXGradientLayer* gradientLayer() const noexcept { return _gradientLayer.get(); }
    void setGradientLayer(UXGradientLayer* layer);
    UXLayer* bakedShadowLayer() const noexcept { return _bakedShadowLayer.get(); }
    void setBakedShadowLayer(UXLayer* layer);
    UXView* layerHostingView() const noexcept { return _layerHostingView.get(); }
    UXView* backgroundView() const noexcept { return _backgroundView.get(); }

    GFEdgeInsets additionalShadowInset() const noexcept { return _additionalShadowInset; }
    void setAdditionalShadowInset(GFEdgeInsets insets);
    double shadowOpacity() const;  // the baked shadow layer's; 0 without one
    void setShadowOpacity(double opacity);
    std::string backdropGroupName() const;  // the backdrop background's group; empty for a plain one
    void setBackdropGroupName(const std::string& name);

    // Around alpha animations of the panel: the layer stops grouping its opacity, then groups it again.
    void alphaAnimationWillBegin();
    void alphaAnimationDidEnd();

    static void obRegister(OBRegistry&);

private:
    friend class UXView;
    RVWOverlayPanelView() = default;
    void setUp();
    void impl_layoutSubviews();
    void layoutPanelLayers();
    void useBackgroundColor(int64_t backdropStyle, double white, double alpha);
    Ref<UXLayer> hairlineLayerFor(Ref<UXLayer>& layer);
    void setHairlineColor(Ref<RVUColor>& kept, Ref<UXLayer>& layer, bool& enabled, RVUColor* color);

    bool _allowWindowMoveForPanel = false;
    bool _topHairlineEnabled = false, _bottomHairlineEnabled = false;
    int64_t _appearance = RVWOverlayAppearanceLight;
    Ref<UXGradientLayer> _gradientLayer;
    Ref<UXLayer> _bakedShadowLayer;
    Ref<RVUColor> _topHairlineColor, _bottomHairlineColor;
    Ref<UXView> _layerHostingView;
    Ref<UXView> _backgroundView;
    Ref<UXLayer> _topHairlineLayer, _bottomHairlineLayer;
    GFEdgeInsets _additionalShadowInset{};
};
