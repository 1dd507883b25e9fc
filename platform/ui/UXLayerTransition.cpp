/*
 * Turns a layer's time into the share of the new look, and copies, archives and registers the
 * transition. The timing is left to UXAnimation: progressAtLayerTime gives a progress, which
 * mixAtLayerTime rescales to the span between start and end progress. The captured old look goes
 * along with a copy but is not archived, so a decoded transition has no image until setFromImage
 * is called.
 */
#include "platform/ui/UXLayerTransition.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayerArchive.h"
#include "platform/draw/GFImage.h"

OB_REGISTERS(UXLayerTransition);

UXLayerTransition::UXLayerTransition() = default;

Ref<UXLayerTransition> UXLayerTransition::animation() { return adopt(new UXLayerTransition()); }

std::optional<double> UXLayerTransition::mixAtLayerTime(double layerTime) const {
    auto progress = progressAtLayerTime(layerTime);
    // No value, rather than 0, lets a caller tell "outside the transition" from "only the old look
    // shows".
    if (!progress) return std::nullopt;
    // With a start of 0.2 and an end of 0.8, a progress of 0.5 gives 0.2 + 0.6 × 0.5 = 0.5.
    // Nothing is clamped here.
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
    // Copies the reference, so both transitions share one image.
    c->_fromImage = _fromImage;
    c->_fromArea = _fromArea;
    return c;
}

void UXLayerTransition::encodeWithCoder(OBCoder* coder) {
    UXAnimation::encodeWithCoder(coder);
    coder->encodeObject_forKey(OBValue(_type), "type");
    if (!_subtype.empty()) coder->encodeObject_forKey(OBValue(_subtype), "subtype");
    coder->encodeFloat_forKey(_startProgress, "startProgress");
    coder->encodeFloat_forKey(_endProgress, "endProgress");
}

bool UXLayerTransition::initWithCoder(OBCoder* coder) {
    if (!UXAnimation::initWithCoder(coder)) return false;
    if (OBValue t = UXLayerArchive::decodeValue(coder, "type"); t.isString()) _type = t.stringValue();
    if (OBValue t = UXLayerArchive::decodeValue(coder, "subtype"); t.isString()) _subtype = t.stringValue();
    // Asking for the key first keeps the defaults, 0 here and 1 for the end, when an archive lacks
    // them.
    if (coder->containsValueForKey("startProgress")) _startProgress = coder->decodeFloatForKey("startProgress");
    if (coder->containsValueForKey("endProgress")) _endProgress = coder->decodeFloatForKey("endProgress");
    return true;
}

void UXLayerTransition::obRegister(OBRegistry& r) {
    r.def<UXLayerTransition, UXAnimation>("UXLayerTransition")
        .classMethod("animation", &UXLayerTransition::animation)
        .property("type", &UXLayerTransition::type, &UXLayerTransition::setType)
        .property("subtype", &UXLayerTransition::subtype, &UXLayerTransition::setSubtype)
        .property("startProgress", &UXLayerTransition::startProgress, &UXLayerTransition::setStartProgress)
        .property("endProgress", &UXLayerTransition::endProgress, &UXLayerTransition::setEndProgress);
}
