#pragma once
// One member of the user's family as the store lists it. Its cache
// representation is {"dsid", "firstName", "lastName", "cloudAccountName",
// "cloudIdentifier", "sharesPurchases", "isMe"}.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

class VSFamilyMember : public OBObject {
public:
    static Ref<VSFamilyMember> make();
    // Null for anything but a dictionary.
    static Ref<VSFamilyMember> initWithCacheRepresentation(const OBValue& representation);
    OBValue newCacheRepresentation() const;

    int64_t storeAccountIdentifier = 0;
    std::string firstName;
    std::string lastName;
    std::string cloudAccountName;
    int64_t cloudIdentifier = 0;
    bool sharingPurchases = false;
    bool isMe = false;

    static void obRegister(OBRegistry&);

private:
    VSFamilyMember() = default;
};
