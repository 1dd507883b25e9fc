/*
 * Holds a light's type, colour and intensity, where a setter given an unusable value leaves the
 * old one standing.
 */
#include "platform/scene/SNLight.h"

#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(SNLight);

Ref<SNLight> SNLight::light() { return adopt(new SNLight()); }

void SNLight::setType(std::string type) {
    if (type == SNLightTypeOmni || type == SNLightTypeDirectional || type == SNLightTypeSpot ||
        type == SNLightTypeAmbient)
        _type = std::move(type);
}

void SNLight::setIntensity(double i) {
    if (std::isfinite(i) && i >= 0) _intensity = i;
}

// The copy is a separate object, so changing it leaves this light alone; SNNode::clone relies on
// that.
Ref<SNLight> SNLight::copy() const {
    Ref<SNLight> l = light();
    l->_type = _type;
    l->_color = _color;
    l->_intensity = _intensity;
    return l;
}

void SNLight::obRegister(OBRegistry& r) {
    r.def<SNLight, OBObject>("SNLight")
        .property("type", &SNLight::type, &SNLight::setType)
        .property("intensity", &SNLight::intensity, &SNLight::setIntensity);
}
