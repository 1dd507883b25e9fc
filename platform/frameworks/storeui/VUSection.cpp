#include "platform/frameworks/storeui/VUSection.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VUSection);

Ref<VUSection> VUSection::make(std::string identifier, int64_t type) { return adopt(new VUSection(std::move(identifier), type)); }

void VUSection::obRegister(OBRegistry& r) {
    r.def<VUSection, OBObject>("VUSection")
        .exposed("identifier", &VUSection::identifier)
        .exposed("type", &VUSection::type)
        .exposed("URLBagKey", &VUSection::URLBagKey);
}
