#pragma once
// Strings to and from libxml2's UTF-8 strings, nodes and attributes, as the
// readers take them ("QCStringAdditions_XmlString").

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "initWithXmlString:", "stringWithXmlString:": none for NULL.
std::optional<std::string> qc_stringWithXmlString(const xmlChar* text);
// "xmlString": the text as libxml2 reads it (valid while the string lives).
inline const xmlChar* qc_xmlString(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }
// "initWithValueOfXmlAttribute:": entities substituted; "" without a value.
std::string qc_stringWithValueOfXmlAttribute(xmlAttrPtr attribute);
// "initWithContentOfXmlNode:": the node's text content; "" without.
std::string qc_stringWithContentOfXmlNode(xmlNodePtr node);
// "initFromXmlNode:ns:attributeName:": the attribute in that namespace (none: no namespace).
std::optional<std::string> qc_stringFromXmlNode(xmlNodePtr node, const char* ns, const char* attributeName);
// "componentsSeparatedByWhitespace": a leading or trailing run gives an empty first or last
// component, an inner run separates two; "" gives one empty component.
std::vector<std::string> qc_componentsSeparatedByWhitespace(std::string_view text);
// "isEqualToXmlString:"
inline bool qc_isEqualToXmlString(const std::string& text, const xmlChar* other) {
    return other && text == reinterpret_cast<const char*>(other);
}
