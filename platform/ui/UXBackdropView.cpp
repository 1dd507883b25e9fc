/*
 * Turns a settings object into a stack of two subviews: an effect view at the bottom, when there
 * is one, and a tint view above it. New settings and new masks both end in apply(), which brings
 * the subviews in line with _settings, _blurMask and _tintMask. It works from those fields alone,
 * so it can be run again at any time after build(). The factories also list each view in a
 * process-wide registry of weak references.
 */
#include "platform/ui/UXBackdropView.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXBackdropEffectView.h"
#include "platform/ui/UXBackdropLayer.h"
#include "platform/ui/UXBackdropViewSettings.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>

OB_REGISTERS(UXBackdropView);

namespace {

// Allocated once and never freed, so it outlasts the destruction of static objects at exit. Its
// weak entries keep no view alive.
std::vector<Weak<UXBackdropView>>& registry() {
    static auto* all = new std::vector<Weak<UXBackdropView>>();
    return *all;
}

// A layer whose contents are the view's drawing, as a mask in the backdrop's space.
Ref<UXLayer> maskFrom(UXView* view, UXView* backdrop) {
    GFRect bounds = backdrop->bounds();
    Ref<GFImage> drawn = GFImage::makeByDrawing(bounds.size, backdrop->layer()->contentsScale(), false, [&](GFContext& c) {
        // The view's layer draws from its own origin, so the drawing is shifted to where the view
        // sits in the backdrop, less the backdrop's bounds origin. A view at x 12 in bounds that
        // start at x 5 is drawn 7 points in.
        GFPoint origin = view->convertPoint_toView({0, 0}, backdrop);
        c.translateCTM(origin.x - bounds.origin.x, origin.y - bounds.origin.y);
        view->layer()->renderInContext(&c);
    });
    Ref<UXLayer> mask = UXLayer::make();
    mask->setFrame({{0, 0}, bounds.size});
    mask->setContents(drawn);
    return mask;
}

}  // namespace

Ref<UXBackdropView> UXBackdropView::makeWithFrame_privateStyle(GFRect frame, int64_t style) {
    return makeWithFrame_settings(frame, UXBackdropViewSettings::settingsForPrivateStyle(style).get());
}

Ref<UXBackdropView> UXBackdropView::makeWithFrame_settings(GFRect frame, UXBackdropViewSettings* settings) {
    Ref<UXBackdropView> view = makeWithFrame<UXBackdropView>(frame);
    view->build(settings);
    // Entries of destroyed views are dropped at each creation, which keeps the list from growing
    // forever; appending then keeps it oldest first.
    std::erase_if(registry(), [](const Weak<UXBackdropView>& w) { return !w.lock(); });
    registry().emplace_back(view.get());
    return view;
}

UXBackdropView::~UXBackdropView() = default;

std::vector<Ref<UXBackdropView>> UXBackdropView::allBackdropViews() {
    std::vector<Ref<UXBackdropView>> live;
    for (const auto& w : registry())
        if (Ref<UXBackdropView> v = w.lock()) live.push_back(v);
    return live;
}

void UXBackdropView::build(UXBackdropViewSettings* settings) {
    // The tint view has to exist before the transition, because apply() uses it without a null
    // check.
    _tintView = UXView::make(bounds());
    _tintView->setUserInteractionEnabled(false);
    addSubview(_tintView.get());
    transitionToSettings(settings);
}

void UXBackdropView::transitionToPrivateStyle(int64_t style) {
    transitionToSettings(UXBackdropViewSettings::settingsForPrivateStyle(style).get());
}

void UXBackdropView::transitionToSettings(UXBackdropViewSettings* settings) {
    // The view keeps a copy, so later changes to the caller's object do nothing until it is passed
    // in again. Null gives the settings of style 0.
    _settings = settings ? settings->copy() : UXBackdropViewSettings::make();
    apply();
}

void UXBackdropView::apply() {
    if (_settings->blursBackground() && !_effectView) {
        _effectView = makeWithFrame<UXBackdropEffectView>(bounds());
        _effectView->setUserInteractionEnabled(false);
        insertSubview_atIndex(_effectView.get(), 0);
    } else if (!_settings->blursBackground() && _effectView) {
        _effectView->removeFromSuperview();
        _effectView = nullptr;
    }
    if (_effectView) {
        _effectView->backdropLayer()->setBlurRadius(_settings->blurRadius());
        _effectView->backdropLayer()->setSaturation(_settings->saturationDeltaFactor());
        // Set on each run because the effect view may be new: one made again after settings
        // without blur takes up the mask stored earlier.
        _effectView->layer()->setMask(_blurMask);
    }
    Ref<GFColor> tint = _settings->colorTint();
    _tintView->setBackgroundColor(tint ? UXColor::colorWithGFColor(tint) : nullptr);
    _tintView->layer()->setMask(_tintMask);
}

void UXBackdropView::updateMaskViewsForView_flags(UXView* view, int64_t flags) {
    Ref<UXLayer> mask = view ? maskFrom(view, this) : nullptr;
    if (flags & UXBackdropMaskBlur) _blurMask = mask;
    // Blur and tint each get a mask layer of their own instead of sharing one. Flags combine: 5 (4
    // and 1) replaces both masks, while 4 alone leaves the tint's as it was. A null view clears
    // the masks its flags name.
    if (flags & (UXBackdropMaskGrayscaleTint | UXBackdropMaskColorTint)) _tintMask = mask ? maskFrom(view, this) : nullptr;
    apply();
}

void UXBackdropView::impl_layoutSubviews() {
    for (UXView* part : {static_cast<UXView*>(_effectView.get()), _tintView.get()})
        if (part) part->setFrame(bounds());
}

void UXBackdropView::obRegister(OBRegistry& r) {
    r.def<UXBackdropView, UXView>("UXBackdropView")
        .classMethod("allBackdropViews", &UXBackdropView::allBackdropViews)
        .exposed("inputSettings", &UXBackdropView::inputSettings)
        .exposed("transitionToSettings:", &UXBackdropView::transitionToSettings)
        .exposed("transitionToPrivateStyle:", &UXBackdropView::transitionToPrivateStyle)
        .property("groupName", &UXBackdropView::groupName, &UXBackdropView::setGroupName)
        .exposed("disablesOccludedBackdropBlurs", &UXBackdropView::disablesOccludedBackdropBlurs)
        .exposed("setDisablesOccludedBackdropBlurs:", &UXBackdropView::setDisablesOccludedBackdropBlurs)
        .exposed("updateMaskViewsForView:flags:", &UXBackdropView::updateMaskViewsForView_flags)
        .dispatched("layoutSubviews", &UXBackdropView::impl_layoutSubviews);
}
