#pragma once
// The question the XHTML readers ask of an element's computed properties by
// name, since the CSS engine sits above them: "lastIdentifierForProperty:",
// the last value of a property when it is an identifier, else "".

#include <string>
#include <string_view>

class OBRegistry;
class PFSPropertySet;

std::string pfx_lastIdentifierForProperty(const PFSPropertySet& set, std::string_view property);

// Registers the category on the CSS engine's PFSPropertySet.
void pfx_registerPropertySetIdentifiers(OBRegistry& registry);
