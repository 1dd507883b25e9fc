/*
 * Creates search items and registers their two string getters with the runtime; the attribute set
 * is reachable from C++ only.
 */
#include "PSSearchableItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PSSearchableItem);

Ref<PSSearchableItem> PSSearchableItem::initWithUniqueIdentifier_domainIdentifier_attributeSet(
    std::string uniqueIdentifier, std::string domainIdentifier, Ref<PSSearchAttributeSet> attributeSet) {
    // A null set is replaced by one made from an empty dictionary, so callers of attributeSet()
    // need no null check.
    if (!attributeSet) attributeSet = PSSearchAttributeSet::makeWithDictionary({});
    return adopt(new PSSearchableItem(std::move(uniqueIdentifier), std::move(domainIdentifier), std::move(attributeSet)));
}

void PSSearchableItem::obRegister(OBRegistry& r) {
    r.def<PSSearchableItem, OBObject>("PSSearchableItem")
        .exposed("uniqueIdentifier", &PSSearchableItem::uniqueIdentifier)
        .exposed("domainIdentifier", &PSSearchableItem::domainIdentifier);
}
