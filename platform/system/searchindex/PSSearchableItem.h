/*
 * Ties an identifier, a domain and an attribute set together for indexing. The three are set at
 * construction and have no setters, but the attribute set itself is shared and can still change
 * through its pointer.
 */
#pragma once
// One item of an app's search index: its unique identifier, an optional domain and its attributes.

#include "PSSearchAttributeSet.h"
#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

class PSSearchableItem : public OBObject {
public:
    // "initWithUniqueIdentifier:domainIdentifier:attributeSet:"
    static Ref<PSSearchableItem> initWithUniqueIdentifier_domainIdentifier_attributeSet(
        std::string uniqueIdentifier, std::string domainIdentifier, Ref<PSSearchAttributeSet> attributeSet);

    const std::string& uniqueIdentifier() const noexcept { return _uniqueIdentifier; }
    // An item without a domain has an empty string here.
    const std::string& domainIdentifier() const noexcept { return _domainIdentifier; }
    // The item keeps the reference; the caller must keep the item alive while using this pointer.
    PSSearchAttributeSet* attributeSet() const noexcept { return _attributeSet.get(); }

    static void obRegister(OBRegistry&);

private:
    PSSearchableItem(std::string uid, std::string domain, Ref<PSSearchAttributeSet> set)
        : _uniqueIdentifier(std::move(uid)), _domainIdentifier(std::move(domain)), _attributeSet(std::move(set)) {}
    std::string _uniqueIdentifier;
    std::string _domainIdentifier;
    Ref<PSSearchAttributeSet> _attributeSet;
};
