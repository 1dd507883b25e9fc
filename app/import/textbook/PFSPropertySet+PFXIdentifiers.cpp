/*
 * Finds the last value of a CSS property when that value is an identifier, and offers the lookup
 * to callers that send it by name.
 */
#include "app/import/textbook/PFSPropertySet+PFXIdentifiers.h"

#include "app/import/css/PFSPropertySet.h"
#include "app/import/css/PFSUtilities.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(pfx_registerPropertySetIdentifiers);

std::string pfx_lastIdentifierForProperty(const PFSPropertySet& set, std::string_view property) {
    const PFSValueListRef* values = set.valueForProperty(property);
    // A missing property, a null list and an empty list all give the empty string, so back() is
    // reached only when there is a value.
    if (!values || !*values || (*values)->empty()) return {};
    const std::string* identifier = PFSUtilities::identValueOrNilFromPair(*(*values)->back());
    return identifier ? *identifier : std::string();
}

void pfx_registerPropertySetIdentifiers(OBRegistry& r) {
    r.extend("PFSPropertySet").function("lastIdentifierForProperty:", +[](OBObject* self, OBSel, std::string property) {
        return pfx_lastIdentifierForProperty(*static_cast<PFSPropertySet*>(self), property);
    });
}
