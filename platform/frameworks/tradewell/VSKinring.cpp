#include "platform/frameworks/tradewell/VSKinring.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSFamilyMember.h"

OB_REGISTERS(VSKinring);

Ref<VSKinring> VSKinring::initWithMembers(std::vector<Ref<VSFamilyMember>> members, std::vector<std::string> storeAccountNames) {
    Ref<VSKinring> kinring = adopt(new VSKinring());
    kinring->_members = std::move(members);
    kinring->_storeAccountNames = std::move(storeAccountNames);
    return kinring;
}

Ref<VSKinring> VSKinring::initWithCacheRepresentation(const OBValue& representation) {
    if (!representation.isDictionary()) return nullptr;
    std::vector<Ref<VSFamilyMember>> members;
    std::vector<std::string> names;
    if (representation["members"].isArray())
        for (const OBValue& each : representation["members"].array())
            if (Ref<VSFamilyMember> member = VSFamilyMember::initWithCacheRepresentation(each)) members.push_back(member);
    if (representation["storeAccountNames"].isArray())
        for (const OBValue& each : representation["storeAccountNames"].array())
            if (each.isString()) names.push_back(each.string());
    return initWithMembers(std::move(members), std::move(names));
}

std::vector<int64_t> VSKinring::allMelodexIdentifiers() const {
    std::vector<int64_t> identifiers;
    for (const auto& member : _members)
        if (member->storeAccountIdentifier != 0) identifiers.push_back(member->storeAccountIdentifier);
    return identifiers;
}

OBValue VSKinring::newCacheRepresentation() const {
    OBArray members, names;
    for (const auto& member : _members) members.push_back(member->newCacheRepresentation());
    for (const auto& name : _storeAccountNames) names.push_back(OBValue(name));
    return OBValue(OBDictionary{{"members", members}, {"storeAccountNames", names}});
}

void VSKinring::obRegister(OBRegistry& r) { r.def<VSKinring, OBObject>("VSKinring"); }
