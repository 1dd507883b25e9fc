/*
 * Builds immutable sort orders and applies them to values, objects or whole arrays. The factories
 * settle how a descriptor compares, and both the pairwise comparison and the array sort end in
 * compareValues, so they agree on order. The array sort reads the key paths up front and then
 * compares only those values, while compareObject_toObject reads them on each call.
 */
#include "platform/persist/OBSortDescriptor.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBStringMatching.h"

#include <algorithm>

OB_REGISTERS(OBSortDescriptor);

Ref<OBSortDescriptor> OBSortDescriptor::sortDescriptorWithKey_ascending(std::string key, bool ascending) {
    return sortDescriptorWithKey_ascending_selector(std::move(key), ascending, OB_SEL("compare:"));
}

Ref<OBSortDescriptor> OBSortDescriptor::sortDescriptorWithKey_ascending_selector(std::string key, bool ascending,
                                                                                 OBSel selector) {
    Ref<OBSortDescriptor> d = adopt(new OBSortDescriptor());
    d->_key = std::move(key);
    d->_ascending = ascending;
    d->_selector = selector;
    if (selector == OB_SEL("caseInsensitiveCompare:")) d->_caseInsensitive = true;
    else if (selector != OB_SEL("compare:"))
        OBException::raise(OBInvalidArgumentException, "The sort selector %s is not supported",
                           selector ? selector.name().c_str() : "(null)");
    return d;
}

Ref<OBSortDescriptor> OBSortDescriptor::sortDescriptorWithKey_ascending_comparator(std::string key, bool ascending,
                                                                                   Comparator comparator) {
    // Built on the plain factory, so the selector stays "compare:" and description() prints that
    // too; only hasComparator() tells such a descriptor apart.
    Ref<OBSortDescriptor> d = sortDescriptorWithKey_ascending(std::move(key), ascending);
    d->_comparator = std::move(comparator);
    return d;
}

// Objects that compare equal stay equal when reversed, so a stable sort by the result keeps ties
// in input order and is not simply the old list backwards.
Ref<OBSortDescriptor> OBSortDescriptor::reversedSortDescriptor() const {
    Ref<OBSortDescriptor> d = adopt(new OBSortDescriptor());
    d->_key = _key;
    d->_ascending = !_ascending;
    d->_selector = _selector;
    d->_caseInsensitive = _caseInsensitive;
    d->_comparator = _comparator;
    return d;
}

OBComparisonResult OBSortDescriptor::compareValues(const OBValue& a, const OBValue& b) const {
    int c;
    // A comparator wins over the selector. Folding needs two strings; a pair with a null or a
    // number falls through to the plain comparison.
    if (_comparator) c = int(_comparator(a, b));
    else if (_caseInsensitive && a.isString() && b.isString())
        c = obFoldString(a.string(), OBStringMatchCaseInsensitive).compare(obFoldString(b.string(), OBStringMatchCaseInsensitive));
    else c = a.compare(b);
    // Reduced to -1, 0 or 1 because a string comparison may return any magnitude, and the result
    // is cast to the enum: 5 becomes 1, then -1 when descending.
    c = c < 0 ? -1 : c > 0 ? 1 : 0;
    return OBComparisonResult(_ascending ? c : -c);
}

OBComparisonResult OBSortDescriptor::compareObject_toObject(const OBValue& a, const OBValue& b) const {
    return compareValues(obValueForKeyPath(a, _key), obValueForKeyPath(b, _key));
}

std::string OBSortDescriptor::description() const {
    return "(" + _key + ", " + (_ascending ? "ascending" : "descending") + ", " +
           (_selector ? _selector.name() : std::string("compare:")) + ")";
}

OBArray obSortedArrayUsingDescriptors(OBArray objects, const std::vector<Ref<OBSortDescriptor>>& descriptors) {
    if (descriptors.empty()) return objects;
    // Read each key once per object, not once per comparison.
    std::vector<std::pair<std::vector<OBValue>, size_t>> keyed(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        // The original position travels with the keys, whose order matches the descriptors.
        keyed[i].second = i;
        for (const auto& d : descriptors) keyed[i].first.push_back(obValueForKeyPath(objects[i], d->key()));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& x, const auto& y) {
        for (size_t k = 0; k < descriptors.size(); ++k) {
            OBComparisonResult r = descriptors[k]->compareValues(x.first[k], y.first[k]);
            if (r != OBOrderedSame) return r == OBOrderedAscending;
        }
        // Equal on every key must answer false, as std::stable_sort requires; ties then keep their
        // input order.
        return false;
    });
    OBArray out;
    out.reserve(objects.size());
    // Each index occurs once, so no object is moved from twice.
    for (const auto& [keys, index] : keyed) out.push_back(std::move(objects[index]));
    return out;
}

void OBSortDescriptor::obRegister(OBRegistry& r) {
    r.def<OBSortDescriptor, OBObject>("OBSortDescriptor")
        .exposed("key", &OBSortDescriptor::key)
        .exposed("ascending", &OBSortDescriptor::ascending)
        .factory({});
}
