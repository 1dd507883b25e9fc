#pragma once
// The user's family: its members and the store account names it holds.
// Cached as {"members": [member representations], "storeAccountNames": [strings]}.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBRegistry;
class VSFamilyMember;

class VSKinring : public OBObject {
public:
    static Ref<VSKinring> initWithMembers(std::vector<Ref<VSFamilyMember>> members, std::vector<std::string> storeAccountNames);
    // Null for anything but a dictionary; members that are no dictionary are skipped.
    static Ref<VSKinring> initWithCacheRepresentation(const OBValue& representation);
    OBValue newCacheRepresentation() const;

    const std::vector<Ref<VSFamilyMember>>& familyMembers() const noexcept { return _members; }
    const std::vector<std::string>& storeAccountNames() const noexcept { return _storeAccountNames; }
    // The members' store account identifiers (DSIDs), in member order; members without one are left out.
    std::vector<int64_t> allMelodexIdentifiers() const;

    static void obRegister(OBRegistry&);

private:
    VSKinring() = default;
    std::vector<Ref<VSFamilyMember>> _members;
    std::vector<std::string> _storeAccountNames;
};
