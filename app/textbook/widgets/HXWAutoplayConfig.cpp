/*
 * Gives the autoplay setting value equality and registers it so that it can be created and read by
 * name.
 */
#include "app/textbook/widgets/HXWAutoplayConfig.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXWAutoplayConfig);

bool HXWAutoplayConfig::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const HXWAutoplayConfig*>(other);
    // A null or an object of another class fails the cast and compares unequal. The hash depends
    // on the same flag, so equal objects hash alike.
    return o && o->_enabled == _enabled;
}

void HXWAutoplayConfig::obRegister(OBRegistry& r) {
    r.def<HXWAutoplayConfig, OBObject>("HXWAutoplayConfig")
        .ivar("enabled", &HXWAutoplayConfig::_enabled)
        .classMethod("initWithAutoplayEnabled:", &HXWAutoplayConfig::makeWithAutoplayEnabled)
        .exposed("enabled", &HXWAutoplayConfig::enabled)
        .factory([] { return Ref<OBObject>(makeWithAutoplayEnabled(false)); });
}
