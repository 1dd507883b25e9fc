#pragma once
// One parsed style sheet's rules as the reader state keeps them under the
// sheet's package path for the rest of the document: the reading framework
// holds them as an object, the CSS engine sits above it. Never handed to a
// style cache itself (a cache merges into what it is given): each layout gets
// copies.

#include "app/import/css/PFSRuleDictionary.h"

#include "platform/core/OBObject.h"

class OBRegistry;

class PFXStylesheetProperties : public OBObject {
public:
    static Ref<PFXStylesheetProperties> makeWithRules(PFSRuleDictionary rules);
    const PFSRuleDictionary& rules() const noexcept { return _rules; }
    // A dictionary of the same selectors, each with a copy of its declarations.
    static PFSRuleDictionary copyOfRules(const PFSRuleDictionary& rules);

    static void obRegister(OBRegistry&);

private:
    explicit PFXStylesheetProperties(PFSRuleDictionary rules) : _rules(std::move(rules)) {}
    PFSRuleDictionary _rules;
};
