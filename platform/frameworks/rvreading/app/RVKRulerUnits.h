#pragma once
// The measurement unit the user reads sizes in, shared by the whole program:
// inches, centimetres, points, picas or pixels, kept in the user's defaults
// ("RVKRulerUnits"), and the conversions from and to points.

#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

enum RVKRulerUnitType : int64_t {
    RVKRulerUnitsInches = 0,
    RVKRulerUnitsCentimeters = 1,
    RVKRulerUnitsPoints = 2,
    RVKRulerUnitsPicas = 3,
    RVKRulerUnitsPixels = 4,
};

class RVKRulerUnits : public OBObject {
public:
    static RVKRulerUnits* instance();  // class "instance"

    int64_t rulerUnits() const;                 // "rulerUnits" (dispatched): from the defaults, points when unset or unknown
    void setRulerUnits(int64_t units);          // "setRulerUnits:": an unknown unit is refused
    double convertPointsToRulerUnits(double points) const;  // "convertPointsToRulerUnits:"
    double convertRulerUnitsToPoints(double value) const;   // "convertRulerUnitsToPoints:"
    // The unit's name in the user's language ("Inches", …); empty for an unknown unit.
    static std::string localizedNameForRulerUnits(int64_t units);  // class "localizedNameForRulerUnits:"
    std::string localizedRulerUnits() const { return localizedNameForRulerUnits(rulerUnits()); }  // "localizedRulerUnits"

    static void obRegister(OBRegistry&);

protected:
    RVKRulerUnits() = default;

private:
    int64_t impl_rulerUnits() const;
};
