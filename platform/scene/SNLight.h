#pragma once
// A light: its type ("omni", "directional", "spot", "ambient"), colour and
// intensity. Directional and spot lights shine down the node's -z axis.

#include "platform/core/OBObject.h"
#include "platform/scene/SNMath.h"

#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view SNLightTypeOmni = "omni";
inline constexpr std::string_view SNLightTypeDirectional = "directional";
inline constexpr std::string_view SNLightTypeSpot = "spot";
inline constexpr std::string_view SNLightTypeAmbient = "ambient";

class SNLight : public OBObject {
public:
    static Ref<SNLight> light();

    const std::string& type() const noexcept { return _type; }
    // Other names are refused.
    void setType(std::string type);
    SNVector3 color() const noexcept { return _color; }
    void setColor(SNVector3 c) {
        if (SNIsFinite(c)) _color = c;
    }
    double intensity() const noexcept { return _intensity; }
    void setIntensity(double i);
    Ref<SNLight> copy() const;

    static void obRegister(OBRegistry&);

private:
    SNLight() = default;
    std::string _type{SNLightTypeOmni};
    SNVector3 _color{1, 1, 1};
    double _intensity = 1;
};
