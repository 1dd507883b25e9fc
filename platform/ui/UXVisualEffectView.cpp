/*
 * Builds the content view once, then changes what surrounds it whenever the effect is set: a blur
 * adds a backdrop beneath it, a vibrancy filters its layer. Setting an effect first undoes the
 * previous one, so backdrop and filter are not in force together. Layout keeps both views at the
 * full bounds.
 */
#include "platform/ui/UXVisualEffectView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXBackdropViewSettings.h"
#include "platform/ui/UXBlurEffect.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXVibrancyEffect.h"

OB_REGISTERS(UXVisualEffectView);

Ref<UXVisualEffectView> UXVisualEffectView::makeWithEffect(UXVisualEffect* effect) {
    Ref<UXVisualEffectView> view = makeWithFrame<UXVisualEffectView>(GFRectZero);
    view->_contentView = UXView::make(view->bounds());
    view->addSubview(view->_contentView.get());
    // The content view must exist by now, because setEffect goes through it without a check.
    view->setEffect(effect);
    return view;
}

// An effect of neither kind leaves the view with no backdrop and no filter.
void UXVisualEffectView::setEffect(UXVisualEffect* effect) {
    _effect = Ref<UXVisualEffect>(effect);
    if (_backdrop) _backdrop->removeFromSuperview();
    _backdrop = nullptr;
    _contentView->layer()->setFilters({});
    if (auto blur = obCast<UXBlurEffect>(_effect)) {
        _backdrop = UXBackdropView::makeWithFrame_settings(bounds(), blur->backdropSettings().get());
        // Index 0 keeps the backdrop under the content view, which was added earlier.
        insertSubview_atIndex(_backdrop.get(), 0);
    } else if (auto vibrancy = obCast<UXVibrancyEffect>(_effect)) {
        _contentView->layer()->setFilters(OBValue(OBArray{OBValue(vibrancy->contentFilter())}));
    }
}

void UXVisualEffectView::impl_layoutSubviews() {
    if (_backdrop) _backdrop->setFrame(bounds());
    _contentView->setFrame(bounds());
}

void UXVisualEffectView::obRegister(OBRegistry& r) {
    r.def<UXVisualEffectView, UXView>("UXVisualEffectView")
        .classMethod("makeWithEffect:", &UXVisualEffectView::makeWithEffect)
        .property("effect", &UXVisualEffectView::effect, &UXVisualEffectView::setEffect)
        .exposed("contentView", &UXVisualEffectView::contentView)
        .dispatched("layoutSubviews", &UXVisualEffectView::impl_layoutSubviews);
}
