#include "RVKRulerUnits.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"

#include <array>

OB_REGISTERS(RVKRulerUnits);

namespace {

constexpr std::string_view kDefaultsKey = "RVKRulerUnits";

struct Unit {
    const char* name;
    double pointsPerUnit;
};
// In the order of RVKRulerUnitType.
constexpr std::array<Unit, 5> kUnits{{{"Inches", 72}, {"Centimeters", 72 / 2.54}, {"Points", 1}, {"Picas", 12}, {"Pixels", 1}}};

bool isKnown(int64_t units) { return units >= 0 && units < int64_t(kUnits.size()); }

}  // namespace

RVKRulerUnits* RVKRulerUnits::instance() {
    static Ref<RVKRulerUnits> shared = adopt(new RVKRulerUnits());
    return shared.get();
}

int64_t RVKRulerUnits::rulerUnits() const {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    if (!defaults->objectForKey(kDefaultsKey).isNumber()) return RVKRulerUnitsPoints;
    const int64_t units = defaults->integerForKey(kDefaultsKey);
    return isKnown(units) ? units : RVKRulerUnitsPoints;
}

void RVKRulerUnits::setRulerUnits(int64_t units) {
    if (isKnown(units)) OBUserDefaults::standardUserDefaults()->setInteger(units, kDefaultsKey);
}

double RVKRulerUnits::convertPointsToRulerUnits(double points) const { return points / kUnits[size_t(rulerUnits())].pointsPerUnit; }
double RVKRulerUnits::convertRulerUnitsToPoints(double value) const { return value * kUnits[size_t(rulerUnits())].pointsPerUnit; }

std::string RVKRulerUnits::localizedNameForRulerUnits(int64_t units) {
    if (!isKnown(units)) return {};
    return OBBundle::localizedStringForClass(obClassOf<RVKRulerUnits>(), kUnits[size_t(units)].name, {}, "RVKRulerUnits");
}

void RVKRulerUnits::obRegister(OBRegistry& r) {
    r.def<RVKRulerUnits, OBObject>("RVKRulerUnits")
        .factory({})
        .classMethod("instance", +[] { return Ref<OBObject>(RVKRulerUnits::instance()); })
        .classMethod("localizedNameForRulerUnits:", &RVKRulerUnits::localizedNameForRulerUnits)
        .exposed("rulerUnits", &RVKRulerUnits::rulerUnits)
        .exposed("setRulerUnits:", &RVKRulerUnits::setRulerUnits)
        .exposed("convertPointsToRulerUnits:", &RVKRulerUnits::convertPointsToRulerUnits)
        .exposed("convertRulerUnitsToPoints:", &RVKRulerUnits::convertRulerUnitsToPoints)
        .exposed("localizedRulerUnits", &RVKRulerUnits::localizedRulerUnits);
}
