/*
 * Turns the current element's "data-autoplay" attribute into a widget autoplay setting.
 */
#include "app/import/textbook/PFXAutoplayConfig.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "platform/core/OBRegistry.h"

#include <cstring>

OB_REGISTERS(PFXAutoplayConfig);

Ref<HXWAutoplayConfig> PFXAutoplayConfig::autoplayConfigWithState(const PFXHtmlReaderState* state) {
    const PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    // A null state, no current entry and a missing attribute all end as a null pointer here, which
    // reads as autoplay off. The comparison below is case-sensitive.
    const char* autoplay = entry ? entry->xmlValueForAttribute("data-autoplay") : nullptr;
    return HXWAutoplayConfig::makeWithAutoplayEnabled(autoplay && std::strcmp(autoplay, "yes") == 0);
}

void PFXAutoplayConfig::obRegister(OBRegistry& r) {
    r.def<PFXAutoplayConfig, OBObject>("PFXAutoplayConfig").factory(nullptr);
}
