/*
 * Looks up, updates and adds contacts in one property list shared by all stores in the process.
 * Lookups read the whole list and scan it in order, so the first match wins. Changes run inside an
 * update of the state: they edit a copy of the contacts array and put it back at the end, so
 * leaving early keeps the stored list as it was.
 */
#include "platform/system/PSContactStore.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/system/PSDeviceServiceState.h"
#include "platform/system/PSSaveRequest.h"

#include <algorithm>

namespace {
const PSDeviceServiceState& state() {
    static const PSDeviceServiceState s("/var/mobile/Library/Contacts/Contacts.plist", "com.orivane.contacts.changed");
    return s;
}

// The array is returned by value, so callers can loop over it after the temporary dictionary it
// came from has gone.
OBArray storedContacts(const OBDictionary& all) {
    return PSDeviceServiceState::arrayForKey(all, "Contacts");
}

// Callers may pass null when they do not want the error.
void fail(Ref<OBError>* error, int64_t code) {
    if (error) *error = OBError::make(std::string(PSContactStoreErrorDomain), code);
}
}  // namespace

std::string PSContactStore::identifierForLegacyPersonID(int64_t personID) const {
    for (const auto& c : storedContacts(state().read()))
        if (c["LegacyID"].longLongValue() == personID) return c["Identifier"].string();
    // An empty string means that no contact has this number.
    return {};
}

Ref<PSContact> PSContactStore::unifiedContactWithIdentifier_keysToFetch_error(std::string_view identifier,
                                                                             const std::vector<std::string>&,
                                                                             Ref<OBError>* error) const {
    for (const auto& c : storedContacts(state().read()))
        if (c["Identifier"].string() == identifier) return PSContact::contactWithDictionary(c);
    fail(error, PSContactStoreErrorRecordDoesNotExist);
    return nullptr;
}

bool PSContactStore::executeSaveRequest_error(PSSaveRequest* request, Ref<OBError>* error) {
    bool missing = false;
    bool ok = state().update([&](OBDictionary& all) {
        OBArray contacts = storedContacts(all);
        for (const auto& changed : request->updatedContacts()) {
            auto at = std::find_if(contacts.begin(), contacts.end(),
                                   [&](const OBValue& c) { return c["Identifier"].string() == changed->identifier(); });
            // The assignment sets missing and the negation makes the edit answer false. One
            // unknown identifier thus drops the whole request, including contacts already replaced
            // in the local array. With contacts A and B stored, a request for A and C changes
            // neither.
            if (at == contacts.end()) return !(missing = true);
            *at = changed->dictionaryRepresentation();
        }
        all.set("Contacts", OBValue(std::move(contacts)));
        // A request without contacts answers false, as there is nothing to write.
        return !request->updatedContacts().empty();
    });
    // The missing flag separates an unknown contact from an update that did not succeed, so each
    // gets its own error code.
    if (missing || !ok) fail(error, missing ? PSContactStoreErrorRecordDoesNotExist : PSContactStoreErrorWriteFailed);
    return ok && !missing;
}

Ref<PSContact> PSContactStore::addContactWithGivenName_familyName(std::string_view given, std::string_view family) {
    Ref<PSContact> added;
    state().update([&](OBDictionary& all) {
        OBArray contacts = storedContacts(all);
        // At the maximum the edit stops before added is set, so the caller gets null.
        if (contacts.size() >= MaximumContacts) return false;
        int64_t legacy = 1;
        // The new number is one above the highest in use: 1, 2 and 5 give 6, and an empty list
        // gives 1. Gaps such as 3 are not filled.
        for (const auto& c : contacts) legacy = std::max(legacy, c["LegacyID"].longLongValue() + 1);
        OBValue stored = OBValue::dictionary({{"Identifier", OBUUID::UUID()->UUIDString()},
                                              {"LegacyID", legacy},
                                              {"GivenName", given},
                                              {"FamilyName", family}});
        // The object is built from the same dictionary that is stored, so both share the new
        // identifier. This has to come before the next line moves the dictionary away.
        added = PSContact::contactWithDictionary(stored);
        contacts.push_back(std::move(stored));
        all.set("Contacts", OBValue(std::move(contacts)));
        return true;
    });
    return added;
}

std::vector<Ref<PSContact>> PSContactStore::allContacts() const {
    std::vector<Ref<PSContact>> answer;
    // Entries without an identifier string give null and are left out, so the answer can be
    // shorter than the stored list.
    for (const auto& c : storedContacts(state().read()))
        if (auto contact = PSContact::contactWithDictionary(c)) answer.push_back(contact);
    return answer;
}

OB_REGISTERS(PSContactStore);

void PSContactStore::obRegister(OBRegistry& r) {
    r.def<PSContactStore, OBObject>("PSContactStore")
        .exposed("identifierForLegacyPersonID:", &PSContactStore::identifierForLegacyPersonID)
        .exposed("executeSaveRequest:error:", &PSContactStore::executeSaveRequest_error)
        .factory([] { return Ref<OBObject>(PSContactStore::make()); });
}
