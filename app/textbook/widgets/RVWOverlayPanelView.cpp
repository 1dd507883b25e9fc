/*
 * Stacks a background view at the back, a view that hosts the hairline layers, and two layers
 * handed in from outside, which are styled and placed here but not added to the layer tree.
 * setAppearance drives the looks: it resets what the last appearance left, lets useBackgroundColor
 * bring the background back, then recolours the hairlines through their setters. layoutPanelLayers
 * gives the layers their frames, on each layout pass, when a hairline layer is made and when the
 * shadow inset changes. Panels must come from makeWithFrame, because setUp makes the hosting view
 * that the hairlines need.
 */
#include "RVWOverlayPanelView.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXBackdropViewSettings.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(RVWOverlayPanelView);

namespace {
constexpr double kLightWhite = 250.0 / 255.0, kLightAlpha = 0.9;
constexpr double kDarkWhite = 0, kDarkAlpha = 0.8;
// Points by which a layer reaches past the panel: the baked shadow on all four sides, the gradient
// at the left and right.
constexpr GFFloat kShadowOutset = 4, kGradientOutset = 1;

// The pass-through view of the widget reps when they are linked; otherwise a view that takes no touches at all,
// which lets them through the same way (it holds layers only).
Ref<UXView> makeLayerHostingView(GFRect frame) {
    // Looked up once and kept, a failed lookup included, so a class registered after the first
    // call is not noticed.
    static OBClass* passThrough = obClassNamed("RVWPassThroughView");
    Ref<UXView> view;
    // The new Ref takes its hold before the temporary instance goes at the end of the statement.
    // An instance that is not a view casts to null and leads to the plain view below.
    if (passThrough) view = Ref<UXView>(dynamic_cast<UXView*>(passThrough->makeInstance().get()));
    if (!view) {
        view = UXView::makeWithFrame<UXView>(frame);
        view->setUserInteractionEnabled(false);
    }
    // Needed for the instance made by class, which has not been given the frame yet.
    view->setFrame(frame);
    return view;
}

// The result is used as a divisor for the one-pixel line, so a missing screen or a scale of 0 or
// less counts as 1.
GFFloat screenScale() {
    UXScreen* screen = UXScreen::mainScreen();
    const GFFloat scale = screen ? screen->scale() : 1;
    return scale > 0 ? scale : 1;
}
}  // namespace

Ref<RVWOverlayPanelView> RVWOverlayPanelView::makeWithFrame(GFRect frame) {
    Ref<RVWOverlayPanelView> view = UXView::makeWithFrame<RVWOverlayPanelView>(frame);
    view->setUp();
    return view;
}

// setAppearance comes last and is needed even though _appearance already says light, because the
// background view is made on that path. The hosting view may be added before it, since the
// background is sent to the back.
void RVWOverlayPanelView::setUp() {
    _additionalShadowInset = {};
    _layerHostingView = makeLayerHostingView(bounds());
    _layerHostingView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    addSubview(_layerHostingView.get());
    setAppearance(RVWOverlayAppearanceLight);
}

// A null result, for clear or an unknown value, means no hairline to the setters that receive it.
Ref<RVUColor> RVWOverlayPanelView::hairlineColorForAppearance(int64_t appearance) {
    if (appearance == RVWOverlayAppearanceDark) return RVUColor::colorWithRed_green_blue_alpha(1, 1, 1, 0.15);
    if (appearance == RVWOverlayAppearanceLight) return RVUColor::colorWithRed_green_blue_alpha(0, 0, 0, 0.3);
    return nullptr;
}

// First undoes what an earlier appearance may have set on the outside layers, so that each case
// below has to set just its own differences.
void RVWOverlayPanelView::setAppearance(int64_t appearance) {
    if (_gradientLayer) {
        _gradientLayer->setColors(OBValue());
        _gradientLayer->setBackgroundColor(nullptr);
        _gradientLayer->setBorderColor(nullptr);
        _gradientLayer->setBorderWidth(0);
    }
    if (_bakedShadowLayer) _bakedShadowLayer->setOpacity(1);
    // Taken out of the panel but still held, so useBackgroundColor can put the same view back
    // later.
    if (_backgroundView) _backgroundView->removeFromSuperview();
    switch (appearance) {
    case RVWOverlayAppearanceClear:
        if (_gradientLayer) _gradientLayer->setBackgroundColor(GFColor::makeGray(0, 0));
        if (_bakedShadowLayer) _bakedShadowLayer->setOpacity(0);
        break;
    case RVWOverlayAppearanceLight: useBackgroundColor(kLightBackdropStyle, kLightWhite, kLightAlpha); break;
    case RVWOverlayAppearanceDark: useBackgroundColor(kDarkBackdropStyle, kDarkWhite, kDarkAlpha); break;
    default:
        OB_REPORT("-[RVWOverlayPanelView setAppearance:]", "Unrecognized RVWOverlayAppearance value %u",
                  static_cast<unsigned>(appearance));
        return;
    }
    _appearance = appearance;
    // A hairline that is on takes the tone of the new appearance, which replaces a colour set by
    // hand. Clear has a null colour, and that turns the hairline off.
    if (_topHairlineEnabled) setTopHairlineColor(hairlineColorForAppearance(appearance).get());
    if (_bottomHairlineEnabled) setBottomHairlineColor(hairlineColorForAppearance(appearance).get());
}

