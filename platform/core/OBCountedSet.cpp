/*
 * Maps each value to an entry with its count and a sequence number taken when it entered, so
 * adding, removing and counting cost one hash lookup. Order is rebuilt by sorting only when
 * allObjects() is called, and description() goes through it to print values in that order.
 */
#include "platform/core/OBCountedSet.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

void OBCountedSet::addObject(const OBValue& value) {
    if (value.isNull()) return;
    // try_emplace leaves an existing entry alone, so a repeated value keeps its first order:
    // adding a, b, a gives a count 2, order 0 and b count 1, order 1.
    auto [it, fresh] = _counts.try_emplace(value, Entry{0, _next});
    if (fresh) ++_next;
    ++it->second.count;
}

void OBCountedSet::removeObject(const OBValue& value) {
    auto it = _counts.find(value);
    if (it == _counts.end()) return;
    // The order goes with the entry, so a value added again after its last removal moves to the
    // end.
    if (--it->second.count == 0) _counts.erase(it);
}

void OBCountedSet::removeAllObjects() { _counts.clear(); }

uint64_t OBCountedSet::countForObject(const OBValue& value) const {
    auto it = _counts.find(value);
    return it == _counts.end() ? 0 : it->second.count;
}

std::vector<OBValue> OBCountedSet::allObjects() const {
    std::vector<std::pair<uint64_t, OBValue>> ordered;
    ordered.reserve(_counts.size());
    for (const auto& [value, entry] : _counts) ordered.emplace_back(entry.order, value);
    // _next only grows, even across removeAllObjects(), so no two orders are equal.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<OBValue> out;
    out.reserve(ordered.size());
    for (auto& [order, value] : ordered) out.push_back(std::move(value));
    return out;
}

std::string OBCountedSet::description() const {
    std::string out = "<OBCountedSet> (";
    bool first = true;
    for (const OBValue& v : allObjects()) {
        out += (first ? "" : ", ") + v.description() + " [" + std::to_string(countForObject(v)) + "]";
        first = false;
    }
    return out + ")";
}

OB_REGISTERS(OBCountedSet);

void OBCountedSet::obRegister(OBRegistry& r) {
    r.def<OBCountedSet, OBObject>("OBCountedSet")
        .exposed("addObject:", &OBCountedSet::addObject)
        .exposed("removeObject:", &OBCountedSet::removeObject)
        .exposed("countForObject:", &OBCountedSet::countForObject)
        .exposed("count", &OBCountedSet::count)
        .exposed("allObjects", &OBCountedSet::allObjects);
}
