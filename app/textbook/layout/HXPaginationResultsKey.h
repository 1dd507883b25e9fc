#pragma once
// A content node's GUID and the presentation type, size fixed: the identity of one
// node's pagination results. Everything the type compares with its size (page size,
// font size, columns, gutter, insets, compact flags) is part of the key, so results
// made for one page or font size are never found for another.

#include "app/textbook/layout/HXReflowablePaginationCacheKey.h"
#include "app/textbook/model/HXPresentationType.h"

#include "platform/core/OBCoding.h"

#include <string>

class HXModelContentNode;
class OBRegistry;

class HXPaginationResultsKey : public OBObject, public HXReflowablePaginationCacheKey, public OBCoding {
public:
    static Ref<HXPaginationResultsKey> make() { return adopt(new HXPaginationResultsKey()); }  // the decoder's
    // "initWithContentNodeGUID:presentationType:"
    static Ref<HXPaginationResultsKey> makeWithContentNodeGUID_presentationType(std::string guid, HXPresentationType* type);
    // "initWithContentNode:presentationType:"
    static Ref<HXPaginationResultsKey> makeWithContentNode_presentationType(HXModelContentNode* node,
                                                                           HXPresentationType* type);

    const std::string& contentNodeGUID() const noexcept { return _contentNodeGUID; }
    HXPresentationType* presentationType() const override { return _presentationType.get(); }
    Ref<HXPaginationResultsKey> copy() const;  // "copyWithZone:"

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

private:
    HXPaginationResultsKey() = default;
    std::string _contentNodeGUID;
    Ref<HXPresentationType> _presentationType;
};

// For keys held in C++ maps: equal and hashed as the key is.
struct HXPaginationResultsKeyHash {
    size_t operator()(const Ref<HXPaginationResultsKey>& key) const { return key ? key->hash() : 0; }
};
struct HXPaginationResultsKeyEqual {
    bool operator()(const Ref<HXPaginationResultsKey>& a, const Ref<HXPaginationResultsKey>& b) const {
        return a == b || (a && a->isEqual(b.get()));
    }
};