// A blurred backdrop tinted with the panel's colour where one can be made; a plain view of the colour otherwise.
void RVWOverlayPanelView::useBackgroundColor(int64_t backdropStyle, double white, double alpha) {
    Ref<UXBackdropViewSettings> settings = UXBackdropViewSettings::settingsForPrivateStyle(backdropStyle);
    settings->setColorTint(GFColor::makeGray(white, alpha));
    // A backdrop is tried while there is no background view yet, and kept if it has an effect
    // view. The choice between backdrop and plain view then holds for later appearances, which
    // just restyle the view.
    if (!_backgroundView) {
        Ref<UXBackdropView> backdrop = UXBackdropView::makeWithFrame_settings({{0, 0}, bounds().size}, settings.get());
        if (backdrop->effectView()) _backgroundView = backdrop;
    }
    if (auto* backdrop = dynamic_cast<UXBackdropView*>(_backgroundView.get())) {
        backdrop->transitionToSettings(settings.get());
    } else {
        if (!_backgroundView) _backgroundView = UXView::makeWithFrame<UXView>({{0, 0}, bounds().size});
        _backgroundView->setBackgroundColor(UXColor::colorWithWhite_alpha(white, alpha));
    }
    _backgroundView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // True for a new view and for one that setAppearance has just removed. The frame is set again
    // because a detached view does not follow the panel's size changes.
    if (_backgroundView->superview() != this) {
        _backgroundView->setFrame({{0, 0}, bounds().size});
        addSubview(_backgroundView.get());
        sendSubviewToBack(_backgroundView.get());
    }
}

// Makes the layer on first use and stores it through the reference before laying out, so that
// layoutPanelLayers already finds it and gives it a frame. The z position of 1 lifts it above
// sibling layers left at 0.
Ref<UXLayer> RVWOverlayPanelView::hairlineLayerFor(Ref<UXLayer>& layer) {
    if (!layer) {
        layer = UXLayer::make();
        layer->setContentsScale(screenScale());
        layer->setZPosition(1);
        _layerHostingView->layer()->addSublayer(layer.get());
        layoutPanelLayers();
    }
    return layer;
}

// Shared by both edges, which pass in their own colour, layer and flag. Null means off: the layer
// stays for later use but loses its colour. The flag follows from the colour, so the two cannot
// disagree.
void RVWOverlayPanelView::setHairlineColor(Ref<RVUColor>& kept, Ref<UXLayer>& layer, bool& enabled, RVUColor* color) {
    // The first test also covers null on null; isEqual catches an equal colour held in another
    // object.
    if (kept.get() == color || (kept && color && kept->isEqual(color))) return;
    kept = Ref<RVUColor>(color);
    if (color) hairlineLayerFor(layer);
    if (layer) layer->setBackgroundColor(color ? color->gfColor() : nullptr);
    enabled = color != nullptr;
}

void RVWOverlayPanelView::setTopHairlineColor(RVUColor* color) {
    setHairlineColor(_topHairlineColor, _topHairlineLayer, _topHairlineEnabled, color);
}
void RVWOverlayPanelView::setBottomHairlineColor(RVUColor* color) {
    setHairlineColor(_bottomHairlineColor, _bottomHairlineLayer, _bottomHairlineEnabled, color);
}
// Asking for the state already in force changes nothing, so a hairline with its own colour keeps
// it when enabled again. Turning it on under clear leaves it off, as that appearance has no
// hairline colour.
void RVWOverlayPanelView::setTopHairlineEnabled(bool enabled) {
    if (enabled == _topHairlineEnabled) return;
    setTopHairlineColor(enabled ? hairlineColorForAppearance(_appearance).get() : nullptr);
}
void RVWOverlayPanelView::setBottomHairlineEnabled(bool enabled) {
    if (enabled == _bottomHairlineEnabled) return;
    setBottomHairlineColor(enabled ? hairlineColorForAppearance(_appearance).get() : nullptr);
}

// Just keeps the layer. Its frame comes with the next layout and its styling with the next
// setAppearance.
void RVWOverlayPanelView::setGradientLayer(UXGradientLayer* layer) { _gradientLayer = Ref<UXGradientLayer>(layer); }
void RVWOverlayPanelView::setBakedShadowLayer(UXLayer* layer) { _bakedShadowLayer = Ref<UXLayer>(layer); }

