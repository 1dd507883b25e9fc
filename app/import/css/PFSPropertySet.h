#pragma once
// An element's computed CSS: property names (byte-wise ordered, owned copies) to
// their value lists, shared with the rules they came from. Mutable; a copy shares
// the value lists.

#include "app/import/css/PFSPair.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

class PFSPropertySet : public OBObject {
public:
    using Map = std::map<std::string, PFSValueListRef, std::less<>>;

    static Ref<PFSPropertySet> make();
    static Ref<PFSPropertySet> makeWithPropertySet(const PFSPropertySet& other);  // "initWithPropertySet:"
    Ref<PFSPropertySet> copy() const { return makeWithPropertySet(*this); }

    const Map& peekAtProperties() const noexcept { return mProperties; }
    // Removes what `propertyIsInherited` calls not inherited (the element style loader's table).
    void removeUninheritedProperties(const std::function<bool(std::string_view)>& propertyIsInherited);
    const PFSValueListRef* valueForProperty(std::string_view name) const;
    // The value of the first name the set holds, `selectedIndex` its position; none and the
    // names' count when it holds none.
    const PFSValueListRef* firstValueFromCandidatePropertyNames_selectedIndex(const std::vector<std::string_view>& names,
                                                                             size_t* selectedIndex) const;
    void addPropertyValue_forProperty(PFSValueListRef value, std::string_view name);
    void removeValueForProperty(std::string_view name);
    // The other set's entries, which win.
    void setPropertiesFromPropertySet(const PFSPropertySet& other);

    static void obRegister(OBRegistry&);

private:
    PFSPropertySet() = default;
    Map mProperties;
};
