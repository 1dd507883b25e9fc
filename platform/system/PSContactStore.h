#pragma once
// The device's contacts, shared by every program of the root: a legacy
// person number and an identifier for each, and the alerts of its calls and
// texts. Saving is all or nothing: a request naming a contact the store does
// not have changes nothing.

#include "platform/core/OBObject.h"
#include "platform/system/PSContact.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBRegistry;
class PSSaveRequest;

inline constexpr std::string_view PSContactStoreErrorDomain = "PSContactStoreErrorDomain";

enum PSContactStoreError : int64_t {
    PSContactStoreErrorRecordDoesNotExist = 200,
    PSContactStoreErrorWriteFailed = 500,
};

class PSContactStore : public OBObject {
public:
    static constexpr size_t MaximumContacts = 10000;

    static Ref<PSContactStore> make() { return adopt(new PSContactStore); }

    // "" when no contact has that legacy number.
    std::string identifierForLegacyPersonID(int64_t personID) const;
    // Every contact is unified here (one card a person), so the keys to fetch only say what a
    // caller reads; null with error 200 when there is no such contact.
    Ref<PSContact> unifiedContactWithIdentifier_keysToFetch_error(std::string_view identifier,
                                                                   const std::vector<std::string>& keys,
                                                                   Ref<OBError>* error) const;
    bool executeSaveRequest_error(PSSaveRequest* request, Ref<OBError>* error);

    // A new contact (for tools and tests): a fresh identifier and the next legacy number.
    Ref<PSContact> addContactWithGivenName_familyName(std::string_view given, std::string_view family);
    std::vector<Ref<PSContact>> allContacts() const;

    static void obRegister(OBRegistry&);

private:
    PSContactStore() = default;
};
