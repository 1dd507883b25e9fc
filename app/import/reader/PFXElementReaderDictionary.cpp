#include "app/import/reader/PFXElementReaderDictionary.h"

#include "app/import/reader/PFXFallthroughReader.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXElementReaderDictionary);

namespace {

// Two absent namespaces are equal; an absent and an empty one are not.
bool sameNamespace(const xmlChar* a, const xmlChar* b) { return (!a || !b) ? a == b : xmlStrEqual(a, b); }

}  // namespace

Ref<PFXElementReaderDictionary> PFXElementReaderDictionary::makeWithFallThroughAllowed(bool allowed) {
    return adopt(new PFXElementReaderDictionary(allowed));
}

void PFXElementReaderDictionary::addEntryWithElementName(const char* name, const char* ns,
                                                         PFXElementReaderClass mappingClass) {
    bind(BAD_CAST name, BAD_CAST ns, mappingClass);
}

void PFXElementReaderDictionary::bind(const xmlChar* name, const xmlChar* ns, PFXElementReaderClass mappingClass) {
    if (!mappingClass || !name) return;
    Ref<PFXElementReaderInfo> info = PFXElementReaderInfo::makeWithElementName(name, ns, mappingClass);
    auto found = _map.find(name);
    if (found == _map.end()) {
        _map.emplace(info->elementName(), Group{info, {}});
        return;
    }
    Group& group = found->second;
    if (sameNamespace(group.first->elementNamespace(), ns)) return;
    for (const auto& other : group.others)
        if (sameNamespace(other->elementNamespace(), ns)) return;
    group.others.push_back(std::move(info));
}

PFXElementReaderInfo* PFXElementReaderDictionary::p_elementInfoForElementName(const xmlChar* name, const xmlChar* ns) const {
    if (!name) return nullptr;
    auto found = _map.find(name);
    if (found == _map.end()) return nullptr;
    const Group& group = found->second;
    if (sameNamespace(group.first->elementNamespace(), ns)) return group.first.get();
    for (const auto& other : group.others)
        if (sameNamespace(other->elementNamespace(), ns)) return other.get();
    return nullptr;
}

PFXElementReaderInfo* PFXElementReaderDictionary::elementInfoForElementName(const xmlChar* name, const xmlChar* ns) {
    std::lock_guard hold(_lock);
    PFXElementReaderInfo* info = p_elementInfoForElementName(name, ns);
    if (info || !_allowFallThrough || !name) return info;
    const xmlChar* ownName = BAD_CAST _ownedNames.emplace_back(reinterpret_cast<const char*>(name)).c_str();
    const xmlChar* ownNamespace = ns ? BAD_CAST _ownedNames.emplace_back(reinterpret_cast<const char*>(ns)).c_str() : nullptr;
    bind(ownName, ownNamespace, &pfxReaderClass<PFXFallthroughReader>);
    return p_elementInfoForElementName(name, ns);
}

void PFXElementReaderDictionary::obRegister(OBRegistry& r) {
    r.def<PFXElementReaderDictionary, OBObject>("PFXElementReaderDictionary")
        .ivar("mAllowFallThrough", &PFXElementReaderDictionary::_allowFallThrough)
        .factory(nullptr);
}
