#pragma once
// An order on one key path, ascending or descending, by "compare:" (numbers,
// strings by code point, dates; nil first), "caseInsensitiveCompare:", or a
// comparator of the caller's (which only memory can apply).

#include "platform/core/OBComparisonResult.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <vector>

class OBRegistry;

class OBSortDescriptor : public OBObject {
public:
    using Comparator = std::function<OBComparisonResult(const OBValue&, const OBValue&)>;

    static Ref<OBSortDescriptor> sortDescriptorWithKey_ascending(std::string key, bool ascending);
    // The selector names the comparison: "compare:" or "caseInsensitiveCompare:";
    // another raises "OBInvalidArgumentException".
    static Ref<OBSortDescriptor> sortDescriptorWithKey_ascending_selector(std::string key, bool ascending, OBSel selector);
    static Ref<OBSortDescriptor> sortDescriptorWithKey_ascending_comparator(std::string key, bool ascending,
                                                                            Comparator comparator);

    const std::string& key() const noexcept { return _key; }
    bool ascending() const noexcept { return _ascending; }
    OBSel selector() const noexcept { return _selector; }
    bool isCaseInsensitive() const noexcept { return _caseInsensitive; }
    bool hasComparator() const noexcept { return bool(_comparator); }
    Ref<OBSortDescriptor> reversedSortDescriptor() const;

    // The order of two objects (held objects or dictionaries) by the key path.
    OBComparisonResult compareObject_toObject(const OBValue& a, const OBValue& b) const;
    // The order of two values already read at the key path.
    OBComparisonResult compareValues(const OBValue& a, const OBValue& b) const;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    OBSortDescriptor() = default;
    std::string _key;
    bool _ascending = true;
    OBSel _selector;
    bool _caseInsensitive = false;
    Comparator _comparator;
};

// A stable sort of the objects by the descriptors in order.
OBArray obSortedArrayUsingDescriptors(OBArray objects, const std::vector<Ref<OBSortDescriptor>>& descriptors);
