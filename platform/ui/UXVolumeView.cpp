#include "platform/ui/UXVolumeView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(UXVolumeView);

void UXVolumeView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    if (_slider) return;
    setBackgroundColor(UXColor::clearColor());
    _slider = UXVolumeSlider::make();
    addSubview(_slider.get());
}

void UXVolumeView::setShowsVolumeSlider(bool on) {
    _showsVolumeSlider = on;
    _slider->setHidden(!on);
}

void UXVolumeView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const GFRect b = bounds();
    const GFFloat h = _slider->sizeThatFits(b.size).height;
    _slider->setFrame({{0, b.origin.y + (b.size.height - h) / 2}, {b.size.width, h}});
}

GFSize UXVolumeView::impl_sizeThatFits(GFSize size) { return {size.width, preferredHeight}; }

void UXVolumeView::obRegister(OBRegistry& r) {
    r.def<UXVolumeView, UXView>("UXVolumeView")
        .exposed("volumeSlider", &UXVolumeView::volumeSlider)
        .property("showsVolumeSlider", &UXVolumeView::showsVolumeSlider, &UXVolumeView::setShowsVolumeSlider)
        .dispatched("initWithFrame:", &UXVolumeView::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXVolumeView::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXVolumeView::impl_sizeThatFits);
}
