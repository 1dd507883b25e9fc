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
    // `describesPages`: the sheet holds page rules, which a copy of its rules does not carry.
    static Ref<PFXStylesheetProperties> makeWithRules(PFSRuleDictionary rules, bool describesPages = false);
    const PFSRuleDictionary& rules() const noexcept { return _rules; }
    bool describesPages() const noexcept { return _describesPages; }
    // A dictionary of the same selectors, each with a copy of its declarations.
    static PFSRuleDictionary copyOfRules(const PFSRuleDictionary& rules);

    static void obRegister(OBRegistry&);

private:
    PFXStylesheetProperties(PFSRuleDictionary rules, bool describesPages)
        : _rules(std::move(rules)), _describesPages(describesPages) {}
    PFSRuleDictionary _rules;
    bool _describesPages;
};
