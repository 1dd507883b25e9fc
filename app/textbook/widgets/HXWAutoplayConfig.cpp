#include "app/textbook/widgets/HXWAutoplayConfig.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXWAutoplayConfig);

void HXWAutoplayConfig::obRegister(OBRegistry& r) {
    r.def<HXWAutoplayConfig, OBObject>("HXWAutoplayConfig")
        .ivar("enabled", &HXWAutoplayConfig::_enabled)
        .exposed("enabled", &HXWAutoplayConfig::enabled)
        .factory([] { return Ref<OBObject>(makeWithAutoplayEnabled(false)); });
}
