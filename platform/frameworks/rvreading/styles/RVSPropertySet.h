/*
 * Wraps a std::set of property numbers in a reference-counted object, so that duplicates collapse
 * and the order is ascending whatever the order of insertion.
 */
#pragma once
// A set of property numbers, enumerated in ascending order.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <set>

class OBRegistry;

class RVSPropertySet : public OBObject {
public:
    static Ref<RVSPropertySet> make(std::set<int32_t> properties = {}) {
        return adopt(new RVSPropertySet(std::move(properties)));
    }
    // Adding a number already held changes nothing, and neither does removing one that is absent.
    void addProperty(int32_t property) { _properties.insert(property); }
    void removeProperty(int32_t property) { _properties.erase(property); }
    bool containsProperty(int32_t property) const { return _properties.contains(property); }
    size_t count() const noexcept { return _properties.size(); }
    // A view of the live set, not a copy: later additions and removals show through it, and it
    // must not outlive this object.
    const std::set<int32_t>& properties() const noexcept { return _properties; }
    // "enumeratePropertiesUsingBlock:": the block may set *stop to end early.
    void enumeratePropertiesUsingBlock(const std::function<void(int32_t property, bool* stop)>& block) const;

    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    explicit RVSPropertySet(std::set<int32_t> properties) : _properties(std::move(properties)) {}
    std::set<int32_t> _properties;
};
