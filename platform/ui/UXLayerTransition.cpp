#include "platform/ui/UXLayerTransition.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"

OB_REGISTERS(UXLayerTransition);

UXLayerTransition::UXLayerTransition() = default;

Ref<UXLayerTransition> UXLayerTransition::animation() { return adopt(new UXLayerTransition()); }

std::optional<double> UXLayerTransition::mixAtLayerTime(double layerTime) const {
    auto progress = progressAtLayerTime(layerTime);
    if (!progress) return std::nullopt;
    return _startProgress + (_endProgress - _startProgress) * *progress;
}

void UXLayerTransition::setFromImage(Ref<GFImage> image, GFRect area) {
    _fromImage = std::move(image);
    _fromArea = area;
}

Ref<UXAnimation> UXLayerTransition::copy() const {
    Ref<UXLayerTransition> c = animation();
    copyTimingTo(*c);
    c->_type = _type;
    c->_subtype = _subtype;
    c->_startProgress = _startProgress;
    c->_endProgress = _endProgress;
    c->_fromImage = _fromImage;
    c->_fromArea = _fromArea;
    return c;
}

void UXLayerTransition::obRegister(OBRegistry& r) {
    r.def<UXLayerTransition, UXAnimation>("UXLayerTransition")
        .classMethod("animation", &UXLayerTransition::animation)
        .property("type", &UXLayerTransition::type, &UXLayerTransition::setType)
        .property("subtype", &UXLayerTransition::subtype, &UXLayerTransition::setSubtype)
        .property("startProgress", &UXLayerTransition::startProgress, &UXLayerTransition::setStartProgress)
        .property("endProgress", &UXLayerTransition::endProgress, &UXLayerTransition::setEndProgress);
}
