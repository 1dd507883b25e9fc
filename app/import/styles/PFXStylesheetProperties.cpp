/*
 * Holds one parsed sheet's rules in a reference-counted object, and copies rules so that a merge
 * into the copy leaves the kept sheet as it was.
 */
#include "app/import/styles/PFXStylesheetProperties.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXStylesheetProperties);

Ref<PFXStylesheetProperties> PFXStylesheetProperties::makeWithRules(PFSRuleDictionary rules, bool describesPages) {
    return adopt(new PFXStylesheetProperties(std::move(rules), describesPages));
}

PFSRuleDictionary PFXStylesheetProperties::copyOfRules(const PFSRuleDictionary& rules) {
    PFSRuleDictionary copy;
    // A null block becomes an empty one, so each selector copied has declarations to merge into.
    for (const auto& [selector, declarations] : rules.entries())
        copy.set(selector, std::make_shared<PFSDeclarations>(declarations ? *declarations : PFSDeclarations{}));
    return copy;
}

void PFXStylesheetProperties::obRegister(OBRegistry& r) {
    r.def<PFXStylesheetProperties, OBObject>("PFXStylesheetProperties").factory(nullptr);
}
