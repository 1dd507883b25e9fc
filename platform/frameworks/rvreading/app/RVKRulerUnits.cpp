/*
 * Converts sizes between points and the unit in the user's defaults. The unit is read anew on each
 * call, so a changed preference counts from the next conversion on. Both conversions ask
 * rulerUnits(), which goes through the runtime, so an override of that message changes them too.
 * One number serves as enum value, stored preference and position in the unit table, so the three
 * must keep the same order.
 */
#include "RVKRulerUnits.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"

#include <array>

OB_REGISTERS(RVKRulerUnits);

namespace {

constexpr std::string_view kDefaultsKey = "RVKRulerUnits";

// The name doubles as the key for the localized string; the factor says how many points make one
// unit, so 72 points are 72 / (72 / 2.54) = 2.54 centimetres.
struct Unit {
    const char* name;
    double pointsPerUnit;
};
// In the order of RVKRulerUnitType.
constexpr std::array<Unit, 5> kUnits{{{"Inches", 72}, {"Centimeters", 72 / 2.54}, {"Points", 1}, {"Picas", 12}, {"Pixels", 1}}};

// Both ends are tested while the number is still signed; cast to size_t first, -1 would become a
// huge index.
bool isKnown(int64_t units) { return units >= 0 && units < int64_t(kUnits.size()); }
// A unit a subclass answers that this ruler does not know converts as points.
const Unit& unitFor(int64_t units) { return kUnits[size_t(isKnown(units) ? units : RVKRulerUnitsPoints)]; }

}  // namespace

RVKRulerUnits* RVKRulerUnits::instance() {
    static Ref<RVKRulerUnits> shared = adopt(new RVKRulerUnits());
    return shared.get();
}

int64_t RVKRulerUnits::rulerUnits() const {
    static const OBSel sel = obSel("rulerUnits");
    return obSend<int64_t>(const_cast<RVKRulerUnits*>(this), sel);
}

int64_t RVKRulerUnits::impl_rulerUnits() const {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // Zero is a valid unit (inches), so a missing or non-numeric value is sorted out before the
    // integer read, where a 0 would pass for a choice.
    if (!defaults->objectForKey(kDefaultsKey).isNumber()) return RVKRulerUnitsPoints;
    const int64_t units = defaults->integerForKey(kDefaultsKey);
    return isKnown(units) ? units : RVKRulerUnitsPoints;
}

void RVKRulerUnits::setRulerUnits(int64_t units) {
    if (isKnown(units)) OBUserDefaults::standardUserDefaults()->setInteger(units, kDefaultsKey);
}

// The factors in the table are all above zero, so the division holds for any unit answered: 36
// points in picas give 36 / 12 = 3.
double RVKRulerUnits::convertPointsToRulerUnits(double points) const { return points / unitFor(rulerUnits()).pointsPerUnit; }
double RVKRulerUnits::convertRulerUnitsToPoints(double value) const { return value * unitFor(rulerUnits()).pointsPerUnit; }

std::string RVKRulerUnits::localizedNameForRulerUnits(int64_t units) {
    // Unlike the conversions, an unknown unit does not fall back to points here.
    if (!isKnown(units)) return {};
    return OBBundle::localizedStringForClass(obClassOf<RVKRulerUnits>(), kUnits[size_t(units)].name, {}, "RVKRulerUnits");
}

void RVKRulerUnits::obRegister(OBRegistry& r) {
    r.def<RVKRulerUnits, OBObject>("RVKRulerUnits")
        .factory({})
        .classMethod("instance", +[] { return Ref<OBObject>(RVKRulerUnits::instance()); })
        .classMethod("localizedNameForRulerUnits:", &RVKRulerUnits::localizedNameForRulerUnits)
        .dispatched("rulerUnits", &RVKRulerUnits::impl_rulerUnits)
        .exposed("setRulerUnits:", &RVKRulerUnits::setRulerUnits)
        .exposed("convertPointsToRulerUnits:", &RVKRulerUnits::convertPointsToRulerUnits)
        .exposed("convertRulerUnitsToPoints:", &RVKRulerUnits::convertRulerUnitsToPoints)
        .exposed("localizedRulerUnits", &RVKRulerUnits::localizedRulerUnits);
}