// Lays out at once instead of waiting for a layout pass; equal insets are dropped to save that
// work. A negative inset makes the shadow larger.
void RVWOverlayPanelView::setAdditionalShadowInset(GFEdgeInsets insets) {
    if (insets.top == _additionalShadowInset.top && insets.left == _additionalShadowInset.left &&
        insets.bottom == _additionalShadowInset.bottom && insets.right == _additionalShadowInset.right)
        return;
    _additionalShadowInset = insets;
    layoutPanelLayers();
}

double RVWOverlayPanelView::shadowOpacity() const { return _bakedShadowLayer ? _bakedShadowLayer->opacity() : 0; }
// Without a shadow layer the value is dropped. setAppearance later overwrites it with 1, or with 0
// for clear.
void RVWOverlayPanelView::setShadowOpacity(double opacity) {
    if (_bakedShadowLayer) _bakedShadowLayer->setOpacity(static_cast<float>(opacity));
}

std::string RVWOverlayPanelView::backdropGroupName() const {
    auto* backdrop = dynamic_cast<UXBackdropView*>(_backgroundView.get());
    return backdrop ? backdrop->groupName() : std::string();
}
// A plain background has no group, so the name is dropped there and the getter goes on returning
// an empty string.
void RVWOverlayPanelView::setBackdropGroupName(const std::string& name) {
    if (auto* backdrop = dynamic_cast<UXBackdropView*>(_backgroundView.get())) backdrop->setGroupName(name);
}

void RVWOverlayPanelView::alphaAnimationWillBegin() { layer()->setAllowsGroupOpacity(false); }
// Sets true whatever the value was before alphaAnimationWillBegin, so it does not restore an
// earlier false.
void RVWOverlayPanelView::alphaAnimationDidEnd() { layer()->setAllowsGroupOpacity(true); }

void RVWOverlayPanelView::impl_layoutSubviews() { layoutPanelLayers(); }

// Places whichever layers exist. With bounds of 320 by 44 and a left inset of 10, the shadow
// starts at x 10 - 4 = 6 and is 320 - 10 + 8 = 318 wide.
void RVWOverlayPanelView::layoutPanelLayers() {
    const GFRect b = bounds();
    if (_bakedShadowLayer) {
        const GFEdgeInsets& i = _additionalShadowInset;
        _bakedShadowLayer->setFrame({{b.origin.x + i.left - kShadowOutset, b.origin.y + i.top - kShadowOutset},
                                     {b.size.width - i.left - i.right + 2 * kShadowOutset,
                                      b.size.height - i.top - i.bottom + 2 * kShadowOutset}});
    }
    if (_gradientLayer)
        _gradientLayer->setFrame({{b.origin.x - kGradientOutset, b.origin.y}, {b.size.width + 2 * kGradientOutset, b.size.height}});
    // One device pixel in points: at scale 2 the line is 0.5 high and the bottom one starts at
    // 43.5 in a panel 44 high.
    const GFFloat line = 1 / screenScale();
    if (_topHairlineLayer) _topHairlineLayer->setFrame({{0, 0}, {b.size.width, line}});
    if (_bottomHairlineLayer) _bottomHairlineLayer->setFrame({{0, b.size.height - line}, {b.size.width, line}});
}

void RVWOverlayPanelView::obRegister(OBRegistry& r) {
    using C = RVWOverlayPanelView;
    // The dispatched layoutSubviews entry leads the toolkit's layout pass to impl_layoutSubviews,
    // and so to layoutPanelLayers.
    r.def<C, UXView>("RVWOverlayPanelView")
        .property("appearance", &C::appearance, &C::setAppearance)
        .property("topHairlineEnabled", &C::topHairlineEnabled, &C::setTopHairlineEnabled)
        .property("bottomHairlineEnabled", &C::bottomHairlineEnabled, &C::setBottomHairlineEnabled)
        .property("topHairlineColor", &C::topHairlineColor, &C::setTopHairlineColor)
        .property("bottomHairlineColor", &C::bottomHairlineColor, &C::setBottomHairlineColor)
        .property("allowWindowMoveForPanel", &C::allowWindowMoveForPanel, &C::setAllowWindowMoveForPanel)
        .property("additionalShadowInset", &C::additionalShadowInset, &C::setAdditionalShadowInset)
        .property("shadowOpacity", &C::shadowOpacity, &C::setShadowOpacity)
        .property("backdropGroupName", &C::backdropGroupName, &C::setBackdropGroupName)
        .exposed("alphaAnimationWillBegin", &C::alphaAnimationWillBegin)
        .exposed("alphaAnimationDidEnd", &C::alphaAnimationDidEnd)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
