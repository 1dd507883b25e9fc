/*
 * Builds, compares, hashes and archives the pair of node GUID and presentation type. Both
 * factories and copy() end in the GUID factory, which stores a size-fixed copy of the type, so
 * later changes to the caller's type do not reach the key. isEqual and hash read the same two
 * fields and both count the type's size; a change to one needs the matching change in the other.
 */
#include "HXPaginationResultsKey.h"

#include "app/textbook/model/HXModelContentNode.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXPaginationResultsKey);
OB_REGISTERS_FN(obRegisterReflowablePaginationCacheKeyProtocol);

Ref<HXPaginationResultsKey> HXPaginationResultsKey::makeWithContentNodeGUID_presentationType(std::string guid,
                                                                                          HXPresentationType* type) {
    Ref<HXPaginationResultsKey> key = make();
    key->_contentNodeGUID = std::move(guid);
    // A null type is allowed and leaves the field null; isEqual and hash both handle that case.
    if (type) key->_presentationType = type->copyFixingSize();
    return key;
}

Ref<HXPaginationResultsKey> HXPaginationResultsKey::makeWithContentNode_presentationType(HXModelContentNode* node,
                                                                                      HXPresentationType* type) {
    // A null node gives an empty GUID, so two keys made that way with equal types are equal.
    return makeWithContentNodeGUID_presentationType(node ? node->nodeGUID() : std::string(), type);
}

Ref<HXPaginationResultsKey> HXPaginationResultsKey::copy() const {
    return makeWithContentNodeGUID_presentationType(_contentNodeGUID, _presentationType.get());
}

bool HXPaginationResultsKey::isEqual(const OBObject* other) const {
    if (other == this) return true;
    auto* key = dynamic_cast<const HXPaginationResultsKey*>(other);
    if (!key || key->_contentNodeGUID != _contentNodeGUID) return false;
    // Reached with at least one type missing, the keys are equal if both are missing. Past this
    // line both pointers can be followed.
    if (!_presentationType || !key->_presentationType) return !_presentationType && !key->_presentationType;
    return _presentationType->isEqualIncludingSize(key->_presentationType.get());
}

size_t HXPaginationResultsKey::hash() const {
    // The sum wraps as unsigned arithmetic does; only equal keys need equal hashes.
    return std::hash<std::string>{}(_contentNodeGUID) + size_t(_presentationType ? _presentationType->hashIncludingSize() : 0);
}

void HXPaginationResultsKey::encodeWithCoder(OBCoder* coder) {
    coder->encodeObject_forKey(OBValue(_contentNodeGUID), "contentNodeGUID");
    // The name ends in GUID, but the type object itself is stored under it. initWithCoder reads
    // the same two names, so a renamed entry would no longer be found in existing archives.
    coder->encodeObject_forKey(OBValue(_presentationType), "presentationTypeGUID");
}

bool HXPaginationResultsKey::initWithCoder(OBCoder* coder) {
    const OBValue guid = coder->decodeObjectForKey("contentNodeGUID");
    // A value that is not a string becomes an empty GUID, and decoding still succeeds.
    _contentNodeGUID = guid.isString() ? guid.string() : std::string();
    // Kept as decoded: the archive holds the fixed type it was written with.
    _presentationType = coder->decodeObjectForKey("presentationTypeGUID").objectAs<HXPresentationType>();
    return true;
}

void obRegisterReflowablePaginationCacheKeyProtocol(OBRegistry& r) {
    r.protocol("HXReflowablePaginationCacheKey")
        .inherits("OBCoding")
        .required<HXPresentationType*()>("presentationType");
}

void HXPaginationResultsKey::obRegister(OBRegistry& r) {
    r.def<HXPaginationResultsKey, OBObject>("HXPaginationResultsKey")
        .adopts("OBCoding")
        .adopts("HXReflowablePaginationCacheKey")
        .exposed("encodeWithCoder:", &HXPaginationResultsKey::encodeWithCoder)
        .exposed("initWithCoder:", &HXPaginationResultsKey::initWithCoder)
        .exposed("contentNodeGUID", &HXPaginationResultsKey::contentNodeGUID)
        .exposed("presentationType", &HXPaginationResultsKey::presentationType)
        .exposed("copyWithZone:", &HXPaginationResultsKey::copy);
}
