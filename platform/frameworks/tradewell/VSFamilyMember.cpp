#include "platform/frameworks/tradewell/VSFamilyMember.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSFamilyMember);

namespace {
std::string stringOf(const OBValue& value) { return value.isString() ? value.string() : std::string(); }
}  // namespace

Ref<VSFamilyMember> VSFamilyMember::make() { return adopt(new VSFamilyMember()); }

Ref<VSFamilyMember> VSFamilyMember::initWithCacheRepresentation(const OBValue& representation) {
    if (!representation.isDictionary()) return nullptr;
    Ref<VSFamilyMember> member = make();
    member->storeAccountIdentifier = representation["dsid"].longLongValue();
    member->firstName = stringOf(representation["firstName"]);
    member->lastName = stringOf(representation["lastName"]);
    member->cloudAccountName = stringOf(representation["cloudAccountName"]);
    member->cloudIdentifier = representation["cloudIdentifier"].longLongValue();
    member->sharingPurchases = representation["sharesPurchases"].boolValue();
    member->isMe = representation["isMe"].boolValue();
    return member;
}

OBValue VSFamilyMember::newCacheRepresentation() const {
    return OBValue(OBDictionary{{"dsid", storeAccountIdentifier},    {"firstName", firstName},
                                {"lastName", lastName},              {"cloudAccountName", cloudAccountName},
                                {"cloudIdentifier", cloudIdentifier}, {"sharesPurchases", sharingPurchases},
                                {"isMe", isMe}});
}

void VSFamilyMember::obRegister(OBRegistry& r) { r.def<VSFamilyMember, OBObject>("VSFamilyMember"); }
